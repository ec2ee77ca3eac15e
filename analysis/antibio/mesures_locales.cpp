/*
 * Measures image neighbourhoods: a circle as linear pixel offsets, sparse means over a square
 * window, and the normalised contrast between a thin circular band and the ring around it. The
 * offsets and window means test no bounds, so their callers must keep the centre far enough from
 * the border; the ring measure clips itself. An AnneauContraste is built for one image width,
 * radius and direction, and can then be measured at many centres.
 */
#include <cmath>
#include <cstdint>

#include "analysis/antibio/algo_antibio.h"
#include "platform/core/numeric.h"

void algo_antibio::table_cercle(int r, std::vector<EntreeCercle>& table) const
{
    construit_table_cercle(r, largeur(), table);
}

// Steps the angle by 1 / r radian, about one pixel of arc. Neighbouring steps can round to the
// same pixel and are not merged, so one edge pixel may vote twice for a cell. The offsets hold
// only for images of this width.
void algo_antibio::table_cercle_decalages(int r, std::vector<std::int32_t>& decalages) const
{
    decalages.clear();
    const int W = largeur();
    for (int k = 0;; ++k) {
        const double t = static_cast<double>(k) / r;
        // Written as a negation so that r = 0, where t is NaN, ends the loop with an empty table.
        if (!(t < deux_pi_f))
            break;
        decalages.push_back(to_int_trunc(0.5 - r * std::sin(t)) * W + to_int_trunc(r * std::cos(t) + 0.5));
    }
}

double algo_antibio::moyenne_locale(int x, int y) const
{
    const int W = largeur();
    int d = W / 96;
    // An odd d with a step of 2 never lands on offset 0, so the centre's own row and column stay
    // out of the mean. For W = 960, d goes from 10 to 11 and 12 x 12 = 144 pixels are averaged.
    if (d % 2 == 0)
        ++d;
    const unsigned char* p = pixels();
    double somme = 0;
    int compte = 0;
    for (int j = -d; j <= d; j += 2)
        for (int i = -d; i <= d; i += 2) {
            somme += p[static_cast<std::ptrdiff_t>(y + j) * W + x + i];
            ++compte;
        }
    return somme / compte;
}

// Same sampling as moyenne_locale on a matrix with this image's row length, over a wider window: W
// = 1040 gives d = 21 and 22 x 22 samples.
double algo_antibio::moyenne_locale_matrice(const double* matrice, int x, int y) const
{
    const int W = largeur();
    int d = W / 52;
    if (d % 2 == 0)
        ++d;
    double somme = 0;
    int compte = 0;
    for (int j = -d; j <= d; j += 2)
        for (int i = -d; i <= d; i += 2) {
            somme += matrice[static_cast<std::ptrdiff_t>(y + j) * W + x + i];
            ++compte;
        }
    return somme / compte;
}

AnneauContraste::AnneauContraste(int largeur, int r, int sens)
{
    const double w = largeur;
    // The ring reaches further outward when sens is 1 and further inward otherwise. For a width of
    // 960 and r = 20 it spans 17 to 25 or 15 to 23, with the band from 18 to 22 in both cases.
    const double r1 = sens == 1 ? r - w / 320 : r - w / 192;
    const double r4 = sens == 1 ? r + w / 192 : r + w / 320;
    const double r2 = r - w / 480;
    const double r3 = r + w / 480;
    m_limite = to_int_trunc(r4 + 1);
    for (int j = 0; j <= m_limite; ++j)
        for (int i = 0; i <= m_limite; ++i) {
            const double d = std::sqrt(static_cast<double>(i * i + j * j));
            if (d < r1 || d > r4)
                continue;
            // Only the quadrant with i and j not negative is stored; mesure mirrors it into the
            // other three.
            m_decalages.push_back({i, j, d >= r2 && d <= r3});
        }
}

// Subtracts the sum of the rest of the ring from the sum of the band, then divides by the pixel
// count and the standard deviation. Four band pixels of 200 and four others of 100 give 400 / 8 /
// 50 = 1.
double AnneauContraste::mesure(const CSimple_image_DIB& image, int x, int y) const
{
    const int W = image.largeur();
    const int H = image.hauteur();
    const unsigned char* p = image.pixels();
    // Whole-number sums, far below 2^53: kept as integers they are the same
    // numbers the double sums were, added without a chain of rounding steps.
    long long compte = 0;
    std::int64_t somme_entiere = 0, carres_entiers = 0, bande_entiere = 0, reste_entier = 0;
    const auto ajoute = [&](std::int64_t v, bool dans_bande) {
        ++compte;
        somme_entiere += v;
        carres_entiers += v * v;
        (dans_bande ? bande_entiere : reste_entier) += v;
    };
    if (x - m_limite >= 0 && x + m_limite < W && y - m_limite >= 0 && y + m_limite < H) {
        // The whole annulus lies inside: no bound to test.
        for (const Decalage& o : m_decalages) {
            const unsigned char* bas = p + static_cast<std::ptrdiff_t>(y + o.j) * W + x;
            const unsigned char* haut = p + static_cast<std::ptrdiff_t>(y - o.j) * W + x;
            ajoute(bas[o.i], o.bande);
            // An offset on an axis is its own mirror image and must be counted once: (5, 0) stands
            // for two pixels, (5, 3) for four.
            if (o.i != 0)
                ajoute(bas[-o.i], o.bande);
            if (o.j != 0) {
                ajoute(haut[o.i], o.bande);
                if (o.i != 0)
                    ajoute(haut[-o.i], o.bande);
            }
        }
    } else {
        // Near the border, pixels outside the image are skipped and the statistics rest on those
        // that remain.
        for (const Decalage& o : m_decalages) {
            const int xs[2] = {x + o.i, x - o.i};
            const int ys[2] = {y + o.j, y - o.j};
            for (int b = 0; b < (o.j == 0 ? 1 : 2); ++b)
                for (int a = 0; a < (o.i == 0 ? 1 : 2); ++a) {
                    const int px = xs[a], py = ys[b];
                    if (px < 0 || px >= W || py < 0 || py >= H)
                        continue;
                    ajoute(p[static_cast<std::ptrdiff_t>(py) * W + px], o.bande);
                }
        }
    }
    if (compte == 0)
        return std::nan("");
    const double somme = static_cast<double>(somme_entiere);
    const double somme_carres = static_cast<double>(carres_entiers);
    const double bande = static_cast<double>(bande_entiere);
    const double reste = static_cast<double>(reste_entier);
    const double moyenne = somme / compte;
    const double variance = somme_carres / compte - moyenne * moyenne;
    // A flat annulus has no contrast to measure.
    if (!(variance > 0))
        return std::nan("");
    return (bande - reste) / compte / std::sqrt(variance);
}

double contraste_bord_disque(const CSimple_image_DIB& image, int r, int x, int y, int sens)
{
    // The offset table is rebuilt on each call; for many centres at one radius, keeping one
    // AnneauContraste avoids that.
    return AnneauContraste(image.largeur(), r, sens).mesure(image, x, y);
}
