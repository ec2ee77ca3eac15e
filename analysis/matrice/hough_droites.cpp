/*
 * Finds straight lines by letting gradient pixels vote, weighted by their magnitude, into an
 * accumulator of angle against distance. The peak search then scans its cells and keeps a ranked
 * list through insere_classe, with en_conflit telling when two cells describe the same line. Both
 * steps must be given the same D and nb_angles, because these fix the cell layout. A separate
 * search returns the best isolated peak apart from one given cell.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "analysis/matrice/insertion_classee.h"
#include "analysis/matrice/matrice_image.h"
#include "platform/core/numeric.h"

void hough_droites(const CMatrice_image& sx, const CMatrice_image& sy, int marge, int nb_angles, int D,
                   CMatrice_image& accumulateur)
{
    accumulateur.remplit(0.0);
    const int w = sx.m_largeur;
    const int h = sx.m_hauteur;
    const double degres = 180.0 / std::numbers::pi;
    for (int y = marge; y < h - marge; ++y)
        for (int x = marge; x < w - marge; ++x) {
            const std::ptrdiff_t p = static_cast<std::ptrdiff_t>(y) * w + x;
            const double gx = sx.m_donnees[p];
            const double gy = sy.m_donnees[p];
            if (gx == 0 || gy == 0)
                continue;
            const double module = std::sqrt(gx * gx + gy * gy);
            // The line runs perpendicular to the gradient; opposite gradients describe the same
            // direction, so t is folded into 0 to 180.
            double t = std::atan2(-gx, gy) * degres;
            if (t <= 0)
                t += 180;
            // Rounds to the nearest degree: 179.7 gives 180, folded to column 0, while p_deg
            // becomes -0.3 so that the distance keeps the sign it has at angle 0.
            int colonne = to_int_trunc(t + 0.5);
            // Near 180 degrees the line is the one of angle 0 with the distance measured the same way.
            const double p_deg = std::round(t) == 180 ? t - 180 : t;
            if (colonne >= 180)
                colonne -= 180;
            const double p_rad = p_deg / degres;
            const double rho = (x - w / 2) * std::sin(p_rad) - (y - h / 2) * std::cos(p_rad);
            // The shift makes room for negative distances: with D = 101, rho = -50 lands in row 1
            // and rho = 0 in row 51.
            const int ligne = to_int_trunc(std::round(rho)) + (D + 1) / 2;
            if (colonne < 0 || colonne >= nb_angles || ligne < 0 || ligne >= D)
                continue;
            accumulateur.m_donnees[static_cast<std::ptrdiff_t>(ligne) * nb_angles + colonne] += module;
        }
}

namespace {

// True when the line (angle, ligne) is the one of record (g, o), also across 0/180 degrees.
bool en_conflit(int angle, int ligne, const PicDroite& pic, int D)
{
    const int g = to_int_trunc(pic.angle);
    const double o = pic.distance;
    const bool meme_distance = std::fabs(ligne - o) <= 26;
    const bool distance_miroir = std::abs(ligne - to_int_trunc(D - o)) <= 26;
    // The angle window wraps below 0: for g = 5, angles from 166 up also match, but with the
    // distance mirrored, because turning a line by 180 degrees negates its distance.
    if (g - 19 < 0)
        return (angle <= g + 19 && meme_distance) || (angle >= 180 + g - 19 && distance_miroir);
    if (g + 19 >= 180)
        return (angle >= g - 19 && meme_distance) || (angle <= g + 19 - 180 && distance_miroir);
    return angle >= g - 19 && angle <= g + 19 && meme_distance;
}

} // namespace

void pics_droites(const CMatrice_image& accumulateur, int n, PicDroite* pics, int D, int nb_angles)
{
    // A zero score is what marks a slot as empty for insere_classe.
    for (int k = 0; k < n; ++k)
        pics[k] = PicDroite{};
    for (int angle = 0; angle < nb_angles; ++angle)
        for (int ligne = 0; ligne < D; ++ligne) {
            const double v = accumulateur.m_donnees[static_cast<std::ptrdiff_t>(ligne) * nb_angles + angle];
            if (!(v > 40))
                continue;
            insere_classe(pics, n, PicDroite{v, static_cast<double>(angle), static_cast<double>(ligne)},
                          [](const PicDroite& p) { return p.valeur; },
                          [&](const PicDroite& p) { return en_conflit(angle, ligne, p, D); });
        }
}

double second_maximum_local(const CMatrice_image& matrice, int marge, int exclu)
{
    const int w = matrice.m_largeur;
    const int h = matrice.m_hauteur;
    const int e = w / 100;
    // The margin must cover the window's half-size e, or the neighbour reads would leave the
    // matrix.
    if (marge < e)
        marge = e;
    const double* d = matrice.m_donnees.get();
    double meilleur = 0;
    for (int y = marge; y < h - marge; ++y)
        for (int x = marge; x < w - marge; ++x) {
            const std::ptrdiff_t p = static_cast<std::ptrdiff_t>(y) * w + x;
            const double v = d[p];
            if (!(v > meilleur) || p == exclu)
                continue;
            // A cheap rejection before the window scan, and the only neighbour test when w is
            // below 100 and e is 0.
            if ((x + 1 < w && !(v > d[p + 1])) || (y + 1 < h && !(v > d[p + w])))
                continue;
            bool maximum = true;
            for (int j = -e; j <= e && maximum; ++j)
                for (int i = -e; i <= e; ++i) {
                    if (i == 0 && j == 0)
                        continue;
                    // Strictly greater, so a plateau of equal values yields no maximum.
                    if (!(v > d[p + static_cast<std::ptrdiff_t>(j) * w + i])) {
                        maximum = false;
                        break;
                    }
                }
            if (maximum)
                meilleur = v;
        }
    return meilleur;
}
