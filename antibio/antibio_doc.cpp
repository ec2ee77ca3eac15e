/*
 * Holds an antibiogram session: its samples, the file they are saved in, the rules in force and
 * the links to the audit trail and the LIMS. Opening reads the whole file into a separate result
 * and fills the document only once the check was not cancelled. Saving goes through DoSave, which
 * rewrites the file, or through ecrit_dernier, which adds or rewrites the last sample; both tie
 * the file to its audit line. m_positions says what the file is known to hold and decides whether
 * the incremental way may be used. Reviews correct the last sample, then refresh the views and the
 * LIMS row.
 */
#include "antibio/antibio_doc.h"
#include "platform/core/audit_unit_hold.h"

#include "antibio/image_antibio_view.h"
#include "antibio/rapport_antibio_view.h"
#include "antibio/reglages_antibio_view.h"

#include "model/antibio/echantillon_travail_antibio.h"
#include "model/antibio/fiche_antibio.h"
#include "model/antibio/jeux_antibio.h"
#include "model/antibio/modifications_antibio.h"
#include "model/session/stockage_session.h"
#include "model/antibio/revue_antibio.h"
#include "model/compteur/enregistrement.h"
#include "model/compteur/nom_session.h"
#include "model/compteur/revision_compteur.h"
#include "model/echantillons/entree_historique.h"
#include "model/echantillons/fichier_session.h"
#include "model/modification_tracee.h"
#include "model/echantillons/session_non_lue.h"
#include "model/camera/camera_presente.h"
#include "model/camera/capture_video.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/notifications_parametres.h"
#include "model/reglages/reglages_modes.h"
#include "platform/core/chosen_kind.h"
#include "platform/core/regular_file.h"
#include "platform/core/error_naming.h"
#include "platform/core/error_report.h"
#include "platform/core/timestamp.h"
#include "platform/core/locale_info.h"
#include "platform/core/message_box.h"
#include "platform/core/message_format.h"
#include "platform/core/paths.h"
#include "platform/core/resources.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/event_wait.h"
#include "resource_ids.h"
#include "security/audit/md5.h"

#include <QWidget>

#include <chrono>
#include <ctime>
#include <filesystem>

namespace {

// Without a slash ReverseFind gives -1, so Mid(0) returns the whole text. For "/a/b.bio" the last
// slash is at 2 and Mid(3) gives "b.bio".
CString nom_de(const CString& chemin) { return chemin.Mid(chemin.ReverseFind(u'/') + 1); }
CString dossier_de(const CString& chemin)
{
    // A file at the root, such as "/b.bio", gives an empty folder, just as a bare name does.
    const int i = chemin.ReverseFind(u'/');
    return i >= 0 ? chemin.Left(i) : CString();
}

} // namespace

CAntibioDoc::CAntibioDoc(HoteAntibio& hote)
    : m_regles(m_etat_regles.m_regles), m_fichiers_regles(m_etat_regles.m_fichiers_regles),
      m_chemin_regles(m_etat_regles.m_chemin_regles), m_hote(hote),
      m_etat_regles(hote.reglages().dossier_programme(),
                    [](const CString& chemin) { return Cmd5Hash::digest_file(chemin); }),
      m_regles_edition(hote.reglages().dossier_programme(),
                       [](const CString& chemin) { return Cmd5Hash::digest_file(chemin); })
{
    m_numero_document = hote.numero_document_suivant();
    m_dossier_donnees_valide = hote.reglages().dossier_donnees_valide();
    m_image_direct = true;
    definit_champ_travail(m_echantillon, static_cast<float>(hote.reglages().echelle_image()));
    const int index = jeux_parametres_antibio().liste().cherche_nom(nom_parametre_defaut_antibio);
    // An unknown default name falls back on the first set. The index is 0 even if the list is
    // empty, which is why entete() checks the range before using it.
    m_index_parametre = index >= 0 ? index : 0;
    if (hote.numerotation_automatique())
        m_numero_echantillon.decompose(u"1");
    on_command(ID_EMPREINTE_REGLES, [this] { OnEmpreinteRegles(); });
    enregistre_commandes();
    on_command(ID_TRAME_CAMERA, [this] { sur_image_camera(); });
    on_update_command_ui(ID_AFFICHE_IMAGE_CAMERA, [this](CCmdUI& ui) {
        // The command needs both a picture ready and a camera present; either one missing greys
        // it.
        ui.Enable(m_image_camera_disponible && camera_presente(m_hote.reglages()));
    });
    // The working pictures take the size of the camera's frame when there is one. Without a frame
    // they stay null, and image_analyse creates the working picture when it is needed.
    if (const CSimple_image_DIB* trame = camera().trame_courante(); trame && !trame->est_vide()) {
        m_image_travail = std::make_unique<CSimple_image_DIB>(trame->largeur(), trame->hauteur(), 24);
        if (!camera().image_brute())
            m_image_relief = std::make_unique<CSimple_image_DIB>(trame->largeur(), trame->hauteur(), 24);
    }
}

// A document closed by any path leaves none of its working pictures behind.
CAntibioDoc::~CAntibioDoc() { DeleteContents(); }

// ---- framework

bool CAntibioDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return false;
    // A new session has no file, so the offsets of a former one must not survive: they would let
    // an incremental save write at places that mean nothing.
    m_positions = PositionsSessionAntibio();
    if (m_hote.reglages().sauvegarde_automatique() && !m_hote.nom_fichier_libre()) {
        // Automatic saves need a name: the date and time of creation.
        SetTitle(titre_horodate(clock_service().now()));
    }
    return true;
}

void CAntibioDoc::SetPathName(const CString& path, bool add_to_recent)
{
    CDocument::SetPathName(path, add_to_recent);
    CString titre = nom_de(path);
    const int point = titre.ReverseFind(u'.');
    // Greater than 0 and not just found: a name such as ".bio" keeps its text instead of becoming
    // empty. "a.b.bio" loses its last part only and gives "a.b".
    if (point > 0)
        titre = titre.Left(point);
    SetTitle(titre);
}

bool CAntibioDoc::OnOpenDocument(const CString& path)
{
    // The former contents go before the new file is read, so a failed opening leaves an empty
    // document, not the previous session.
    DeleteContents();
    SetModifiedFlag(false);
    {
        CString titre = nom_de(path);
        const int point = titre.ReverseFind(u'.');
        SetTitle(point > 0 ? titre.Left(point) : titre);
    }
    // The file is read into this local result. The samples, set and creation data reach the
    // document further down, after the check, so that a cancelled opening has little to undo.
    SessionAntibioLue lu;
    // A file opened but not read whole is never written over in this run.
    bool ouvert = false;
    try {
        // This check comes before ouvert is set: a file refused here or by CFile itself is
        // reported but not marked as unread.
        verifie_fichier_session(path);
        CFile fichier(path, CFile::modeRead | CFile::shareDenyWrite);
        ouvert = true;
        lu = lit_session_antibio(fichier, m_hote.reglages().mode_robot() != ROBOT_ABSENT, contexte_echantillons());
    } catch (const CException& e) {
        if (ouvert)
            protect_unread_file(path);
        ReportSaveLoadException(path, &e, false, IDS_ECHEC_OUVERTURE_DOCUMENT);
        return false;
    }
    // A whole read lifts the protection that an earlier failed attempt in this run may have put on
    // the same path.
    release_unread_file(path);
    // A long check shows how far it went and may be cancelled: the session
    // is then not opened.
    ProgressWait attente(format_message(load_string(IDS_VERIFICATION_SESSION), {path}));
    const SuiviVerification suivi{[&] { attente.serve(); }, [&](double fait) { return attente.show(fait); }};
    if (signale_session_changee(path, &suivi) == IssueVerification::annulee) {
        // Reading may already have written pictures to the user's folder. They are entered as the
        // document's own first, because DeleteContents removes just those on this list; without
        // this line they would stay on disk.
        m_images_propres.insert(lu.images_ecrites.begin(), lu.images_ecrites.end());
        DeleteContents();
        return false;
    }
    if (lu.entete.a_nom_parametre) {
        const int index = jeux_parametres_antibio().liste().cherche_nom(lu.entete.nom_parametre);
        // A set name that the list does not know falls back on the first set, as in the
        // constructor.
        m_index_parametre = index >= 0 ? index : 0;
    }
    m_version_fichier = lu.entete.version;
    if (lu.entete.a_creation) {
        m_date_creation = lu.entete.date_creation;
        m_heure_creation = lu.entete.heure_creation;
        m_utilisateur_creation = lu.entete.utilisateur_creation;
        m_commentaire_creation = lu.entete.commentaire_creation;
    }
    m_images_propres.insert(lu.images_ecrites.begin(), lu.images_ecrites.end());
    // Going through ajoute_echantillon also makes the thumbnails and counts the pictures, and that
    // count decides whether a save asks about including them.
    for (auto& e : lu.echantillons)
        ajoute_echantillon(std::move(e));
    // The positions match the samples just added, so the next automatic save can add to the file
    // instead of rewriting it.
    m_positions = lu.positions;

    if (m_hote.numerotation_automatique() && !m_echantillons.empty()) {
        // Numbering goes on from the last sample of the file.
        m_numero_echantillon.suit(m_echantillons.back().m_numero);
    }
    m_hote.mode_compteur(false);
    audit(IDS_AUDIT_OUVERTURE_SESSION, path);
    return true;
}

// Gathers what the session reader and writers need to know of the document. It is a snapshot:
// callers change their own copy, for example m_images_incluses, without touching the document.
CDocument_echantillons CAntibioDoc::contexte_echantillons() const
{
    CDocument_echantillons doc;
    doc.m_version = m_version_fichier;
    doc.m_images_incluses = m_enregistre_images;
    doc.m_numero_document = m_numero_document;
    doc.m_nombre_echantillons = static_cast<int>(m_echantillons.size());
    // Pictures a session file gives back go into the user's own folder.
    doc.m_dossier_donnees = m_dossier_donnees_valide ? m_hote.reglages().dossier_utilisateur() : CString();
    // No valid data folder means no folder at all, and then pictures held in a session file are
    // not written out.
    doc.m_ecrit_images = !doc.m_dossier_donnees.IsEmpty();
    doc.m_utilisateur = m_hote.reglages().nom_utilisateur();
    doc.m_echelle_image = m_hote.reglages().echelle_image();
    return doc;
}

EnteteSessionAntibio CAntibioDoc::entete() const
{
    EnteteSessionAntibio e;
    if (m_parametre) {
        e.nom_parametre = m_parametre->m_nom;
    } else {
        // No settings view chose a set yet: the set the document stands on.
        const Cliste_parametre_antibio& liste = jeux_parametres_antibio().liste();
        // The index may point nowhere when the list is empty; the name is then left blank in the
        // header.
        if (m_index_parametre >= 0 && m_index_parametre < liste.GetCount())
            e.nom_parametre = liste.element(m_index_parametre)->m_nom;
    }
    e.date_creation = m_date_creation;
    e.heure_creation = m_heure_creation;
    e.utilisateur_creation = m_utilisateur_creation;
    e.commentaire_creation = m_commentaire_creation;
    return e;
}

// The pictures go into the file with the option, else when the user wants
// them there: asked before the file is written, never under the trail.
bool CAntibioDoc::images_a_incorporer() const
{
    if (m_hote.enregistre_images())
        return true;
    // The question is put only if the session counts at least one picture. The count comes first
    // in the test, so a session without pictures shows no box.
    return m_nombre_images > 0 &&
           ui_services().message_box(load_string(IDS_SESSION_AVEC_IMAGES), MB_YESNO | MB_ICONEXCLAMATION,
                                     IDS_SESSION_AVEC_IMAGES, load_string(IDS_ATTENTION)) == IDYES;
}

// Writes the whole session. DoSave runs it as the action of a traced edit, so nothing here may ask
// a question or show a box directly while the trail is held: messages go through after_audit_unit,
// and the choice about pictures is taken from m_images_choisies when DoSave has already made it.
bool CAntibioDoc::OnSaveDocument(const CString& path)
{
    if (path.IsEmpty()) {
        after_audit_unit([] { message_box(IDS_NOM_FICHIER_INVALIDE, MB_OK | MB_ICONEXCLAMATION); });
        return false;
    }
    if (refuse_enregistrement_session_non_lue(path))
        return false;
    // The answer is kept in a member because contexte_echantillons, called below, copies it into
    // the writing context.
    m_enregistre_images = m_images_choisies ? *m_images_choisies : images_a_incorporer();
    const std::vector<const CEchantillon_antibio*>& liste = m_echantillons.echantillons();
    CDocument_echantillons doc = contexte_echantillons();
    ui_services().wait_cursor(true);
    try {
        const PositionsSessionAntibio p = enregistre_session_antibio(path, entete(), liste, doc);
        ui_services().wait_cursor(false);
        // The file was rewritten whole in the current format, so an older version read at opening
        // no longer applies. This and the positions change only after the write has succeeded.
        m_version_fichier = VERSION_SESSION_ANTIBIO;
        m_positions = p;
        note_session_ecrite(path);
        SetModifiedFlag(false);
        return true;
    } catch (const CFileException& e) {
        ui_services().wait_cursor(false);
        // A full disk or a hardware error is told as a failed save; other file errors are told as
        // an invalid file name, since the path is then the likelier cause.
        ReportSaveLoadException(path, &e, true,
                                e.m_cause == CFileException::diskFull || e.m_cause == CFileException::hardIO
                                    ? IDS_ECHEC_ENREGISTREMENT_DOCUMENT
                                    : IDS_NOM_FICHIER_INVALIDE);
    } catch (const CException& e) {
        ui_services().wait_cursor(false);
        ReportSaveLoadException(path, &e, true, IDS_ECHEC_ENREGISTREMENT_DOCUMENT);
    }
    return false;
}

// The copy holds its pictures (the working pictures are deleted when the
// document closes); the session's own file positions stay as they were.
bool CAntibioDoc::SaveRecoveryCopy(const CString& path)
{
    const std::vector<const CEchantillon_antibio*>& liste = m_echantillons.echantillons();
    CDocument_echantillons doc = contexte_echantillons();
    doc.m_images_incluses = true;
    doc.m_images_exigees = false;  // a copy keeps every picture it can have
    try {
        enregistre_session_antibio(path, entete(), liste, doc);
        // Only the return value tells how it went: both kinds of exception are swallowed without a
        // box, and the modified flag, version and positions of the session are left alone.
        return true;
    } catch (const CException&) {
    } catch (const std::exception&) {
    }
    return false;
}

// The flag telling a save from a load is not used here: the caller's default message already makes
// the difference, and the exception's own text is added below it.
void CAntibioDoc::ReportSaveLoadException(const CString& path, const CException* e, bool, int message_defaut)
{
    m_hote.ferme_ecran_accueil();
    CString texte = load_string(message_defaut);
    if (e)
        texte += u"\n" + error_message_naming(*e, path);
    // A save's failure is told once the trail is released.
    after_audit_unit([texte, message_defaut] {
        // The text is captured by value, since the box may be shown after this function has
        // returned.
        ui_services().message_box(texte, MB_OK | MB_ICONEXCLAMATION, message_defaut, {});
    });
}

// Saves under the given path, or under one it finds when the path is empty: from a dialog if names
// are free, else from the title in the session folder. With replace the document takes the path as
// its own; without it the file is a copy and the document keeps its path. The result is true only
// when both the file and its audit line were written.
bool CAntibioDoc::DoSave(const CString& path, bool replace)
{
    if (!m_hote.droit_edition() && !m_hote.droit_approbation()) {
        // Answering success here would let a close drop the changes unsaved.
        // The same rule as the counter sessions'.
        message_box(IDS_ENREGISTREMENT_SANS_DROIT, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    CString chemin = path;
    // The name the user chose, given to the session only once it is saved.
    std::optional<CString> titre_choisi;
    if (chemin.IsEmpty()) {
        if (m_hote.nom_fichier_libre()) {
            CString proposition = GetPathName();
            CString extension = u".bio";
            if (GetDocTemplate()) {
                CString e;
                if (GetDocTemplate()->GetDocString(e, CDocTemplate::filterExt) && !e.IsEmpty())
                    extension = e.SpanExcluding(u";");
            }
            // For a copy of an unnamed session the proposed name stays blank; a real save builds
            // one from the title.
            if (proposition.IsEmpty() && replace)
                proposition = nom_fichier_session(GetTitle(), extension);
            CString filtre_nom;
            FileChoice choix;
            choix.open = false;
            if (GetDocTemplate() && GetDocTemplate()->GetDocString(filtre_nom, CDocTemplate::filterName))
                choix.filter = filtre_nom + u"|*" + extension + u"||";
            choix.default_extension = extension;
            const CString dossier = m_hote.dossier_session();
            // The session folder wins when there is one. Otherwise the documents folder is
            // proposed until a first choice has been made in it, and after that the folder is left
            // empty.
            choix.folder = !dossier.IsEmpty() ? dossier
                                             : (m_hote.dossier_documents_propose() ? CString() : m_hote.dossier_documents());
            // A session with its file proposes that file, in its folder.
            propose_file(choix, proposition);
            std::vector<CString> choisis;
            // Cancelling leaves before anything is changed, and the documents folder still counts
            // as not yet proposed.
            if (!choose_file_to_save(choix, choisis))
                return false;
            m_hote.marque_dossier_documents_propose();
            chemin = choisis.front();
            const CString nom = nom_de(chemin);
            // Cuts the four characters of the extension: "abc.bio" has 7, so 3 are kept and give
            // "abc". The max keeps a shorter name from producing a negative length.
            titre_choisi = nom.Left(std::max(0, nom.GetLength() - 4));
        } else {
            const CString dossier = m_hote.dossier_session();
            std::error_code ec;
            // The error code form of is_directory does not throw, so a missing or unreachable
            // folder simply ends in false.
            if (dossier.IsEmpty() || !std::filesystem::is_directory(to_fs_path(dossier), ec))
                return false;
            CString nom = GetTitle();
            // A title that already ends in ".bio" is not given the extension twice: "12" becomes
            // "12.bio" and "12.bio" stays as it is.
            if (nom.Right(4) != u".bio")
                nom += u".bio";
            chemin = join_path(dossier, nom);
        }
    }
    // Saving onto the session's own file differs from saving elsewhere: the path need not be set
    // again, and the new positions remain valid as they are.
    const bool propre = chemin == GetPathName();
    // OnSaveDocument overwrites the positions, the version and the pictures option, and clears the
    // modified flag. All four are copied beforehand so that they can be put back together.
    const PositionsSessionAntibio avant = m_positions;
    // One traced edit: the file is kept only once its line is written; the
    // document's file state and modified flag go back with it otherwise.
    const int version_avant = m_version_fichier;
    const bool images_avant = m_enregistre_images;
    const bool modifie = IsModified();
    // Every question is asked before the trail is held.
    m_images_choisies = images_a_incorporer();
    ModificationFichierSession enregistrement(
        chemin, [&] { return OnSaveDocument(chemin); },
        {{m_hote.reglages().nom_utilisateur(),
          format_message(load_string(IDS_AUDIT_ENREGISTREMENT_SESSION), {nom_de(chemin), dossier_de(chemin)})}});
    const IssueModification issue = applique_modification(m_hote.audit(), enregistrement);
    // The choice holds for this save alone. Left set, it would answer for a later OnSaveDocument
    // called without DoSave.
    m_images_choisies.reset();
    // With sans_trace the write itself had succeeded and changed the document's state, but its
    // line was not recorded, so the state must follow the file back.
    if (issue == IssueModification::sans_trace) {
        m_positions = avant;
        m_version_fichier = version_avant;
        m_enregistre_images = images_avant;
        SetModifiedFlag(modifie);
    }
    if (issue != IssueModification::faite)
        return false;
    if (titre_choisi)
        SetTitle(*titre_choisi);
    if (replace && !propre)
        SetPathName(chemin);
    else if (!propre)
        // A copy under another name: the document's own file (if any) keeps
        // its positions.
        m_positions = GetPathName().IsEmpty() ? PositionsSessionAntibio() : avant;
    return true;
}

// Empties the session and deletes its own pictures from disk. It may run twice, at closing and
// again from the destructor: the list is cleared after the deletions, so the second run finds
// nothing to delete.
void CAntibioDoc::DeleteContents()
{
    // Only the working pictures this document wrote: a path read from a
    // session may name another session's copy.
    for (const CString& chemin : m_images_propres)
        (void)remove_replaceable(chemin.ToUtf8(), OwnLink::remove);
    m_images_propres.clear();
    m_echantillons.vide();
    m_nombre_images = 0;
}

void CAntibioDoc::OnCloseDocument()
{
    // Leaving the busy state can start an automatic save, which needs the samples, so it must come
    // before the base class closes the document.
    definit_occupe(false);
    CDocument::OnCloseDocument();
}

// ---- samples and state

void CAntibioDoc::ajoute_echantillon(std::unique_ptr<CEchantillon_antibio> echantillon)
{
    // The document takes ownership here. The path is tested and the thumbnails made before the
    // move, after which the pointer is empty. The sample must not be null.
    if (!echantillon->m_chemin_image.IsEmpty()) {
        echantillon->cree_vignettes();
        ++m_nombre_images;
    }
    m_echantillons.ajoute(std::move(echantillon));
}

void CAntibioDoc::note_creation(const CString& date, const CString& heure, const CString& utilisateur,
                                const CString& commentaire)
{
    m_date_creation = date;
    m_heure_creation = heure;
    m_utilisateur_creation = utilisateur;
    m_commentaire_creation = commentaire;
}

void CAntibioDoc::sur_activation(bool active)
{
    m_actif = active;
    m_hote.mode_compteur(false);
}

// Tells whether the file can be written incrementally: the session has a path, its positions are
// of the current format, and they count exactly the given number of samples. A file read in an
// older format fails the second test and is saved whole.
bool CAntibioDoc::fichier_contient(int echantillons) const
{
    return !GetPathName().IsEmpty() && m_positions.version == VERSION_SESSION_ANTIBIO &&
           m_positions.echantillons == echantillons;
}

void CAntibioDoc::definit_occupe(bool occupe)
{
    // Repeating the same state does nothing, so an automatic save is started just by the passage
    // from busy to free.
    if (occupe == m_occupe)
        return;
    m_occupe = occupe;
    if (occupe)
        return;
    // Each correction of the review was traced when made: what the file
    // gets now already has its lines.
    if (IsModified() && m_hote.reglages().sauvegarde_automatique()) {
        const int n = static_cast<int>(m_echantillons.size());
        // An unnamed session is saved with an empty path and replace false: DoSave finds the name,
        // and the document does not take it as its own path.
        if (GetPathName().IsEmpty())
            DoSave({}, false);
        // A line that could not be written leaves the file as it was and
        // the session modified; only a file not as it was left is saved whole.
        else if (!(fichier_contient(n) && n > 0) || reecrit_dernier_echantillon() == IssueModification::refusee)
            DoSave(GetPathName(), true);
    }
    // With the live picture, the plate must be found stable anew after the busy period, since it
    // may have been moved or changed meanwhile.
    if (m_image_direct)
        m_detection_boite.reinitialise_stabilite();
}

// Saves the sample that an analysis has just added, by appending it if the file holds all the
// others, else by writing the whole session.
void CAntibioDoc::enregistre_apres_analyse()
{
    if (!m_hote.reglages().sauvegarde_automatique() || m_echantillons.empty())
        return;
    const int n = static_cast<int>(m_echantillons.size());
    // The new sample is already in the list but not in the file: with 3 samples the file must hold
    // 2. A first sample goes to DoSave. So does a refused append, whereas one undone for want of
    // its audit line is not tried again as a whole save.
    if (n > 1 && fichier_contient(n - 1) && ajoute_echantillon_fichier() != IssueModification::refusee)
        return;
    DoSave(GetPathName(), !GetPathName().IsEmpty());
}

bool CAntibioDoc::verifie_eclairage(BYTE haute, BYTE basse, BYTE fond)
{
    const Cparametre_antibio* p = m_parametre;
    const bool conforme = p && haute == p->m_eclairage_haut && basse == p->m_eclairage_bas && fond == p->m_fond;
    // The warning comes once, at the passage from conforming to not conforming, and for the active
    // document only. A changed background value gives no warning: with 80, 40, 1 expected, 70, 40,
    // 1 warns, while 70, 40, 0 is noted silently.
    if (m_eclairage_conforme && !conforme && p && fond == p->m_fond && m_hote.document_actif(this))
        message_box(IDS_ECLAIRAGE_NON_CONFORME, MB_OK | MB_ICONEXCLAMATION);
    m_eclairage_conforme = conforme;
    return conforme;
}

// ---- file

void CAntibioDoc::audit(int string_id, const CString& chemin)
{
    m_hote.audit().ajoute_audit_trail(m_hote.reglages().nom_utilisateur(),
                                      format_message(load_string(string_id), {nom_de(chemin), dossier_de(chemin)}));
}

// Both incremental writes share ecrit_dernier. The function passed says which one it is and also
// selects the way the file is put back after a failure.
IssueModification CAntibioDoc::ajoute_echantillon_fichier() { return ecrit_dernier(ajoute_echantillon_session); }

IssueModification CAntibioDoc::reecrit_dernier_echantillon()
{
    return ecrit_dernier(reecrit_dernier_echantillon_session);
}

// Writes the last sample under one audit line. It returns faite when file and line are both
// written; any other result leaves the session's modified flag untouched, and refusee tells the
// callers to try a whole save.
IssueModification CAntibioDoc::ecrit_dernier(EcritureIncrementale ecriture)
{
    // Without either right nothing is attempted. The callers then turn to DoSave, which makes the
    // same check and tells the user.
    if (m_echantillons.empty() || (!m_hote.droit_edition() && !m_hote.droit_approbation()))
        return IssueModification::refusee;
    const CString chemin = GetPathName();
    CDocument_echantillons doc = contexte_echantillons();
    // The option in force, whatever an older save decided.
    doc.m_images_incluses = m_hote.enregistre_images();
    const PositionsSessionAntibio avant = m_positions;
    const auto ecrit = [&] {
        try {
            // The writer updates m_positions in place, so an exception halfway could leave them
            // partly changed; the copy taken before restores them.
            ecriture(chemin, m_echantillons.echantillons(), doc, m_positions, ouvre_fichier_disque);
        } catch (const CException&) {
            m_positions = avant;
            return false;
        }
        return true;
    };
    const std::vector<AuditLine> lignes{
        {m_hote.reglages().nom_utilisateur(),
         format_message(load_string(IDS_AUDIT_ENREGISTREMENT_SESSION), {nom_de(chemin), dossier_de(chemin)})}};
    IssueModification issue = IssueModification::refusee;
    // The function's address tells an append from a rewrite. A new kind of write passed here would
    // take the rewrite branch, with its whole-file restoration.
    if (ecriture == ajoute_echantillon_session) {
        // Written in place: cut back to its former bytes on any failure.
        ModificationAjoutSession ajout(
            chemin, avant.fin, avant.nombre, ecrit,
            // A file whose state is not known is saved whole next time.
            [&](bool comme_avant) { m_positions = comme_avant ? avant : PositionsSessionAntibio(); },
            lignes);
        ajout.reporte_images_apres_coupe([&](const OrigineImage& de, const OrigineImage& vers, std::uint64_t jusqua) {
            reporte_images_session(m_echantillons.echantillons(), de, vers, jusqua);
        });
        issue = applique_modification(m_hote.audit(), ajout);
    } else {
        // Replaced whole: the former file and its digest are put back.
        ModificationFichierSession reecriture(chemin, ecrit, lignes);
        issue = applique_modification(m_hote.audit(), reecriture);
        // The append branch puts its positions back through its callback; this branch has none, so
        // it is done by hand.
        if (issue == IssueModification::sans_trace)
            m_positions = avant;
        // Only a rewrite whose line was recorded is noted, with the positions of the last sample
        // and the new count.
        if (issue == IssueModification::faite)
            note_session_ajoutee(chemin, m_positions.dernier, m_positions.nombre);
    }
    if (issue != IssueModification::faite)
        return issue;
    SetModifiedFlag(false);
    return issue;
}

// ---- rules

void CAntibioDoc::choisit_fichier_regles()
{
    CString libelle;
    // Standard 0 stands in when no set is chosen, here as in the other calls to the rules.
    m_etat_regles.choisit_fichier_regles(m_parametre ? m_parametre->m_norme : 0, libelle);
    // The label the set shows: the run's list holds the set.
    jeux_parametres_antibio().note_version_regles(m_parametre, libelle);
}

int CAntibioDoc::verifie_md5_regles() { return m_etat_regles.verifie_md5_regles(m_parametre ? m_parametre->m_norme : 0); }

CString CAntibioDoc::chemin_fichier_regles() const
{
    // While no rules file has been chosen, the search pattern is returned in its place, so the
    // caller gets something to show or look for.
    return m_chemin_regles.IsEmpty() ? m_etat_regles.m_motif_recherche : m_chemin_regles;
}

bool CAntibioDoc::charge_liste_bacteries()
{
    // The leading :: calls the free function of the same name; without it the method would hide
    // that function. The document passes itself as the source of the rules file, and the callback
    // closes the splash screen if it is still up.
    return ::charge_liste_bacteries(*this, [this] { m_hote.ferme_ecran_accueil(); });
}

void CAntibioDoc::vide_regles_antibiotiques()
{
    m_regles.clear();
    // The editor's vide_regles_edition clears this same list, so emptying either side also empties
    // the bacteria the other one reads.
    liste_bacteries.clear();
}

// The bacterium is passed as its index plus one: recharge_regles gives 1 for index 0.
void CAntibioDoc::charge_regles_antibiotiques(int bacterie_plus_un, const CString& nom_bacterie)
{
    CString libelle;
    m_etat_regles.charge_regles_antibiotiques(m_parametre ? m_parametre->m_norme : 0, libelle, bacterie_plus_un,
                                              nom_bacterie, [this] { m_hote.ferme_ecran_accueil(); });
    // The label the set shows: the run's list holds the set.
    jeux_parametres_antibio().note_version_regles(m_parametre, libelle);
}

namespace {

// The rules file of the editor's set, as the bacteria list reads it.
class ReglesEdition final : public DocumentRegles {
public:
    // Keeps references to the editor's rules and set, so both must outlive the object; it is made
    // as a local for one loading.
    ReglesEdition(CReglesAntibio& regles, Cparametre_antibio& parametre) : m_regles(regles), m_parametre(parametre) {}
    void choisit_fichier_regles() override
    {
        CString libelle;
        m_regles.choisit_fichier_regles(m_parametre.m_norme, libelle);
        // The label goes straight into the edited set, not through the run's list as it does for
        // the document's own set.
        m_parametre.m_version_regles = libelle;
    }
    int verifie_md5_regles() override { return m_regles.verifie_md5_regles(m_parametre.m_norme); }
    CString chemin_fichier_regles() const override
    {
        return m_regles.m_chemin_regles.IsEmpty() ? m_regles.m_motif_recherche : m_regles.m_chemin_regles;
    }

private:
    CReglesAntibio& m_regles;
    Cparametre_antibio& m_parametre;
};

} // namespace

bool CAntibioDoc::charge_bacteries_edition(Cparametre_antibio& parametre)
{
    // The document's rules folders and recorded digests, its own table apart.
    m_regles_edition = m_etat_regles;
    // Works on the editor's copy, so choosing or checking a file here leaves the document's own
    // rules as they were.
    ReglesEdition regles(m_regles_edition, parametre);
    return ::charge_liste_bacteries(regles, [this] { m_hote.ferme_ecran_accueil(); });
}

void CAntibioDoc::charge_regles_edition(Cparametre_antibio& parametre, int bacterie_plus_un, const CString& nom)
{
    CString libelle;
    // The copy is taken afresh on each load, which drops the table of the bacterium edited before
    // and picks up the document's present folders and digests.
    m_regles_edition = m_etat_regles;
    m_regles_edition.charge_regles_antibiotiques(parametre.m_norme, libelle, bacterie_plus_un, nom,
                                                 [this] { m_hote.ferme_ecran_accueil(); });
    parametre.m_version_regles = libelle;
}

void CAntibioDoc::vide_regles_edition()
{
    m_regles_edition.m_regles.clear();
    liste_bacteries.clear();
}

void CAntibioDoc::recharge_regles()
{
    // The bacteria list comes first because the rules are loaded for one bacterium of it. If the
    // list cannot be loaded, the old rules are emptied rather than kept beside a list that failed.
    if (charge_liste_bacteries()) {
        if (m_parametre)
            charge_regles_antibiotiques(m_parametre->m_indice_bacterie + 1, m_parametre->m_bacterie);
    } else {
        vide_regles_antibiotiques();
    }
}

void CAntibioDoc::OnEmpreinteRegles()
{
    FileChoice choix;
    choix.open = true;
    CString filtre = load_string(IDS_FILTRE_REGLES);
    // The resource separates the parts of the filter by line breaks, while the dialog expects
    // bars: "A\n*.csv" becomes "A|*.csv".
    filtre.Replace(u'\n', u'|');
    choix.filter = filtre;
    choix.filter_index = 1;
    choix.default_extension = u".csv";
    if (!m_hote.dossier_documents_propose())
        choix.folder = m_hote.dossier_documents();
    std::vector<CString> choisis;
    if (!ui_services().choose_file(choix, choisis) || choisis.empty())
        return;
    m_hote.marque_dossier_documents_propose();
    // No digest is taken as a file that cannot be read and is told as absent, with its name.
    const std::optional<CString> md5 = Cmd5Hash::digest_file(choisis.front());
    if (!md5) {
        message_box(IDS_FICHIER_ABSENT, MB_OK | MB_ICONEXCLAMATION, {nom_de(choisis.front())});
        return;
    }
    // The file's name above its digest says which file the digest is of.
    message_box(nom_de(choisis.front()) + u"\n" + *md5, MB_OK);
}

// ---- the mode's set-list notifications

void CAntibioDoc::maj_vue_reglages(NotificationParametre notification)
{
    // The settings view may not exist, and the notification is then dropped.
    if (CReglagesAntibioView* vue = vue_formulaire())
        vue->maj_parametres(notification);
}

void CAntibioDoc::applique_colonnes()
{
    if (CRapportAntibioView* vue = CRapportAntibioView::de_document(this))
        vue->applique_colonnes();
}

CRect CAntibioDoc::rect_vue_ecran() const
{
    CView* vue = nullptr;
    // Looks for the view that is neither the picture nor the settings. The casts bring the
    // pointers to the common CView base so that they compare properly. The loop does not stop at a
    // match, so with several the last one wins.
    for (CView* v : views())
        if (v != static_cast<CView*>(m_vue_image) && v != dynamic_cast<CView*>(m_vue_reglages))
            vue = v;
    QWidget* w = vue ? vue->widget() : nullptr;
    // Without such a view, or before it has a widget, the rectangle is empty.
    if (!w)
        return {};
    const QPoint haut_gauche = w->mapToGlobal(QPoint(0, 0));
    // Right and bottom are the origin plus the size: a widget of 400 by 300 at (100, 50) gives
    // 100, 50, 500, 350.
    return {haut_gauche.x(), haut_gauche.y(), haut_gauche.x() + w->width(), haut_gauche.y() + w->height()};
}

// ---- LIMS

void CAntibioDoc::ecrit_lims(const CEchantillon_antibio& echantillon)
{
    CReglages_application& r = m_hote.reglages();
    CBDDCommunicationAntibio* lien = r.lien_bdd_antibio();
    // After a database error has been flagged, or without a link, the row is skipped without a
    // message.
    if (m_erreur_bdd || !lien)
        return;
    // The timers, queued calls and close requests that came due during the
    // write run once it and its box are over, never under the command.
    const PostedCommandsHeld retenues;
    // A row not written is kept in the record's history and the trail with
    // its cause, stamped when it happened, then told.
    const auto non_ecrit = [&](const CString& texte, int titre) {
        // The history entry is made only for a sample that belongs to this session. For another
        // one the box below is the only notice. The session becomes modified only if the entry was
        // accepted.
        if (m_echantillons.indice(echantillon) >= 0 &&
            ajoute_modification_antibio(m_echantillons, echantillon, texte_lims_non_ecrit(texte),
                                        auteur_a(r.nom_utilisateur(), CHorodatage()), m_hote.audit()))
            SetModifiedFlag(true);
        ui_services().message_box(texte, MB_OK | MB_ICONEXCLAMATION, titre, load_string(titre));
    };
    // Always the sample's own row, never whichever row is current.
    try {
        // Zero or less means that no row carries this number; the message then shows the field and
        // the value that were looked for.
        if (lien->lit_echantillon(echantillon.m_numero) <= 0) {
            non_ecrit(lien->m_nom_champs_CodeDataMatrix + u" = " + echantillon.m_numero, IDS_ERREUR_LECTURE_BDD);
            return;
        }
    } catch (const CDBException& e) {
        // Reading and writing are caught apart so that the box names the step that failed.
        non_ecrit(e.m_strError, IDS_ERREUR_LECTURE_BDD);
        return;
    }
    CTime heure;
    temps_courant(heure, m_hote.heure_utc());
    // The serial number identifies the device when it has been given no name.
    const CString appareil = m_hote.nom_appareil().IsEmpty() ? m_hote.numero_serie() : m_hote.nom_appareil();
    const CString bacterie = m_parametre ? m_parametre->m_bacterie : CString();
    try {
        // The callback fills the fields while the link writes the row. Numbers take the decimal
        // sign of the current locale.
        lien->ecrit_echantillon(echantillon.m_numero, [&](CBDDCommunicationAntibio& l) {
            remplit_lims(l, echantillon, r.nom_utilisateur(), heure, bacterie, appareil, current_locale().decimal_sign);
        });
    } catch (const CDBException& e) {
        non_ecrit(e.m_strError, IDS_ERREUR_ECRITURE_BDD);
    }
}

// Reviews go to the LIMS only when its use is valid in the settings; enregistre_echantillon_bdd
// writes without this test.
void CAntibioDoc::ecrit_lims_revue(const CEchantillon_antibio& echantillon)
{
    if (m_hote.reglages().bdd_antibio_valide())
        ecrit_lims(echantillon);
}

void CAntibioDoc::enregistre_echantillon_bdd(const CEchantillon_antibio& echantillon)
{
    // The write selects the sample's own row first.
    ecrit_lims(echantillon);
}

bool CAntibioDoc::corrige_revue(const CorrectionCanevas& correction, std::vector<int>* categories)
{
    // Refused and told when the account store took the right away since the
    // login: the canvas goes back to the record.
    if (m_echantillons.empty() || !m_hote.verifie_droit(DroitRequis::modification))
        return false;
    // The sample under review is the last one of the session. The reference stays good to the end
    // of the method, which adds no sample.
    const CEchantillon_antibio& revu = m_echantillons.back();
    const IssueModification issue =
        ::corrige_revue(m_echantillons, revu, correction, {m_parametre, &m_regles},
                        entree_historique(clock_service().now(), m_hote.reglages().nom_utilisateur(), CString()),
                        m_hote.audit(), categories);
    // A refused correction ends before the views are refreshed. One undone for want of its audit
    // line goes further, so that the views return to the record, and then also gives false.
    if (issue == IssueModification::refusee)
        return false;
    // Every view shows the record as it now stands: corrected, or as it was.
    UpdateAllViews(nullptr, MAJ_REMPLIT_LISTE);
    if (issue != IssueModification::faite)
        return false;
    SetModifiedFlag(true);
    // The LIMS row comes last, once the correction is both made and traced, so the laboratory does
    // not receive a value that the trail lacks.
    ecrit_lims_revue(revu);
    return true;
}

bool CAntibioDoc::change_parametre_en_revue(const ChangementParametreRevue& changement, EffetParametreRevue* effet)
{
    if (m_echantillons.empty())
        return false;
    // Applies a change of set to the last sample under the audit trail. Only faite counts as
    // success: a change refused, or taken back because its line could not be written, gives false.
    // What the change did is reported through effet.
    return change_parametre_revue(
               m_echantillons, m_echantillons.back(), changement,
               entree_historique(clock_service().now(), m_hote.reglages().nom_utilisateur(), CString()),
               m_hote.audit(), effet) == IssueModification::faite;
}
