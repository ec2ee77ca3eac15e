// Paper-disc search: curvature-guided circle votes for pairs of radii, the
// strongest separated peaks confirmed by the ring contrast, the best radius.

#include <cmath>
#include <vector>

#include "analysis/antibio/algo_antibio.h"
#include "analysis/antibio/recherche_disques.h"
#include "platform/core/trace.h"
#include "analysis/matrice/courbure.h"
#include "platform/core/numeric.h"

void algo_antibio::rayon_courbure(const std::int16_t* gx, const std::int16_t* gy, double* k) const
{
    const int W = largeur();
    const int H = hauteur();
    std::fill(k, k + static_cast<std::size_t>(W) * H, 0.0);
    const int mx = std::max(W / 14, 1), my = std::max(H / 14, 1);
    for (int y = my; y < H - my; ++y)
        for (int x = mx; x < W - mx; ++x) {
            const std::ptrdiff_t p = static_cast<std::ptrdiff_t>(y) * W + x;
            k[p] = rayon_courbure_local(gx + p, gy + p, W);
        }
}

void algo_antibio::accumule_hough_courbure(int r1, int r2, const std::int16_t* gx, const std::int16_t* gy,
                                           const double* k, int limite, bool sans_limite, double* resultat) const
{
    const int W = largeur();
    const int H = hauteur();
    const std::size_t taille = static_cast<std::size_t>(W) * H;
    std::vector<std::vector<entree_cercle>> tables(static_cast<std::size_t>(r2 - r1 + 1));
    for (int r = r1; r <= r2; ++r)
        table_cercle(r, tables[r - r1]);

    // One accumulator: the voting runs on the calling thread.
    std::vector<double> accumulateur(taille, 0.0);
    for (int y = r2; y < H - r2; ++y)
        for (int x = r2; x < W - r2; ++x) {
            if (!vote_permis(x, y, W, H, limite, sans_limite))
                continue;
            const std::ptrdiff_t p = static_cast<std::ptrdiff_t>(y) * W + x;
            const double ix = gx[p];
            const double iy = gy[p];
            const double module = std::sqrt(ix * ix + iy * iy);
            if (module == 0)
                continue;
            double a = std::atan2(iy, ix);
            if (a <= 0)
                a += deux_pi_f;
            if (k[p] > 0) {
                a += pi_f;
                if (a > deux_pi_f)
                    a -= deux_pi_f;
            }
            for (const std::vector<entree_cercle>& table : tables)
                parcourt_fenetre(static_cast<int>(table.size()), a, pi_sur_6_f, [&](int j) {
                    accumulateur[p + table[j].decalage] += std::fabs(ix * table[j].ux + iy * table[j].uy) / module;
                });
        }

    std::fill(resultat, resultat + taille, 0.0);
    const double diviseur = to_int_trunc((r1 + r2) / 1.5) * deux_pi_f;
    for (int y = r2; y < H - r2; ++y)
        for (int x = r2; x < W - r2; ++x) {
            const std::ptrdiff_t p = static_cast<std::ptrdiff_t>(y) * W + x;
            resultat[p] = accumulateur[p] / diviseur;
        }
}

namespace {

// Peaks of the vote array for radius r (and r + 1), confirmed by the ring contrast.
void pics_accumulateur(const algo_antibio& image, const double* votes, const CSimple_image_DIB& module, int r,
                       candidat_disque* emplacements, int n, long long D2)
{
    const int W = image.largeur();
    const int H = image.hauteur();
    for (int x = W / 15; x < W - W / 15; ++x)
        for (int y = H / 15; y < H - H / 15; ++y) {
            const double s = votes[static_cast<std::ptrdiff_t>(y) * W + x];
            if (!(s > 0.5))
                continue;
            if (!(image.moyenne_locale_matrice(votes, x, y) < 0.7 * s))
                continue;
            double contraste = contraste_bord_disque(module, r, x, y, 1);
            for (const auto& [rr, sens] : {std::pair{r, 0}, std::pair{r + 1, 1}, std::pair{r + 1, 0}}) {
                const double c = contraste_bord_disque(module, rr, x, y, sens);
                if (c > contraste || std::isnan(contraste))
                    contraste = c;
            }
            if (!(contraste > 0.25))
                continue;
            insere_disque(emplacements, n, {s, x, y}, D2);
        }
}

} // namespace

int algo_antibio::hough_accumulateur(int rmin, int rmax, CDisque_antibiotique* disques, int& rayon,
                                     const CSimple_image_DIB& module, int n, int P, float S,
                                     const std::int16_t* gx, const std::int16_t* gy) const
{
    const std::int64_t debut = compteur_performance();
    rayon = 0;
    if (rmax < rmin)
        return 0;
    const int W = largeur();
    const int H = hauteur();
    const std::size_t taille = static_cast<std::size_t>(W) * H;
    std::vector<double> courbure(taille);
    rayon_courbure(gx, gy, courbure.data());
    const int limite = limite_centre(H, P, S);
    const bool sans_limite = plaque_carree(P);
    const long long D2 = separation_disques(H, n);

    std::vector<double> votes(taille);
    std::vector<candidat_disque> emplacements(static_cast<std::size_t>(n));
    choix_rayon choix;
    int trouves = 0;
    for (int r = rmin; r <= rmax; r += 2) {
        accumule_hough_courbure(r, r + 1, gx, gy, courbure.data(), limite, sans_limite, votes.data());
        std::fill(emplacements.begin(), emplacements.end(), candidat_disque{});
        pics_accumulateur(*this, votes.data(), module, r, emplacements.data(), n, D2);
        int compte = 0;
        double score = 0;
        bilan_emplacements(emplacements.data(), n, compte, score);
        if (choix.propose(compte, score)) {
            copie_emplacements(emplacements.data(), n, disques);
            rayon = r;
            trouves = compte;
        }
    }
    trace_duree(u"accumulateur", debut);
    return trouves;
}
