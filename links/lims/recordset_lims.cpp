/*
 * Reads one row of a LIMS table, chosen by its number column, into variables bound by lie, and
 * writes back the ones a caller changed. lie comes first, then ouvre, which connects and tries the
 * query; after that requete reads a row and ecrit reads it again, lets the caller modify the
 * variables and sends an UPDATE of the differences. The SQL runs on the link's thread through
 * ExecutantOdbc, while the bound variables and the members are touched on the calling thread only,
 * once the work has ended. A read that finds the connection lost connects again and is repeated
 * once.
 */
#include "links/lims/recordset_lims.h"

#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

#include <algorithm>
#include <limits>

namespace {

// Names made of these characters go into the SQL as they are, so blanks, quotes and semicolons
// must stay out. The dot admits a qualified name such as "labo.mesures".
bool caractere_simple(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c == u'.';
}

// The length test keeps nom[0] off an empty text and the "size - 2" of nom_entre_crochets from
// going below 0.
bool entre_crochets(const CString& nom) { return nom.GetLength() >= 2 && nom[0] == u'[' && nom.Right(1) == u"]"; }

// The name inside the brackets, "]]" read as "]"; nothing when a lone "]"
// or a control character is inside.
std::optional<CString> nom_entre_crochets(const CString& nom)
{
    const std::u16string_view dedans = nom.view().substr(1, nom.view().size() - 2);
    if (dedans.empty())
        return std::nullopt;
    CString sortie;
    for (size_t i = 0; i < dedans.size(); ++i) {
        const char16_t c = dedans[i];
        if (c < 0x20 || c == 0x7F)
            return std::nullopt;
        if (c == u']') {
            // "[a]]b]" gives the name a]b, while "[a]b]" is refused because its inner bracket
            // stands alone.
            if (i + 1 >= dedans.size() || dedans[i + 1] != u']')
                return std::nullopt;
            ++i;
        }
        sortie += c;
    }
    return sortie;
}

} // namespace

RecordsetLims::RecordsetLims(CString table) : m_table(std::move(table)) {}

// A name is either plain throughout or bracketed as a whole: "labo.[x y]" and "[a].[b]" are both
// refused.
bool RecordsetLims::nom_acceptable(const CString& nom)
{
    if (nom.IsEmpty())
        return false;
    if (entre_crochets(nom))
        return nom_entre_crochets(nom).has_value();
    for (const char16_t c : nom.view())
        if (!caractere_simple(c))
            return false;
    return true;
}

CString RecordsetLims::cite(const CString& nom, const CString& quote)
{
    if (!entre_crochets(nom))
        return nom;
    if (quote.IsEmpty())
        throw CDBException(load_string(IDS_LIMS_SANS_QUOTE));
    const std::optional<CString> dedans = nom_entre_crochets(nom);
    if (!dedans)
        throw CDBException(load_string(IDS_LIMS_SANS_QUOTE));
    CString sortie = quote;
    // A quote character inside the name is doubled so that it does not end the name: with the
    // quote ", [a"b] becomes "a""b".
    for (const char16_t c : dedans->view()) {
        sortie += c;
        if (CString(c) == quote)
            sortie += c;
    }
    return sortie + quote;
}

// Columns without a name are dropped, so they are neither read nor written. The bound variables
// are kept as plain pointers and must outlive their use here.
void RecordsetLims::lie(const CString& colonne_numero, std::vector<ColonneLiee> colonnes)
{
    m_colonne_numero = colonne_numero;
    m_colonnes.clear();
    for (auto& c : colonnes)
        if (!c.nom.IsEmpty())
            m_colonnes.push_back(std::move(c));
    // These lists run parallel to m_colonnes by index and would describe the wrong columns after a
    // new binding. With m_types empty, the next query asks for the SQL types again.
    m_copie.clear();
    m_nuls.clear();
    m_types.clear();
}

// A row as the link's thread read it.
struct RecordsetLims::Ligne {
    // When no row matches this stays false and `valeurs` and `nuls` stay empty; `types` may be
    // filled even so.
    bool trouvee = false;
    std::vector<ValeurOdbc> valeurs;
    std::vector<bool> nuls;
    std::vector<int> types;
};

void RecordsetLims::ouvre(const CString& texte_connexion, const std::function<void()>& connectee)
{
    // One deadline covers the connection, the preparation and the first query together.
    const ExecutantOdbc::Echeance echeance = ExecutantOdbc::echeance();
    m_ouvert = false;
    m_texte_connexion = texte_connexion;
    m_connectee_fn = connectee;
    if (!m_connectee)
        connecte(echeance);
    prepare(echeance);
    m_types.clear();
    // Running the query with an empty number makes a wrong table or column name fail here rather
    // than at the first real read, and fetches the column types. The count is not used, but the
    // bound variables are overwritten.
    requete(CString(), echeance);
    m_ouvert = true;
}

void RecordsetLims::connecte(ExecutantOdbc::Echeance echeance)
{
    try {
        // An earlier attempt that passed its deadline may have connected since on the link's
        // thread; there is then nothing left to do.
        m_executant->execute(echeance, [texte = m_texte_connexion](ConnexionOdbc& c) {
            if (!c.connectee())
                c.connecte(texte);
        });
    } catch (const ExceptionOdbc& e) {
        // The driver's own text, with what it means for the lab first.
        if (e.connexion_refusee())
            throw CDBException(load_string(IDS_LIMS_MOT_DE_PASSE_REFUSE) + u"\n" + e.m_strError);
        throw;
    }
    m_connectee = true;
    if (m_connectee_fn)
        m_connectee_fn();
}

void RecordsetLims::prepare(ExecutantOdbc::Echeance echeance)
{
    auto quote = std::make_shared<CString>();
    m_executant->execute(echeance, [quote](ConnexionOdbc& c) {
        // A data source that cannot answer this is not usable (a database error).
        c.options_defilement();
        *quote = c.quote_identifiant();
    });
    // Copied only once the work has ended; on a time-out execute throws and the former quote
    // stays.
    m_quote = *quote;
}

void RecordsetLims::reconnecte(ExecutantOdbc::Echeance echeance)
{
    ferme_connexion();
    connecte(echeance);
    prepare(echeance);
    m_ouvert = true;
}

void RecordsetLims::Close()
{
    ferme_connexion();
    // Closed on purpose: no read or write connects again.
    m_texte_connexion.Empty();
    m_connectee_fn = nullptr;
}

// The new executant is built before the old one is destroyed, and that destruction may wait for
// work in progress. With m_connectee false, the next read connects again as long as the connection
// text is kept.
void RecordsetLims::ferme_connexion()
{
    m_ouvert = false;
    m_connectee = false;
    // The connection closes on the link's thread; a new one serves the next
    // opening.
    m_executant = std::make_unique<ExecutantOdbc>();
}

bool RecordsetLims::connexion_morte(ExecutantOdbc::Echeance echeance)
{
    // Some drivers report a lost connection under a general state: the
    // connection itself is asked.
    auto morte = std::make_shared<bool>(false);
    try {
        m_executant->execute(echeance, [morte](ConnexionOdbc& c) { *morte = c.perdue(); });
    } catch (const CDBException&) {
        // No answer counts as not dead, so lit_reconnecte passes on the error it already had.
        return false;
    }
    return *morte;
}

long RecordsetLims::lit_reconnecte(const CString& numero, ExecutantOdbc::Echeance echeance)
{
    // After Close the text is empty: the query goes to an unconnected ConnexionOdbc and fails with
    // the "not connected" message.
    if (m_texte_connexion.IsEmpty())
        return requete(numero, echeance);
    // A link whose connection failed or was lost connects again, once.
    if (!m_connectee) {
        reconnecte(echeance);
        return requete(numero, echeance);
    }
    try {
        return requete(numero, echeance);
    } catch (const ExceptionOdbc& e) {
        // The SQLSTATE is tested first, as connexion_morte costs another call to the link's
        // thread. A time-out is a plain CDBException, not caught here, so it brings no second try.
        if (!e.connexion_perdue() && !connexion_morte(echeance))
            throw;
    }
    reconnecte(echeance);
    return requete(numero, echeance);
}

long RecordsetLims::requete(const CString& numero) { return lit_reconnecte(numero, ExecutantOdbc::echeance()); }

long RecordsetLims::requete(const CString& numero, ExecutantOdbc::Echeance echeance)
{
    CString sql = u"SELECT ";
    for (size_t i = 0; i < m_colonnes.size(); ++i) {
        if (i)
            sql += u",";
        sql += cite(m_colonnes[i].nom, m_quote);
    }
    sql += u" FROM " + cite(m_table, m_quote) + u" WHERE " + cite(m_colonne_numero, m_quote) + u" = ?";
    std::vector<TypeValeur> types;
    for (const ColonneLiee& c : m_colonnes)
        types.push_back(c.type);
    auto ligne = std::make_shared<Ligne>();
    m_executant->execute(echeance, [sql, numero, types, ligne, decrit = m_types.empty()](ConnexionOdbc& c) {
        InstructionOdbc instruction(c);
        instruction.execute(sql, {ValeurOdbc::de_texte(numero)});
        // Described before the first row is fetched, so the types are known even when no row
        // matches, and only while m_types is empty.
        if (decrit)
            for (size_t i = 0; i < types.size(); ++i)
                ligne->types.push_back(instruction.type_sql(static_cast<int>(i + 1)));
        if (!instruction.suivante())
            return;
        ligne->trouvee = true;
        for (size_t i = 0; i < types.size(); ++i) {
            bool nul = false;
            ligne->valeurs.push_back(instruction.colonne(static_cast<int>(i + 1), types[i], &nul));
            ligne->nuls.push_back(nul);
        }
    });
    if (m_types.empty())
        m_types = ligne->types;
    m_nuls.assign(m_colonnes.size(), false);
    for (size_t i = 0; i < m_colonnes.size(); ++i) {
        const ColonneLiee& c = m_colonnes[i];
        // Without a row the variables are emptied, so nothing of the row read before remains. If
        // execute throws, this is not reached and they keep their values.
        affecte_membre(c, ligne->trouvee ? ligne->valeurs[i] : ValeurOdbc{c.type, {}, 0, 0, {}});
        if (ligne->trouvee)
            m_nuls[i] = ligne->nuls[i];
    }
    return ligne->trouvee ? 1 : 0;
}

// Gives nothing for a column that is not bound, or before the first query that follows lie.
std::optional<int> RecordsetLims::type_sql(const CString& colonne) const
{
    for (size_t i = 0; i < m_colonnes.size() && i < m_types.size(); ++i)
        if (m_colonnes[i].nom == colonne)
            return m_types[i];
    return std::nullopt;
}

void RecordsetLims::debut_edition()
{
    m_copie.clear();
    for (const ColonneLiee& c : m_colonnes)
        m_copie.push_back(valeur_membre(c));
}

InstructionUpdate RecordsetLims::construit_update(const CString& numero, const std::vector<bool>& forcees) const
{
    InstructionUpdate u;
    CString set;
    for (size_t i = 0; i < m_colonnes.size(); ++i) {
        const ValeurOdbc v = valeur_membre(m_colonnes[i]);
        const bool forcee = i < forcees.size() && forcees[i];
        // Without a copy every column is sent. A NaN differs even from its own copy, so its column
        // is sent too, and InstructionOdbc::execute binds it as NULL.
        if (!forcee && i < m_copie.size() && v == m_copie[i])
            continue;
        if (!set.IsEmpty())
            set += u",";
        set += cite(m_colonnes[i].nom, m_quote) + u"=?";
        u.valeurs.push_back(v);
    }
    // No changed column: nothing to send (an empty SET list is refused by
    // every database).
    if (set.IsEmpty())
        return u;
    u.texte = u"UPDATE " + cite(m_table, m_quote) + u" SET " + set + u" WHERE " + cite(m_colonne_numero, m_quote) +
              u"=?";
    // The number goes last, as its "?" does: with only b changed, "SET b=? WHERE n=?" takes the
    // value of b, then the number.
    u.valeurs.push_back(ValeurOdbc::de_texte(numero));
    return u;
}

void RecordsetLims::ecrit(const CString& numero, const std::function<void()>& modifie)
{
    // The read and the write share one deadline.
    const ExecutantOdbc::Echeance echeance = ExecutantOdbc::echeance();
    // Only the read is tried again on a new connection: once the write has
    // gone out, whether it reached the database is unknown.
    if (lit_reconnecte(numero, echeance) == 0)
        throw CDBException(format_message(load_string(IDS_LIMS_ECHANTILLON_ABSENT), {numero}));
    // Taken after the read and before the marks are set: the copy holds what the database gave,
    // with 0 for a NULL number.
    debut_edition();
    // A numeric column read NULL holds a mark while `modifie` runs: a value
    // assigned over it, 0 too, is written; an untouched one goes back to 0.
    std::vector<bool> forcees(m_colonnes.size(), false);
    std::vector<bool> marquees(m_colonnes.size(), false);
    for (size_t i = 0; i < m_colonnes.size(); ++i)
        if (m_nuls[i] && (m_colonnes[i].type == TypeValeur::entier || m_colonnes[i].type == TypeValeur::reel)) {
            affecte_membre(m_colonnes[i], marque_nul(m_colonnes[i].type));
            marquees[i] = true;
        }
    const auto retire_marques = [&] {
        for (size_t i = 0; i < m_colonnes.size(); ++i) {
            if (!marquees[i])
                continue;
            // A variable still holding the mark gets its 0 back and compares equal to the copy, so
            // it is not sent. If `modifie` assigned 0, that equals the copy as well, and only
            // `forcees` gets it written.
            if (valeur_membre(m_colonnes[i]) == marque_nul(m_colonnes[i].type))
                affecte_membre(m_colonnes[i], m_copie[i]);
            else
                forcees[i] = true;
        }
    };
    try {
        modifie();
    } catch (...) {
        // The marks must not stay in the caller's variables; other changes made before the
        // exception do stay there.
        retire_marques();
        m_copie.clear();
        throw;
    }
    // Must come before construit_update, which would otherwise send the marks as changed values.
    retire_marques();
    const InstructionUpdate u = construit_update(numero, forcees);
    m_copie.clear();
    if (u.vide())
        return;
    auto lignes = std::make_shared<long>(0);
    m_executant->execute(echeance, [u, lignes](ConnexionOdbc& c) {
        InstructionOdbc instruction(c);
        instruction.execute(u.texte, u.valeurs);
        *lignes = instruction.lignes_modifiees();
    });
    // The row went away between the read and the write.
    if (*lignes == 0)
        throw CDBException(format_message(load_string(IDS_LIMS_ECHANTILLON_ABSENT), {numero}));
}

// The lowest value of each type serves as the mark, so assigning exactly that value in `modifie`
// looks like no change.
ValeurOdbc RecordsetLims::marque_nul(TypeValeur type)
{
    return type == TypeValeur::entier ? ValeurOdbc::d_entier(std::numeric_limits<int>::min())
                                      : ValeurOdbc::de_reel(std::numeric_limits<float>::lowest());
}

// The pointer carries no type: c.type alone decides how it is read, so a column must be bound with
// the type its variable really has.
ValeurOdbc RecordsetLims::valeur_membre(const ColonneLiee& c)
{
    switch (c.type) {
    case TypeValeur::texte:
        return ValeurOdbc::de_texte(*static_cast<const CString*>(c.membre));
    case TypeValeur::entier:
        return ValeurOdbc::d_entier(*static_cast<const int*>(c.membre));
    case TypeValeur::reel:
        return ValeurOdbc::de_reel(*static_cast<const float*>(c.membre));
    case TypeValeur::horodatage:
        return ValeurOdbc::de_temps(*static_cast<const CTime*>(c.membre));
    }
    return {};
}

void RecordsetLims::affecte_membre(const ColonneLiee& c, const ValeurOdbc& v)
{
    switch (c.type) {
    case TypeValeur::texte:
        *static_cast<CString*>(c.membre) = v.texte;
        break;
    case TypeValeur::entier:
        *static_cast<int*>(c.membre) = v.entier;
        break;
    case TypeValeur::reel:
        *static_cast<float*>(c.membre) = v.reel;
        break;
    case TypeValeur::horodatage:
        *static_cast<CTime*>(c.membre) = v.temps;
        break;
    }
}

// These characters have a meaning in a connection text or an odbc.ini section title: "labo;UID=x"
// would end the name at "labo" and add an attribute.
bool nom_source_acceptable(const CString& nom)
{
    return !nom.IsEmpty() && nom.FindOneOf(u";{}=[]") < 0;
}

bool noms_acceptables(const CString& table, const CString& numero, const std::vector<const CString*>& colonnes)
{
    if (!RecordsetLims::nom_acceptable(table) || !RecordsetLims::nom_acceptable(numero))
        return false;
    // An empty column name is accepted because lie leaves such a column out; the table and the
    // number column have to be named.
    return std::all_of(colonnes.begin(), colonnes.end(),
                       [](const CString* c) { return c->IsEmpty() || RecordsetLims::nom_acceptable(*c); });
}

