#include "counter/compteur_doc.h"
#include "platform/core/audit_unit_hold.h"

#include "counter/rapport_compteur_view.h"
#include "counter/reglages_compteur_view.h"
#include "model/fichiers/images_notees.h"
#include "model/compteur/ajout_session_compteur.h"
#include "model/compteur/echantillon_travail.h"
#include "model/compteur/flux_enregistrement.h"
#include "model/compteur/garde_fichier_session.h"
#include "model/modification_tracee.h"
#include "model/compteur/nom_session.h"
#include "model/liens/liens_externes.h"
#include "model/reglages/liste_parametre.h"
#include "model/reglages/reglages_application.h"
#include "model/reglages/reglages_modes.h"
#include "model/echantillons/empreinte_session.h"
#include "model/echantillons/fichier_session.h"
#include "model/echantillons/session_non_lue.h"
#include "platform/core/archive.h"
#include "platform/core/error_naming.h"
#include "platform/core/error_report.h"
#include "platform/core/file.h"
#include "platform/core/message_box.h"
#include "platform/core/message_format.h"
#include "platform/core/regular_file.h"
#include "platform/core/paths.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/event_wait.h"
#include "resource_ids.h"

#include <QWidget>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

namespace {

// The folder of a path: what precedes its last separator.
CString dossier_de(const CString& chemin)
{
    const int separateur = chemin.ReverseFind(u'/');
    return separateur < 0 ? CString() : chemin.Left(separateur);
}

CString nom_de(const CString& chemin) { return chemin.Mid(chemin.ReverseFind(u'/') + 1); }

// The audit line naming a session file and its folder.
CString ligne_fichier(int id, const CString& chemin)
{
    return format_message(load_string(id), {nom_de(chemin), dossier_de(chemin)});
}

void trace_fichier(HoteCompteur& hote, int id, const CString& chemin)
{
    hote.audit().ajoute_audit_trail(hote.reglages().nom_utilisateur(), ligne_fichier(id, chemin));
}

bool dossier_existe(const CString& dossier)
{
    std::error_code erreur;
    return !dossier.IsEmpty() && std::filesystem::is_directory(to_fs_path(dossier), erreur);
}

} // namespace

CCompteurDoc::CCompteurDoc(HoteCompteur& hote) : m_hote(hote)
{
    m_numero_document = m_hote.numero_document_suivant();
    CReglages_application& reglages = m_hote.reglages();
    m_dossier_donnees_valide = reglages.dossier_donnees_valide();
    definit_champ_travail(m_echantillon, static_cast<float>(reglages.echelle_image()));
    // The null camera of this configuration has no frame: no work pictures yet.
    const int indice = m_hote.parametres().cherche_nom(nom_parametre_defaut);
    m_index_parametre = indice < 0 ? 0 : indice;
    if (m_hote.numerotation_automatique())
        m_numero_echantillon.decompose(u"1");
    on_command(ID_IMPORTER_IMAGE, [this] { OnImporterImage(); });
    on_command(ID_EXPORTER_IMAGE, [this] { OnExporterImage(); });
    on_command(ID_PROFIL_HORIZONTAL, [this] { OnProfilLuminosite(true); });
    on_command(ID_PROFIL_VERTICAL, [this] { OnProfilLuminosite(false); });
    on_command(COMMANDE_IMAGE_CAMERA, [this] { OnImageCamera(); });
    enregistre_commandes_menu();
}

CCompteurDoc::~CCompteurDoc()
{
    if (DialogueProfilLuminosite* profil = m_hote.dialogue_profil(); profil && profil->document() == this)
        profil->ferme();
    // The lock goes last but one: first the handle, then the file.
    m_verrou.libere();
    supprime_fichiers_ecrits();
}

CSimple_image_DIB* CCompteurDoc::image_affichee() { return m_image_camera ? &m_image_camera_courante : &m_images[0]; }

int CCompteurDoc::echelle_exclusions()
{
    const CSimple_image_DIB* image = image_affichee();
    return image->est_vide() ? 0 : image->largeur();
}

const Cparametre* CCompteurDoc::parametre_courant() const
{
    if (m_parametre)
        return m_parametre;
    const Cliste_parametre& liste = m_hote.parametres();
    if (m_index_parametre >= 0 && m_index_parametre < liste.GetCount())
        return liste.element(m_index_parametre);
    return liste.IsEmpty() ? nullptr : liste.element(0);
}

void CCompteurDoc::note_fichier_ecrit(const CString& chemin)
{
    if (chemin.IsEmpty())
        return;
    m_fichiers_ecrits.push_back(chemin);
    note_image_ecrite(chemin);
}

void CCompteurDoc::supprime_fichiers_ecrits()
{
    // Only the pictures this document wrote: a path merely read from a
    // file may be another session's picture.
    for (const auto* liste : {&m_fichiers_ecrits, &m_session.m_fichiers_ecrits})
        for (const CString& chemin : *liste)
            (void)remove_replaceable(chemin.ToUtf8(), OwnLink::remove);
    m_fichiers_ecrits.clear();
    m_session.m_fichiers_ecrits.clear();
}

std::vector<CString> CCompteurDoc::garde_fichiers_ecrits()
{
    std::vector<CString> fichiers = m_fichiers_ecrits;
    fichiers.insert(fichiers.end(), m_session.m_fichiers_ecrits.begin(), m_session.m_fichiers_ecrits.end());
    m_fichiers_ecrits.clear();
    m_session.m_fichiers_ecrits.clear();
    return fichiers;
}

void CCompteurDoc::DeleteContents()
{
    // The lock stays: this runs inside every open, and it is the
    // destructor's to remove.
    supprime_fichiers_ecrits();
    m_session.vide();
}

bool CCompteurDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return false;
    if (m_hote.reglages().sauvegarde_automatique() && !m_hote.nom_fichier_libre())
        SetTitle(titre_horodate(clock_service().now()));
    return true;
}

void CCompteurDoc::prepare_contexte_echantillons()
{
    const CReglages_application& reglages = m_hote.reglages();
    CDocument_echantillons& doc = m_session.m_document;
    doc.m_numero_document = m_numero_document;
    // Pictures a session file gives back go into the user's own folder.
    doc.m_dossier_donnees = m_dossier_donnees_valide ? reglages.dossier_utilisateur() : CString();
    doc.m_ecrit_images = !doc.m_dossier_donnees.IsEmpty();
    doc.m_utilisateur = reglages.nom_utilisateur();
    doc.m_echelle_image = reglages.echelle_image();
}

void CCompteurDoc::Serialize(CArchive& ar)
{
    prepare_contexte_echantillons();
    if (ar.IsStoring()) {
        m_session.m_images_incorporees = m_images_choisies ? *m_images_choisies : images_a_incorporer();
        enregistre_fichier_wisdom(m_hote.reglages());
        const Cparametre* parametre = parametre_courant();
        m_session.ecrit(ar, parametre ? parametre->m_nom : CString(), echelle_exclusions());
    } else {
        m_session.lit(ar, &m_hote.parametres(), echelle_exclusions());
        m_index_parametre = m_session.m_index_parametre;
    }
}

// The pictures go into the file with the option, else when the user wants
// them there: asked before the file is written, never under the trail.
bool CCompteurDoc::images_a_incorporer() const
{
    if (m_hote.enregistre_images())
        return true;
    return m_session.m_nombre_images > 0 &&
           ui_services().message_box(load_string(IDS_SESSION_AVEC_IMAGES), MB_YESNO | MB_ICONEXCLAMATION,
                                     IDS_SESSION_AVEC_IMAGES, load_string(IDS_ATTENTION)) == IDYES;
}

bool CCompteurDoc::OnOpenDocument(const CString& chemin)
{
    // 1. The title: the file name without folder and extension.
    CString titre = nom_de(chemin);
    if (const int point = titre.ReverseFind(u'.'); point > 0)
        titre = titre.Left(point);
    SetTitle(titre);

    // 2. and 3. The session lock, when a robot address is configured.
    CReglages_application& reglages = m_hote.reglages();
    m_chemin_verrou.Empty();
    if (reglages.mode_robot() != ROBOT_ABSENT) {
        m_chemin_verrou = chemin_verrou_session(chemin);
        CString detenteur;
        if (m_verrou.prend(m_chemin_verrou, reglages.nom_utilisateur(), detenteur) == CVerrou_session::TENU) {
            m_chemin_verrou.Empty();
            message_box(IDS_SESSION_VERROUILLEE, MB_OK | MB_ICONEXCLAMATION, {detenteur});
            return false;
        }
    }

    // 4. The file.
    CDocument::OnOpenDocument(chemin);
    // A file opened but not read whole is never written over in this run.
    bool ouvert = false;
    try {
        verifie_fichier_session(chemin);
        CFile fichier(chemin, CFile::modeRead | CFile::shareDenyWrite);
        ouvert = true;
        CArchive ar(&fichier, CArchive::load);
        ar.m_pDocument = this;
        ui_services().wait_cursor(true);
        try {
            Serialize(ar);
        } catch (...) {
            ui_services().wait_cursor(false);
            throw;
        }
        ui_services().wait_cursor(false);
        ar.Close();
    } catch (const CException& e) {
        if (ouvert)
            protect_unread_file(chemin);
        ReportSaveLoadException(chemin, &e, false, IDS_ECHEC_OUVERTURE_DOCUMENT);
        DeleteContents();
        return false;
    } catch (const std::exception&) {
        if (ouvert)
            protect_unread_file(chemin);
        const CArchiveException cause(CArchiveException::genericException, chemin);
        ReportSaveLoadException(chemin, &cause, false, IDS_ECHEC_OUVERTURE_DOCUMENT);
        DeleteContents();
        return false;
    }
    release_unread_file(chemin);
    // A long check shows how far it went and may be cancelled: the session
    // is then not opened.
    ProgressWait attente(format_message(load_string(IDS_VERIFICATION_SESSION), {chemin}));
    const SuiviVerification suivi{[&] { attente.serve(); }, [&](double fait) { return attente.show(fait); }};
    if (signale_session_changee(chemin, &suivi) == IssueVerification::annulee) {
        DeleteContents();
        return false;
    }
    SetModifiedFlag(false);
    if (m_hote.numerotation_automatique() && m_session.nombre() > 0) {
        m_numero_echantillon.suit(m_session.echantillons().back()->m_numero);
    }
    m_hote.mode_compteur();
    trace_fichier(m_hote, IDS_AUDIT_OUVERTURE_SESSION, chemin);

    // The working mode a robot without host falls back to, and the samples a
    // robot session still has to have validated.
    if (reglages.mode_robot() == ROBOT_SANS_HOTE && reglages.bdd_valide())
        reglages.definit_mode_fonctionnement(MODE_SANS_ROBOT);
    if (reglages.mode_robot() != ROBOT_ABSENT) {
        m_nombre_a_valider = 0;
        for (const auto& echantillon : m_session.echantillons())
            m_nombre_a_valider += echantillon->m_valide ? 0 : 1;
    }
    return true;
}

bool CCompteurDoc::DoSave(const CString& chemin, bool remplace)
{
    // Without either right nothing is written, and the caller must know:
    // the session stays modified.
    if (!m_hote.droit_edition() && !m_hote.droit_approbation()) {
        message_box(IDS_ENREGISTREMENT_SANS_DROIT, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }

    CString nom = chemin;
    if (nom.IsEmpty()) {
        if (m_hote.nom_fichier_libre()) {
            nom = GetPathName();
            if (nom.IsEmpty() && remplace)
                nom = nom_fichier_propose();
            if (!m_hote.choisir_fichier_session(nom))
                return false;
        } else {
            const CString dossier = m_hote.dossier_session();
            if (!dossier_existe(dossier)) {
                affiche_erreur_systeme(dossier, ENOENT);
                return false;
            }
            nom = chemin_session_dossier(dossier, GetTitle());
        }
    }

    // One traced edit: the file is kept only once its line is written; the
    // session's file state and modified flag go back with it otherwise.
    // Every question is asked before the trail is held.
    m_images_choisies = images_a_incorporer();
    std::optional<GardeFichierSession> garde(std::in_place, m_session);
    const bool modifie = IsModified();
    ModificationFichierSession enregistrement(
        nom, [&] { return OnSaveDocument(nom); },
        {{m_hote.reglages().nom_utilisateur(),
          ligne_fichier(IDS_AUDIT_ENREGISTREMENT_SESSION, nom)}});
    const IssueModification issue = applique_modification(m_hote.audit(), enregistrement);
    m_images_choisies.reset();
    if (issue != IssueModification::sans_trace)
        garde->conserve();
    if (issue != IssueModification::faite) {
        garde.reset();
        SetModifiedFlag(modifie);
        return false;
    }
    if (remplace)
        SetPathName(nom);

    // A fully validated session of the robot chain leaves its name free for
    // the next one; an existing "_Old" file is never replaced.
    const CReglages_application& reglages = m_hote.reglages();
    if (reglages.mode_robot() != ROBOT_ABSENT && reglages.mode_fonctionnement() != MODE_AUTONOME &&
        m_nombre_a_valider == 0 &&
        m_chemin_verrou.GetLength() >= 4) {
        const CString ouverte = m_chemin_verrou.Left(m_chemin_verrou.GetLength() - 4) + u".sca";
        const CString ancienne = chemin_session_ancienne(ouverte);
        if (renomme_sans_remplacer(ouverte, ancienne)) {
            deplace_empreinte_session(ouverte, ancienne);
            if (GetPathName() == ouverte)
                SetPathName(ancienne);
        }
    }
    return true;
}

CString CCompteurDoc::nom_fichier_propose() const
{
    CString extension;
    if (GetDocTemplate() && GetDocTemplate()->GetDocString(extension, CDocTemplate::filterExt)) {
        if (const int point_virgule = extension.Find(u';'); point_virgule >= 0)
            extension = extension.Left(point_virgule);
    }
    return nom_fichier_session(GetTitle(), extension);
}

bool CCompteurDoc::OnSaveDocument(const CString& chemin)
{
    if (refuse_enregistrement_session_non_lue(chemin))
        return false;
    CFile fichier;
    CFileException erreur;
    if (!fichier.Open(chemin, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, &erreur)) {
        ReportSaveLoadException(chemin, &erreur, true, IDS_NOM_FICHIER_INVALIDE);
        return false;
    }
    ui_services().wait_cursor(true);
    try {
        CArchive ar(&fichier, CArchive::store | CArchive::bNoFlushOnDelete);
        ar.m_pDocument = this;
        Serialize(ar);
        ar.Close();
        fichier.Close();
        m_session.note_images_ecrites(chemin);
    } catch (const CException& e) {
        fichier.Abort();
        m_session.m_longueur_fichier = 0;
        ui_services().wait_cursor(false);
        ReportSaveLoadException(chemin, &e, true, IDS_ECHEC_ENREGISTREMENT_DOCUMENT);
        return false;
    } catch (const std::exception& e) {
        // A record that refuses to be written (a wrong class count).
        fichier.Abort();
        m_session.m_longueur_fichier = 0;
        ui_services().wait_cursor(false);
        const CArchiveException cause(CArchiveException::badIndex, chemin);
        ReportSaveLoadException(chemin, &cause, true, IDS_ECHEC_ENREGISTREMENT_DOCUMENT);
        return false;
    }
    ui_services().wait_cursor(false);
    note_session_ecrite(chemin);
    SetModifiedFlag(false);
    return true;
}

// The copy holds its pictures (the working pictures it names are deleted
// when this document closes) and leaves the session's own file state as it
// was: its next append still goes to its own file.
bool CCompteurDoc::SaveRecoveryCopy(const CString& chemin)
{
    const GardeFichierSession garde(m_session);
    try {
        // The program's own copy: a link put at its name is replaced itself.
        CFile fichier(chemin, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::modeNoFollow);
        CArchive ar(&fichier, CArchive::store | CArchive::bNoFlushOnDelete);
        ar.m_pDocument = this;
        prepare_contexte_echantillons();
        m_session.m_images_incorporees = true;
        const Cparametre* parametre = parametre_courant();
        // A copy keeps every picture it can have.
        m_session.ecrit(ar, parametre ? parametre->m_nom : CString(), echelle_exclusions(), false);
        m_session.m_places_images.clear();
        ar.Close();
        fichier.Close();
        return true;
    } catch (const CException&) {
    } catch (const std::exception&) {
    }
    return false;
}

void CCompteurDoc::ReportSaveLoadException(const CString& chemin, const CException* e, bool enregistrement,
                                           int id_defaut)
{
    (void)enregistrement;
    m_hote.ferme_ecran_accueil();
    CString texte = load_string(id_defaut);
    if (e)
        texte += u"\n" + error_message_naming(*e, chemin);
    else if (!chemin.IsEmpty())
        texte += u"\n" + chemin;
    // A save's failure is told once the trail is released.
    after_audit_unit(
        [texte, id_defaut] { ui_services().message_box(texte, MB_OK | MB_ICONEXCLAMATION, id_defaut); });
}

void CCompteurDoc::sur_activation(bool active)
{
    m_actif = active;
    m_hote.mode_compteur();
}

bool CCompteurDoc::verifie_eclairage(BYTE haut, BYTE bas, BYTE fond)
{
    const Cparametre* parametre = parametre_courant();
    const bool conforme = !parametre || (haut == parametre->m_eclairage_haut && bas == parametre->m_eclairage_bas &&
                                         fond == parametre->m_fond);
    if (m_eclairage_conforme && !conforme && m_hote.document_actif() == this)
        message_box(IDS_ECLAIRAGE_NON_CONFORME, MB_OK | MB_ICONEXCLAMATION);
    m_eclairage_conforme = conforme;
    return conforme;
}

bool confirme_numero_vide()
{
    return message_box(IDS_NUMERO_NON_DEFINI, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDCANCEL;
}

bool CCompteurDoc::verifie_numero_echantillon() { return verifie_numero(m_echantillon.m_numero, confirme_numero_vide); }

void CCompteurDoc::ajoute_a_la_liste(std::unique_ptr<CEchantillon_compteur> echantillon)
{
    m_session.ajoute_a_la_liste(std::move(echantillon));
}

CCompteurDoc::AjoutFichier CCompteurDoc::ajoute_echantillon_fichier()
{
    const CString chemin = GetPathName();
    if (chemin.IsEmpty())
        return AjoutFichier::refuse;
    prepare_contexte_echantillons();
    m_session.m_images_incorporees = m_hote.enregistre_images();
    const std::unique_ptr<ModificationAjoutSession> ajout = ajout_session_compteur(
        m_session, chemin,
        {{m_hote.reglages().nom_utilisateur(), ligne_fichier(IDS_AUDIT_ENREGISTREMENT_SESSION, chemin)}});
    switch (applique_modification(m_hote.audit(), *ajout)) {
    case IssueModification::faite:
    case IssueModification::non_validee:
        break;
    case IssueModification::refusee:
        return AjoutFichier::refuse;
    case IssueModification::sans_trace:
        return AjoutFichier::sans_trace;
    }
    SetModifiedFlag(false);
    return AjoutFichier::ajoute;
}

// ---- what the parameter-set notifications and the editor reach

void CCompteurDoc::maj_vue_reglages(NotificationParametre notification)
{
    if (auto* vue = dynamic_cast<CReglagesCompteurView*>(m_vue_reglages))
        vue->maj_parametres(notification);
}

CRect CCompteurDoc::rect_vue_ecran() const
{
    auto* vue = dynamic_cast<CView*>(m_vue_reglages);
    QWidget* w = vue ? vue->widget() : nullptr;
    if (!w)
        return {};
    const QPoint origine = w->mapToGlobal(QPoint(0, 0));
    return {origine.x(), origine.y(), origine.x() + w->width(), origine.y() + w->height()};
}

void CCompteurDoc::applique_colonnes()
{
    if (CRapportCompteurView* vue = CRapportCompteurView::de_document(this))
        vue->applique_colonnes();
}
