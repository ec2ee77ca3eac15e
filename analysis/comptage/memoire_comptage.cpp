#include "analysis/comptage/memoire_comptage.h"

#include "analysis/aplanissement/aplanissement_fond.h"
#include "analysis/codes/codes_analyse.h"
#include "analysis/comptage/comptage_colonies.h"
#include "analysis/detecteur/detecteur_colonies.h"

#include <algorithm>

#ifdef _OPENMP
#include <omp.h>
#endif

namespace {

// Per pixel of a detector's picture: the sums of its three planes (4 bytes),
// two score maps and two size maps; the squares' and the mask's integrals
// come beside them (octets_carres, octets_masque).
constexpr std::size_t octets_detecteur = 3 * sizeof(somme_plan) + 2 * sizeof(score_carte) + 2 * sizeof(taille_fenetre);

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
    // Held through the whole count: the dish mask, the heights (kept from
    // count to count), the smoothed picture where it is read.
    std::size_t octets = n * (1 + sizeof(int));
    if (image_lissee_lue(parametres.m_milieu, parametres.m_type_ensemencement, hauteur))
        octets += 3 * n;
    // Made by the segmentation, at the count's end: the labels and the
    // result picture.
    const std::size_t fin = n * (sizeof(int) + 3);
    const CSchema_detecteurs s = schema_detecteurs(parametres.m_milieu, hauteur);
    if (s.nombre > 0) {
        const std::size_t carres = 3 * octets_carres(largeur, hauteur);
        std::size_t detecteur =
            n * (octets_detecteur + 1) + carres + octets_masque(largeur, hauteur);  // and the detection's mask
        if (s.nombre == 2 && hauteur >= 768) {
            // The half picture and its dish and detection masks (its
            // detection is made in the whole picture's detector).
            const std::size_t demi = static_cast<std::size_t>(largeur / 2) * static_cast<std::size_t>(hauteur / 2);
            detecteur += demi * (3 + 1 + 1);
        }
        // The squares' integral images go before the labels and the result
        // picture come, except on the medium whose halo search makes them
        // again from the second picture, and so does the score map of the
        // polarity the count does not detect: the peak is the larger stage.
        const std::size_t liberes = (parametres.m_milieu == MILIEU_BAIRD_PARKER ? 0 : carres) +
                                    (carte_liberee(parametres) ? n * sizeof(score_carte) : 0);
        octets += std::max(detecteur, detecteur - liberes + fin);
    } else {
        octets += fin;
    }
    if (s.nombre == 0 || fond_aplani(parametres.m_type_ensemencement)) {
        // The flattened picture, and the flattening's square transform: the
        // picture and its background as floats, three complex spectra.
        const auto N = static_cast<std::size_t>(std::max(taille_transformee(std::max(largeur, hauteur)), 1));
        octets += 3 * n + N * N * (3 * sizeof(float) * 2 + 3 * 2 * sizeof(double));
    }
    return octets;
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
                         octets_de(m_masque_detection_demi) + octets_de(m_analyse.m_etiquettes) +
                         octets_de(m_analyse.m_relief);
    if (m_detecteur != nullptr)
        octets += m_detecteur->octets();
    const CTampons_aplanissement& a = *m_tampons_aplanissement;
    return octets + octets_de(a.image) + octets_de(a.fond) + a.fourier.octets();
}
