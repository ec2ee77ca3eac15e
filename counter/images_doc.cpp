// The plate pictures of a counter session: import, export, the work
// pictures of the count, the counting zone and the preview state.

#include "counter/compteur_doc.h"
#include "platform/core/audit_unit_hold.h"

#include "model/compteur/echantillon_travail.h"
#include "model/fichiers/export_image_session.h"
#include "analysis/image/regles_fichiers_image.h"
#include "model/adaptateurs_moteur/parametre_comptage.h"
#include "model/compteur/images_compteur.h"
#include "model/echantillons/nom_image_echantillon.h"
#include "model/compteur/localisation_mire.h"
#include "model/camera/capture_video.h"
#include "model/fichiers/choix_image.h"
#include "model/liens/com_zent.h"
#include "model/reglages/reglages_application.h"
#include "model/reglages/reglages_modes.h"
#include "platform/core/message_box.h"
#include "platform/core/message_format.h"
#include "platform/core/paths.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "platform/core/trace.h"
#include "resource_ids.h"

#include <cstring>

namespace {

// Compares width, height and bit depth only, never pixels or whether storage is held; callers
// about to write into a picture therefore test est_vide() as well.
bool memes_dimensions(const CSimple_image_DIB& a, const CSimple_image_DIB& b)
{
    return a.largeur() == b.largeur() && a.hauteur() == b.hauteur() && a.bits() == b.bits();
}

// Copies the pixels of `source` into `destination`, made again at its size
// when the sizes differ.
void copie_pixels(const CSimple_image_DIB& source, CSimple_image_DIB& destination)
{
    // An empty source leaves the destination as it was, old pixels included, so a missing frame
    // never wipes a picture already held.
    if (source.est_vide())
        return;
    if (!memes_dimensions(source, destination) || destination.est_vide())
        destination = CSimple_image_DIB(source.largeur(), source.hauteur(), source.bits());
    // One block copy is enough because both pictures now share width, height and depth, hence the
    // same byte count; dropping the test above would let this write past a smaller destination.
    std::memcpy(destination.pixels(), source.pixels(), static_cast<size_t>(source.taille_octets()));
}

// Lateral chromatic-aberration coefficients (blue, red) of the camera models
// whose lenses need them.
struct CorrectionChromatique {
    int modele;
    double bleu, rouge;
};
// Searched by copie_image_travail(); a model absent from the table gets a plain pixel copy.
constexpr CorrectionChromatique CORRECTIONS_CHROMATIQUES[] = {
    {1, -0.0014583333, 0.0017708333},
    {4, -0.0022916667, 0.0026041667},
};

// Waits of the live camera: the background's travel before it is polled,
// the poll period and count, the pause between frame pairs, and how many
// 100 ms steps a frame may take before the wait gives up.
constexpr int PAUSE_FOND_MS = 500;
constexpr int PERIODE_FOND_MS = 100;
// 120 polls of 100 ms bound the wait to about 12 s, on top of the first 500 ms pause.
constexpr int SONDAGES_FOND = 120;
constexpr int PAUSE_IMAGES_MS = 500;
constexpr int PAS_ATTENTE_IMAGE_MS = 100;
// 50 steps of 100 ms limit one call of attend_images() to about 5 s, whatever the number of frames
// asked for.
constexpr int PAS_ATTENTE_IMAGE_MAX = 50;
constexpr int IMAGES_PAR_TRACE_DEBIT = 200;

// The refusal of a zoom on the configured coordinates is shown once per run.
bool message_zoom_affiche = false;

} // namespace

CCapture_video* CCompteurDoc::camera() const { return m_hote.reglages().camera(); }

// Null both when there is no link and when the link is of another type, so callers need a single
// test before driving lights or background.
CCom_Zent* CCompteurDoc::lien_usb() const
{
    CCom_Zent* lien = m_hote.reglages().lien_instrument();
    return lien && lien->type_liaison() == LIAISON_USB ? lien : nullptr;
}

// Not the opposite of lien_usb(): with no link at all both tests fail, and this returns false.
bool CCompteurDoc::lien_autre_que_usb() const { return m_hote.reglages().lien_instrument() && !lien_usb(); }

// The detection and the measured diameter are dropped together, since instrument() hands the
// diameter to the ratio and zone calculations, which would otherwise go on using a dish that is no
// longer there.
void CCompteurDoc::oublie_boite()
{
    m_detection_boite.reinitialise();
    m_diametre_mesure.reset();
}

// Builds a fresh snapshot at each call. A change to m_diametre_mesure or to the zoom settings is
// seen only by snapshots taken afterwards, so update those first.
InstrumentZone CCompteurDoc::instrument() const
{
    const CReglages_application& reglages = m_hote.reglages();
    InstrumentZone instrument;
    instrument.k40 = reglages.modele() == u"K40";
    instrument.zoom_x = reglages.zoom_x();
    instrument.zoom_y = reglages.zoom_y();
    instrument.diametre_mesure = m_diametre_mesure;
    return instrument;
}

void CCompteurDoc::OnImporterImage()
{
    CString chemin;
    if (choisit_image(chemin))
        importe_fichier_image(chemin);
}

// Only the first chosen path is kept. On a cancelled choice `chemin` is left untouched and false
// is returned.
bool CCompteurDoc::choisit_image(CString& chemin)
{
    std::vector<CString> choisis;
    if (!choisit_image_documents(m_hote, choisis))
        return false;
    chemin = choisis.front();
    return true;
}

void CCompteurDoc::importe_fichier_image(const CString& chemin)
{
    m_hote.marque_dossier_documents_propose();
    // No picture taken in untraced: its line comes first, and the picture
    // is refused (the user told) whenever the line cannot be written, a
    // full disk included.
    if (!write_line_first(m_hote.audit(), {m_hote.reglages().nom_utilisateur(),
                                           format_message(load_string(IDS_AUDIT_IMPORT_IMAGE), {chemin})}))
        return;
    // The audit line is already written at this point, so it stays even when the file then proves
    // unreadable and the pictures do not change.
    importe_image(&chemin);
    m_hote.active_image_camera();
}

// Drops the three work pictures and allocates them again at the displayed size, always in 24 bits
// whatever the depth of the source. Nothing is copied into them here; copie_image_travail() or
// copie_pixels() fills them later.
void CCompteurDoc::refait_images_travail()
{
    m_image_resultat.reset();
    m_image_travail.reset();
    m_image_travail_b.reset();
    // With nothing displayed the three pointers stay null, which the other methods test as "no
    // work picture".
    const CSimple_image_DIB* image = image_affichee();
    if (image->est_vide())
        return;
    m_image_travail = std::make_unique<CSimple_image_DIB>(image->largeur(), image->hauteur(), 24);
    m_image_travail_b = std::make_unique<CSimple_image_DIB>(image->largeur(), image->hauteur(), 24);
    m_image_resultat = std::make_unique<CSimple_image_DIB>(image->largeur(), image->hauteur(), 24);
}

// Acts once per raised flag. Both suit_nouvelle_image() and annule_zoom() call it, and the flag
// keeps a second call from advancing the number twice.
void CCompteurDoc::prepare_numero_suivant()
{
    if (!m_numero_a_preparer)
        return;
    if (m_hote.numerotation_automatique())
        m_numero_echantillon.incremente();
    else
        m_numero_echantillon.vide();
    m_echantillon.m_commentaire.Empty();
    UpdateAllViews(nullptr, HINT_COMPTEUR_IDENTIFICATION);
    m_numero_a_preparer = false;
}

// A path imports that file; a null pointer returns to the live camera. Both ways end in
// suit_nouvelle_image(), which compares the new picture with the one shown before.
void CCompteurDoc::importe_image(const CString* chemin)
{
    if (chemin) {
        // Decoded aside: a file that cannot be read changes nothing.
        CSimple_image_DIB image;
        if (!image.importe_image(*chemin))
            return;
        CSimple_image_DIB seconde;
        // Only the Baird-Parker medium is read on two pictures; for the others the second stays
        // empty, and prepare_image_b() then falls back on the first.
        const Cparametre* parametre = parametre_courant();
        if (parametre && parametre->m_milieu == MILIEU_BAIRD_PARKER)
            seconde = importe_image_b(*chemin, image);
        prend_images_importees(std::move(image), std::move(seconde));
        // When the hook is set and returns true, the refresh below is skipped. The pointer is
        // tested first because it may be null.
        if (compte_si_editeur_ouvert && compte_si_editeur_ouvert())
            return;
        UpdateAllViews(nullptr, HINT_COMPTEUR_IMAGE);
        return;
    }
    // Back to the camera. The null camera's frame has no pixels: then only
    // the flag changes and the imported pictures stay.
    if (m_image_camera)
        return;
    // Width and byte count are read before the flag and the pixels change; afterwards the outgoing
    // picture could no longer be measured for suit_nouvelle_image().
    const CSimple_image_DIB* affichee = image_affichee();
    const int largeur = affichee->largeur();
    const int taille = affichee->est_vide() ? 0 : affichee->taille_octets();
    m_image_camera = true;
    CCapture_video* camera_video = camera();
    const CSimple_image_DIB* trame = camera_video ? camera_video->trame_courante() : nullptr;
    if (trame && !trame->est_vide()) {
        camera_video->suspend_acquisition(1);
        // The frame is copied before configure_camera(), which works out the zone radius from the
        // displayed picture's height and width.
        copie_pixels(*trame, m_image_camera_courante);
        configure_camera();
        // The relief buffer exists only when image_brute() is false, the one case in which
        // OnImageCamera() passes it to applique_relief().
        if (camera_video->image_brute())
            m_image_brute.reset();
        else
            m_image_brute = std::make_unique<CSimple_image_DIB>(m_image_camera_courante.largeur(),
                                                                m_image_camera_courante.hauteur(), 24);
        m_detection_boite.reinitialise_stabilite();
        oublie_boite();
        m_images[0].libere_pixels();
        m_images[1].libere_pixels();
    }
    suit_nouvelle_image(largeur, taille);
    UpdateAllViews(nullptr, HINT_COMPTEUR_IMAGE);
}

// Takes ownership of both pictures. The size of the outgoing picture is noted first, then the
// flag, dish and camera state change, and the views and zone follow last.
void CCompteurDoc::prend_images_importees(CSimple_image_DIB image, CSimple_image_DIB seconde)
{
    const CSimple_image_DIB* affichee = image_affichee();
    const int largeur = affichee->largeur();
    const int taille = affichee->est_vide() ? 0 : affichee->taille_octets();
    m_images[0] = std::move(image);
    m_image_camera = false;
    oublie_boite();
    m_image_brute.reset();
    if (CCapture_video* camera_video = camera())
        camera_video->suspend_acquisition(0);
    // Needs both the cleared camera flag and the new first picture, since the field width is
    // derived from them.
    fixe_champ_image(m_echantillon, m_image_camera, m_images[0].largeur());
    m_images[1] = std::move(seconde);
    suit_nouvelle_image(largeur, taille);
}

// The working pictures, the preview, the next number and the zone follow a
// new picture shown in place of one of `largeur` pixels and `taille` bytes.
void CCompteurDoc::suit_nouvelle_image(int largeur, int taille)
{
    const CSimple_image_DIB* nouvelle = image_affichee();
    // Work pictures are allocated again only when the byte count changes; an empty picture counts
    // as 0, so going from empty to filled, or back, also rebuilds them.
    if ((nouvelle->est_vide() ? 0 : nouvelle->taille_octets()) != taille)
        refait_images_travail();
    // Leaving the preview clears the colony lists of the previous picture before the next number
    // is prepared.
    set_preview(false);
    prepare_numero_suivant();
    if (nouvelle->largeur() != largeur)
        sur_changement_taille_image(largeur, false);
}

// `garde_zone` leaves the counting zone and its flag alone. The profile window closes in either
// case, as its curve was drawn for the former width, but only if it belongs to this document.
void CCompteurDoc::sur_changement_taille_image(int largeur_precedente, bool garde_zone)
{
    if (!garde_zone) {
        place_zone_comptage(largeur_precedente, false, false);
        m_mire.m_drapeau = !m_hote.calcul_mire_automatique();
    }
    if (DialogueProfilLuminosite* profil = m_hote.dialogue_profil(); profil && profil->document() == this)
        profil->ferme();
}

void CCompteurDoc::OnProfilLuminosite(bool horizontal)
{
    DialogueProfilLuminosite* profil = m_hote.dialogue_profil();
    if (!profil)
        return;
    // The window is shared between documents. If one already holds it, it is only brought forward
    // and the requested direction is ignored.
    if (profil->document()) {
        profil->premier_plan();
        return;
    }
    // Remembered so that actualise_profil() redraws the same direction for each new frame.
    m_profil_horizontal = horizontal;
    profil->affiche(this, load_string(horizontal ? IDS_PROFIL_ABSCISSE : IDS_PROFIL_ORDONNEE),
                    profil_luminosite(*image_affichee(), horizontal));
}

void CCompteurDoc::actualise_profil()
{
    DialogueProfilLuminosite* profil = m_hote.dialogue_profil();
    if (profil && profil->document() == this)
        profil->affiche(this, load_string(m_profil_horizontal ? IDS_PROFIL_ABSCISSE : IDS_PROFIL_ORDONNEE),
                        profil_luminosite(*image_affichee(), m_profil_horizontal));
}

// Does nothing without a parameter set or a displayed picture. `largeur_reference` is the width
// the zone was last placed for, so callers must read it before the picture changes.
void CCompteurDoc::place_zone_comptage(int largeur_reference, bool redimensionne, bool centre)
{
    const Cparametre* parametre = parametre_courant();
    const CSimple_image_DIB* image = image_affichee();
    if (!parametre || image->est_vide())
        return;
    // The remembered zone travels through a local structure that the free function may modify,
    // then goes back into the members. The leading :: is needed because this method hides the
    // function of the same name.
    ZoneMemorisee memoire{roi_centre_x, roi_centre_y, roi_taille_x, roi_taille_y};
    ::place_zone_comptage(m_mire, memoire, *parametre, {image->hauteur(), m_echantillon.m_champ_mm},
                          largeur_reference, redimensionne, centre);
    roi_centre_x = memoire.centre_x;
    roi_centre_y = memoire.centre_y;
    roi_taille_x = memoire.taille_x;
    roi_taille_y = memoire.taille_y;
}

// Works on the work pictures, not on the displayed one, so the caller must copy the current frame
// into them first, as zoom_auto() does for spiral plates.
void CCompteurDoc::determine_mire_auto()
{
    const Cparametre* parametre = parametre_courant();
    if (!parametre || !m_image_travail)
        return;
    ::localise_mire(m_comptage, m_mire, m_diametre_mesure, m_echantillon,
                    {m_image_travail.get(), m_image_travail_b.get(), parametre->m_type_ensemencement, instrument().k40});
}

void CCompteurDoc::set_preview(bool apercu)
{
    // Asking for the current state changes nothing: the colony lists are cleared only on a real
    // exit from the preview, not at each call with false.
    if (m_apercu == apercu)
        return;
    if (apercu) {
        m_apercu = true;
        m_mire.m_drapeau = true;
    } else {
        m_apercu = false;
        m_compte_enregistre = false;
        m_echantillon.m_colonies_detectees.RemoveAll();
        m_echantillon.m_colonies_ajoutees.RemoveAll();
        m_echantillon.m_colonies_supprimees.RemoveAll();
        const Cparametre* parametre = parametre_courant();
        const bool spirale = parametre && parametre->m_type_ensemencement == ENSEMENCEMENT_SPIRALE;
        // With automatic calculation on, a spiral set gives true on any model but the K40 and
        // false on the K40; with it off the result is true everywhere.
        m_mire.m_drapeau = !m_hote.calcul_mire_automatique() ||
                           (spirale && m_hote.reglages().modele() != u"K40");
    }
    if (m_vue_reglages)
        m_vue_reglages->suit_apercu(apercu);
    UpdateAllViews(nullptr, HINT_COMPTEUR_IMAGE);
}

// Undoes two independent states in turn: the preview of a count, then the dish detection with its
// zoom. OnImageCamera() calls it when the live picture no longer matches the work picture.
void CCompteurDoc::annule_zoom()
{
    if (m_apercu) {
        set_preview(false);
        const Cparametre* parametre = parametre_courant();
        if (parametre && parametre->m_milieu == MILIEU_BAIRD_PARKER) {
            // The second Baird-Parker picture is taken on a black background or with the upper
            // light off, so the normal lighting is restored here, except in robot chain mode,
            // where the link is left alone.
            if (CCom_Zent* lien = lien_usb()) {
                if (m_hote.reglages().mode_fonctionnement() != MODE_CHAINE_ROBOT) {
                    lien->met_fond_blanc();
                    if (instrument().k40)
                        lien->allume_lumiere_haute();
                }
            } else {
                // Without the instrument link the user puts the white
                // background back by hand.
                message_box(IDS_REMETTRE_FOND_BLANC, MB_OK | MB_ICONEXCLAMATION);
            }
        }
        prepare_numero_suivant();
    }
    if (m_diametre_mesure || m_detection_boite.m_detection_faite) {
        // Width and zoom state are read before oublie_boite() and the rescaling, which change what
        // they describe.
        const int largeur = image_affichee()->largeur();
        const bool zoom = m_detection_boite.m_ratio_image != 1.0f;
        oublie_boite();
        if (zoom) {
            // The diameter is already forgotten here, so the ratio that actualise_echelle_image()
            // computes again no longer depends on the old dish.
            m_detection_boite.m_ratio_image = 1.0f;
            actualise_echelle_image();
            place_zone_comptage(largeur, false, false);
        }
        m_mire.m_drapeau = !m_hote.calcul_mire_automatique();
        UpdateAllViews(nullptr, HINT_COMPTEUR_IMAGE);
    }
}

// Writes the work picture, and the second one for Baird-Parker, under names built from the sample
// number. A missing folder, a missing work picture or a format of 0 writes nothing.
void CCompteurDoc::copie_image_echantillon(const CString& extension)
{
    const CString& dossier = m_hote.reglages().chemin_image_Compteur();
    if (dossier.IsEmpty() || !m_image_travail)
        return;
    const CopiesImage copies = noms_copies_image(dossier, m_echantillon.m_numero, extension);
    if (copies.format == 0)
        return;
    // A return of 0 means the write failed. The failure is queued with its errno and the second
    // picture is still tried.
    if (m_image_travail->enregistre_image(copies.a, copies.format) == 0)
        m_images_non_ecrites.push_back({m_echantillon.m_numero, copies.a, errno});
    // The medium comes from the sample's own parameter copy, not from parametre_courant().
    if (m_echantillon.m_parametre.m_milieu == MILIEU_BAIRD_PARKER && m_image_travail_b &&
        m_image_travail_b->enregistre_image(copies.b, copies.format) == 0)
        m_images_non_ecrites.push_back({m_echantillon.m_numero, copies.b, errno});
}

// Fills `destination` from the displayed picture. Live 24-bit frames from a camera model in the
// table go through the chromatic correction; imported pictures and other models are copied as they
// are.
void CCompteurDoc::copie_image_travail(CSimple_image_DIB& destination)
{
    const CSimple_image_DIB* affichee = image_affichee();
    const CCapture_video* camera_video = camera();
    if (m_image_camera && camera_video && !affichee->est_vide() && affichee->bits() == 24) {
        for (const CorrectionChromatique& correction : CORRECTIONS_CHROMATIQUES) {
            if (camera_video->modele_camera() != correction.modele)
                continue;
            // The correction writes into an existing picture, so the destination must have the
            // right size and hold pixels beforehand.
            if (!memes_dimensions(*affichee, destination) || destination.est_vide())
                destination = CSimple_image_DIB(affichee->largeur(), affichee->hauteur(), 24);
            affichee->corrige_aberration_chromatique(destination, correction.bleu, correction.rouge);
            return;
        }
    }
    copie_pixels(*affichee, destination);
}

// Waits for frames by letting the application run: the counter compared here is raised in
// OnImageCamera(). It returns nothing, so a caller cannot tell a timeout from success.
void CCompteurDoc::attend_images(int nombre)
{
    const int cible = m_nombre_images_camera + nombre;
    for (int pas = 0; pas < PAS_ATTENTE_IMAGE_MAX && m_nombre_images_camera < cible; ++pas)
        m_hote.laisse_passer(PAS_ATTENTE_IMAGE_MS);
}

// Supplies the second picture of a two-picture count. An imported session copies its second file,
// or the first if there is none; a live session changes the lighting, waits for fresh frames and
// copies the last one.
bool CCompteurDoc::prepare_image_b(CSimple_image_DIB& destination)
{
    if (!m_image_camera) {
        copie_pixels(m_images[1].est_vide() ? m_images[0] : m_images[1], destination);
        return true;
    }
    if (CCom_Zent* lien = lien_usb()) {
        // The K40 only switches a light and has nothing to poll; the other instruments move a
        // background whose travel must end before the picture is taken.
        if (instrument().k40) {
            lien->eteint_lumiere_haute();
        } else {
            lien->met_fond_noir();
            m_hote.laisse_passer(PAUSE_FOND_MS);
            bool en_mouvement = true;
            int sondages = 0;
            while (sondages < SONDAGES_FOND) {
                lien->etat_fond(en_mouvement);
                if (!en_mouvement)
                    break;
                ++sondages;
                m_hote.laisse_passer(PERIODE_FOND_MS);
            }
            if (sondages == SONDAGES_FOND) {
                // The picture is taken anyway; the robot's log keeps the fault.
                if (m_hote.reglages().mode_fonctionnement() == MODE_CHAINE_ROBOT)
                    write_tcpip_log(u"Mvmt de capot: erreur de comm. avec le Zent");
            } else if (en_mouvement) {
                return false;
            }
        }
    } else {
        message_box(IDS_DEPLACER_FOND_NOIR, MB_OK | MB_ICONINFORMATION);
    }
    // Frames are counted from the lighting change on. Two are awaited, then a pause, then two
    // more, so that the copy does not use a frame from before the change. With both waits timing
    // out this takes about 10.5 s.
    attend_images(2);
    m_hote.laisse_passer(PAUSE_IMAGES_MS);
    attend_images(2);
    copie_image_travail(destination);
    return true;
}

void CCompteurDoc::OnExporterImage()
{
    CSimple_image_DIB* affichee = image_affichee();
    if (affichee->est_vide())
        return;
    if (!m_image_travail)
        m_image_travail = std::make_unique<CSimple_image_DIB>(affichee->largeur(), affichee->hauteur(), 24);
    // In preview the work picture holds the counted picture and is exported unchanged; otherwise
    // it is overwritten with the displayed pixels, without chromatic correction.
    if (!m_apercu)
        copie_pixels(*affichee, *m_image_travail);
    exporte_image_session(m_hote, *m_image_travail);
}

// Without a parameter set the ratio is 1.0, the value tested everywhere here as "no zoom".
float CCompteurDoc::determine_ratio_image(bool direct) const
{
    const Cparametre* parametre = parametre_courant();
    return parametre ? ::determine_ratio_image(*parametre, instrument(), direct) : 1.0f;
}

// The working sample's picture width in mm after a change of set or zoom:
// the camera's frame from the plate scale and the set's zoom, an imported
// picture from its width in pixels as at its import.
bool CCompteurDoc::actualise_echelle_image()
{
    if (m_image_camera) {
        // configure_camera() refuses when this document is not the active one or there is no
        // frame. Once it succeeds, the camera pointer below cannot be null.
        if (image_affichee()->est_vide() || !configure_camera())
            return false;
        CCapture_video* camera_video = camera();
        const CSimple_image_DIB* trame = camera_video->trame_courante();
        const int precedente = m_image_camera_courante.largeur();
        // The acquisition just configured may have changed the frame width. The frame is copied
        // first, then the zone is rescaled from the former width: going from 1000 to 800 pixels
        // passes 1000 as the reference.
        if (trame && !trame->est_vide() && trame->largeur() != precedente) {
            copie_pixels(*trame, m_image_camera_courante);
            place_zone_comptage(precedente, false, false);
            refait_images_travail();
            if (!camera_video->image_brute())
                m_image_brute = std::make_unique<CSimple_image_DIB>(trame->largeur(), trame->hauteur(), 24);
        }
        return true;
    }
    fixe_champ_image(m_echantillon, m_image_camera, m_images[0].largeur());
    return true;
}

int CCompteurDoc::rayon_zone_camera()
{
    const Cparametre* parametre = parametre_courant();
    const CSimple_image_DIB* image = image_affichee();
    if (!parametre)
        return image->largeur();
    return ::rayon_zone_camera(*parametre, instrument(), {image->hauteur(), m_echantillon.m_champ_mm},
                               image->largeur());
}

// Compares the displayed picture with the one the count or detection was made on, which is the
// second work picture in a Baird-Parker preview. With no reference the answer is true, so the
// state is treated as outdated.
bool CCompteurDoc::image_couleur_differente()
{
    const CSimple_image_DIB* reference = m_image_travail.get();
    const Cparametre* parametre = parametre_courant();
    if (m_apercu && parametre && parametre->m_milieu == MILIEU_BAIRD_PARKER)
        reference = m_image_travail_b.get();
    if (!reference)
        return true;
    return ::image_couleur_differente(*image_affichee(), *reference);
}

// Sends zoom, lighting mode and zone radius to the camera. Only the active document may do so,
// which keeps background documents from disturbing the shared camera.
bool CCompteurDoc::configure_camera()
{
    CCapture_video* camera_video = camera();
    CSimple_image_DIB* trame = camera_video ? camera_video->trame_courante() : nullptr;
    if (m_hote.document_actif() != this || !trame)
        return false;
    const CReglages_application& reglages = m_hote.reglages();
    const InstrumentZone zone = instrument();
    const float ratio = determine_ratio_image(true);
    // The zoom centre is chosen in order: the configured coordinates, then the detected dish, then
    // none. The first two apply only to the K40 with a ratio other than 1.0.
    if (zone.k40 && reglages.zoom_x() != 0 && reglages.zoom_y() != 0 && ratio != 1.0f) {
        // The acquisition stands first in the condition so that it runs every time; only the
        // message depends on the once-per-run flag.
        if (!camera_video->acquiert_image(*trame, ratio, reglages.zoom_x(), reglages.zoom_y()) &&
            !message_zoom_affiche) {
            message_zoom_affiche = true;
            message_box(IDS_ZOOM_IMPOSSIBLE, MB_OK | MB_ICONEXCLAMATION,
                        {CString::Formatted(u"%d", reglages.zoom_x()), CString::Formatted(u"%d", reglages.zoom_y())});
        }
    } else if (zone.k40 && m_detection_boite.m_detection_faite && ratio != 1.0f) {
        camera_video->acquiert_image(*trame, ratio, m_detection_boite.m_centre_x, m_detection_boite.m_centre_y);
    } else {
        camera_video->acquiert_image(*trame, ratio, CENTRE_BOITE_AUCUN, CENTRE_BOITE_AUCUN);
    }
    // The field width is updated before configure() because rayon_zone_camera() reads m_champ_mm.
    definit_champ_travail(m_echantillon,
                          champ_apres_camera(m_image_camera, m_echantillon.m_champ_mm, reglages.echelle_image(), ratio));
    const Cparametre* parametre = parametre_courant();
    int mode = 0;
    int drapeau = 0;
    if (parametre) {
        // The camera's lighting kind: 1 for the media read under the lower
        // light only, else 2 over the black background.
        if (parametre->m_milieu == MILIEU_RAPID_L_MONO || parametre->m_milieu == MILIEU_GVPC_BCYE)
            mode = 1;
        else if (parametre->m_fond != 0)
            mode = 2;
        const int type = parametre->m_type_ensemencement;
        drapeau = type == ENSEMENCEMENT_PETRIFILM || type == ENSEMENCEMENT_SANITA_KUN ||
                  type == ENSEMENCEMENT_COMPACT_DRY;
    }
    camera_video->configure(mode, drapeau, rayon_zone_camera());
    return true;
}

// Rate over the last 200 frames: 8000 ms between two traces gives 8,000,000 µs, hence 200 × 1e6 /
// 8,000,000 = 25 images per second. A zero or negative interval gives 0 rather than a division by
// zero.
void CCompteurDoc::trace_debit_images()
{
    const std::int64_t maintenant = clock_service().ticks_ms();
    const std::int64_t duree_us = (maintenant - m_instant_debit) * 1000;
    m_instant_debit = maintenant;
    const double debit = duree_us > 0 ? IMAGES_PAR_TRACE_DEBIT * 1e6 / static_cast<double>(duree_us) : 0.0;
    debug_output_format(u"nb_\u00b5s: %d, debit: %f\n", static_cast<int>(duree_us), debit);
}

// Runs for each camera frame: keeps a copy, cancels an outdated preview or zoom, refreshes the
// views, follows the dish and finally starts a count when the picture is ready and stable.
void CCompteurDoc::OnImageCamera()
{
    // Counted before any test, so frames that are then ignored still advance attend_images().
    if (++m_nombre_images_camera % IMAGES_PAR_TRACE_DEBIT == 0)
        trace_debit_images();
    CCapture_video* camera_video = camera();
    const CSimple_image_DIB* trame = camera_video ? camera_video->trame_courante() : nullptr;
    if (!m_image_camera || !trame || trame->est_vide())
        return;
    copie_pixels(*trame, m_image_camera_courante);

    const CReglages_application& reglages = m_hote.reglages();
    const bool sans_zoom_fixe = reglages.zoom_x() == 0 && reglages.zoom_y() == 0;
    if (m_apercu || m_detection_boite.m_confirmee) {
        const bool change = image_couleur_differente();
        // In preview the canvas keeps the counted picture.
        if (m_apercu) {
            if (change)
                annule_zoom();
            return;
        }
        // With configured zoom coordinates a changed picture does not cancel the zoom, since the
        // centre does not depend on a detected dish.
        if (change && sans_zoom_fixe) {
            annule_zoom();
            return;
        }
    }
    if (!camera_video->image_brute()) {
        if (!m_image_brute || !memes_dimensions(*m_image_brute, m_image_camera_courante))
            m_image_brute = std::make_unique<CSimple_image_DIB>(m_image_camera_courante.largeur(),
                                                                m_image_camera_courante.hauteur(), 24);
        m_image_camera_courante.applique_relief(*m_image_brute);
    }
    UpdateAllViews(nullptr, HINT_COMPTEUR_TRAME);
    actualise_profil();

    bool prete = false;
    const bool k40 = instrument().k40;
    // A K40 without configured coordinates must first confirm the dish, so readiness comes from
    // the detection; otherwise the camera alone decides.
    if (k40 && sans_zoom_fixe) {
        prete = detecte_boite_direct();
    } else {
        if (k40)
            actualise_echelle_image();
        prete = camera_video->image_prete();
    }
    if (!prete || !editeur_compteur_ouvert || !editeur_compteur_ouvert())
        return;
    const Cparametre* parametre = parametre_courant();
    // Automatic counting is held back here: the second picture needs a background change that
    // lien_usb() cannot drive on such a link.
    if (parametre && parametre->m_milieu == MILIEU_BAIRD_PARKER && lien_autre_que_usb())
        return;
    // image_stable() is consulted only for a ready frame, and the count hook only once both hold.
    if (camera_video->image_prete() && m_detection_boite.image_stable(m_image_camera_courante) &&
        compte_si_editeur_ouvert)
        compte_si_editeur_ouvert();
}

// Advances the dish search by one step per frame: search, refine the centre, zoom, then confirm on
// the zoomed frames. Returns whether the dish is confirmed.
bool CCompteurDoc::detecte_boite_direct()
{
    CCapture_video* camera_video = camera();
    if (!camera_video || m_image_camera_courante.est_vide())
        return m_detection_boite.m_confirmee;
    const bool prete = camera_video->image_prete();
    if (!m_detection_boite.m_detection_faite) {
        const bool image_stable = m_detection_boite.image_stable(m_image_camera_courante);
        const CSimple_image_DIB quart = image_quart_gris(m_image_camera_courante);
        m_detection_boite.detecte_boite(quart, prete && image_stable,
                                        static_cast<float>(m_hote.reglages().echelle_image()));
        if (m_detection_boite.m_detection_faite) {
            debug_output_format(u"ancien centre: %d,%d\n", m_detection_boite.m_centre_x, m_detection_boite.m_centre_y);
            int x = 0, y = 0;
            m_detection_boite.centre_boite(quart, m_detection_boite.m_centre_x, m_detection_boite.m_centre_y, x, y);
            m_detection_boite.m_centre_x = x;
            m_detection_boite.m_centre_y = y;
            // Must precede determine_ratio_image(), which receives the diameter through
            // instrument().
            m_diametre_mesure = m_detection_boite.m_diametre;
            m_detection_boite.m_ratio_image = determine_ratio_image(true);
            if (!zoom_auto()) {
                oublie_boite();
            } else if (m_detection_boite.m_ratio_image == 1.0f) {
                // At ratio 1.0 no zoomed frames will follow to confirm the dish, so it is
                // confirmed at once. The work picture copied here is the reference
                // image_couleur_differente() compares later frames with.
                m_detection_boite.m_confirmee = true;
                if (m_image_travail)
                    copie_image_travail(*m_image_travail);
            } else {
                // The zoomed frames confirm the dish first.
                m_detection_boite.m_succes_consecutifs = 0;
            }
        }
    } else if (!m_detection_boite.m_confirmee) {
        // The reference picture is taken only on confirmation, so later comparisons are made
        // against a zoomed frame.
        if (m_detection_boite.valide_detection(prete) && m_image_travail)
            copie_image_travail(*m_image_travail);
    }
    return m_detection_boite.m_confirmee;
}

// Applies the ratio found by the detection, moves the zone to the new scale and recentres the
// outline according to the plate type. Returns false when the camera could not be configured, and
// the caller then forgets the dish.
bool CCompteurDoc::zoom_auto()
{
    if (m_detection_boite.m_ratio_image != 1.0f) {
        const int largeur = image_affichee()->largeur();
        if (!actualise_echelle_image()) {
            debug_output(u"zoom impossible\n");
            return false;
        }
        place_zone_comptage(largeur, false, false);
    }
    const Cparametre* parametre = parametre_courant();
    const int type = parametre ? parametre->m_type_ensemencement : 0;
    const int milieu = image_affichee()->largeur() / 2;
    switch (type) {
    case ENSEMENCEMENT_SPIRALE:
        // The outline is fitted on the frame the zoom now shows.
        if (m_image_travail)
            copie_image_travail(*m_image_travail);
        determine_mire_auto();
        m_mire.m_drapeau = true;
        break;
    case ENSEMENCEMENT_MANUEL:
    case ENSEMENCEMENT_MEMBRANES:
        if (m_mire.m_drapeau) {
            const double mesure = m_diametre_mesure.value_or(0);
            debug_output_format(u"zoom_auto: t_boite: %f\n", mesure);
            // A diameter of 90 centres the outline in the picture, 140 on the detected dish. With
            // no measured diameter the value is 0, which also takes the middle.
            m_mire.m_centre = mesure < 105 ? CPoint{milieu, milieu}
                                           : CPoint{m_detection_boite.m_centre_x, m_detection_boite.m_centre_y};
        }
        break;
    case ENSEMENCEMENT_PETRIFILM:
    case ENSEMENCEMENT_COMPACT_DRY:
    case ENSEMENCEMENT_SUPPORT_53:
        if (m_mire.m_drapeau)
            m_mire.m_centre = CPoint{milieu, milieu};
        break;
    default: break;
    }
    UpdateAllViews(nullptr, HINT_COMPTEUR_IMAGE);
    debug_output(u"zoom\n");
    return true;
}

void CCompteurDoc::enregistre_images_travail(CEchantillon_compteur& echantillon, const Cparametre& courant)
{
    // Comes before the tests, so the sample's former work pictures are forgotten even when saving
    // is off or no folder is set.
    oublie_images_travail(echantillon);
    if (!m_hote.enregistre_images() || !m_image_travail)
        return;
    const CReglages_application& reglages = m_hote.reglages();
    const CString dossier = reglages.dossier_utilisateur();
    if (dossier.IsEmpty())
        return;
    // With 4 samples in the document the files take rank 5, the place of the next one.
    const int rang = nombre_echantillons() + 1;
    const auto ecrit = [&](int k, const CSimple_image_DIB& image) {
        const CString chemin = join_path(dossier,
                                         nom_image_compteur(reglages.nom_utilisateur(), numero_document(), rang,
                                                            k == 0 ? u'A' : u'B')
                                             .nom(echantillon.m_numero));
        // The result of the write is stored with the path, at index 0 for picture A and 1 for
        // picture B.
        note_image_travail(echantillon, k, chemin, m_images_travail_ecrites.enregistre(image, chemin));
        note_fichier_ecrit(chemin);
    };
    ecrit(0, *m_image_travail);
    if (courant.m_milieu == MILIEU_BAIRD_PARKER && m_image_travail_b)
        ecrit(1, *m_image_travail_b);
}
