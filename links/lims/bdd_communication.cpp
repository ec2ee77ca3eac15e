/*
 * Runs the colony counter's LIMS link over ODBC: the settings give the source, the login, the
 * password and the column names, and a recordset does the reading and writing. lit_configuration
 * comes first, since it fills the names, the bindings and the settings file path that the later
 * calls rely on. ouvre then builds the connection string and, once connected, stores a password
 * typed in the dialog if the user asked for that. Sample values pass through the link's own
 * members: the recordset is given their addresses, and a write's callback changes them in place.
 */
#include "links/lims/bdd_communication.h"

#include "links/lims/mot_de_passe_bdd.h"
#include "platform/core/message_box.h"
#include "platform/core/message_format.h"
#include "platform/core/profile.h"
#include "platform/core/profile_write_now.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "resource_ids.h"

#include <algorithm>

namespace {

constexpr const char16_t* SECTION = u"ColonyCounter";

// A login or password holding ";", "=", a brace or outer blanks goes between
// braces, so that it stays inside its attribute; others go as written (some
// drivers take braces literally in a user name).
CString entre_accolades(const CString& valeur)
{
    // The empty test comes first because the next one reads character 0.
    const bool blancs = !valeur.IsEmpty() && (valeur[0] == u' ' || valeur.Right(1) == u" ");
    if (valeur.FindOneOf(u";={}") < 0 && !blancs)
        return valeur;
    // A closing brace inside the value is doubled so that it does not end the quoting: a}b;c
    // becomes {a}}b;c}.
    CString sortie = u"{";
    for (const char16_t c : valeur.view()) {
        sortie += c;
        if (c == u'}')
            sortie += c;
    }
    return sortie + u"}";
}

} // namespace

CBDDCommunicationODBC::CBDDCommunicationODBC(CString table, EnvironnementLims environnement)
    : m_environnement(std::move(environnement)), m_recordset(std::move(table))
{
}

bool CBDDCommunicationODBC::lit_configuration()
{
    CReglages_application& r = *m_environnement.reglages;
    const auto lit = [&](const char16_t* cle) { return r.GetProfileString(SECTION, cle, u""); };
    // The password is stored where these settings are read, whatever file
    // the program's other settings move to after the start.
    m_fichier_reglages = r.chemin_ini();
    m_nom_source_ODBC = lit(u"BDDDriver");
    m_login = lit(u"BDDLogin");
    // Password and store flag are cleared first, so that a second read of the settings keeps
    // nothing from the one before.
    m_mot_de_passe.Empty();
    m_memorise_mot_de_passe = false;
    // Without a login no password is read or asked for, and GetDefaultConnect leaves both
    // attributes out.
    if (!m_login.IsEmpty()) {
        const CString stocke = lit(u"BDDPassword");
        if (!stocke.IsEmpty()) {
            // A value that does not decipher gives an empty password: the
            // connection is tried and its failure reported as any other.
            const auto c = prepare_cle(r.GetProfileString(SECTION, CLE_REGLAGE_CLE_MOT_DE_PASSE, CLE_MOT_DE_PASSE_DEFAUT));
            const auto octets = hex_vers_octets(stocke);
            // Reached only with a usable key and valid hex; otherwise the password stays empty, as
            // it was set above.
            if (c && octets)
                m_mot_de_passe = dechiffre(*octets, *c).value_or(CString());
        } else {
            // The splash screen is closed before the dialog is run.
            r.ferme_ecran_accueil();
            CString saisi;
            bool memorise = true;
            // A cancelled or absent dialog leaves the password empty and the store flag false, so
            // nothing is written later. A password read from the settings does not set the flag
            // either, as it is already stored.
            if (m_environnement.demande_mot_de_passe && m_environnement.demande_mot_de_passe(saisi, memorise)) {
                m_mot_de_passe = saisi;
                m_memorise_mot_de_passe = memorise;
            }
        }
    }
    m_nom_champs_CodeDataMatrix = lit(u"SampleNumberField");
    m_nom_champs_CodeMilieu = lit(u"AgarCodeField");
    m_nom_champs_CodeGerme = lit(u"GermeCodeField");
    m_nom_champs_Volume = lit(u"VolField");
    m_nom_champs_TauxDilution = lit(u"DilutionRateField");
    m_nom_champs_NombreColonieMan = lit(u"UFCManField");
    m_nom_champs_NombreColonieAuto = lit(u"UFCAutoField");
    m_nom_champs_NombreColonieManparml = lit(u"UFCpermLManField");
    m_nom_champs_NombreColonieAutoparml = lit(u"UFCPermLAutoField");
    m_nom_champs_HeureControle = lit(u"ControlTimeField");
    m_nom_champs_HeureValidation = lit(u"ValidationTimeField");
    m_nom_champs_OperateurValidation = lit(u"ValidationOppField");
    m_nom_champs_IdAppareil = lit(u"DeviceIdField");
    m_nom_champs_Commentaires = lit(u"CommentsField");
    for (int c = 0; c < NOMBRE_CLASSES; ++c) {
        // Classes count from 0 in the code and from 1 in the settings: c = 0 reads
        // "UFCManField_c1".
        const auto cle = [c](const char16_t* base) { return CString::Formatted(u"%s_c%d", base, c + 1); };
        NomsClasse& n = m_nom_champs_classes[static_cast<size_t>(c)];
        n.ufc_man = lit(cle(u"UFCManField"));
        n.ufc_auto = lit(cle(u"UFCAutoField"));
        n.ufc_ml_man = lit(cle(u"UFCpermLManField"));
        n.ufc_ml_auto = lit(cle(u"UFCPermLAutoField"));
    }
    // Must follow the reads above, since the bindings are made from the names as they stand now.
    lie_colonnes();

    std::vector<const CString*> noms;
    for (const ColonneLiee& c : m_recordset.colonnes())
        noms.push_back(&c.nom);
    // Required are the source, the sample number, the dilution rate and at least one of the agar
    // and germ codes. The other names may be blank here, though every bound name still goes
    // through noms_acceptables with the table and the key column.
    return !m_nom_source_ODBC.IsEmpty() && nom_source_acceptable(m_nom_source_ODBC) &&
           (!m_nom_champs_CodeMilieu.IsEmpty() || !m_nom_champs_CodeGerme.IsEmpty()) &&
           !m_nom_champs_CodeDataMatrix.IsEmpty() && !m_nom_champs_TauxDilution.IsEmpty() &&
           noms_acceptables(m_recordset.table(), m_nom_champs_CodeDataMatrix, noms);
}

void CBDDCommunicationODBC::lie_colonnes()
{
    // Each entry ties a column name to a type and to the address of a member, so the bindings hold
    // only while this object stays alive and in place. The pointed-to member must match the type
    // given beside it.
    std::vector<ColonneLiee> c = {
        {m_nom_champs_CodeMilieu, TypeValeur::texte, &m_code_milieu},
        {m_nom_champs_CodeGerme, TypeValeur::texte, &m_code_germe},
        {m_nom_champs_Volume, TypeValeur::reel, &m_volume},
        {m_nom_champs_TauxDilution, TypeValeur::texte, &m_taux_dilution},
        {m_nom_champs_NombreColonieMan, TypeValeur::entier, &m_ufc_man},
        {m_nom_champs_NombreColonieAuto, TypeValeur::entier, &m_ufc_auto},
        {m_nom_champs_NombreColonieManparml, TypeValeur::reel, &m_ufc_ml_man},
        {m_nom_champs_NombreColonieAutoparml, TypeValeur::reel, &m_ufc_ml_auto},
        {m_nom_champs_HeureControle, TypeValeur::horodatage, &m_heure_controle},
        {m_nom_champs_HeureValidation, TypeValeur::horodatage, &m_heure_validation},
        {m_nom_champs_OperateurValidation, TypeValeur::texte, &m_operateur_validation},
        {m_nom_champs_IdAppareil, TypeValeur::texte, &m_id_appareil},
        {m_nom_champs_Commentaires, TypeValeur::texte, &m_commentaires},
        // The volume once more as text: what the LIMS sent, to be checked
        // before it is used (never written: it does not change).
        {m_nom_champs_Volume, TypeValeur::texte, &m_texte_volume},
    };
    // Four more columns per class, in the same order of types as the totals above: two counts as
    // integers, then two per-mL values as reals.
    for (size_t k = 0; k < NOMBRE_CLASSES; ++k) {
        const NomsClasse& n = m_nom_champs_classes[k];
        ValeursClasse& v = m_classes[k];
        c.push_back({n.ufc_man, TypeValeur::entier, &v.ufc_man});
        c.push_back({n.ufc_auto, TypeValeur::entier, &v.ufc_auto});
        c.push_back({n.ufc_ml_man, TypeValeur::reel, &v.ufc_ml_man});
        c.push_back({n.ufc_ml_auto, TypeValeur::reel, &v.ufc_ml_auto});
    }
    // The sample number column is passed apart from the others, as the key that selects the row.
    m_recordset.lie(m_nom_champs_CodeDataMatrix, std::move(c));
}

CString CBDDCommunicationODBC::GetDefaultConnect() const
{
    // Source Lab, login bob and password a;b give DSN=Lab;UID=bob;PWD={a;b}. The source name is
    // not braced; lit_configuration has already put it through nom_source_acceptable.
    CString texte = u"DSN=" + m_nom_source_ODBC;
    if (!m_login.IsEmpty())
        texte += u";UID=" + entre_accolades(m_login) + u";PWD=" + entre_accolades(m_mot_de_passe);
    return texte;
}

bool CBDDCommunicationODBC::ouvre()
{
    // The password is stored only once a connection succeeded with it.
    m_recordset.ouvre(GetDefaultConnect(), [this] {
        if (m_memorise_mot_de_passe) {
            // Cleared before the attempt, so that a failed store is reported once and not tried
            // again at the next opening.
            m_memorise_mot_de_passe = false;
            // The connection is kept; the lab is told the password will be asked again.
            const CString erreur = enregistre_mot_de_passe();
            if (!erreur.IsEmpty())
                ui_services().message_box(erreur, MB_OK | MB_ICONEXCLAMATION, IDS_LIMS_MOT_DE_PASSE_NON_ENREGISTRE);
        }
    });
    // The result says nothing of a failure: it is true whenever the recordset's ouvre returns.
    return true;
}

CString CBDDCommunicationODBC::enregistre_mot_de_passe()
{
    const CString& fichier = m_fichier_reglages;
    // The key comes from the same file the password is written to, so that the next
    // lit_configuration on that file finds the pair together.
    const auto c = prepare_cle(GetPrivateProfileString(SECTION, CLE_REGLAGE_CLE_MOT_DE_PASSE, CLE_MOT_DE_PASSE_DEFAUT, fichier));
    const auto octets = c ? chiffre(m_mot_de_passe, *c) : std::nullopt;
    // Nothing is written when the key cannot be prepared or the enciphering fails; both cases give
    // the message about the key.
    if (!octets)
        return format_message(load_string(IDS_LIMS_MOT_DE_PASSE_NON_ENREGISTRE),
                              {fichier, CString(u"its key ") + CLE_REGLAGE_CLE_MOT_DE_PASSE + u" is not 16 ASCII characters"});
    // Written at once, even inside the start's change set: a failure is told
    // now, not lost in a later write of the start's settings.
    if (write_profile_string_now(SECTION, u"BDDPassword", octets_vers_hex(*octets), fichier))
        return {};
    const ProfileWriteError e = last_profile_write_error();
    // The failing file may be another than the settings file; it is then named in the cause,
    // because the message itself names only the settings file.
    const CString cause = e.file.IsEmpty() || e.file == fichier
                              ? e.cause
                              : CString::Formatted(u"its lock %s cannot be used: %s", e.file, e.cause);
    return format_message(load_string(IDS_LIMS_MOT_DE_PASSE_NON_ENREGISTRE), {fichier, cause});
}

bool CBDDCommunicationODBC::est_a_conserver()
{
    // Judged on the agar code the members hold now, so the sample has to be read first.
    return code_a_conserver(m_environnement.reglages->conserver(), m_code_milieu);
}

bool CBDDCommunicationODBC::dsn_existe() { return source_odbc_existe(m_nom_source_ODBC); }

long CBDDCommunicationODBC::lit_echantillon(const CString& numero)
{
    m_numero_parametre = numero;
    return m_recordset.requete(numero);
}

void CBDDCommunicationODBC::ecrit_echantillon(const CString& numero,
                                              const std::function<void(CBDDCommunication&)>& modifie)
{
    m_numero_parametre = numero;
    // modifie has to make its changes through this link's bound members, as those are the
    // addresses the recordset was given.
    m_recordset.ecrit(numero, [&] { modifie(*this); });
}
