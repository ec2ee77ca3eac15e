// Square culture supports on a reduced plate picture: the square whose
// colour stands out most from the whole picture, over a range of sides, or
// from a wide band around it, for one side.

#include "analysis/detecteur/detecteur_colonies.h"
#include "analysis/detecteur/detecteur_noyau.h"
#include "analysis/detecteur/detecteur_outils.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace detecteur;

namespace {

// Whole-picture sum, sum of squares and spread of each plane (red, green,
// blue): the last entries of the integral images.
struct Totaux {
    double somme[3] = {};
    double sigma[3] = {};
};

// The best window so far: a higher score wins, an equal one the earlier pixel.
struct Meilleur {
    double score = 0.0;
    int indice = 0;
    void garde(double s, int i)
    {
        if (s > score || (s == score && s > 0.0 && i < indice)) {
            score = s;
            indice = i;
        }
    }
};

}  // namespace

CPoint CDetecteur_colonies::cherche_carre(int cote_min, int cote_max) const
{
    const int W = m_largeur, H = m_hauteur;
    const double N = double(W) * H;
    const somme_plan* sommes[3] = {m_somme_rouge.data(), m_somme_vert.data(), m_somme_bleu.data()};
    const VueCarres carres[3] = {m_carres_rouge.vue(), m_carres_vert.vue(), m_carres_bleu.vue()};
    const std::size_t dernier = std::size_t(W) * H - 1;
    Totaux tot;
    for (int p = 0; p < nb_plans; ++p) {
        tot.somme[p] = double(sommes[p][dernier]);
        const double q = double(carres[p][dernier]);
        tot.sigma[p] = std::sqrt((q - tot.somme[p] * tot.somme[p] / N) / (N - 4));
    }

    const int premier = impair_superieur(to_int_trunc(0.935 * cote_min));
    const int fin = impair_superieur(to_int_trunc(0.935 * cote_max));
    double meilleur = 0.0;
    int indice_meilleur = 0;
    // Rows are shared among threads; each keeps its best window, the earliest
    // pixel on equal scores, so that the merge picks what one thread going
    // through the rows in order would.
    std::vector<Meilleur> par_thread(static_cast<std::size_t>(nombre_threads()));
    for (int c = premier; c <= fin; c += 2) {
        const double c2 = double(c) * c;
        if (c2 >= N)
            break;
        const double poids = std::sqrt(N - c2) * c / N;
        const int marge = 1 + to_int_trunc(facteur_disque * c) / 2;
        std::fill(par_thread.begin(), par_thread.end(), Meilleur{});
#pragma omp parallel for schedule(dynamic, 4) if ((long long)W * H >= pixels_parallele_min)
        for (int y = marge; y < H - marge; ++y) {
            Meilleur& m = par_thread[static_cast<std::size_t>(numero_thread())];
            for (int x = marge; x < W - marge; ++x) {
                const int i = y * W + x;
                Statistique st;
                st.n_in = c2;
                st.n_ring = N - c2;
                for (int p = 0; p < nb_plans; ++p) {
                    const double s = somme_boite(sommes[p], i, c, c);
                    st.s_in[p] = s;
                    st.s_out[p] = tot.somme[p];
                    st.sigma[p] = tot.sigma[p];
                    st.t[p] = tot.sigma[p] <= 1 ? 0.0 : (s / c2 - (tot.somme[p] - s) / (N - c2)) * poids / tot.sigma[p];
                }
                st.score = std::sqrt((st.t[0] * st.t[0] + st.t[1] * st.t[1] + st.t[2] * st.t[2]) / 3);
                // A square that stands out is judged again on its inscribed disc.
                if (st.score > 0.4)
                    corrige_disque(i, c, st);
                m.garde(st.score, i);
            }
        }
        Meilleur taille;
        for (const Meilleur& m : par_thread)
            taille.garde(m.score, m.indice);
        if (taille.score > meilleur) {
            meilleur = taille.score;
            indice_meilleur = taille.indice;
        }
    }
    return {indice_meilleur % W, indice_meilleur / W};
}

CPoint CDetecteur_colonies::cherche_carre_bande(int cote) const
{
    const int W = m_largeur, H = m_hauteur;
    const int b = impair_superieur(cote);
    const int h = cote / 2 + 1;
    // The band: most of the picture's width, centred on the square's column
    // and a little below it.
    const int largeur_bande = 90 * W / 100;
    const int hauteur_bande = to_int_trunc(79.5 * W / 100);
    const int decalage = to_int_trunc(2.75 * W / 100);
    const somme_plan* sommes[3] = {m_somme_rouge.data(), m_somme_vert.data(), m_somme_bleu.data()};
    const VueCarres carres[3] = {m_carres_rouge.vue(), m_carres_vert.vue(), m_carres_bleu.vue()};
    const double b2 = double(b) * b;

    double meilleur = 0.0;
    int indice_meilleur = 0;
    for (int y = h; y < H - h; ++y) {
        for (int x = h; x < W - h; ++x) {
            const int i = y * W + x;
            const int i_bande = (y + decalage) * W + x;
            double t[3] = {};
            for (int p = 0; p < nb_plans; ++p) {
                double aire_carre = 0, aire_bande = 0;
                const double s = somme_rectangle(sommes[p], i, b, b, aire_carre);
                const double r = somme_rectangle(sommes[p], i_bande, largeur_bande, hauteur_bande, aire_bande);
                const double rq = somme_rectangle(carres[p], i_bande, largeur_bande, hauteur_bande, aire_bande);
                const double n_bande = std::trunc(aire_bande);
                const double n_anneau = n_bande - b2;
                if (n_anneau <= 0 || n_bande <= 4)
                    continue;
                const double poids = std::sqrt(n_anneau) * b / n_bande;
                const double sigma = std::sqrt((rq - r * r / n_bande) / (n_bande - 4));
                t[p] = sigma <= 1 ? 0.0 : (s / b2 - (r - s) / n_anneau) * poids / sigma;
            }
            const double score = std::sqrt((t[0] * t[0] + t[1] * t[1] + t[2] * t[2]) / 3);
            if (score > meilleur) {
                meilleur = score;
                indice_meilleur = i;
            }
        }
    }
    return {indice_meilleur % W, indice_meilleur / W};
}
