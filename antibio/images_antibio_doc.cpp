// The plate picture of an inhibition-zone document: an imported picture or
// the camera's live frame, the image field that turns pixels into mm, the
// working copy ANALYSE measures, the result copy, and on a K40 instrument the
// live dish detection that frames the dish.

#include "antibio/antibio_doc.h"
#include "platform/core/audit_unit_hold.h"

#include "analysis/image/regles_fichiers_image.h"
#include "antibio/image_antibio_view.h"
#include "model/antibio/echantillon_travail_antibio.h"
#include "model/compteur/images_compteur.h"
#include "model/camera/capture_video.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "resource_ids.h"


namespace {

// Supplies the document's current picture, from a decoded file or the camera's frame, and keeps
// the mm field, the working copy and the camera framing in step with it. change_image switches the
// source and finishes through fin_changement_image, which renews the working copy and ends a
// review. Camera frames enter at sur_image_camera, which notices a changed plate or searches for
// the dish, re-frames the camera and copies the frame once detection is validated. m_image_direct
// selects the source and m_detection_boite drives the zoom, so both must be set before
// configure_camera derives the field and the radius.
constexpr double ZOOM_BOITE_90 = 1.777277840269966;
constexpr double ZOOM_BOITE_100 = 1.6291713535808021;

// Image field (mm) of an imported picture by its width.
float champ_image_importee(int largeur)
{
    // The width alone decides: 960 pixels gives 88.9 mm, about 0.093 mm per pixel. A width not
    // listed counts as a 100 mm field.
    switch (largeur) {
    case 480:
    case 960:
    case 1152: return 88.9f;
    case 1256: return 97.0f;
    case 2048: return 158.0f;
    default: return 100.0f;
    }
}

// Null and empty both count as 0 bytes, so going from one to the other is no change of size.
int taille_octets(const CSimple_image_DIB* image) { return image && !image->est_vide() ? image->taille_octets() : 0; }

// The quarter-scale grey picture the dish search takes.
CSimple_image_DIB quart_gris(const CSimple_image_DIB& image)
{
    const int w = image.largeur(), h = image.hauteur();
    // Integer halving twice agrees with w / 4: a width of 1153 gives 576, then 288.
    CSimple_image_DIB gris(w, h, 8), moitie(w / 2, h / 2, 8), quart(w / 4, h / 4, 8);
    image.convertit_gris(gris, 0);
    gris.reduit_moitie(moitie);
    moitie.reduit_moitie(quart);
    return quart;
}

} // namespace

CCapture_video& CAntibioDoc::camera()
{
    if (CCapture_video* c = m_hote.reglages().camera())
        return *c;
    if (!m_camera_nulle)
        m_camera_nulle = std::make_unique<CCapture_video_Nulle>();
    return *m_camera_nulle;
}

bool CAntibioDoc::modele_k40() const { return m_hote.reglages().modele() == CString(u"K40"); }

CSimple_image_DIB* CAntibioDoc::image_courante()
{
    // Without a frame the live mode falls back on m_image, so the result is never null, though it
    // may be an empty picture.
    if (m_image_direct) {
        CSimple_image_DIB* trame = camera().trame_courante();
        if (trame)
            return trame;
    }
    return &m_image;
}

void CAntibioDoc::donne_image_canevas(const CSimple_image_DIB* image)
{
    if (m_vue_image)
        m_vue_image->fenetre().definit_image(image, m_echantillon.m_champ_mm, false, m_image_direct);
}

void CAntibioDoc::prepare_numero_suivant()
{
    // With automatic numbering the number moves on by one; otherwise it is blanked.
    if (m_hote.numerotation_automatique())
        m_numero_echantillon.incremente();
    else
        m_numero_echantillon.vide();
}

void CAntibioDoc::termine_revue()
{
    if (!m_occupe)
        return;
    // The number is prepared before the views are told, so a view that reads it on this update
    // finds the next sample's.
    prepare_numero_suivant();
    UpdateAllViews(nullptr, MAJ_ECHANTILLON_SUIVANT);
    definit_occupe(false);
}

bool CAntibioDoc::change_image(const CString* chemin, bool avise_recadrage)
{
    // Taken before m_image or m_image_direct changes; fin_changement_image compares it with the
    // new picture's size.
    const int taille_avant = taille_octets(image_courante());
    CSimple_image_DIB* trame = camera().trame_courante();
    const bool trame_pleine = trame && !trame->est_vide();
    if (chemin) {
        // Decoded aside: a picture that does not decode leaves the document
        // as it was (the import reports it).
        CSimple_image_DIB importee;
        if (!importee.importe_image(*chemin, avise_recadrage))
            return false;
        m_image = std::move(importee);
        m_image_direct = false;
        m_detection_boite.reinitialise();
        m_image_relief.reset();
        camera().suspend_acquisition(0);
        // With a camera frame present the field is the camera scale divided by the zoom, so a zoom
        // of 2 would halve it; without one the picture's width decides.
        definit_champ_travail(m_echantillon,
                              trame_pleine
                                  ? static_cast<float>(m_hote.reglages().echelle_image() / facteur_zoom(false))
                                  : champ_image_importee(m_image.largeur()));
    } else {
        // Already live: nothing is switched, and false tells the caller so.
        if (m_image_direct)
            return false;
        // Set before configure_camera, which reads the flag to choose between the camera's field
        // and the imported picture's.
        m_image_direct = true;
        if (trame_pleine) {
            camera().suspend_acquisition(1);
            configure_camera();
            if (!camera().image_brute())
                m_image_relief = std::make_unique<CSimple_image_DIB>(trame->largeur(), trame->hauteur(), 24);
            else
                m_image_relief.reset();
            m_detection_boite.reinitialise_stabilite();
            m_detection_boite.reinitialise();
        }
    }
    fin_changement_image(taille_avant);
    return true;
}

void CAntibioDoc::fin_changement_image(int taille_avant)
{
    const CSimple_image_DIB* image = image_courante();
    // A picture of the same byte size keeps the existing working copy; an empty new picture leaves
    // none.
    if (taille_octets(image) != taille_avant) {
        // The canvas may still show the working copy about to go.
        donne_image_canevas(nullptr);
        m_image_travail.reset();
        if (!image->est_vide())
            m_image_travail = std::make_unique<CSimple_image_DIB>(image->largeur(), image->hauteur(), 24);
        donne_image_canevas(image);
    }
    termine_revue();
    UpdateAllViews(nullptr, MAJ_NOUVELLE_IMAGE);
}

bool CAntibioDoc::importe_fichier_image(const CString& chemin, bool avise_recadrage, bool trace_echec)
{
    m_hote.marque_dossier_documents_propose();
    // No picture taken in untraced: refused (and told) while the trail
    // cannot take its line. A picture imported by hand has its line first,
    // so a line that cannot be written (a full disk) refuses it too.
    const AuditLine ligne{m_hote.reglages().nom_utilisateur(),
                          format_message(load_string(IDS_AUDIT_IMPORT_IMAGE), {chemin})};
    // With trace_echec the line is written before the import, so a failed import is traced too.
    // Without it, only the possibility of writing is checked here, and the line is added after a
    // successful import.
    if (trace_echec ? !write_line_first(m_hote.audit(), ligne) : !m_hote.audit().trace_possible())
        return false;
    const bool importee = change_image(&chemin, avise_recadrage);
    if (importee) {
        if (CCom_Zent* lien = m_hote.reglages().lien_instrument();
            lien && lien->type_liaison() == LIAISON_USB && m_vue_image)
            m_vue_image->fenetre().actualise_boutons_instrument();
        // The dish search works on the quarter-scale grey picture.
        const CSimple_image_DIB quart = quart_gris(m_image);
        // A still picture has no movement to wait for, so stability is passed as true, where the
        // live search passes a measured value.
        for (int essai = 0; essai < 4; ++essai)
            m_detection_boite.detecte_boite(quart, true, m_echantillon.m_champ_mm);
        m_image_camera_disponible = true;
    }
    if (importee && !trace_echec)
        m_hote.audit().ajoute_audit_trail(ligne.user, ligne.message);
    return importee;
}

void CAntibioDoc::prepare_image_analyse(CSimple_image_DIB& destination)
{
    copie_image_analyse(*image_courante(), destination, m_image_direct, camera().modele_camera());
}

void CAntibioDoc::definit_image_analysee(const CSimple_image_DIB& image)
{
    // Assigning in place keeps the object's address, so a canvas already showing the working copy
    // still points at a live picture.
    if (m_image_travail)
        *m_image_travail = image;
    else
        m_image_travail = std::make_unique<CSimple_image_DIB>(image);
}

const CSimple_image_DIB* CAntibioDoc::relief_direct(const CSimple_image_DIB& trame)
{
    // The relief picture is made again only when the frame's dimensions change. The document owns
    // it, so the returned pointer lasts until the next replacement or reset.
    if (!m_image_relief || m_image_relief->largeur() != trame.largeur() || m_image_relief->hauteur() != trame.hauteur())
        m_image_relief = std::make_unique<CSimple_image_DIB>(trame.largeur(), trame.hauteur(), 24);
    trame.applique_relief(*m_image_relief);
    return m_image_relief.get();
}

CString CAntibioDoc::copie_image_resultat()
{
    const CString& dossier = m_hote.reglages().chemin_image_antibio();
    // An empty name means that no copy exists: no folder is set, there is no working picture, or
    // the save below returned 0.
    if (dossier.IsEmpty() || !m_image_travail || m_image_travail->est_vide())
        return {};
    // Each copy is a record: a repeated number takes the next free name.
    const CopiesImage noms = noms_copies_image(dossier, m_echantillon.m_numero, u"JPG");
    if (m_image_travail->enregistre_image(noms.a, FORMAT_IMAGE_JPEG) == 0)
        return {};
    return noms.a;
}

int CAntibioDoc::taille_boite_mm() const
{
    // The dish size follows from the number of antibiotics; with no parameter set, 6 is assumed,
    // which gives 90 mm.
    switch (m_parametre ? m_parametre->m_nombre_antibiotiques : 6) {
    case 8: return 100;
    case 12: return 150;
    case 16: return 160;
    default: return 90;
    }
}

double CAntibioDoc::facteur_zoom(bool sans_boite_plein_champ)
{
    if (!modele_k40())
        return 1;
    // A measured dish decides first: 88 mm takes the 90 zoom, 100 mm the 100 zoom, and 105 mm or
    // more the full field.
    if (m_detection_boite.m_detection_faite) {
        const double d = m_detection_boite.m_diametre;
        if (d < 95)
            return ZOOM_BOITE_90;
        if (d < 105)
            return ZOOM_BOITE_100;
        return 1;
    }
    // Before detection, up to 7 antibiotics imply the small dish. configure_camera passes true to
    // skip this guess, so the camera stays at full field until a dish is found.
    if (!sans_boite_plein_champ && m_parametre && m_parametre->m_nombre_antibiotiques <= 7)
        return ZOOM_BOITE_90;
    return 1;
}

int CAntibioDoc::rayon_boite_pixels()
{
    const double champ = m_echantillon.m_champ_mm;
    // Written as a negation so that a NaN field gives 0 as well as a zero or negative one.
    if (!(champ > 0))
        return 0;
    // Half the dish in mm times pixels per mm, rounded: a 90 mm dish on a picture 960 pixels high
    // with an 88.9 mm field gives 485.9, hence 486.
    return static_cast<int>(taille_boite_mm() * 0.5 * image_courante()->hauteur() / champ + 0.5);
}

bool CAntibioDoc::configure_camera()
{
    // A document that is not the active one leaves the camera alone and reports success.
    if (!m_hote.document_actif(this))
        return true;
    const double zoom = facteur_zoom(true);
    CCapture_video& c = camera();
    CSimple_image_DIB* trame = c.trame_courante();
    CSimple_image_DIB vide;
    // The acquisition call needs a picture to write into, so a local empty one serves when there
    // is no frame yet.
    CSimple_image_DIB& cible = trame ? *trame : vide;
    bool resultat = true;
    // Only a dish that calls for a zoom is framed on its centre, and only there does a failed
    // acquisition return false. Otherwise the call names no centre and its result is not looked
    // at.
    if (modele_k40() && m_detection_boite.m_detection_faite && zoom != 1) {
        if (!c.acquiert_image(cible, zoom, m_detection_boite.m_centre_x, m_detection_boite.m_centre_y))
            return false;
    } else {
        c.acquiert_image(cible, zoom, CENTRE_BOITE_AUCUN, CENTRE_BOITE_AUCUN);
    }
    // The frame's scale; an imported picture on show keeps its import's,
    // which its zones are measured with.
    definit_champ_travail(m_echantillon, champ_apres_camera(m_image_direct, m_echantillon.m_champ_mm,
                                                            m_hote.reglages().echelle_image(), zoom));
    const int gelose = m_parametre ? m_parametre->m_gelose : 1;
    // Comes after the field is set, because rayon_boite_pixels divides by it. Agar 2 or 3 selects
    // mode 2, any other value or no parameter mode 1.
    c.configure(gelose == 2 || gelose == 3 ? 2 : 1, 0, rayon_boite_pixels());
    return resultat;
}

bool CAntibioDoc::adapte_images_direct()
{
    CSimple_image_DIB* trame = camera().trame_courante();
    if (!m_image_direct || !trame || trame->est_vide())
        return true;
    // Read before configure_camera, which acquires into this same frame and may change its width.
    const int largeur = trame->largeur();
    const bool ok = configure_camera();
    trame = camera().trame_courante();
    if (ok && trame && !trame->est_vide() && trame->largeur() != largeur) {
        // This frees the old working copy, which the canvas may be showing; callers in the live
        // path hand the canvas the current picture afterwards.
        m_image_travail = std::make_unique<CSimple_image_DIB>(trame->largeur(), trame->hauteur(), 24);
        m_image_relief.reset();
        if (!camera().image_brute())
            m_image_relief = std::make_unique<CSimple_image_DIB>(trame->largeur(), trame->hauteur(), 24);
    }
    return ok;
}

bool CAntibioDoc::image_direct_modifiee()
{
    const CSimple_image_DIB* trame = image_courante();
    // With nothing to compare against, any frame that is not empty counts as a change.
    if (!m_image_travail)
        return !trame->est_vide();
    return image_couleur_differente(*trame, *m_image_travail);
}

void CAntibioDoc::annule_zoom(bool garde_cadrage)
{
    if (m_occupe) {
        definit_occupe(false);
        donne_image_canevas(image_courante());
        prepare_numero_suivant();
        m_echantillon.m_commentaire.Empty();
        UpdateAllViews(nullptr, MAJ_ECHANTILLON_SUIVANT);
    }
    // The dish found on an imported picture belongs to that picture: every
    // ANALYSE of it masks the same dish, so ending its review keeps it. Only
    // the camera's framing starts again.
    if (m_image_direct && m_detection_boite.m_detection_faite) {
        // Cleared before adapte_images_direct, so that facteur_zoom(true) gives 1 and the camera
        // returns to full field. With garde_cadrage the detection is forgotten but the camera is
        // not reconfigured.
        m_detection_boite.m_detection_faite = false;
        m_detection_boite.m_confirmee = false;
        m_detection_boite.m_diametre = 0;
        if (!garde_cadrage)
            adapte_images_direct();
        donne_image_canevas(image_courante());
    }
}

void CAntibioDoc::sur_image_camera()
{
    if (!m_image_direct)
        return;
    CCapture_video& c = camera();
    CSimple_image_DIB* trame = c.trame_courante();
    if (!trame || trame->est_vide())
        return;
    // The comparison needs a reference, which exists once a review is running or a dish is
    // confirmed. A running review stops here in either case, so no dish search runs during it.
    if (m_occupe || m_detection_boite.m_confirmee) {
        const bool changee = image_direct_modifiee();
        if (m_occupe) {
            // The plate was taken away.
            if (changee)
                annule_zoom(false);
            return;
        }
        if (changee) {
            annule_zoom(false);
            return;
        }
    }
    if (!c.image_brute() && m_image_relief) {
        trame->applique_relief(*m_image_relief);
        if (m_vue_image)
            m_vue_image->fenetre().Invalidate(false);
    }
    if (modele_k40() && !m_detection_boite.m_detection_faite) {
        // image_stable is consulted only once the camera reports its image ready.
        const bool stable = c.image_prete() && m_detection_boite.image_stable(*trame);
        const CSimple_image_DIB quart = quart_gris(*trame);
        // No dish is framed yet, so the scale is passed undivided by any zoom.
        m_detection_boite.detecte_boite(quart, stable, static_cast<float>(m_hote.reglages().echelle_image()));
        if (m_detection_boite.m_detection_faite) {
            // Dishes measured up to 110 mm have their centre refined before the camera is framed
            // on it; larger ones keep the centre first found.
            if (m_detection_boite.m_diametre <= 110) {
                int x = 0, y = 0;
                m_detection_boite.centre_boite(quart, m_detection_boite.m_centre_x, m_detection_boite.m_centre_y, x, y);
                m_detection_boite.m_centre_x = x;
                m_detection_boite.m_centre_y = y;
            }
            if (adapte_images_direct()) {
                donne_image_canevas(image_courante());
                m_detection_boite.m_succes_consecutifs = 0;
            } else {
                // The framing failed, so the detection is dropped and a later frame searches
                // again.
                m_detection_boite.reinitialise();
            }
        }
    }
    // Runs on each frame until the detection is validated. The copy taken then is the reference
    // image_direct_modifiee compares later frames with, to notice that the plate has changed.
    if (m_detection_boite.m_detection_faite && !m_detection_boite.m_confirmee &&
        m_detection_boite.valide_detection(c.image_prete()) && m_image_travail)
        prepare_image_analyse(*m_image_travail);
}
