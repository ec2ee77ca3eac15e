// The count's segmentation: the colonies of m_analyse from the seed detector or
// from a colour-distance threshold, by growth medium.

#include "analysis/comptage/comptage_colonies.h"

#include "analysis/comptage/masques.h"
#include "analysis/detecteur/detecteur_colonies.h"
#include "analysis/image/simple_image_dib.h"
#include "platform/core/large_buffer.h"

#include <stdexcept>

namespace {

// Elongated-zone filter mode of a plate: 2 spiral, 1 even plating on a dish
// wider than 70 mm, 0 otherwise.
int mode_filtre_plaque(const CParametres_comptage& p)
{
    if (p.m_type_ensemencement == ENSEMENCEMENT_SPIRALE)
        return 2;
    if (p.m_type_ensemencement == ENSEMENCEMENT_MANUEL && p.m_diametre_boite > 70.0f)
        return 1;
    return 0;
}

}  // namespace

void CComptage_colonies::segmente_detecteur(const CSimple_image_DIB& image)
{
    const int W = m_largeur, H = m_hauteur;
    if (m_detecteur == nullptr || m_detecteur->m_largeur != W || m_detecteur->m_hauteur != H)
        throw std::logic_error("segmente_detecteur: the detector was not built for this picture");
    CReglages_detection r;
    if (!reglages_detection(m_parametre.m_milieu, m_parametre.m_type_ensemencement, r))
        throw std::logic_error("segmente_detecteur: growth medium without a detector");
    // The colour-weighted segmentation reads the smoothed picture; the other
    // reads no pixel.
    if (r.ponderee && m_image_lissee == nullptr)
        throw std::logic_error("segmente_detecteur: the smoothed picture was not built for this picture");
    const BYTE* pixels = r.ponderee ? m_image_lissee->pixels() : image.pixels();
    // A count that reuses its preparation finds the squares released by the
    // last one, and only them.
    if (!m_detecteur->carres_presents())
        m_detecteur->calcule_integrales(true);

    LargeVector<BYTE>& masque = m_masque_detection;
    const CContour_comptage& mire = *m_mire;
    const bool reprise = m_detection_gardee.taille != 0;
    if (reprise) {
        if (m_detection_gardee.taille != static_cast<std::size_t>(W) * H)
            throw std::logic_error("segmente_detecteur: the kept detection is not of this picture");
    } else {
        const bool trainee = m_parametre.m_type_ensemencement != ENSEMENCEMENT_SPIRALE;
        const auto dans_mire = [&mire](int x, int y) { return mire.contient(x, y); };
        // Past the detection only bright maps are read (the segmentation's
        // zone filter, the bubble test). Where nothing changes the detection
        // later (not the halo search, nor the colour-weighted segmentation),
        // it stands for dark maps kept alone: a count that reuses this
        // preparation would detect just that again. They go once the seeds
        // are read, before the mask takes its storage.
        const bool cartes_finies = m_detecteur->polarite_gardee() == 1 &&
                                   m_parametre.m_milieu != MILIEU_BAIRD_PARKER && !r.ponderee;
        if (cartes_finies) {
            m_detecteur->detecte_puis_libere(masque, r.polarite, r.sensibilite, r.validation, trainee, dans_mire);
        } else {
            // The engine's mask, cleared: a count of the same size touches no
            // fresh page.
            masque.assign(static_cast<std::size_t>(W) * H, 0);
            m_detecteur->detecte_colonies(masque.data(), r.polarite, r.sensibilite, r.validation, trainee,
                                          dans_mire);
        }
        if (m_deux_detecteurs && H >= 768) {
            if (m_masque_detection_demi.size() != static_cast<std::size_t>(W / 2) * (H / 2))
                throw std::logic_error("segmente_detecteur: the half picture was not detected");
            ajoute_masque_double(m_masque_detection_demi.data(), masque.data(), W, H);
        }
        // Kept as bits, the detection leaves its bytes before the heights
        // meet the squares' integral images, the count's peak.
        if (cartes_finies) {
            m_detection_gardee.compacte(masque.data(), masque.size());
            LargeVector<BYTE>().swap(masque);
            LargeVector<BYTE>().swap(m_masque_detection_demi);
        }
    }
    const bool gardee = m_detection_gardee.taille != 0;

    const int mode = r.polarite == 0 ? mode_filtre_plaque(m_parametre) : 0;
    if (r.ponderee) {
        couleur_fond(*m_image_lissee, mire, m_couleur_fond, masque.data());
        applique_mire(masque.data(), masque.data(), W, H, mire);
    } else {
        m_analyse.m_largeur = W;
        m_analyse.m_hauteur = H;
        if (gardee)
            m_analyse.transformee_distance(m_detection_gardee);
        else
            m_analyse.transformee_distance(masque.data());
        // Past the height map only the halo search reads the mask: elsewhere
        // its storage goes before the heights' contrasts, which meet the
        // squares' integral images at the count's peak.
        if (m_parametre.m_milieu == MILIEU_BAIRD_PARKER)
            applique_mire(masque.data(), masque.data(), W, H, mire);
        else
            LargeVector<BYTE>().swap(masque);
        m_detecteur->note_distances(m_analyse.m_relief.data());
        applique_mire_etiquettes(m_analyse.m_relief.data(), m_analyse.m_relief.data(), W, H, mire);
    }
    // Nothing from here to the end of the count reads the squares' integral
    // images (the halo search makes them again with the second picture's
    // planes): their storage goes before the segmentation's own buffers
    // come, which lowers the count's peak by a third of the detector.
    m_detecteur->libere_carres();
    m_analyse.segmente(pixels, m_couleur_fond, masque.data(), W, H, false, mode, r.ponderee, r.ponderee,
                       m_detecteur->m_carte_claire.data(), m_detecteur->m_taille_claire.data());

    if (m_parametre.m_milieu == MILIEU_BAIRD_PARKER) {
        // The halo search measures the plate around the colonies, not the
        // colonies themselves.
        dilate_masque(masque.data(), W, H);
        BYTE* dish = m_detecteur->m_masque;
        if (dish != nullptr)
            for (std::size_t i = 0; i < masque.size(); ++i)
                if (masque[i] == 1)
                    dish[i] = 0;
        m_detecteur->prepare_plans(*m_image_seconde, dish);
    }
}

void CComptage_colonies::detecte_demi(CDetecteur_colonies& detecteur)
{
    CReglages_detection r;
    if (!reglages_detection(m_parametre.m_milieu, m_parametre.m_type_ensemencement, r))
        throw std::logic_error("detecte_demi: growth medium without a detector");
    const CContour_comptage demi = m_mire->echelle(0.5f);
    const bool trainee = m_parametre.m_type_ensemencement != ENSEMENCEMENT_SPIRALE;
    // The detection writes the mask whole.
    m_masque_detection_demi.resize(static_cast<std::size_t>(detecteur.m_largeur) * detecteur.m_hauteur);
    detecteur.detecte_colonies(m_masque_detection_demi.data(), r.polarite, r.sensibilite, r.validation, trainee,
                               [&demi](int x, int y) { return demi.contient(x, y); });
}

void CComptage_colonies::segmente_seuil(const CSimple_image_DIB& image)
{
    (void)image;
    const int W = m_largeur, H = m_hauteur;
    if (m_image_aplanie == nullptr || m_image_aplanie->largeur() != W || m_image_aplanie->hauteur() != H)
        throw std::logic_error("segmente_seuil: the flattened picture was not built for this picture");
    std::vector<BYTE> masque(static_cast<std::size_t>(W) * H, 0);
    seuille_couleur(m_image_aplanie->pixels(), masque.data(), m_parametre.m_type_colonies, m_couleur_fond,
                    m_sensibilite, W, H);
    ferme_masque(masque.data(), W, H);
    const int mode = m_parametre.m_type_colonies == 0 ? mode_filtre_plaque(m_parametre) : 0;
    applique_mire(masque.data(), masque.data(), W, H, *m_mire);
    m_analyse.segmente(m_image_aplanie->pixels(), m_couleur_fond, masque.data(), W, H, false, mode, true, true,
                       nullptr, nullptr);
}

void CComptage_colonies::segmente_multiresolution(const CSimple_image_DIB& image)
{
    const int W = m_largeur, H = m_hauteur;
    if (m_image_aplanie == nullptr || m_image_aplanie->largeur() != W || m_image_aplanie->hauteur() != H)
        throw std::logic_error("segmente_multiresolution: the flattened picture was not built for this picture");
    const int type = m_parametre.m_type_colonies;

    // One resolution: threshold, closing, clipping and segmentation of the
    // flattened picture p, measured on the counted picture c.
    auto segmente_niveau = [&](const CSimple_image_DIB& p, const CSimple_image_DIB& c, const CContour_comptage& mire,
                               int mode, CAnalyse_colonies& a) {
        const int w = p.largeur(), h = p.hauteur();
        std::vector<BYTE> masque(static_cast<std::size_t>(w) * h, 0);
        seuille_couleur(p.pixels(), masque.data(), type, m_couleur_fond, m_sensibilite, w, h);
        ferme_masque(masque.data(), w, h);
        applique_mire(masque.data(), masque.data(), w, h, mire);
        a.segmente(p.pixels(), m_couleur_fond, masque.data(), w, h, false, mode, true, true, nullptr, nullptr);
        a.mesure(c.pixels(), true);
    };

    CSimple_image_DIB p2(W / 2, H / 2, 24), p4(W / 4, H / 4, 24), c2(W / 2, H / 2, 24), c4(W / 4, H / 4, 24);
    m_image_aplanie->reduit_moitie(p2);
    p2.reduit_moitie(p4);
    image.reduit_moitie(c2);
    c2.reduit_moitie(c4);

    CAnalyse_colonies q4, q2, a, b;
    segmente_niveau(p4, c4, m_mire->echelle(0.25f), 1, q4);
    q4.garde_rayon(12);
    q4.double_resolution(a);

    segmente_niveau(p2, c2, m_mire->echelle(0.5f), 1, q2);
    q2.garde_rayon(12);
    a.fusionne_resolutions(q2);

    segmente_niveau(*m_image_aplanie, image, *m_mire, mode_filtre_plaque(m_parametre), m_analyse);
    m_analyse.garde_rayon(4);

    q2.double_resolution(b);
    b.fusionne_resolutions(m_analyse);
    m_analyse.marque_contours();
}
