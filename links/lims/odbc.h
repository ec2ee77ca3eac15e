#pragma once
// A thin layer over the unixODBC driver manager: one connection, one
// statement at a time, typed parameters and typed reads. Text travels as
// UTF-8 through the narrow API. Every failure raises CDBException with the
// driver's diagnostics.

#include "model/liens/liens_externes.h"
#include "platform/core/cstring.h"
#include "platform/core/time_value.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A failure the driver reported, with the SQLSTATE of its first diagnostic
// ("08S01": the connection was lost; "28000": the login was refused).
class ExceptionOdbc : public CDBException {
public:
    ExceptionOdbc(CString erreur, CString etat) : CDBException(std::move(erreur)), m_etat(std::move(etat)) {}
    const CString& etat() const { return m_etat; }
    // The connection itself failed or went away (SQLSTATE class 08).
    bool connexion_perdue() const { return m_etat.Left(2) == u"08"; }
    // The database refused the login or password (SQLSTATE class 28, or
    // the server's words where the driver reports a failed connection).
    bool connexion_refusee() const;

private:
    CString m_etat;
};

// The types a LIMS column is bound as.
enum class TypeValeur { texte, entier, reel, horodatage };

// One typed value: a bound parameter or a column read.
struct ValeurOdbc {
    TypeValeur type = TypeValeur::texte;
    CString texte;
    int entier = 0;
    float reel = 0;
    CTime temps; // 0: no time (NULL)

    static ValeurOdbc de_texte(CString t) { return {TypeValeur::texte, std::move(t), 0, 0, {}}; }
    static ValeurOdbc d_entier(int v) { return {TypeValeur::entier, {}, v, 0, {}}; }
    static ValeurOdbc de_reel(float v) { return {TypeValeur::reel, {}, 0, v, {}}; }
    static ValeurOdbc de_temps(CTime t) { return {TypeValeur::horodatage, {}, 0, 0, t}; }
    friend bool operator==(const ValeurOdbc&, const ValeurOdbc&) = default;
};

// How long one LIMS call (a connection and its first query, a read, a
// write) may keep its caller waiting: 15 s. Tests shorten it; every call and
// connection made afterwards uses it.
void regle_delai_odbc(std::chrono::milliseconds delai);
std::chrono::milliseconds delai_odbc();
// How long SQLite's driver waits for a locked database at each of its
// waits: a third of the time-out, as a statement may wait twice and a call
// runs more than one, so that the driver's own answer comes within the call.
std::chrono::milliseconds attente_verrou_sqlite();

// The driver manager knows a data source of this name (odbc.ini).
bool source_odbc_existe(const CString& nom);

class InstructionOdbc;

class ConnexionOdbc {
public:
    ConnexionOdbc();
    ~ConnexionOdbc();
    ConnexionOdbc(const ConnexionOdbc&) = delete;
    ConnexionOdbc& operator=(const ConnexionOdbc&) = delete;

    // Connects with a connection text ("DSN=...;UID=...;PWD=..."), never
    // prompting; the program's time-out for the login and, with SQLite, its
    // wait for a locked database (attente_verrou_sqlite) from the first
    // connection on. The text is never traced.
    void connecte(const CString& texte);
    bool connectee() const { return m_connectee; }
    void deconnecte();
    // The driver's identifier quote ("" when it has none).
    CString quote_identifiant() const;
    // The SQL_SCROLL_OPTIONS bits.
    std::uint32_t options_defilement() const;
    // The driver knows the connection is gone (SQL_ATTR_CONNECTION_DEAD;
    // false when it cannot tell).
    bool perdue() const;

    void* handle() const { return m_dbc; }

private:
    void connecte_pilote(std::string& texte);

    void* m_env = nullptr;
    void* m_dbc = nullptr;
    bool m_connectee = false;
};

class InstructionOdbc {
public:
    explicit InstructionOdbc(const ConnexionOdbc& connexion);
    ~InstructionOdbc();
    InstructionOdbc(const InstructionOdbc&) = delete;
    InstructionOdbc& operator=(const InstructionOdbc&) = delete;

    // Prepares, binds the values in order to the "?" markers and executes.
    void execute(const CString& sql, const std::vector<ValeurOdbc>& parametres);
    // Moves to the next row; false at the end.
    bool suivante();
    // Column `index` (1-based) of the current row, read as `type`; NULL
    // reads as empty, 0 or no time (and sets `nul` when given).
    ValeurOdbc colonne(int index, TypeValeur type, bool* nul = nullptr);
    // The SQL type the driver reports for result column `index` (1-based).
    int type_sql(int index);
    // Rows changed by an UPDATE.
    long lignes_modifiees();

private:
    void* m_stmt = nullptr;
};
