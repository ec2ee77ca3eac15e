// Multi-scale sweep: the bright and dark score maps with their window sides.

#include "analysis/detecteur/detecteur_colonies.h"
#include "analysis/detecteur/detecteur_noyau.h"
#include "analysis/detecteur/detecteur_outils.h"

#include <algorithm>

using namespace detecteur;

namespace {

struct Cartes {
    double* claire;
    double* sombre;
    std::int32_t* taille_claire;
    std::int32_t* taille_sombre;
};

} // namespace

void CDetecteur_colonies::calcule_cartes(int taille_min, int taille_max)
{
    m_taille_min = taille_min;
    m_taille_max = taille_max;
    const std::size_t n = nombre_pixels();
    m_carte_claire.assign(n, 0.0);
    m_carte_sombre.assign(n, 0.0);
    m_taille_claire.assign(n, 0);
    m_taille_sombre.assign(n, 0);
    const Cartes cartes{m_carte_claire.data(), m_carte_sombre.data(), m_taille_claire.data(),
                        m_taille_sombre.data()};
    const unsigned char* masque = m_masque;
    const int largeur = m_largeur, hauteur = m_hauteur;

    int c = taille_max % 2 == 0 ? taille_max - 1 : taille_max;
    for (int j = 0; c >= taille_min && c >= 1; ++j) {
        const int b = cote_exterieur(c);
        // Every fifth scale (every tenth from side 50 up), counting from the
        // largest, visits every pixel; the others refine the pixels that
        // already responded.
        const bool complet = c >= 50 ? j % 10 == 0 : j % 5 == 0;
        const double seuil = masque != nullptr && c <= 13 ? 38.4 : 51.2;
        const Noyau noyau = noyau_carre(c, b);
        const int h = (b - 1) / 2;
        const long long visites = (long long)std::max(0, hauteur - b - 1) * std::max(0, largeur - b - 1);
        // Rows are independent: each pixel reads and writes only its own
        // entries, so any number of threads gives the same maps.
#pragma omp parallel for schedule(dynamic, 8) if (visites >= pixels_parallele_min)
        for (int y = h + 1; y < hauteur - h - 1; ++y) {
            Statistique st;
            const std::ptrdiff_t ligne = std::ptrdiff_t(y) * largeur;
            for (int x = h + 1; x < largeur - h - 1; ++x) {
                const std::ptrdiff_t i = ligne + x;
                if (masque != nullptr && masque[i] == 0)
                    continue;
                if (!complet && !(cartes.claire[i] > seuil || cartes.sombre[i] > seuil))
                    continue;
                calcule_statistique(noyau, i, st);
                const int positifs = (st.t[0] > 0) + (st.t[1] > 0) + (st.t[2] > 0);
                const double note = 256 * st.score;
                // A tie keeps the larger side, visited first. NaN never passes.
                if (positifs >= 2) {
                    if (note > cartes.claire[i]) {
                        cartes.claire[i] = note;
                        cartes.taille_claire[i] = c;
                    }
                } else if (note > cartes.sombre[i]) {
                    cartes.sombre[i] = note;
                    cartes.taille_sombre[i] = c;
                }
            }
        }
        c -= 2 + 2 * (c / 50);
    }
}
