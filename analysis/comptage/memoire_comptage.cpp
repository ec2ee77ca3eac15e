#include "analysis/comptage/memoire_comptage.h"

#include "analysis/aplanissement/aplanissement_fond.h"
#include "analysis/codes/codes_analyse.h"
#include "analysis/comptage/comptage_colonies.h"
#include "analysis/detecteur/detecteur_colonies.h"

#include <algorithm>
#include <cstdint>

#ifdef _OPENMP
#include <omp.h>
#endif

namespace {

// Per pixel of a detector's picture: the sums of its three planes; the
// squares' and the mask's integrals come beside them (octets_carres,
// octets_masque).
constexpr std::size_t octets_sommes = 3 * sizeof(somme_plan);
// Per pixel, the score and size maps of one polarity.
constexpr std::size_t octets_polarite = sizeof(score_carte) + sizeof(taille_fenetre);

template <typename T>
std::size_t octets_de(const T& v)
{
    return v.capacity() * sizeof(typename T::value_type);
}

std::size_t octets_image(const std::unique_ptr<CSimple_image_DIB>& image)
{
    return image != nullptr && !image->est_vide() ? static_cast<std::size_t>(image->taille_octets()) : 0;
}

}  // namespace

bool carte_liberee(const CParametres_comptage& parametres)
{
    CReglages_detection r;
    return reglages_detection(parametres.m_milieu, parametres.m_type_ensemencement, r) &&
           !teste_bulles_milieu(parametres.m_milieu);
}

std::size_t octets_comptage(int largeur, int hauteur, const CParametres_comptage& parametres)
{
    if (largeur <= 0 || hauteur <= 0)
        return 0;
    const std::size_t n = static_cast<std::size_t>(largeur) * static_cast<std::size_t>(hauteur);
    const std::size_t entiers = n * sizeof(int);
    const int milieu = parametres.m_milieu;
    const CSchema_detecteurs s = schema_detecteurs(milieu, hauteur);
    const bool aplani = s.nombre == 0 || fond_aplani(parametres.m_type_ensemencement);
    // Held through the whole count: the dish mask, the smoothed picture
    // where it is read, the flattened picture.
    std::size_t octets = n;
    if (image_lissee_lue(milieu, parametres.m_type_ensemencement, hauteur))
        octets += 3 * n;
    if (aplani)
        octets += 3 * n;
    // The flattening's one complex spectrum, of its square transform's side.
    const auto N = static_cast<std::size_t>(std::max(taille_transformee(std::max(largeur, hauteur)), 1));
    const std::size_t spectre = N * N * 2 * sizeof(double);
    // The largest stage, and what the last count's detector keeps through
    // the next flattening.
    std::size_t etape = 0, detecteur_garde = 0;
    CReglages_detection r;
    if (s.nombre > 0 && reglages_detection(milieu, parametres.m_type_ensemencement, r)) {
        const std::size_t carres = 3 * octets_carres(largeur, hauteur);
        std::size_t integrales = n * octets_sommes + carres + octets_masque(largeur, hauteur);
        const bool halos = milieu == MILIEU_BAIRD_PARKER;
        // The sweep keeps one polarity's maps where the count reads no
        // other, and no dark sides; dark maps kept alone go with the
        // detection where nothing changes it later, and it stands for them
        // from count to count.
        const bool une = carte_liberee(parametres);
        const std::size_t cartes = !une               ? 2 * n * octets_polarite
                                   : r.polarite == 1 ? n * sizeof(score_carte)
                                                     : n * octets_polarite;
        const bool detection_gardee = une && r.polarite == 1 && !halos && !r.ponderee;
        const std::size_t cartes_apres = detection_gardee ? 0 : cartes;
        // The detection's mask, kept from count to count where it is read
        // past the heights (the one kept for the maps goes when the next
        // preparation starts).
        const std::size_t masque = r.ponderee || halos ? n : 0;
        std::size_t demi = 0, etape_demi = 0;
        if (s.nombre == 2 && hauteur >= 768) {
            demi = static_cast<std::size_t>(largeur / 2) * static_cast<std::size_t>(hauteur / 2);
            // The half picture and its dish mask, while the detector takes
            // its whole storage.
            etape_demi = 4 * demi;
            // That storage keeps the high parts of the squares' and mask's
            // integrals as for blocks of 16 and 32 pixels, where that is more
            // than the whole picture's blocks need.
            const std::size_t haut_carres = (n >> 4) + 1, haut_masque = (n >> 5) + 1;
            integrales += 3 * (haut_carres - std::min(haut_carres, n >> pas_carres(largeur, hauteur))) +
                          2 * (haut_masque - std::min(haut_masque, n >> pas_masque(largeur, hauteur)));
        }
        // Past the detection: its mask where it is kept, and the half
        // picture's; or the detection kept as bits for the maps.
        const std::size_t bits = detection_gardee ? (n + 63) / 64 * sizeof(std::uint64_t) : 0;
        const std::size_t gardes = masque + demi;
        const std::size_t gardes_apres = detection_gardee ? bits : gardes;
        // The stages of a count, each beside what they keep:
        // the sweep, the detector whole;
        const std::size_t balayage = integrales + cartes + gardes + etape_demi;
        // the detection beside the maps it reads, unless they go first;
        const std::size_t detection = integrales + cartes_apres + n + demi;
        // the heights, made from the detection's mask (or in place from its
        // bits) beside the squares;
        const std::size_t hauteurs =
            r.ponderee ? 0 : integrales + cartes_apres + entiers + (detection_gardee ? bits : n + demi);
        // the segmentation once the squares are released: the heights, the
        // labels, the zones, and the colour-weighted distance's differences;
        const std::size_t segmentation = integrales - carres + cartes_apres + 3 * entiers +
                                         (r.ponderee ? 4 * sizeof(std::uint16_t) * n : 0) + gardes_apres;
        // the halo search, which makes the squares again from the second
        // picture beside the heights, the labels, and the zones or (once
        // they go) the result picture.
        const std::size_t recherche_halos =
            halos ? integrales + cartes_apres + 2 * entiers + std::max(entiers, 3 * n) + gardes_apres : 0;
        etape = std::max({balayage, detection, hauteurs, segmentation, recherche_halos});
        // The kept detection goes before the next flattening.
        detecteur_garde = integrales - carres + cartes_apres + (detection_gardee ? 0 : gardes);
    } else {
        // The colour-weighted segmentation of the flattened picture: its
        // mask, the heights, the labels, the zones and the neighbours'
        // differences (the result picture comes once the last two go); and
        // the flattening's spectrum, kept from count to count on this route.
        etape = n + 3 * entiers + 4 * sizeof(std::uint16_t) * n + (aplani ? spectre : 0);
    }
    if (aplani) {
        // The flattening's square transform (the picture as floats, the
        // texture search's three floats a frequency, one complex spectrum)
        // and its smaller buffers (up to two bytes a pixel), gone before the
        // next stage but for the spectrum where no detector follows.
        etape = std::max(etape, N * N * 2 * 3 * sizeof(float) + spectre + 2 * n + detecteur_garde);
    }
    return octets + etape;
}

int voies_possibles(int coeurs, std::size_t disponible, std::size_t par_voie)
{
    int voies = std::max(coeurs, 1);
    if (par_voie > 0)
        voies = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(voies), disponible / par_voie));
    return std::max(voies, 1);
}

int voies_lot(int coeurs, std::size_t disponible, std::size_t par_voie)
{
    return std::min(voies_possibles(coeurs, disponible, par_voie), k_voies_lot_max);
}

void definit_fils_voie(int fils)
{
#ifdef _OPENMP
    omp_set_num_threads(std::max(fils, 1));
#else
    (void)fils;
#endif
}

std::size_t CComptage_colonies::octets_tampons() const
{
    std::size_t octets = octets_image(m_image_lissee) + octets_image(m_image_aplanie) + 
                         octets_de(m_masque_mire) + octets_de(m_masque_detection) +
                         octets_de(m_masque_detection_demi) + octets_de(m_detection_gardee.mots) +
                         octets_de(m_analyse.m_etiquettes) +
                         octets_de(m_analyse.m_relief);
    if (m_detecteur != nullptr)
        octets += m_detecteur->octets();
    const CTampons_aplanissement& a = *m_tampons_aplanissement;
    return octets + octets_de(a.image) + octets_de(a.travail) + a.fourier.octets();
}
