// The settings file, the start-up configuration of the links and the
// automatic-save option.

#include "model/reglages/reglages_application.h"

#include "platform/core/message_box.h"
#include "platform/core/profile.h"
#include "platform/core/resources.h"
#include "platform/core/trace.h"
#include "resource_ids.h"

namespace {

constexpr const char16_t* SECTION_COMPTEUR = u"ColonyCounter";
constexpr const char16_t* SECTION_ANTIBIO = u"Antibio";

// A folder key: its "absent" default and an empty value give no folder;
// any other value ends with a separator.
CString dossier_configure(CString valeur, const char16_t* absent)
{
    // `absent` must be the same text the caller gave GetProfileString as default, since getting it
    // back is how a missing key shows. A value "/data/img" becomes "/data/img/", and "/data/img/"
    // stays as it is.
    if (valeur == absent || valeur.IsEmpty())
        return {};
    if (valeur.Right(1) != u"/")
        valeur += u'/';
    return valeur;
}

// `string_id` is the resource the text was loaded from, or 0 when the text is an exception's own
// message.
void boite_bdd(const CString& texte, int string_id)
{
    ui_services().message_box(texte, MB_OK | MB_ICONERROR, string_id, load_string(IDS_CONNEXION_BDD));
}

} // namespace

CReglages_application::CReglages_application(EnvironnementReglages environnement, CString nom_programme)
    : m_environnement(std::move(environnement)), m_nom_programme(std::move(nom_programme))
{
    m_dossier_programme = join_path(from_fs_path(locate_resource_root()), u"factory");
}

CReglages_application::~CReglages_application() = default;

// One start-up can call this several times, for an incomplete robot configuration and again for
// each database link, so the callback has to accept repeated calls.
void CReglages_application::ferme_ecran_accueil() const
{
    if (m_environnement.ferme_ecran_accueil)
        m_environnement.ferme_ecran_accueil();
}

// Both modes change together. A closed connection goes back to ROBOT_HOTE, not ROBOT_ABSENT: the
// robot is still configured, only not connected.
void CReglages_application::note_robot_connecte(bool ouverte)
{
    m_mode_robot = ouverte ? 1 : ROBOT_HOTE;
    m_mode_fonctionnement = ouverte ? MODE_CHAINE_ROBOT : MODE_AUTONOME;
}

// Takes ownership and destroys the link held before; passing nullptr just drops it. m_bdd_valide
// is left to the caller.
void CReglages_application::installe_lien_bdd(std::unique_ptr<CBDDCommunication> lien)
{
    m_lien_bdd = std::move(lien);
}

void CReglages_application::installe_lien_bdd_antibio(std::unique_ptr<CBDDCommunicationAntibio> lien)
{
    m_lien_bdd_antibio = std::move(lien);
}

void CReglages_application::installe_robot(std::unique_ptr<CConnectionTCPIP> robot)
{
    m_robot = std::move(robot);
}

void CReglages_application::ferme_liens_bdd()
{
    installe_lien_bdd(nullptr);
    installe_lien_bdd_antibio(nullptr);
}

void CReglages_application::chemin_fichier_ini()
{
    m_chemin_ini = join_path(paths().folder(Folder::system_settings), nom_fichier_ini());
}


// The file path is part of the key, so values known from one settings file are not taken for those
// of another once m_chemin_ini changes. Section and key are case-folded: "ZoomX" and "zoomx" share
// one entry. A null name counts as empty.
CReglages_application::CleProfil CReglages_application::cle_profil(const char16_t* section, const char16_t* cle) const
{
    return {m_chemin_ini.str(), fold_case(section ? section : u""), fold_case(cle ? cle : u"")};
}

void CReglages_application::retient_valeur(const char16_t* section, const char16_t* cle, const CString& valeur,
                                           bool lue) const
{
    // Const readers also come here and change the map, hence the lock. If a first read gives 100
    // and a later one 200, 100 stays the known value until this program writes the key.
    const std::lock_guard<std::mutex> verrou(m_mutex_valeurs);
    // A later read may see another program's value, which this program's
    // own never took: only the first read, or this program's write, counts.
    if (lue)
        m_valeurs_connues.try_emplace(cle_profil(section, cle), valeur);
    else
        m_valeurs_connues[cle_profil(section, cle)] = valeur;
}

// False for a key neither read nor written so far, so its first write goes through to the file.
bool CReglages_application::valeur_connue(const char16_t* section, const char16_t* cle, const CString& valeur) const
{
    const std::lock_guard<std::mutex> verrou(m_mutex_valeurs);
    const auto trouvee = m_valeurs_connues.find(cle_profil(section, cle));
    return trouvee != m_valeurs_connues.end() && trouvee->second == valeur;
}

// The decimal text is the same form GetProfileInt remembers, so an unchanged number is recognised
// by valeur_connue.
bool CReglages_application::WriteProfileInt(const char16_t* section, const char16_t* cle, int valeur)
{
    CString texte;
    texte.Format(u"%d", valeur);
    return WriteProfileString(section, cle, texte);
}

bool CReglages_application::WriteProfileString(const char16_t* section, const char16_t* cle, const char16_t* valeur)
{
    if (!valeur || !section || !cle) {
        // A key or a section deleted: what was known of it no longer stands.
        {
            // The inner block releases the mutex before the file is touched.
            const std::lock_guard<std::mutex> verrou(m_mutex_valeurs);
            // A null section forgets everything known, whatever the file; a null key forgets the
            // whole section in the current file; otherwise one entry goes. Without this, writing
            // the deleted value again could be taken for no change and skipped.
            if (!section) {
                m_valeurs_connues.clear();
            } else {
                const CleProfil cle_oubliee = cle_profil(section, cle ? cle : u"");
                std::erase_if(m_valeurs_connues, [&](const auto& connue) {
                    return std::get<0>(connue.first) == std::get<0>(cle_oubliee) &&
                           std::get<1>(connue.first) == std::get<1>(cle_oubliee) &&
                           (!cle || std::get<2>(connue.first) == std::get<2>(cle_oubliee));
                });
            }
        }
        return WritePrivateProfileString(section, cle, valeur, m_chemin_ini);
    }
    const CString texte(valeur);
    // With m_seuls_changements set, a value this program has not changed is not written, and that
    // counts as success. If ZoomX was read as 0 and another program has since stored 5, writing 0
    // here leaves the 5 in place.
    if (m_seuls_changements && valeur_connue(section, cle, texte))
        return true;
    if (!WritePrivateProfileString(section, cle, valeur, m_chemin_ini))
        return false;
    // Remembered only after the write succeeded, so a failed value is not mistaken for a stored
    // one and can be tried again.
    retient_valeur(section, cle, texte, false);
    return true;
}

namespace {

// What no settings file holds: tells a key the file does not have.
constexpr const char16_t* CLE_ABSENTE = u"\x01";

} // namespace

int CReglages_application::GetProfileInt(const char16_t* section, const char16_t* cle, int defaut) const
{
    const int valeur = GetPrivateProfileInt(section, cle, defaut, m_chemin_ini);
    CString texte;
    texte.Format(u"%d", valeur);
    // The second read, with a marker as default, tells a missing key from one that holds the
    // default. For a missing NbreImagesSession the caller gets 100 but the marker is remembered,
    // so a later write of 100 still reaches the file.
    retient_valeur(section, cle, GetPrivateProfileString(section, cle, CLE_ABSENTE, m_chemin_ini) == CLE_ABSENTE
                                     ? CString(CLE_ABSENTE)
                                     : texte,
                   true);
    return valeur;
}

CString CReglages_application::GetProfileString(const char16_t* section, const char16_t* cle,
                                                const char16_t* defaut) const
{
    const CString valeur = GetPrivateProfileString(section, cle, defaut, m_chemin_ini);
    // Same rule as in GetProfileInt: the caller gets its default, while a missing key is
    // remembered as the marker.
    retient_valeur(section, cle,
                   GetPrivateProfileString(section, cle, CLE_ABSENTE, m_chemin_ini) == CLE_ABSENTE ? CString(CLE_ABSENTE)
                                                                                                   : valeur,
                   true);
    return valeur;
}

// Reads the keys first, then derives the robot mode, the folders, the working mode and the
// database link, and last the robot connection. That order matters: each step uses results of
// those before it, and the robot is started only once the database is known to be open.
void CReglages_application::lit_configuration()
{
    // The "Erreur..." defaults stand for a missing key and are compared with the same literals
    // further down, so both places must change together.
    const CString ip = GetProfileString(SECTION_COMPTEUR, u"IPRobot", u"ErreurIPRobot");
    const CString table = GetProfileString(SECTION_COMPTEUR, u"BDDTableName", u"ErreurBDDtable");
    const CString sca = GetProfileString(SECTION_COMPTEUR, u"SCAPath", u"ErreurScaPath");
    const CString image = GetProfileString(SECTION_COMPTEUR, u"ImagePath", u"ErreurImagePath");
    m_extension_image = GetProfileString(SECTION_COMPTEUR, u"ImageExtension", u"JPG");
    const CString json = GetProfileString(SECTION_COMPTEUR, u"JSONPath", u"ErreurJSONPath");
    m_port_robot = GetProfileInt(SECTION_COMPTEUR, u"portRobot", -1);
    m_nombre_images_session = GetProfileInt(SECTION_COMPTEUR, u"NbreImagesSession", 100);
    const CString conserver = GetProfileString(SECTION_COMPTEUR, u"Conserver", u"");
    m_zoom_x = GetProfileInt(SECTION_COMPTEUR, u"ZoomX", 0);
    m_zoom_y = GetProfileInt(SECTION_COMPTEUR, u"ZoomY", 0);
    m_IP_Robot = ip;
    m_nom_table_bdd = table;

    // Upper bound only: 400 becomes 250. The lower bound waits until the SCA folder is known.
    if (m_nombre_images_session > 250)
        m_nombre_images_session = 250;

    m_conserver.clear();
    // Tokenize moves `debut` forward and makes it negative once the text is used up, which ends
    // the loop. That last call can return an empty code, which is dropped: "A;B" gives A and B, an
    // empty value gives no code.
    for (int debut = 0; debut >= 0;) {
        CString code = conserver.Tokenize(u";", debut);
        if (!code.IsEmpty())
            m_conserver.push_back(code);
    }

    const bool table_configuree = table != u"ErreurBDDtable" && !table.IsEmpty();
    if (ip == u"ErreurIPRobot") {
        m_mode_robot = ROBOT_ABSENT;
    } else {
        const bool sans_hote = ip == u"0.0.0.0";
        m_mode_robot = sans_hote ? ROBOT_SANS_HOTE : ROBOT_HOTE;
        const bool complet = table_configuree && sca != u"ErreurScaPath" && !sca.IsEmpty() &&
                             (sans_hote || m_port_robot != -1);
        // An incomplete configuration is only reported; start-up goes on with the values as read.
        if (!complet) {
            ferme_ecran_accueil();
            message_box(IDS_ERREUR_INITIALISATION, MB_OK);
            CString detail;
            detail.Format(u"m_chemin_image_Compteur: %s\nm_chemin_JSON_Compteur: %s\nm_IP_Robot: %s\n"
                          u"m_nom_table_bdd: %s\nm_chemin_sca: %s\nport robot: %d",
                          image, json, ip, table, sca, m_port_robot);
            message_box(detail, MB_OK);
        }
    }

    // Converted after the check and the message above, which need the raw values: a missing key
    // shows there as "ErreurScaPath", whereas dossier_configure would have turned it into an empty
    // text.
    m_chemin_sca = dossier_configure(sca, u"ErreurScaPath");
    m_chemin_image_Compteur = dossier_configure(image, u"ErreurImagePath");
    m_chemin_JSON_Compteur = dossier_configure(json, u"ErreurJSONPath");
    set_tcpip_log_folder(m_chemin_sca);
    // Applies only when there is an SCA folder: a count of 0 then becomes 10, and without the
    // folder it stays 0.
    if (!m_chemin_sca.IsEmpty() && m_nombre_images_session < 1)
        m_nombre_images_session = 10;

    // A configured robot still starts in MODE_AUTONOME; note_robot_connecte switches to
    // MODE_CHAINE_ROBOT once the connection opens. The semi-automatic mode needs a table name and
    // no robot.
    if (m_mode_robot == ROBOT_ABSENT)
        m_mode_fonctionnement = table_configuree ? MODE_SEMI_AUTOMATIQUE : MODE_AUTONOME;
    else
        m_mode_fonctionnement = MODE_AUTONOME;

    // The former link and its flag go first, so that reading the configuration again without a
    // table leaves neither behind.
    installe_lien_bdd(nullptr);
    m_bdd_valide = false;
    if (table_configuree && m_environnement.liens) {
        // The factory has to return a link: it is used at once without a null test.
        installe_lien_bdd(m_environnement.liens->cree_lien_bdd(table));
        m_bdd_valide = m_lien_bdd->lit_configuration();
        ferme_ecran_accueil();
        // Opening is tried only when the link's own configuration could be read. After a failure
        // the link object stays installed, so m_bdd_valide, not the pointer, tells whether the
        // database can be used.
        if (m_bdd_valide) {
            try {
                m_bdd_valide = m_lien_bdd->ouvre();
            } catch (const CDBException& e) {
                m_bdd_valide = false;
                boite_bdd(e.m_strError, 0);
            }
        } else {
            boite_bdd(load_string(IDS_ERREUR_INITIALISATION), IDS_ERREUR_INITIALISATION);
            const CBDDCommunication& l = *m_lien_bdd;
            const CString detail = u"m_nom_source_ODBC: " + l.m_nom_source_ODBC +
                                   u"\nm_nom_champs_CodeDataMatrix: " + l.m_nom_champs_CodeDataMatrix +
                                   u"\nm_nom_champs_Volume: " + l.m_nom_champs_Volume +
                                   u"\nm_nom_champs_CodeMilieu: " + l.m_nom_champs_CodeMilieu +
                                   u"\nm_nom_champs_TauxDilution: " + l.m_nom_champs_TauxDilution +
                                   u"\nm_nom_champs_NombreColonieAuto: " + l.m_nom_champs_NombreColonieAuto +
                                   u"\nm_nom_champs_NombreColonieAutoparml: " +
                                   l.m_nom_champs_NombreColonieAutoparml +
                                   u"\nm_nom_champs_HeureControle: " + l.m_nom_champs_HeureControle;
            message_box(detail, MB_OK);
        }
    }

    // Neither ROBOT_SANS_HOTE nor ROBOT_ABSENT gets a connection. Reception starts only if
    // initialise succeeds, but m_robot keeps the object in both cases.
    if (m_bdd_valide && m_mode_robot == ROBOT_HOTE && m_environnement.liens) {
        m_robot = m_environnement.liens->cree_robot();
        if (m_robot->initialise(ip, m_port_robot))
            m_robot->demarre_reception();
    }
}

// Follows the steps of lit_configuration for the antibio database, with its own link and flag and
// no robot.
void CReglages_application::lit_configuration_antibio()
{
    installe_lien_bdd_antibio(nullptr);
    m_bdd_antibio_valide = false;
    m_nom_table_bdd_antibio = GetProfileString(SECTION_ANTIBIO, u"BDDTableNameAntibio", u"ErreurBDDtableAntibio");
    // Without a table name there is no antibio database, and the picture folder is not read
    // either.
    if (m_nom_table_bdd_antibio == u"ErreurBDDtableAntibio" || m_nom_table_bdd_antibio.IsEmpty())
        return;
    m_chemin_image_antibio =
        dossier_configure(GetProfileString(SECTION_ANTIBIO, u"ImagePath", u"ErreurImagePath"), u"ErreurImagePath");
    if (!m_environnement.liens)
        return;
    installe_lien_bdd_antibio(m_environnement.liens->cree_lien_bdd_antibio(m_nom_table_bdd_antibio));
    m_bdd_antibio_valide = m_lien_bdd_antibio->lit_configuration();
    ferme_ecran_accueil();
    if (m_bdd_antibio_valide) {
        // A driver error ends as a message box and a false flag, so start-up continues without the
        // database.
        try {
            m_bdd_antibio_valide = m_lien_bdd_antibio->ouvre();
        } catch (const CDBException& e) {
            m_bdd_antibio_valide = false;
            boite_bdd(e.m_strError, 0);
        }
    } else {
        boite_bdd(load_string(IDS_ERREUR_INITIALISATION), IDS_ERREUR_INITIALISATION);
    }
}

void CReglages_application::change_sauvegarde_automatique(bool active)
{
    // Setting the same state again writes nothing, leaves the recovery settings alone and adds no
    // audit entry.
    if (active == m_sauvegarde_automatique)
        return;
    m_sauvegarde_automatique = active;
    WriteProfileInt(SECTION_COMPTEUR, u"Automatic save option", active ? 1 : 0);
    configure_recuperation();
    if (m_environnement.audit)
        m_environnement.audit->ajoute_audit_trail(
            m_nom_utilisateur, load_string(active ? IDS_SAUVEGARDE_AUTO_ACTIVEE : IDS_SAUVEGARDE_AUTO_DESACTIVEE));
}

// The open sessions are copied for recovery at the interval of the
// automatic-save option; the application runs the timer.
void CReglages_application::configure_recuperation()
{
    // Set before the callback, which gets no argument and so has to find the new settings in this
    // object.
    m_recuperation = reglages_recuperation(m_sauvegarde_automatique);
    if (m_environnement.recuperation_configuree)
        m_environnement.recuperation_configuree();
}
