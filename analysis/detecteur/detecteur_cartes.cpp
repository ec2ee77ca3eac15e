// Multi-scale sweep: the bright and dark score maps with their window sides.

#include "analysis/detecteur/detecteur_colonies.h"
#include "analysis/detecteur/detecteur_noyau.h"
#include "analysis/detecteur/detecteur_outils.h"

#include <algorithm>
#include <vector>

using namespace detecteur;

namespace {

// One window side of the sweep with everything its pixels need.
struct Echelle {
    Noyau noyau;
    int cote;
    int demi;      // half the outer side: the margin the windows need
    bool complet;  // visits every pixel, not only those that responded
    double seuil;  // response a pixel needs to be refined at a sparse side
};

} // namespace

void CDetecteur_colonies::calcule_cartes(int taille_min, int taille_max)
{
    m_taille_min = taille_min;
    m_taille_max = taille_max;
    const std::size_t n = nombre_pixels();
    // Sized once per picture size; each row is cleared by the thread that
    // sweeps it.
    m_carte_claire.resize(n);
    m_carte_sombre.resize(n);
    m_taille_claire.resize(n);
    m_taille_sombre.resize(n);
    double* const claire = m_carte_claire.data();
    double* const sombre = m_carte_sombre.data();
    std::int32_t* const taille_claire = m_taille_claire.data();
    std::int32_t* const taille_sombre = m_taille_sombre.data();
    const unsigned char* masque = m_masque;
    const int largeur = m_largeur, hauteur = m_hauteur;

    // The sides, largest first. Every fifth side (every tenth from side 50
    // up), counting from the largest, visits every pixel; the others refine
    // the pixels that already responded.
    std::vector<Echelle> echelles;
    int c = taille_max % 2 == 0 ? taille_max - 1 : taille_max;
    for (int j = 0; c >= taille_min && c >= 1; ++j) {
        const int b = cote_exterieur(c);
        const bool complet = c >= 50 ? j % 10 == 0 : j % 5 == 0;
        const double seuil = masque != nullptr && c <= 13 ? 38.4 : 51.2;
        echelles.push_back({noyau_carre(c, b), c, (b - 1) / 2, complet, seuil});
        c -= 2 + 2 * (c / 50);
    }

    // A pixel reads and writes only its own entries, and meets the sides in
    // the same order whichever thread sweeps its row: rows are independent
    // through the whole sweep, and any number of threads gives the same maps.
#pragma omp parallel for schedule(dynamic, 2) if ((long long)n >= pixels_parallele_min)
    for (int y = 0; y < hauteur; ++y) {
        const std::ptrdiff_t ligne = std::ptrdiff_t(y) * largeur;
        std::fill(claire + ligne, claire + ligne + largeur, 0.0);
        std::fill(sombre + ligne, sombre + ligne + largeur, 0.0);
        std::fill(taille_claire + ligne, taille_claire + ligne + largeur, 0);
        std::fill(taille_sombre + ligne, taille_sombre + ligne + largeur, 0);
        Statistique st;
        for (const Echelle& e : echelles) {
            const int h = e.demi;
            if (y < h + 1 || y >= hauteur - h - 1)
                continue;
            for (int x = h + 1; x < largeur - h - 1; ++x) {
                const std::ptrdiff_t i = ligne + x;
                if (masque != nullptr && masque[i] == 0)
                    continue;
                if (!e.complet && !(claire[i] > e.seuil || sombre[i] > e.seuil))
                    continue;
                calcule_statistique(e.noyau, i, st);
                const int positifs = (st.t[0] > 0) + (st.t[1] > 0) + (st.t[2] > 0);
                const double note = 256 * st.score;
                // A tie keeps the larger side, visited first. NaN never passes.
                if (positifs >= 2) {
                    if (note > claire[i]) {
                        claire[i] = note;
                        taille_claire[i] = e.cote;
                    }
                } else if (note > sombre[i]) {
                    sombre[i] = note;
                    taille_sombre[i] = e.cote;
                }
            }
        }
    }
}
