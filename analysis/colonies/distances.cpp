// Height maps of the colony analysis: chamfer distance and colour-weighted
// distance to the background.

#include "analysis/colonies/analyse_colonies.h"

#include "analysis/parallelisme/remplissage.h"
#include "platform/core/numeric.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

CAnalyse_colonies::CAnalyse_colonies() = default;

void CAnalyse_colonies::libere()
{
    *this = CAnalyse_colonies();
}

void CMasque_bits::compacte(const BYTE* masque, std::size_t n)
{
    taille = n;
    const long long nb_mots = static_cast<long long>((n + 63) / 64);
    mots.resize(static_cast<std::size_t>(nb_mots));
    // Each word is its own 64 pixels.
#pragma omp parallel for schedule(static) if (nb_mots >= 4096)
    for (long long k = 0; k < nb_mots; ++k) {
        const std::size_t debut = static_cast<std::size_t>(k) * 64, fin = std::min(debut + 64, n);
        std::uint64_t mot = 0;
        for (std::size_t i = debut; i < fin; ++i)
            mot |= std::uint64_t(masque[i] != 0) << (i - debut);
        mots[static_cast<std::size_t>(k)] = mot;
    }
}

namespace {

// The chamfer passes over d (W x H, 0 at first but where the mask holds a
// pixel, which may already hold a non-zero value there): dans(p) says
// whether pixel p is in the mask when the pass reaches it, vide_8(p) whether
// none of the eight from p is. Interior pixels only: the border stays 0.
template <typename Dans, typename Vide8>
void passes_chanfrein(int* d, int W, int H, Dans dans, Vide8 vide_8)
{
    // Background pixels keep their 0: runs of eight are passed at once.
    for (int y = 1; y <= H - 2; ++y) {
        for (int x = 1; x <= W - 2; ++x) {
            const int p = y * W + x;
            if (x + 8 <= W - 1 && vide_8(p)) {
                x += 7;
                continue;
            }
            if (!dans(p))
                continue;
            int v = d[p - 1] + 41;
            v = std::min(v, d[p - W - 1] + 58);
            v = std::min(v, d[p - W] + 41);
            v = std::min(v, d[p - W + 1] + 58);
            if (x >= 2)
                v = std::min(v, d[p - W - 2] + 92);
            if (x <= W - 3)
                v = std::min(v, d[p - W + 2] + 92);
            if (y >= 2) {
                v = std::min(v, d[p - 2 * W - 1] + 92);
                v = std::min(v, d[p - 2 * W + 1] + 92);
            }
            d[p] = v;
        }
    }
    for (int y = H - 2; y >= 1; --y) {
        for (int x = W - 2; x >= 1; --x) {
            const int p = y * W + x;
            if (x - 7 >= 1 && vide_8(p - 7)) {
                x -= 7;
                continue;
            }
            if (!dans(p))
                continue;
            int v = d[p];
            v = std::min(v, d[p + 1] + 41);
            v = std::min(v, d[p + W + 1] + 58);
            v = std::min(v, d[p + W] + 41);
            v = std::min(v, d[p + W - 1] + 58);
            if (x >= 2)
                v = std::min(v, d[p + W - 2] + 92);
            if (x <= W - 3)
                v = std::min(v, d[p + W + 2] + 92);
            if (y <= H - 3) {
                v = std::min(v, d[p + 2 * W - 1] + 92);
                v = std::min(v, d[p + 2 * W + 1] + 92);
            }
            d[p] = v;
        }
    }
}

}  // namespace

void CAnalyse_colonies::transformee_distance(const BYTE* masque)
{
    const int W = m_largeur;
    const int H = m_hauteur;
    if (W <= 0 || H <= 0 || masque == nullptr)
        throw std::invalid_argument("transformee_distance: empty image or mask");
    remplit_en_parallele(m_relief, static_cast<size_t>(W) * H, 0);
    passes_chanfrein(
        m_relief.data(), W, H, [masque](int p) { return masque[p] != 0; },
        [masque](int p) {
            std::uint64_t v;
            std::memcpy(&v, masque + p, 8);
            return v == 0;
        });
}

void CAnalyse_colonies::transformee_distance(const CMasque_bits& masque)
{
    const int W = m_largeur;
    const int H = m_hauteur;
    const size_t n = static_cast<size_t>(W) * H;
    if (W <= 0 || H <= 0 || masque.taille != n)
        throw std::invalid_argument("transformee_distance: empty image or mask");
    // The height map holds the mask first: 1 on its interior pixels, where
    // the passes then write distances of at least 41 (never 0), so that a
    // pixel not 0 is in the mask whether a pass has reached it yet or not.
    // The height map is the only buffer of the picture's size this takes.
    m_relief.resize(n);
    int* d = m_relief.data();
#pragma omp parallel for schedule(static) if (n >= 16384)
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const size_t p = static_cast<size_t>(y) * W + x;
            d[p] = y >= 1 && y <= H - 2 && x >= 1 && x <= W - 2 && masque[p] ? 1 : 0;
        }
    passes_chanfrein(
        d, W, H, [d](int p) { return d[p] != 0; },
        [d](int p) {
            int ou = 0;
            for (int k = 0; k < 8; ++k)
                ou |= d[p + k];
            return ou == 0;
        });
}

namespace {

int niveau_gris(int r, int g, int b)
{
    return (306 * r + 601 * g + 117 * b) >> 10;
}

// Difference of two colours: grey-level difference, or the rounded Euclidean
// distance of the (R, G, B) triples.
int ecart_couleurs(int r1, int g1, int b1, int r2, int g2, int b2, bool couleur)
{
    if (!couleur)
        return std::abs(niveau_gris(r1, g1, b1) - niveau_gris(r2, g2, b2));
    const int dr = r1 - r2, dg = g1 - g2, db = b1 - b2;
    return to_int_round(std::sqrt(static_cast<double>(dr * dr + dg * dg + db * db)));
}

std::uint16_t ecart_pixels(const BYTE* pixels, int p, int q, bool couleur)
{
    const BYTE* a = pixels + 3 * static_cast<size_t>(p);
    const BYTE* b = pixels + 3 * static_cast<size_t>(q);
    return static_cast<std::uint16_t>(ecart_couleurs(a[2], a[1], a[0], b[2], b[1], b[0], couleur));
}

}  // namespace

void CAnalyse_colonies::distance_ponderee(const BYTE* pixels, COLORREF reference, BYTE* masque,
                                          bool couleur)
{
    const int W = m_largeur;
    const int H = m_hauteur;
    if (W <= 0 || H <= 0 || masque == nullptr || pixels == nullptr)
        throw std::invalid_argument("distance_ponderee: empty image, pixels or mask");
    const size_t n = static_cast<size_t>(W) * H;

    // Differences to the right, lower, lower-left and lower-right neighbours,
    // stored at the upper (or left) pixel of each pair; 0 on the background
    // and the picture's border. Every entry is written: the buffers are kept
    // from the last segmentation. Rows are independent.
    for (LargeVector<std::uint16_t>* v :
         {&m_tampons.droite, &m_tampons.bas, &m_tampons.bas_gauche, &m_tampons.bas_droite})
        v->resize(n);
    std::uint16_t* const droite = m_tampons.droite.data();
    std::uint16_t* const bas = m_tampons.bas.data();
    std::uint16_t* const bas_gauche = m_tampons.bas_gauche.data();
    std::uint16_t* const bas_droite = m_tampons.bas_droite.data();
    // Small pictures stay on one thread: starting a team costs more.
#pragma omp parallel for schedule(static) if (n >= 16384)
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const int p = y * W + x;
            if (y < 1 || y > H - 2 || x < 1 || x > W - 2 || masque[p] == 0) {
                droite[p] = bas[p] = bas_gauche[p] = bas_droite[p] = 0;
                continue;
            }
            droite[p] = ecart_pixels(pixels, p, p + 1, couleur);
            bas[p] = ecart_pixels(pixels, p, p + W, couleur);
            bas_gauche[p] = ecart_pixels(pixels, p, p + W - 1, couleur);
            bas_droite[p] = ecart_pixels(pixels, p, p + W + 1, couleur);
        }
    }

    // Mask edge: candidates with a background pixel among their 8 neighbours.
    for (int y = 1; y <= H - 2; ++y) {
        for (int x = 1; x <= W - 2; ++x) {
            const int p = y * W + x;
            if (masque[p] == 0)
                continue;
            if (masque[p - W - 1] == 0 || masque[p - W] == 0 || masque[p - W + 1] == 0 ||
                masque[p - 1] == 0 || masque[p + 1] == 0 || masque[p + W - 1] == 0 ||
                masque[p + W] == 0 || masque[p + W + 1] == 0)
                masque[p] = 2;
        }
    }

    // Start values: the edge starts at its difference to the dish colour.
    if (m_relief.size() != n)
        m_relief.assign(n, 0);
    int* d = m_relief.data();
    const int rr = GetRValue(reference), rg = GetGValue(reference), rb = GetBValue(reference);
    for (size_t i = 0; i < n; ++i) {
        if (masque[i] == 0) {
            d[i] = 0;
        } else if (masque[i] == 1) {
            d[i] = 65535;
        } else if (reference == couleur_absente) {
            d[i] = 1;
        } else {
            const BYTE* px = pixels + 3 * i;
            d[i] = ecart_couleurs(px[2], px[1], px[0], rr, rg, rb, couleur);
        }
    }

    // The runs of inner candidate pixels (mask 1) of each row: the passes
    // below visit only them, in the same order as a visit of every pixel.
    // Run k of row y spans columns plages[2k] .. plages[2k + 1].
    std::vector<int>& plages = m_tampons.plages;
    std::vector<int>& debuts = m_tampons.debuts;
    plages.clear();
    debuts.assign(static_cast<size_t>(H) + 1, 0);
    for (int y = 1; y <= H - 2; ++y) {
        debuts[static_cast<size_t>(y)] = static_cast<int>(plages.size() / 2);
        const BYTE* m = masque + static_cast<size_t>(y) * W;
        for (int x = 1; x <= W - 2; ++x) {
            if (m[x] != 1)
                continue;
            const int debut = x;
            while (x + 1 <= W - 2 && m[x + 1] == 1)
                ++x;
            plages.push_back(debut);
            plages.push_back(x);
        }
    }
    for (int y = std::max(H - 1, 1); y <= H; ++y)
        debuts[static_cast<size_t>(y)] = static_cast<int>(plages.size() / 2);

    const int pas_droit = W < 960 ? 6 : 10;
    const int pas_diagonal = W < 960 ? 9 : 15;

    // One raster pass: rows downward (dy = 1) or upward (dy = -1), columns
    // rightward (dx = 1) or leftward (dx = -1). A pixel relaxes from the four
    // neighbours already visited: the previous one of its row and the three of
    // the previous row. Returns whether any value changed.
    auto passe = [&](int dy, int dx) {
        bool change = false;
        const int y0 = dy > 0 ? 1 : H - 2, y1 = dy > 0 ? H - 1 : 0;
        for (int y = y0; y != y1; y += dy) {
            const int k0 = debuts[static_cast<size_t>(y)], k1 = debuts[static_cast<size_t>(y) + 1];
            for (int j = 0; j < k1 - k0; ++j) {
                const size_t k = static_cast<size_t>(dx > 0 ? k0 + j : k1 - 1 - j);
                const int x0 = dx > 0 ? plages[2 * k] : plages[2 * k + 1];
                const int x1 = dx > 0 ? plages[2 * k + 1] + 1 : plages[2 * k] - 1;
                for (int x = x0; x != x1; x += dx) {
                    const int p = y * W + x;
                    int v = d[p];
                    // Previous pixel of the row.
                    const int q = p - dx;
                    v = std::min(v, d[q] + (dx > 0 ? droite[q] : droite[p]) + pas_droit);
                    // The three pixels of the previous row.
                    const int r = p - dy * W;
                    const int vertical = dy > 0 ? bas[r] : bas[p];
                    v = std::min(v, d[r] + vertical + pas_droit);
                    const int rg_ = r - 1;  // previous row, left column
                    const int diag_gauche = dy > 0 ? bas_droite[rg_] : bas_gauche[p];
                    v = std::min(v, d[rg_] + diag_gauche + pas_diagonal);
                    const int rd = r + 1;  // previous row, right column
                    const int diag_droite = dy > 0 ? bas_gauche[rd] : bas_droite[p];
                    v = std::min(v, d[rd] + diag_droite + pas_diagonal);
                    if (v != d[p]) {
                        d[p] = v;
                        change = true;
                    }
                }
            }
        }
        return change;
    };

    // A picture without inner pixels has nothing to relax.
    for (int tour = 0; tour < 40 && W >= 3 && H >= 3; ++tour) {
        bool change = passe(1, 1);
        change = passe(-1, -1) || change;
        change = passe(1, -1) || change;
        change = passe(-1, 1) || change;
        if (!change)
            break;
    }
}
