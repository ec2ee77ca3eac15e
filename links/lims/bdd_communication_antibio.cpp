/*
 * Runs the inhibition-zone mode's LIMS link over ODBC, with the source and column names taken from
 * its own settings section and no login. lit_configuration reads the names, binds them to the
 * link's members and tells whether they are usable, so it comes before ouvre. ouvre connects and
 * then notes which diameter columns are numeric. Reads and writes go to the recordset, which works
 * on the bound members.
 */
#include "links/lims/bdd_communication.h"

#include <sql.h>
#include <sqlext.h>

namespace {

constexpr const char16_t* SECTION = u"Antibio";

bool type_numerique(int type)
{
    // The ODBC codes from SQL_NUMERIC (2) to SQL_DOUBLE (8) cover decimal, integer and floating
    // types; big and tiny integers have negative codes outside that range and are tested apart.
    return (type >= SQL_NUMERIC && type <= SQL_DOUBLE) || type == SQL_BIGINT || type == SQL_TINYINT;
}

} // namespace

CBDDCommunicationAntibioODBC::CBDDCommunicationAntibioODBC(CString table, EnvironnementLims environnement)
    : m_environnement(std::move(environnement)), m_recordset(std::move(table))
{
}

bool CBDDCommunicationAntibioODBC::lit_configuration()
{
    CReglages_application& r = *m_environnement.reglages;
    const auto lit = [&](const CString& cle) { return r.GetProfileString(SECTION, cle, u""); };
    m_nom_source_ODBC = lit(u"BDDDriverAntibio");
    m_nom_champs_CodeDataMatrix = lit(u"SampleNumberField");
    m_nom_champs_NomParametre = lit(u"ParameterNameField");
    m_nom_champs_NomOperateur = lit(u"OperatorNameField");
    m_nom_champs_HeureAnalyse = lit(u"AnalysisTimeField");
    m_nom_champs_NomBacterie = lit(u"BacteriaNameField");
    m_nom_champs_IdAppareil = lit(u"DeviceIdField");
    m_nom_champs_Commentaires = lit(u"CommentsField");
    for (int n = 0; n < NOMBRE_DISQUES; ++n) {
        const auto k = static_cast<size_t>(n);
        // Discs count from 0 in the arrays and from 1 in the settings: n = 0 reads
        // "InhibitionZoneDiameterField1".
        m_nom_champs_Diametre[k] = lit(CString::Formatted(u"InhibitionZoneDiameterField%d", n + 1));
        m_nom_champs_Sensibilite[k] = lit(CString::Formatted(u"InhibitionZoneSensitivityField%d", n + 1));
        m_nom_champs_Antibiotique[k] = lit(CString::Formatted(u"AntibioticNameField%d", n + 1));
    }
    // Binds the names just read, and must come before the check below, which goes through the
    // bound columns.
    lie_colonnes();

    std::vector<const CString*> noms;
    for (const ColonneLiee& c : m_recordset.colonnes())
        noms.push_back(&c.nom);
    // Only the source, the sample number and the parameter name are required; the disc columns may
    // be left blank.
    return !m_nom_source_ODBC.IsEmpty() && nom_source_acceptable(m_nom_source_ODBC) &&
           !m_nom_champs_CodeDataMatrix.IsEmpty() && !m_nom_champs_NomParametre.IsEmpty() &&
           noms_acceptables(m_recordset.table(), m_nom_champs_CodeDataMatrix, noms);
}

void CBDDCommunicationAntibioODBC::lie_colonnes()
{
    std::vector<ColonneLiee> c = {
        {m_nom_champs_NomParametre, TypeValeur::texte, &m_nom_parametre},
        {m_nom_champs_HeureAnalyse, TypeValeur::horodatage, &m_heure_analyse},
        {m_nom_champs_NomOperateur, TypeValeur::texte, &m_nom_operateur},
        {m_nom_champs_NomBacterie, TypeValeur::texte, &m_nom_bacterie},
        {m_nom_champs_IdAppareil, TypeValeur::texte, &m_id_appareil},
        {m_nom_champs_Commentaires, TypeValeur::texte, &m_commentaires},
    };
    for (size_t k = 0; k < NOMBRE_DISQUES; ++k) {
        // The diameter is bound as text whatever the column's type; ouvre finds out separately
        // whether that column is numeric.
        c.push_back({m_nom_champs_Diametre[k], TypeValeur::texte, &m_diametre[k]});
        c.push_back({m_nom_champs_Sensibilite[k], TypeValeur::texte, &m_sensibilite[k]});
        c.push_back({m_nom_champs_Antibiotique[k], TypeValeur::texte, &m_nom_antibiotique[k]});
    }
    m_recordset.lie(m_nom_champs_CodeDataMatrix, std::move(c));
}

CString CBDDCommunicationAntibioODBC::GetDefaultConnect() const { return u"DSN=" + m_nom_source_ODBC; }

bool CBDDCommunicationAntibioODBC::ouvre()
{
    // Has to come before the loop, which asks the recordset for the column types.
    m_recordset.ouvre(GetDefaultConnect());
    for (size_t k = 0; k < NOMBRE_DISQUES; ++k) {
        const CString& nom = m_nom_champs_Diametre[k];
        const std::optional<int> type = nom.IsEmpty() ? std::nullopt : m_recordset.type_sql(nom);
        // A blank column name or an unknown type counts as not numeric.
        m_diametre_numerique[k] = type && type_numerique(*type);
    }
    return true;
}

bool CBDDCommunicationAntibioODBC::dsn_existe() { return source_odbc_existe(m_nom_source_ODBC); }

long CBDDCommunicationAntibioODBC::lit_echantillon(const CString& numero)
{
    return m_recordset.requete(numero);
}

void CBDDCommunicationAntibioODBC::ecrit_echantillon(const CString& numero,
                                                     const std::function<void(CBDDCommunicationAntibio&)>& modifie)
{
    // modifie makes its changes through this link's bound members, while the recordset does the
    // write.
    m_recordset.ecrit(numero, [&] { modifie(*this); });
}
