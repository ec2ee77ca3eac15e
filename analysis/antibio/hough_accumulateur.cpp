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
#include "platform/core/large_buffer.h"
#include "platform/core/numeric.h"
#include "platform/core/vector_width.h"

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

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
struct PixelVotant {
    std::ptrdiff_t p; // y W + x
    std::int32_t x;
    std::int32_t y;
    std::int16_t ix;
    std::int16_t iy;
    double module;
    double a;
};

// Pixels of non-zero gradient allowed to vote, in raster order. The rows are
// counted first, so that each row's pixels are written straight to their
// place by whichever thread takes the row (no growing buffers to join).
LargeVector<PixelVotant> pixels_votants(int W, int H, int marge, const std::int16_t* gx, const std::int16_t* gy,
                                         const double* k, int limite, bool sans_limite)
{
    const int y0 = marge;
    const int lignes = std::max(H - 2 * marge, 0);
    // A pixel votes when it may and its gradient is not zero (its norm is
    // zero exactly when both components are).
    const auto vote = [&](int x, int y, std::ptrdiff_t p) {
        return vote_permis(x, y, W, H, limite, sans_limite) && (gx[p] != 0 || gy[p] != 0);
    };
    std::vector<std::size_t> debuts(static_cast<std::size_t>(lignes) + 1, 0);
#pragma omp parallel for schedule(static)
    for (int l = 0; l < lignes; ++l) {
        const int y = y0 + l;
        std::size_t compte = 0;
        for (int x = marge; x < W - marge; ++x)
            compte += vote(x, y, static_cast<std::ptrdiff_t>(y) * W + x) ? 1 : 0;
        debuts[static_cast<std::size_t>(l) + 1] = compte;
    }
    for (std::size_t l = 0; l < static_cast<std::size_t>(lignes); ++l)
        debuts[l + 1] += debuts[l];
    LargeVector<PixelVotant> votants(debuts.back());
#pragma omp parallel for schedule(static)
    for (int l = 0; l < lignes; ++l) {
        const int y = y0 + l;
        PixelVotant* sortie = votants.data() + debuts[static_cast<std::size_t>(l)];
        for (int x = marge; x < W - marge; ++x) {
            const std::ptrdiff_t p = static_cast<std::ptrdiff_t>(y) * W + x;
            if (!vote(x, y, p))
                continue;
            const double ix = gx[p];
            const double iy = gy[p];
            const double module = std::sqrt(ix * ix + iy * iy);
            double a = std::atan2(iy, ix);
            if (a <= 0)
                a += deux_pi_f;
            if (k[p] > 0) {
                a += pi_f;
                if (a > deux_pi_f)
                    a -= deux_pi_f;
            }
            *sortie++ = {p, x, y, gx[p], gy[p], module, a};
        }
    }
    return votants;
}

// A circle table split into columns, so that a run of entries is read as
// vectors, with the row step of each entry.
struct TableVotes {
    std::vector<std::int32_t> decalage;
    std::vector<std::int32_t> dy;
    std::vector<double> ux;
    std::vector<double> uy;
};

// The weights of one pixel's votes along a run of n entries of a table:
// q[j] = |ix ux[j] + iy uy[j]| / module, each rounded as the scalar expression
// is (IEEE products, sum and quotient in every lane, no fused multiply-add),
// so every vector width gives the same weights to the bit.
using fn_poids_votes = void (*)(const double* ux, const double* uy, int n, double ix, double iy, double module,
                                double* q);

void poids_votes_2(const double* ux, const double* uy, int n, double ix, double iy, double module, double* q)
{
    int j = 0;
#if defined(__SSE2__)
    const __m128d vx = _mm_set1_pd(ix), vy = _mm_set1_pd(iy), vm = _mm_set1_pd(module);
    const __m128d signe = _mm_set1_pd(-0.0);
    for (; j + 2 <= n; j += 2) {
        const __m128d s = _mm_add_pd(_mm_mul_pd(vx, _mm_loadu_pd(ux + j)), _mm_mul_pd(vy, _mm_loadu_pd(uy + j)));
        _mm_storeu_pd(q + j, _mm_div_pd(_mm_andnot_pd(signe, s), vm));
    }
#endif
    for (; j < n; ++j)
        q[j] = std::fabs(ix * ux[j] + iy * uy[j]) / module;
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void poids_votes_4(const double* ux, const double* uy, int n, double ix, double iy,
                                                   double module, double* q)
{
    const __m256d vx = _mm256_set1_pd(ix), vy = _mm256_set1_pd(iy), vm = _mm256_set1_pd(module);
    const __m256d signe = _mm256_set1_pd(-0.0);
    int j = 0;
    for (; j + 4 <= n; j += 4) {
        const __m256d s =
            _mm256_add_pd(_mm256_mul_pd(vx, _mm256_loadu_pd(ux + j)), _mm256_mul_pd(vy, _mm256_loadu_pd(uy + j)));
        _mm256_storeu_pd(q + j, _mm256_div_pd(_mm256_andnot_pd(signe, s), vm));
    }
    for (; j < n; ++j)
        q[j] = std::fabs(ix * ux[j] + iy * uy[j]) / module;
}

__attribute__((target("avx512f"))) void poids_votes_8(const double* ux, const double* uy, int n, double ix,
                                                      double iy, double module, double* q)
{
    const __m512d vx = _mm512_set1_pd(ix), vy = _mm512_set1_pd(iy), vm = _mm512_set1_pd(module);
    for (int j = 0; j < n; j += 8) {
        const __mmask8 m = n - j >= 8 ? __mmask8(0xFF) : __mmask8((1u << (n - j)) - 1);
        const __m512d s = _mm512_add_pd(_mm512_mul_pd(vx, _mm512_maskz_loadu_pd(m, ux + j)),
                                        _mm512_mul_pd(vy, _mm512_maskz_loadu_pd(m, uy + j)));
        _mm512_mask_storeu_pd(q + j, m, _mm512_div_pd(_mm512_abs_pd(s), vm));
    }
}
#endif

fn_poids_votes choisit_poids_votes()
{
#if defined(__x86_64__)
    switch (platform::vector_width()) {
    case platform::VectorWidth::w8:
        return poids_votes_8;
    case platform::VectorWidth::w4:
        return poids_votes_4;
    case platform::VectorWidth::w2:
        break;
    }
#endif
    return poids_votes_2;
}

// The circle tables of the radii r1 .. r2 of one pair.
struct TablesPaire {
    int r1 = 0;
    int r2 = 0;
    std::vector<TableVotes> tables;
    std::size_t plus_longue = 0;

    TablesPaire(int W, int rayon1, int rayon2) : r1(rayon1), r2(rayon2)
    {
        std::vector<EntreeCercle> entrees;
        for (int r = r1; r <= r2; ++r) {
            construit_table_cercle(r, W, entrees);
            TableVotes& t = tables.emplace_back();
            for (const EntreeCercle& e : entrees) {
                t.decalage.push_back(e.decalage);
                // The table's offsets are dx + W dy with |dx| <= r < W / 2.
                const std::int32_t dx = static_cast<std::int32_t>(std::lround(e.ux * r));
                t.dy.push_back((e.decalage - dx) / W);
                t.ux.push_back(e.ux);
                t.uy.push_back(e.uy);
            }
            plus_longue = std::max(plus_longue, entrees.size());
        }
    }
};

// Curvature-guided votes for the radii r1 .. r2 into the rows y0 .. y1 - 1 of
// resultat (W x H): the votes of the pixels at least r2 from the border, in
// raster order, then the inside divided by the normalising constant and the
// border cleared. A cell gets the same additions in the same order whatever
// the band it belongs to, so the bands can be worked on by any threads.
void accumule_hough_courbure(int W, int H, const TablesPaire& paire, const LargeVector<PixelVotant>& votants,
                             int y0, int y1, double* resultat)
{
    const int r1 = paire.r1;
    const int r2 = paire.r2;
    std::fill(resultat + static_cast<std::ptrdiff_t>(y0) * W, resultat + static_cast<std::ptrdiff_t>(y1) * W, 0.0);
    const fn_poids_votes poids_votes = choisit_poids_votes();
    std::vector<double> poids(paire.plus_longue);

    // The pixels whose circles reach the band: rows y0 - r2 .. y1 + r2 - 1.
    const auto avant = [](const PixelVotant& v, int y) { return v.y < y; };
    const auto debut_votants = std::lower_bound(votants.begin(), votants.end(), y0 - r2, avant);
    const auto fin_votants = std::lower_bound(debut_votants, votants.end(), y1 + r2, avant);
    for (auto it = debut_votants; it != fin_votants; ++it) {
        const PixelVotant& v = *it;
        if (v.y < r2 || v.y >= H - r2 || v.x < r2 || v.x >= W - r2)
            continue;
        double* centre = resultat + v.p;
        const double ix = v.ix;
        const double iy = v.iy;
        const double module = v.module;
        // Rows of the band seen from this pixel; a circle wholly inside needs no test.
        const int dy_min = y0 - v.y;
        const int dy_max = y1 - 1 - v.y;
        const bool entier = dy_min <= -r2 && dy_max >= r2;
        // The weights of a run first, then its votes in entry order: every
        // cell gets the same additions in the same order as entry by entry.
        const auto vote = [&](const TableVotes& t, int a, int b) {
            poids_votes(t.ux.data() + a, t.uy.data() + a, b - a, ix, iy, module, poids.data());
            const std::int32_t* d = t.decalage.data() + a;
            if (entier) {
                for (int j = 0; j < b - a; ++j)
                    centre[d[j]] += poids[static_cast<std::size_t>(j)];
                return;
            }
            const std::int32_t* dy = t.dy.data() + a;
            for (int j = 0; j < b - a; ++j)
                if (dy[j] >= dy_min && dy[j] <= dy_max)
                    centre[d[j]] += poids[static_cast<std::size_t>(j)];
        };
        for (const TableVotes& table : paire.tables) {
            // The window of parcourt_fenetre, j from debut to fin wrapped into
            // the table, walked as up to three runs in the same order.
            const int n = static_cast<int>(table.decalage.size());
            if (n <= 0)
                continue;
            const int debut = to_int_trunc(n * (v.a - pi_sur_6_f) / deux_pi_f) + 1;
            const int fin = to_int_trunc(n * (v.a + pi_sur_6_f) / deux_pi_f) - 1;
            if (debut < -n || fin >= 2 * n) {
                parcourt_fenetre(n, v.a, pi_sur_6_f, [&](int j) { vote(table, j, j + 1); });
                continue;
            }
            if (debut < 0)
                vote(table, debut + n, std::min(fin, -1) + n + 1);
            if (std::max(debut, 0) <= std::min(fin, n - 1))
                vote(table, std::max(debut, 0), std::min(fin, n - 1) + 1);
            if (fin >= n)
                vote(table, std::max(debut, n) - n, fin - n + 1);
        }
    }

    const double diviseur = to_int_trunc((r1 + r2) / 1.5) * deux_pi_f;
    for (int y = y0; y < y1; ++y) {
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

// Peaks of the vote array for radius r (and r + 1), confirmed by the ring
// contrast. The columns are tested on threads (each test reads only the votes
// and the gradient); the candidates are then ranked in column order, as one
// thread ranks them.
void pics_accumulateur(const algo_antibio& image, const double* votes, const CSimple_image_DIB& module, int r,
                       CandidatDisque* emplacements, int n, long long D2)
{
    const int W = image.largeur();
    const int H = image.hauteur();
    const int Wm = module.largeur();
    const AnneauContraste r_1(Wm, r, 1), r1_1(Wm, r + 1, 1), r1_0(Wm, r + 1, 0), r_0(Wm, r, 0);
    std::vector<std::vector<CandidatDisque>> blocs;
#pragma omp parallel
    {
#pragma omp single
        blocs.resize(static_cast<std::size_t>(omp_get_num_threads()));
        std::vector<CandidatDisque>& candidats = blocs[static_cast<std::size_t>(omp_get_thread_num())];
#pragma omp for schedule(static)
        for (int x = W / 15; x < W - W / 15; ++x)
            for (int y = H / 15; y < H - H / 15; ++y) {
                const double s = votes[static_cast<std::ptrdiff_t>(y) * W + x];
                if (!(s > 0.5))
                    continue;
                if (!(image.moyenne_locale_matrice(votes, x, y) < 0.7 * s))
                    continue;
                double contraste = r_1.mesure(module, x, y);
                for (const AnneauContraste* anneau : {&r_0, &r1_1, &r1_0}) {
                    const double c = anneau->mesure(module, x, y);
                    if (c > contraste || std::isnan(contraste))
                        contraste = c;
                }
                if (!(contraste > 0.25))
                    continue;
                candidats.push_back({s, x, y});
            }
    }
    for (const std::vector<CandidatDisque>& candidats : blocs)
        for (const CandidatDisque& c : candidats)
            insere_disque(emplacements, n, c, D2);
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
    LargeVector<double> courbure(taille);
    rayon_courbure(gx, gy, courbure.data());
    const int limite = limite_centre(H, P, S);
    const bool sans_limite = plaque_carree(P);
    const long long D2 = separation_disques(H, n);
    const LargeVector<PixelVotant> votants =
        pixels_votants(W, H, rmin, gx, gy, courbure.data(), limite, sans_limite);

    // Each pair's votes and peaks depend on nothing but the voting pixels, and
    // a cell's additions do not depend on which rows are voted together: with
    // at least as many pairs as threads each thread takes whole pairs (the
    // largest radii, which vote most, first); with fewer, the pairs go one
    // after the other, each voted in bands of rows on every thread. The
    // radius is chosen in radius order afterwards, as one thread would.
    const int paires = (rmax - rmin) / 2 + 1;
    std::vector<CandidatDisque> emplacements(static_cast<std::size_t>(paires) * n);
#ifdef _OPENMP
    const int threads = omp_get_max_threads();
#else
    const int threads = 1;
#endif
    if (paires >= threads) {
#pragma omp parallel
        {
            LargeVector<double> votes(taille);
#pragma omp for schedule(dynamic, 1)
            for (int i = 0; i < paires; ++i) {
                const int k = paires - 1 - i;
                const int r = rmin + 2 * k;
                accumule_hough_courbure(W, H, TablesPaire(W, r, r + 1), votants, 0, H, votes.data());
                pics_accumulateur(*this, votes.data(), module, r,
                                  emplacements.data() + static_cast<std::size_t>(k) * n, n, D2);
            }
        }
    } else {
        LargeVector<double> votes(taille);
        for (int k = 0; k < paires; ++k) {
            const int r = rmin + 2 * k;
            const TablesPaire tables(W, r, r + 1);
            // Two bands a thread, of at least four radii of rows: the circles
            // that cross a band's edge are read by both bands.
            const int bandes = std::clamp(H / std::max(4 * (r + 1), 1), 1, 2 * threads);
#pragma omp parallel for schedule(dynamic, 1)
            for (int b = 0; b < bandes; ++b)
                accumule_hough_courbure(W, H, tables, votants,
                                        static_cast<int>(static_cast<long long>(H) * b / bandes),
                                        static_cast<int>(static_cast<long long>(H) * (b + 1) / bandes), votes.data());
            pics_accumulateur(*this, votes.data(), module, r, emplacements.data() + static_cast<std::size_t>(k) * n,
                              n, D2);
        }
    }
    ChoixRayon choix;
    int trouves = 0;
    for (int k = 0; k < paires; ++k) {
        const CandidatDisque* e = emplacements.data() + static_cast<std::size_t>(k) * n;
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
