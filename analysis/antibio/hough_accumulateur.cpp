// Paper-disc search: curvature-guided circle votes for pairs of radii, the
// strongest separated peaks confirmed by the ring contrast, the best radius.

#include <algorithm>
#include <cmath>
#include <vector>

#ifdef _OPENMP
#include <omp.h>
#else
namespace {
int omp_get_num_threads() { return 1; }
int omp_get_thread_num() { return 0; }
}
#endif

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
#pragma omp parallel for schedule(static)
    for (int y = my; y < H - my; ++y)
        for (int x = mx; x < W - mx; ++x) {
            const std::ptrdiff_t p = static_cast<std::ptrdiff_t>(y) * W + x;
            k[p] = rayon_courbure_local(gx + p, gy + p, W);
        }
}

namespace {

// A pixel that votes: its place, gradient, gradient norm and the direction of
// its centre. These do not depend on the radius: worked out once for every
// radius pair.
struct pixel_votant {
    std::ptrdiff_t p; // y W + x
    std::int32_t x;
    std::int32_t y;
    std::int16_t ix;
    std::int16_t iy;
    double module;
    double a;
};

// Pixels of non-zero gradient allowed to vote, in raster order. Rows are
// shared among threads in contiguous blocks, joined in thread order.
std::vector<pixel_votant> pixels_votants(int W, int H, int marge, const std::int16_t* gx, const std::int16_t* gy,
                                         const double* k, int limite, bool sans_limite)
{
    std::vector<std::vector<pixel_votant>> blocs;
#pragma omp parallel
    {
#pragma omp single
        blocs.resize(static_cast<std::size_t>(omp_get_num_threads()));
        std::vector<pixel_votant>& votants = blocs[static_cast<std::size_t>(omp_get_thread_num())];
#pragma omp for schedule(static)
        for (int y = marge; y < H - marge; ++y)
            for (int x = marge; x < W - marge; ++x) {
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
                votants.push_back({p, x, y, gx[p], gy[p], module, a});
            }
    }
    std::size_t total = 0;
    for (const auto& b : blocs)
        total += b.size();
    std::vector<pixel_votant> votants;
    votants.reserve(total);
    for (const auto& b : blocs)
        votants.insert(votants.end(), b.begin(), b.end());
    return votants;
}

// Curvature-guided votes for the radii r1 .. r2 into resultat (W x H): the
// votes of the pixels at least r2 from the border, in raster order, then the
// inside divided by the normalising constant and the border cleared.
void accumule_hough_courbure(int W, int H, int r1, int r2, const std::vector<pixel_votant>& votants,
                             double* resultat)
{
    const std::size_t taille = static_cast<std::size_t>(W) * H;
    std::vector<std::vector<entree_cercle>> tables(static_cast<std::size_t>(r2 - r1 + 1));
    for (int r = r1; r <= r2; ++r)
        construit_table_cercle(r, W, tables[r - r1]);

    std::fill(resultat, resultat + taille, 0.0);
    for (const pixel_votant& v : votants) {
        if (v.y < r2 || v.y >= H - r2 || v.x < r2 || v.x >= W - r2)
            continue;
        double* centre = resultat + v.p;
        const double ix = v.ix;
        const double iy = v.iy;
        const double module = v.module;
        const auto vote = [&](const entree_cercle* e, const entree_cercle* fin) {
            for (; e < fin; ++e)
                centre[e->decalage] += std::fabs(ix * e->ux + iy * e->uy) / module;
        };
        for (const std::vector<entree_cercle>& table : tables) {
            // The window of parcourt_fenetre, j from debut to fin wrapped into
            // the table, walked as up to three runs in the same order.
            const int n = static_cast<int>(table.size());
            if (n <= 0)
                continue;
            const int debut = to_int_trunc(n * (v.a - pi_sur_6_f) / deux_pi_f) + 1;
            const int fin = to_int_trunc(n * (v.a + pi_sur_6_f) / deux_pi_f) - 1;
            if (debut < -n || fin >= 2 * n) {
                parcourt_fenetre(n, v.a, pi_sur_6_f, [&](int j) { vote(&table[j], &table[j] + 1); });
                continue;
            }
            const entree_cercle* t = table.data();
            if (debut < 0)
                vote(t + debut + n, t + std::min(fin, -1) + n + 1);
            if (std::max(debut, 0) <= std::min(fin, n - 1))
                vote(t + std::max(debut, 0), t + std::min(fin, n - 1) + 1);
            if (fin >= n)
                vote(t + std::max(debut, n) - n, t + fin - n + 1);
        }
    }

    const double diviseur = to_int_trunc((r1 + r2) / 1.5) * deux_pi_f;
    for (int y = 0; y < H; ++y) {
        double* ligne = resultat + static_cast<std::ptrdiff_t>(y) * W;
        if (y < r2 || y >= H - r2) {
            std::fill(ligne, ligne + W, 0.0);
            continue;
        }
        for (int x = 0; x < W; ++x)
            ligne[x] = x >= r2 && x < W - r2 ? ligne[x] / diviseur : 0.0;
    }
}

} // namespace

namespace {

// Peaks of the vote array for radius r (and r + 1), confirmed by the ring contrast.
void pics_accumulateur(const algo_antibio& image, const double* votes, const CSimple_image_DIB& module, int r,
                       candidat_disque* emplacements, int n, long long D2)
{
    const int W = image.largeur();
    const int H = image.hauteur();
    const int Wm = module.largeur();
    const anneau_contraste r_1(Wm, r, 1), r1_1(Wm, r + 1, 1), r1_0(Wm, r + 1, 0), r_0(Wm, r, 0);
    for (int x = W / 15; x < W - W / 15; ++x)
        for (int y = H / 15; y < H - H / 15; ++y) {
            const double s = votes[static_cast<std::ptrdiff_t>(y) * W + x];
            if (!(s > 0.5))
                continue;
            if (!(image.moyenne_locale_matrice(votes, x, y) < 0.7 * s))
                continue;
            double contraste = r_1.mesure(module, x, y);
            for (const anneau_contraste* anneau : {&r_0, &r1_1, &r1_0}) {
                const double c = anneau->mesure(module, x, y);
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
    const std::vector<pixel_votant> votants =
        pixels_votants(W, H, rmin, gx, gy, courbure.data(), limite, sans_limite);

    // Each radius pair votes and finds its peaks on its own (own vote arrays),
    // so the pairs run on threads; the radius is then chosen in radius order,
    // as one thread would.
    const int paires = (rmax - rmin) / 2 + 1;
    std::vector<candidat_disque> emplacements(static_cast<std::size_t>(paires) * n);
#pragma omp parallel
    {
        std::vector<double> votes(taille);
#pragma omp for schedule(dynamic, 1)
        for (int k = 0; k < paires; ++k) {
            const int r = rmin + 2 * k;
            accumule_hough_courbure(W, H, r, r + 1, votants, votes.data());
            pics_accumulateur(*this, votes.data(), module, r, emplacements.data() + static_cast<std::size_t>(k) * n,
                              n, D2);
        }
    }
    choix_rayon choix;
    int trouves = 0;
    for (int k = 0; k < paires; ++k) {
        const candidat_disque* e = emplacements.data() + static_cast<std::size_t>(k) * n;
        int compte = 0;
        double score = 0;
        bilan_emplacements(e, n, compte, score);
        if (choix.propose(compte, score)) {
            copie_emplacements(e, n, disques);
            rayon = rmin + 2 * k;
            trouves = compte;
        }
    }
    trace_duree(u"accumulateur", debut);
    return trouves;
}
