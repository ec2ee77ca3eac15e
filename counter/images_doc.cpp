// The plate pictures of a counter session: import, export, the work
// pictures of the count, the counting zone and the preview state.

#include "counter/compteur_doc.h"

#include "analysis/image/export_image.h"
#include "analysis/image/regles_fichiers_image.h"
#include "model/adaptateurs_moteur/parametre_comptage.h"
#include "model/compteur/images_compteur.h"
#include "model/reglages/reglages_application.h"
#include "model/reglages/reglages_modes.h"
#include "platform/core/message_box.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

#include <cstring>

namespace {

bool memes_dimensions(const CSimple_image_DIB& a, const CSimple_image_DIB& b)
{
    return a.largeur() == b.largeur() && a.hauteur() == b.hauteur() && a.bits() == b.bits();
}

// Copies the pixels of `source` into `destination`, made again at its size
// when the sizes differ.
void copie_pixels(const CSimple_image_DIB& source, CSimple_image_DIB& destination)
{
    if (source.est_vide())
        return;
    if (!memes_dimensions(source, destination) || destination.est_vide())
        destination = CSimple_image_DIB(source.largeur(), source.hauteur(), source.bits());
    std::memcpy(destination.pixels(), source.pixels(), static_cast<size_t>(source.taille_octets()));
}

} // namespace

Instrument_zone CCompteurDoc::instrument() const
{
    const CReglages_application& reglages = m_hote.reglages();
    Instrument_zone instrument;
    instrument.k40 = reglages.m_modele == u"K40";
    instrument.zoom_x = reglages.m_zoom_x;
    instrument.zoom_y = reglages.m_zoom_y;
    instrument.diametre_mesure = m_diametre_mesure;
    return instrument;
}

void CCompteurDoc::OnImporterImage()
{
    FileChoice choix;
    choix.open = true;
    CString filtre = load_string(IDS_FILTRE_IMAGES);
    filtre.Replace(u'\n', u'|');
    choix.filter = filtre + u"|";
    choix.filter_index = 1;
    choix.default_extension = u".bmp";
    if (!m_hote.dossier_documents_propose())
        choix.folder = m_hote.dossier_documents();
    std::vector<CString> choisis;
    if (!ui_services().choose_file(choix, choisis) || choisis.empty())
        return;
    importe_fichier_image(choisis.front());
}

void CCompteurDoc::importe_fichier_image(const CString& chemin)
{
    m_hote.dossier_documents_propose() = true;
    importe_image(&chemin);
    m_hote.audit().ajoute_audit_trail(m_hote.reglages().m_nom_utilisateur,
                                      format_message(load_string(IDS_AUDIT_IMPORT_IMAGE), {chemin}));
}

void CCompteurDoc::refait_images_travail()
{
    m_image_resultat.reset();
    m_image_travail.reset();
    m_image_travail_b.reset();
    const CSimple_image_DIB* image = image_affichee();
    if (image->est_vide())
        return;
    m_image_travail = std::make_unique<CSimple_image_DIB>(image->largeur(), image->hauteur(), 24);
    m_image_travail_b = std::make_unique<CSimple_image_DIB>(image->largeur(), image->hauteur(), 24);
    m_image_resultat = std::make_unique<CSimple_image_DIB>(image->largeur(), image->hauteur(), 24);
    m_comptage.fixe_images(m_image_travail.get(), m_image_travail_b.get(), m_image_resultat.get(),
                           m_echantillon.m_champ_mm);
}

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

void CCompteurDoc::importe_image(const CString* chemin)
{
    const CSimple_image_DIB* affichee = image_affichee();
    const int largeur = affichee->largeur();
    const int taille = affichee->est_vide() ? 0 : affichee->taille_octets();

    if (chemin) {
        // Decoded aside: a file that cannot be read changes nothing.
        CSimple_image_DIB image;
        if (!image.importe_image(*chemin))
            return;
        m_images[0] = std::move(image);
        m_image_camera = false;
        m_diametre_mesure.reset();
        m_image_brute.reset();
        m_echantillon.m_champ_mm = largeur_mm_image(m_images[0].largeur());
        m_images[1] = CSimple_image_DIB();
        const Cparametre* parametre = parametre_courant();
        if (parametre && parametre->m_milieu == MILIEU_BAIRD_PARKER) {
            CSimple_image_DIB seconde;
            const CString chemin_b = chemin_image_b(*chemin);
            std::error_code erreur;
            if (std::filesystem::exists(to_fs_path(chemin_b), erreur) && seconde.importe_image(chemin_b) &&
                seconde.largeur() == m_images[0].largeur())
                m_images[1] = std::move(seconde);
        }
    } else {
        // Back to the camera: the null camera of this configuration has no
        // frame, so the pictures stay and nothing more is done.
        if (m_image_camera)
            return;
        m_image_camera = true;
    }

    const CSimple_image_DIB* nouvelle = image_affichee();
    if ((nouvelle->est_vide() ? 0 : nouvelle->taille_octets()) != taille)
        refait_images_travail();
    set_preview(false);
    prepare_numero_suivant();
    if (nouvelle->largeur() != largeur)
        sur_changement_taille_image(largeur, false);
    if (chemin && compte_si_editeur_ouvert && compte_si_editeur_ouvert())
        return;
    UpdateAllViews(nullptr, HINT_COMPTEUR_IMAGE);
}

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
    if (profil->document()) {
        profil->premier_plan();
        return;
    }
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

void CCompteurDoc::place_zone_comptage(int largeur_reference, bool redimensionne, bool centre)
{
    const Cparametre* parametre = parametre_courant();
    const CSimple_image_DIB* image = image_affichee();
    if (!parametre || image->est_vide())
        return;
    Zone_memorisee memoire{roi_centre_x, roi_centre_y, roi_taille_x, roi_taille_y};
    ::place_zone_comptage(m_mire, memoire, *parametre, {image->hauteur(), m_echantillon.m_champ_mm},
                          largeur_reference, redimensionne, centre);
    roi_centre_x = memoire.centre_x;
    roi_centre_y = memoire.centre_y;
    roi_taille_x = memoire.taille_x;
    roi_taille_y = memoire.taille_y;
}

void CCompteurDoc::determine_mire_auto()
{
    const Cparametre* parametre = parametre_courant();
    if (!parametre || !m_image_travail)
        return;
    const int a = m_image_travail->largeur();
    const double s = m_echantillon.m_champ_mm;
    if (!(s > 0) || a <= 0)
        return;
    const CParametres_comptage reglage = parametres_comptage(m_echantillon.m_parametre);
    m_comptage.fixe_parametres(&reglage, static_cast<int>(m_diametre_mesure.value_or(0)));
    m_comptage.fixe_images(m_image_travail.get(), m_image_travail_b.get(), m_image_resultat.get(),
                           m_echantillon.m_champ_mm);
    const int type = parametre->m_type_ensemencement;
    const bool k40 = instrument().k40;
    const double mesure = m_diametre_mesure.value_or(0);
    int centre[2] = {0, 0};
    switch (type) {
    case ENSEMENCEMENT_SPIRALE:
    case ENSEMENCEMENT_MANUEL: {
        int rayon = 0;
        unsigned interieur = 0;
        if (k40) {
            // The instrument frames the dish: a centred guess, whose centre
            // the fit keeps (the live detection's centre is the camera's).
            centre[0] = centre[1] = a / 2;
            rayon = static_cast<int>(a * mesure / s * 0.5 + 0.5);
        }
        m_comptage.detecte_bords(centre, rayon, interieur);
        m_mire.m_centre = CPoint{centre[0], centre[1]};
        if (type == ENSEMENCEMENT_MANUEL)
            m_mire.m_rayon = static_cast<int>(interieur);
        if (k40)
            m_diametre_mesure = rayon * s * 2 / a;
        break;
    }
    case ENSEMENCEMENT_PETRIFILM:
    case ENSEMENCEMENT_COMPACT_DRY:
    case ENSEMENCEMENT_MEMBRANES:
    case ENSEMENCEMENT_SUPPORT_53: {
        double diametre = 0;
        const bool cherche = !k40 || (type == ENSEMENCEMENT_MEMBRANES && mesure > 80);
        if (!cherche) {
            centre[0] = centre[1] = a / 2;
            diametre = type == ENSEMENCEMENT_PETRIFILM     ? 50.9
                       : type == ENSEMENCEMENT_COMPACT_DRY ? 52.6
                       : type == ENSEMENCEMENT_MEMBRANES   ? 46.9
                                                           : 53.9;
        } else if (!m_comptage.detecte_support(centre, diametre)) {
            return;
        }
        m_mire.m_centre = CPoint{centre[0], centre[1]};
        m_mire.m_rayon = static_cast<int>(a * diametre / s * 0.5 + 0.5);
        break;
    }
    case ENSEMENCEMENT_SANITA_KUN: {
        double cote = 0;
        if (!m_comptage.detecte_support(centre, cote))
            return;
        const int e = static_cast<int>(a * cote / s + a * 3.9 / 100 + 0.5) / 2;
        const int cx = std::clamp(centre[0], e, std::max(e, a - e - 1));
        const int cy = std::clamp(centre[1], e, std::max(e, a - e - 1));
        m_mire.m_rectangle = CRect(cx - e, cy - e, cx + e, cy + e);
        break;
    }
    default: break;
    }
}

void CCompteurDoc::set_preview(bool apercu)
{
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
        m_mire.m_drapeau = !m_hote.calcul_mire_automatique() ||
                           (spirale && m_hote.reglages().m_modele != u"K40");
    }
    UpdateAllViews(nullptr, HINT_COMPTEUR_IMAGE);
}

void CCompteurDoc::annule_zoom()
{
    if (m_apercu) {
        set_preview(false);
        const Cparametre* parametre = parametre_courant();
        // No instrument link in this configuration: the user puts the white
        // background back by hand.
        if (parametre && parametre->m_milieu == MILIEU_BAIRD_PARKER)
            message_box(IDS_REMETTRE_FOND_BLANC, MB_OK | MB_ICONEXCLAMATION);
        prepare_numero_suivant();
    }
    if (m_diametre_mesure) {
        m_diametre_mesure.reset();
        m_mire.m_drapeau = !m_hote.calcul_mire_automatique();
        UpdateAllViews(nullptr, HINT_COMPTEUR_IMAGE);
    }
}

void CCompteurDoc::copie_image_echantillon(const CString& extension)
{
    const CString& dossier = m_hote.reglages().m_chemin_image_Compteur;
    if (dossier.IsEmpty() || !m_image_travail)
        return;
    const Copies_image copies = noms_copies_image(dossier, m_echantillon.m_numero, extension);
    if (copies.format == 0)
        return;
    m_image_travail->enregistre_image(copies.a, copies.format);
    if (m_echantillon.m_parametre.m_milieu == MILIEU_BAIRD_PARKER && m_image_travail_b)
        m_image_travail_b->enregistre_image(copies.b, copies.format);
}

void CCompteurDoc::copie_image_travail(CSimple_image_DIB& destination)
{
    // Without a camera there is no chromatic correction to make.
    copie_pixels(*image_affichee(), destination);
}

bool CCompteurDoc::prepare_image_b(CSimple_image_DIB& destination)
{
    if (!m_image_camera) {
        copie_pixels(m_images[1].est_vide() ? m_images[0] : m_images[1], destination);
        return true;
    }
    // The live branch needs the camera and the instrument link.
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
    if (!m_apercu)
        copie_pixels(*affichee, *m_image_travail);
    ContexteExport contexte;
    contexte.audit = &m_hote.audit();
    contexte.utilisateur = m_hote.reglages().m_nom_utilisateur;
    contexte.dossier_documents = m_hote.dossier_documents();
    contexte.premier_dialogue_fait = m_hote.dossier_documents_propose();
    m_image_travail->exporte_image(contexte);
    m_hote.dossier_documents_propose() = contexte.premier_dialogue_fait;
}

float CCompteurDoc::determine_ratio_image(bool direct) const
{
    const Cparametre* parametre = parametre_courant();
    return parametre ? ::determine_ratio_image(*parametre, instrument(), direct) : 1.0f;
}

bool CCompteurDoc::actualise_echelle_image()
{
    if (m_image_camera)
        return !image_affichee()->est_vide();
    m_echantillon.m_champ_mm =
        static_cast<float>(m_hote.reglages().m_echelle_image / static_cast<double>(determine_ratio_image(false)));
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
