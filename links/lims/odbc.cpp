/*
 * Opens an ODBC connection, runs prepared statements on it and converts values between the
 * program's types and the driver's buffers. ConnexionOdbc owns the environment and connection
 * handles; an InstructionOdbc takes a statement handle from a connected one, then goes through
 * execute, suivante for each row and colonne for each value. Return codes that matter pass through
 * verifie, which turns the driver's diagnostics into an ExceptionOdbc. The one state shared by all
 * connections is the time-out, from which the login, query and SQLite lock waits are derived.
 */
#include "links/lims/odbc.h"
#include "links/lims/valeurs_lims.h"

#include "platform/core/resources.h"
#include "resource_ids.h"

#include <cmath>
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// Atomic because one thread may set it while a link's thread reads it. delai_secondes rounds it
// up: 1500 ms gives the driver 2 s.
std::atomic<long long> g_delai_ms{15000};

// ODBC time-outs are whole seconds; 0 would mean none.
SQLULEN delai_secondes() { return static_cast<SQLULEN>(std::max<long long>(1, (g_delai_ms + 999) / 1000)); }

// The driver's diagnostics of the failed call, one per line, and the
// SQLSTATE of the first.
ExceptionOdbc diagnostics(SQLSMALLINT type, SQLHANDLE handle, const char* contexte)
{
    CString texte, premier;
    // Diagnostic records are numbered from 1; the first number without a record ends the loop.
    for (SQLSMALLINT i = 1;; ++i) {
        SQLCHAR etat[6] = {};
        SQLINTEGER natif = 0;
        SQLCHAR message[SQL_MAX_MESSAGE_LENGTH + 1] = {};
        SQLSMALLINT longueur = 0;
        const SQLRETURN r = SQLGetDiagRec(type, handle, i, etat, &natif, message, sizeof message - 1, &longueur);
        if (!SQL_SUCCEEDED(r))
            break;
        // The text is empty for the first record only, so `premier` keeps that record's SQLSTATE
        // and later ones do not replace it.
        if (!texte.IsEmpty())
            texte += u"\n";
        else
            premier = CString::FromUtf8(reinterpret_cast<const char*>(etat));
        texte += CString::FromUtf8(reinterpret_cast<const char*>(message)) + u"\nState:" +
                 CString::FromUtf8(reinterpret_cast<const char*>(etat)) + CString::Formatted(u",Native:%d", natif);
    }
    // Without any record the text is the name of the failed call and the SQLSTATE stays empty, so
    // the exception counts neither as a lost nor as a refused connection.
    if (texte.IsEmpty())
        texte = CString::FromUtf8(contexte);
    return ExceptionOdbc(texte, premier);
}

void verifie(SQLRETURN r, SQLSMALLINT type, SQLHANDLE handle, const char* contexte)
{
    if (!SQL_SUCCEEDED(r))
        throw diagnostics(type, handle, contexte);
}

std::string utf8(const CString& texte) { return texte.ToUtf8(); }

bool nomme_sqlite(std::string nom)
{
    for (char& c : nom)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return nom.find("sqlite") != std::string::npos;
}

// Asks the driver itself, so the connection must already be open; a driver that does not answer
// counts as not SQLite.
bool pilote_sqlite(SQLHDBC dbc)
{
    char nom[256] = {};
    SQLSMALLINT longueur = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(dbc, SQL_DRIVER_NAME, nom, sizeof nom - 1, &longueur)))
        return false;
    return nomme_sqlite(nom);
}

// The driver the data source names (its odbc.ini "Driver"), by the driver
// manager's list of data sources; empty when unknown.
std::string pilote_de_la_source(SQLHENV env, const std::string& source)
{
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        SQLCHAR nom[SQL_MAX_DSN_LENGTH * 4 + 1] = {};
        SQLCHAR pilote[512] = {};
        SQLSMALLINT l1 = 0, l2 = 0;
        if (!SQL_SUCCEEDED(
                SQLDataSources(env, direction, nom, sizeof nom - 1, &l1, pilote, sizeof pilote - 1, &l2)))
            return {};
        direction = SQL_FETCH_NEXT;
        if (CString::FromUtf8(reinterpret_cast<const char*>(nom)).CompareNoCase(CString::FromUtf8(source)) == 0)
            return reinterpret_cast<const char*>(pilote);
    }
}

// The data source of a connection text ("DSN=<name>;..."); empty when none.
std::string source_du_texte(const std::string& texte)
{
    // Only a text that begins with the data source is recognised. "DSN=labo;UID=x" has its first
    // ";" at index 8, so 8 - 4 = 4 characters are taken: "labo".
    std::string debut = texte.substr(0, 4);
    for (char& c : debut)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (debut != "dsn=")
        return {};
    const size_t fin = texte.find(';');
    return texte.substr(4, fin == std::string::npos ? std::string::npos : fin - 4);
}

} // namespace

// The floor of 1 ms keeps zero and negative delays out of the shared value.
void regle_delai_odbc(std::chrono::milliseconds delai) { g_delai_ms = std::max<long long>(1, delai.count()); }

std::chrono::milliseconds delai_odbc() { return std::chrono::milliseconds(g_delai_ms.load()); }

// 15000 ms gives 5000 ms; the floor of 1 keeps a time-out under 3 ms from becoming no wait at all.
std::chrono::milliseconds attente_verrou_sqlite() { return std::chrono::milliseconds(std::max<long long>(1, g_delai_ms / 3)); }

bool source_odbc_existe(const CString& nom)
{
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return false;
    // The driver manager refuses to list data sources on an environment whose ODBC version has not
    // been set.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    bool trouve = false;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        SQLCHAR source[SQL_MAX_DSN_LENGTH * 4 + 1] = {};
        SQLCHAR description[512] = {};
        SQLSMALLINT l1 = 0, l2 = 0;
        const SQLRETURN r = SQLDataSources(env, direction, source, sizeof source - 1, &l1, description,
                                           sizeof description - 1, &l2);
        if (!SQL_SUCCEEDED(r))
            break;
        direction = SQL_FETCH_NEXT;
        if (CString::FromUtf8(reinterpret_cast<const char*>(source)).CompareNoCase(nom) == 0)
            trouve = true;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return trouve;
}

// When no environment can be had there is no handle to ask for diagnostics, so the exception
// carries the program's own message.
ConnexionOdbc::ConnexionOdbc()
{
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        throw CDBException(load_string(IDS_ODBC_INDISPONIBLE));
    m_env = env;
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
}

ConnexionOdbc::~ConnexionOdbc()
{
    // The connection goes first: an environment that still holds a connection handle cannot be
    // freed.
    deconnecte();
    if (m_env)
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
}

void ConnexionOdbc::connecte(const CString& texte)
{
    deconnecte();
    // The connection text holds the password: our copy is wiped however
    // this ends (room is made first, so that no longer copy is left behind).
    std::string octets = utf8(texte);
    octets.reserve(octets.size() + 32);
    struct Efface {
        std::string& t;
        ~Efface() { std::memset(t.data(), 0, t.size()); }
    } efface{octets};
    // SQLite's driver waits for a locked database by its own busy time-out
    // (100 s by default, at each wait, the connection's included) and
    // ignores the ODBC ones: it is given the program's as its "Timeout"
    // attribute, from the first connection when the data source names the
    // driver, else by connecting again once the driver is known.
    const std::string attente = ";Timeout=" + std::to_string(attente_verrou_sqlite().count());
    const bool sqlite = nomme_sqlite(pilote_de_la_source(m_env, source_du_texte(octets)));
    if (sqlite)
        octets += attente;
    connecte_pilote(octets);
    // Reached when the driver could not be told from the text, for instance when "DSN=" does not
    // come first. The connection just made serves to identify the driver; for SQLite it is closed
    // and made again with the wait appended.
    if (!sqlite && pilote_sqlite(m_dbc)) {
        deconnecte();
        octets += attente;
        connecte_pilote(octets);
    }
}

void ConnexionOdbc::connecte_pilote(std::string& octets)
{
    SQLHDBC dbc = SQL_NULL_HDBC;
    verifie(SQLAllocHandle(SQL_HANDLE_DBC, m_env, &dbc), SQL_HANDLE_ENV, m_env, "SQLAllocHandle");
    m_dbc = dbc;
    // The login time-out acts only on a connection not yet made, so it is set between the
    // allocation and SQLDriverConnect.
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(delai_secondes()), 0);
    SQLCHAR sortie[1024];
    SQLSMALLINT longueur = 0;
    const SQLRETURN r = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(octets.data()), SQL_NTS, sortie,
                                         sizeof sortie, &longueur, SQL_DRIVER_NOPROMPT);
    std::memset(sortie, 0, sizeof sortie); // may echo the password
    if (!SQL_SUCCEEDED(r)) {
        // The diagnostics belong to the handle and must be read before it is freed. m_dbc then
        // goes back to null, so that deconnecte does not free the handle a second time.
        const ExceptionOdbc erreur = diagnostics(SQL_HANDLE_DBC, dbc, "SQLDriverConnect");
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        m_dbc = nullptr;
        throw erreur;
    }
    m_connectee = true;
}

void ConnexionOdbc::deconnecte()
{
    if (!m_dbc)
        return;
    // ODBC refuses to free a handle that is still connected, and to disconnect one that never was:
    // m_connectee tells the two cases apart. SQLDisconnect also frees the statements of the
    // connection, so no InstructionOdbc may still be in use here.
    if (m_connectee)
        SQLDisconnect(m_dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    m_dbc = nullptr;
    m_connectee = false;
}

bool ExceptionOdbc::connexion_refusee() const
{
    if (m_etat.Left(2) == u"28")
        return true;
    // PostgreSQL's driver reports a refused password as a failed connection.
    CString texte = m_strError;
    texte.MakeLower();
    // The words count only with a class 08 state, so a failed statement that happens to quote them
    // is not taken for a refused login. Such an error also answers true to connexion_perdue: a
    // caller that must tell them apart tests this method first.
    return connexion_perdue() && (texte.Find(u"password authentication failed") >= 0 ||
                                  texte.Find(u"authentication failed for user") >= 0);
}

// Without a handle the answer is false: a connection closed by deconnecte, or not made yet, is not
// a lost one.
bool ConnexionOdbc::perdue() const
{
    if (!m_dbc)
        return false;
    SQLUINTEGER mort = SQL_CD_FALSE;
    return SQL_SUCCEEDED(SQLGetConnectAttr(m_dbc, SQL_ATTR_CONNECTION_DEAD, &mort, 0, nullptr)) && mort == SQL_CD_TRUE;
}

CString ConnexionOdbc::quote_identifiant() const
{
    char quote[8] = {};
    SQLSMALLINT longueur = 0;
    verifie(SQLGetInfo(m_dbc, SQL_IDENTIFIER_QUOTE_CHAR, quote, sizeof quote, &longueur), SQL_HANDLE_DBC, m_dbc,
            "SQLGetInfo");
    CString q = CString::FromUtf8(quote);
    // A blank means the driver quotes no identifier.
    return q.Trim();
}

// RecordsetLims::prepare calls this for the exception it may raise and drops the bits.
std::uint32_t ConnexionOdbc::options_defilement() const
{
    SQLUINTEGER options = 0;
    verifie(SQLGetInfo(m_dbc, SQL_SCROLL_OPTIONS, &options, sizeof options, nullptr), SQL_HANDLE_DBC, m_dbc,
            "SQLGetInfo");
    return options;
}

// The statement handle belongs to the connection, so an instruction must be destroyed before its
// connection closes; the link's pieces of work keep it as a local variable for that reason.
InstructionOdbc::InstructionOdbc(const ConnexionOdbc& connexion)
{
    if (!connexion.connectee())
        throw CDBException(load_string(IDS_LIMS_NON_CONNECTEE));
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    verifie(SQLAllocHandle(SQL_HANDLE_STMT, connexion.handle(), &stmt), SQL_HANDLE_DBC, connexion.handle(),
            "SQLAllocHandle");
    m_stmt = stmt;
    // The result is not checked: a driver that does not know this attribute still runs the
    // statement, without the limit.
    SQLSetStmtAttr(stmt, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(delai_secondes()), 0);
}

InstructionOdbc::~InstructionOdbc()
{
    if (m_stmt)
        SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
}

void InstructionOdbc::execute(const CString& sql, const std::vector<ValeurOdbc>& parametres)
{
    std::string texte = utf8(sql);
    verifie(SQLPrepare(m_stmt, reinterpret_cast<SQLCHAR*>(texte.data()), SQL_NTS), SQL_HANDLE_STMT, m_stmt,
            "SQLPrepare");
    // Buffers that live until the execution ends.
    std::vector<std::string> textes(parametres.size());
    // SQLBindParameter keeps addresses, which SQLExecute reads later. The vectors get their full
    // size here and do not grow, so the addresses bound in the loop stay valid.
    std::vector<SQL_TIMESTAMP_STRUCT> temps(parametres.size());
    std::vector<SQLINTEGER> entiers(parametres.size());
    std::vector<SQLREAL> reels(parametres.size());
    std::vector<SQLLEN> longueurs(parametres.size());
    for (size_t i = 0; i < parametres.size(); ++i) {
        const ValeurOdbc& v = parametres[i];
        // ODBC counts markers from 1: parametres[0] goes to the first "?".
        const auto n = static_cast<SQLUSMALLINT>(i + 1);
        SQLRETURN r = SQL_SUCCESS;
        switch (v.type) {
        case TypeValeur::texte:
            textes[i] = utf8(v.texte);
            longueurs[i] = static_cast<SQLLEN>(textes[i].size());
            // An empty text declares a size of 1, since a size of 0 can be refused; its length
            // stays 0, so what is sent is still empty and not NULL.
            r = SQLBindParameter(m_stmt, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                 textes[i].empty() ? 1 : textes[i].size(), 0, textes[i].data(), 0, &longueurs[i]);
            break;
        case TypeValeur::entier:
            entiers[i] = v.entier;
            // With no length pointer an integer goes out as a value, 0 included; it cannot be sent
            // as NULL.
            r = SQLBindParameter(m_stmt, n, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &entiers[i], 0, nullptr);
            break;
        case TypeValeur::reel:
            // A value that is no number (a figure that could not be
            // computed) goes as NULL: the row holds no figure rather than a
            // false one.
            reels[i] = std::isfinite(v.reel) ? v.reel : 0.0f;
            longueurs[i] = std::isfinite(v.reel) ? static_cast<SQLLEN>(sizeof(SQLREAL)) : SQL_NULL_DATA;
            r = SQLBindParameter(m_stmt, n, SQL_PARAM_INPUT, SQL_C_FLOAT, SQL_REAL, 0, 0, &reels[i], 0,
                                 &longueurs[i]);
            break;
        case TypeValeur::horodatage:
            // Time 0 stands for no time and goes as NULL; the zeroed structure is bound all the
            // same but not read.
            if (v.temps.GetTime() == 0) {
                longueurs[i] = SQL_NULL_DATA;
            } else {
                SQL_TIMESTAMP_STRUCT& t = temps[i];
                t.year = static_cast<SQLSMALLINT>(v.temps.GetYear());
                t.month = static_cast<SQLUSMALLINT>(v.temps.GetMonth());
                t.day = static_cast<SQLUSMALLINT>(v.temps.GetDay());
                t.hour = static_cast<SQLUSMALLINT>(v.temps.GetHour());
                t.minute = static_cast<SQLUSMALLINT>(v.temps.GetMinute());
                t.second = static_cast<SQLUSMALLINT>(v.temps.GetSecond());
                longueurs[i] = sizeof t;
            }
            // 19 is the length of "yyyy-mm-dd hh:mm:ss", with no decimals; the fraction stays at
            // the 0 the vector gave it.
            r = SQLBindParameter(m_stmt, n, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 19, 0,
                                 &temps[i], sizeof temps[i], &longueurs[i]);
            break;
        }
        verifie(r, SQL_HANDLE_STMT, m_stmt, "SQLBindParameter");
    }
    const SQLRETURN r = SQLExecute(m_stmt);
    // An UPDATE that matches no row may answer SQL_NO_DATA. That is no failure: lignes_modifiees
    // gives the count afterwards.
    if (r != SQL_NO_DATA)
        verifie(r, SQL_HANDLE_STMT, m_stmt, "SQLExecute");
}

// The cursor starts before the first row, so this must return true once before colonne can read
// anything.
bool InstructionOdbc::suivante()
{
    const SQLRETURN r = SQLFetch(m_stmt);
    if (r == SQL_NO_DATA)
        return false;
    verifie(r, SQL_HANDLE_STMT, m_stmt, "SQLFetch");
    return true;
}

ValeurOdbc InstructionOdbc::colonne(int index, TypeValeur type, bool* nul)
{
    const auto n = static_cast<SQLUSMALLINT>(index);
    ValeurOdbc v;
    v.type = type;
    SQLLEN indicateur = 0;
    switch (type) {
    case TypeValeur::texte: {
        std::string octets;
        char morceau[512];
        // SQLGetData hands out a long text in pieces, each call going on where the last stopped.
        // For 1200 bytes the indicator says 1200, 689, then 178: two pieces of 511 are appended,
        // then 178 with SQL_SUCCESS, which ends the loop.
        for (;;) {
            const SQLRETURN r = SQLGetData(m_stmt, n, SQL_C_CHAR, morceau, sizeof morceau, &indicateur);
            if (r == SQL_NO_DATA)
                break;
            verifie(r, SQL_HANDLE_STMT, m_stmt, "SQLGetData");
            if (indicateur == SQL_NULL_DATA)
                break;
            // Truncated pieces fill the buffer but for the terminator.
            const size_t recu = (indicateur == SQL_NO_TOTAL || indicateur >= static_cast<SQLLEN>(sizeof morceau))
                                    ? sizeof morceau - 1
                                    : static_cast<size_t>(indicateur);
            octets.append(morceau, recu);
            if (r == SQL_SUCCESS)
                break;
        }
        // Converted once all pieces are joined, as a UTF-8 character may be cut between two of
        // them.
        v.texte = texte_lims(octets);
        break;
    }
    case TypeValeur::entier: {
        SQLINTEGER x = 0;
        verifie(SQLGetData(m_stmt, n, SQL_C_SLONG, &x, sizeof x, &indicateur), SQL_HANDLE_STMT, m_stmt, "SQLGetData");
        v.entier = indicateur == SQL_NULL_DATA ? 0 : x;
        break;
    }
    case TypeValeur::reel: {
        SQLREAL x = 0;
        verifie(SQLGetData(m_stmt, n, SQL_C_FLOAT, &x, sizeof x, &indicateur), SQL_HANDLE_STMT, m_stmt, "SQLGetData");
        v.reel = indicateur == SQL_NULL_DATA ? 0.0f : x;
        break;
    }
    case TypeValeur::horodatage: {
        SQL_TIMESTAMP_STRUCT t{};
        verifie(SQLGetData(m_stmt, n, SQL_C_TYPE_TIMESTAMP, &t, sizeof t, &indicateur), SQL_HANDLE_STMT, m_stmt,
                "SQLGetData");
        // A NULL leaves v.temps as constructed. Fractions of a second are dropped, as temps_lims
        // is given nothing finer than seconds.
        if (indicateur != SQL_NULL_DATA)
            v.temps = temps_lims(t.year, t.month, t.day, t.hour, t.minute, t.second);
        break;
    }
    }
    if (nul)
        *nul = indicateur == SQL_NULL_DATA;
    return v;
}

// Needs no current row, only a prepared statement: RecordsetLims::requete calls it before its
// first suivante.
int InstructionOdbc::type_sql(int index)
{
    SQLCHAR nom[256];
    SQLSMALLINT longueur = 0, type = 0, decimales = 0, nullable = 0;
    SQLULEN taille = 0;
    verifie(SQLDescribeCol(m_stmt, static_cast<SQLUSMALLINT>(index), nom, sizeof nom, &longueur, &type, &taille,
                           &decimales, &nullable),
            SQL_HANDLE_STMT, m_stmt, "SQLDescribeCol");
    return type;
}

long InstructionOdbc::lignes_modifiees()
{
    SQLLEN n = 0;
    verifie(SQLRowCount(m_stmt, &n), SQL_HANDLE_STMT, m_stmt, "SQLRowCount");
    // A driver that cannot count gives -1, which RecordsetLims::ecrit does not take for a missing
    // row since it compares with 0.
    return static_cast<long>(n);
}
