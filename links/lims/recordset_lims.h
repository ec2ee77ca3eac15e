#pragma once
// The row of one sample in a LIMS table: the configured columns, bound in
// order to members of a link, read by sample number and written back with an
// UPDATE of the columns that changed since the row was read.
//
// Names come from the settings: a plain name (letters, digits, "_", ".") is
// sent as written, so the database's own case folding applies; a name in
// square brackets ("]]" for a "]") is sent between the driver's identifier
// quotes; any other name is refused before anything reaches the database.
// Values and the sample number always travel as bound parameters.
//
// The ODBC work runs on the link's own thread (ExecutantOdbc): each call
// below keeps its caller waiting for at most the ODBC time-out in all, and
// the members are read and assigned on the caller's thread only.

#include "links/lims/executant_odbc.h"
#include "links/lims/odbc.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A data source name that cannot change the connection text.
bool nom_source_acceptable(const CString& nom);
// The table, the sample-number column and every configured column name are
// acceptable names (empty column names are not configured).
bool noms_acceptables(const CString& table, const CString& numero, const std::vector<const CString*>& colonnes);

// A configured column and the member it is bound to (CString*, int*,
// float* or CTime* by its type).
struct ColonneLiee {
    CString nom;
    TypeValeur type = TypeValeur::texte;
    void* membre = nullptr;
};

// The statement of a write: its text and its values, in marker order.
struct InstructionUpdate {
    CString texte;
    std::vector<ValeurOdbc> valeurs;
    bool vide() const { return texte.IsEmpty(); }
};

class RecordsetLims {
public:
    explicit RecordsetLims(CString table = {});

    // A name a setting may hold: plain, or in square brackets.
    static bool nom_acceptable(const CString& nom);
    // The name as sent: plain as written, bracketed between `quote`s (a
    // quote inside doubled). Throws CDBException for a bracketed name when
    // the driver has no quote.
    static CString cite(const CString& nom, const CString& quote);

    void table(const CString& table) { m_table = table; }
    const CString& table() const { return m_table; }
    // The sample-number column and the configured columns, in binding order
    // (columns with an empty name are left out).
    void lie(const CString& colonne_numero, std::vector<ColonneLiee> colonnes);
    const std::vector<ColonneLiee>& colonnes() const { return m_colonnes; }

    // Connects with `texte_connexion` when not connected (then calls
    // `connectee`), and opens: checks that the data source answers the
    // scroll options, reads the driver's quote and runs the query once,
    // which checks table and columns and notes their types. Throws
    // CDBException; a refused login or password is named as such.
    //
    // Once opened or tried, a read or write whose connection failed or was
    // lost connects again (calling `connectee` again) and is tried once
    // more; a failed new connection is thrown with its cause.
    void ouvre(const CString& texte_connexion, const std::function<void()>& connectee = {});
    bool IsOpen() const { return m_ouvert; }
    // Closes; later reads and writes do not connect again.
    void Close();

    // Reads the sample's row into the members (cleared when there is none);
    // returns the record count.
    long requete(const CString& numero);
    // The SQL type the driver gives the column (nothing when not bound).
    std::optional<int> type_sql(const CString& colonne) const;

    // Notes the members' values: changes are counted from here.
    void debut_edition();
    // The UPDATE of the columns changed since debut_edition, and of those
    // marked in `forcees` (by binding order); empty when none.
    InstructionUpdate construit_update(const CString& numero, const std::vector<bool>& forcees = {}) const;
    // Reads the row, lets `modifie` change the members and writes the
    // changed columns. A numeric column that read NULL is written whenever
    // `modifie` assigns it, 0 included (a counted 0 is not "no value").
    // Throws CDBException when no row holds the number or the database
    // refuses; nothing is sent when no column changed.
    void ecrit(const CString& numero, const std::function<void()>& modifie);

private:
    struct Ligne;
    void connecte(ExecutantOdbc::Echeance echeance);
    // Reads the driver's quote (and checks the scroll options).
    void prepare(ExecutantOdbc::Echeance echeance);
    void reconnecte(ExecutantOdbc::Echeance echeance);
    void ferme_connexion();
    bool connexion_morte(ExecutantOdbc::Echeance echeance);
    // Reads the row, on a new connection when the connection failed or was lost.
    long lit_reconnecte(const CString& numero, ExecutantOdbc::Echeance echeance);
    // Reads the sample's row (by the deadline of the call) into the members.
    long requete(const CString& numero, ExecutantOdbc::Echeance echeance);
    // What a numeric member read NULL holds while a write's changes are made.
    static ValeurOdbc marque_nul(TypeValeur type);
    static ValeurOdbc valeur_membre(const ColonneLiee& c);
    static void affecte_membre(const ColonneLiee& c, const ValeurOdbc& v);

    CString m_table;
    CString m_colonne_numero;
    std::vector<ColonneLiee> m_colonnes;
    std::vector<ValeurOdbc> m_copie;
    // By binding order: the column read NULL in the last row read.
    std::vector<bool> m_nuls;
    std::vector<int> m_types;
    CString m_quote = u"\"";
    std::unique_ptr<ExecutantOdbc> m_executant = std::make_unique<ExecutantOdbc>();
    bool m_connectee = false;
    bool m_ouvert = false;
    // What the last opening connected with (empty: closed on purpose).
    CString m_texte_connexion;
    std::function<void()> m_connectee_fn;
};
