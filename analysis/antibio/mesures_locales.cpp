#include <cmath>

#include "analysis/antibio/algo_antibio.h"
#include "platform/core/numeric.h"

void algo_antibio::table_cercle(int r, std::vector<entree_cercle>& table) const
{
    construit_table_cercle(r, largeur(), table);
}

void algo_antibio::table_cercle_decalages(int r, std::vector<std::int32_t>& decalages) const
{
    decalages.clear();
    const int W = largeur();
    for (int k = 0;; ++k) {
        const double t = static_cast<double>(k) / r;
        if (!(t < deux_pi_f))
            break;
        decalages.push_back(to_int_trunc(0.5 - r * std::sin(t)) * W + to_int_trunc(r * std::cos(t) + 0.5));
    }
}

double algo_antibio::moyenne_locale(int x, int y) const
{
    const int W = largeur();
    int d = W / 96;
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

double contraste_bord_disque(const CSimple_image_DIB& image, int r, int x, int y, int sens)
{
    const int W = image.largeur();
    const int H = image.hauteur();
    const double w = W;
    const double r1 = sens == 1 ? r - w / 320 : r - w / 192;
    const double r4 = sens == 1 ? r + w / 192 : r + w / 320;
    const double r2 = r - w / 480;
    const double r3 = r + w / 480;
    const unsigned char* p = image.pixels();
    long long compte = 0;
    double somme = 0, somme_carres = 0, bande = 0, reste = 0;
    const int limite = to_int_trunc(r4 + 1);
    for (int j = 0; j <= limite; ++j)
        for (int i = 0; i <= limite; ++i) {
            const double d = std::sqrt(static_cast<double>(i * i + j * j));
            if (d < r1 || d > r4)
                continue;
            const bool dans_bande = d >= r2 && d <= r3;
            const int xs[2] = {x + i, x - i};
            const int ys[2] = {y + j, y - j};
            for (int b = 0; b < (j == 0 ? 1 : 2); ++b)
                for (int a = 0; a < (i == 0 ? 1 : 2); ++a) {
                    const int px = xs[a], py = ys[b];
                    if (px < 0 || px >= W || py < 0 || py >= H)
                        continue;
                    const double v = p[static_cast<std::ptrdiff_t>(py) * W + px];
                    ++compte;
                    somme += v;
                    somme_carres += v * v;
                    (dans_bande ? bande : reste) += v;
                }
        }
    if (compte == 0)
        return std::nan("");
    const double moyenne = somme / compte;
    const double variance = somme_carres / compte - moyenne * moyenne;
    // A flat annulus has no contrast to measure.
    if (!(variance > 0))
        return std::nan("");
    return (bande - reste) / compte / std::sqrt(variance);
}
