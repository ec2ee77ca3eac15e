/*
 * Finds the outline of a dish by voting on the edges of a quarter-scale picture. Each detector
 * first smooths the picture and takes its gradients, then searches for circles, lines or both in
 * vote accumulators; the line records are sorted by angle before their geometry is tested. Angles
 * wrap at 180 degrees, so lines at 1 and 179 are nearly parallel while their distance rows lie
 * mirrored about the accumulator's middle, which is why most line tests come in a plain and a
 * wrapped form. Results are scaled up only at the end.
 */
#include "analysis/boite/recherche_boites.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "analysis/image/simple_image_dib.h"
#include "platform/core/numeric.h"

namespace {

// Row count of the line accumulator. A 160 x 120 picture has a diagonal of 200, hence 201 rows,
// and the zero distance sits at row (201 + 1) / 2 = 101.
int lignes_distance(int W, int H)
{
    return to_int_trunc(std::sqrt(static_cast<double>(W) * W + static_cast<double>(H) * H)) + 1;
}

CMatrice_image matrice_nulle(int W, int H)
{
    CMatrice_image m(W, H);
    m.remplit(0.0);
    return m;
}

// Full-resolution position of a quarter-scale one.
int pleine_echelle(int p)
{
    // The middle of the 4-pixel block: position 10 covers pixels 40 to 43 and becomes 42.
    return 4 * p + 2;
}

bool proches(double a, double b, double e)
{
    return std::fabs(a - b) <= e;
}

// Circle votes of the picture for full-resolution radii rmin .. rmax, and the
// position of the largest one within the margin (first in row order).
struct VoteCercle {
    CMatrice_image accumulateur;
    double valeur = 0;
    int x = 0, y = 0;
};

VoteCercle vote_cercles(const CMatrice_image& matrice, const CMatrice_image& sx, const CMatrice_image& sy, int rmin,
                         int rmax)
{
    const int W = matrice.m_largeur;
    const int H = matrice.m_hauteur;
    CMatrice_image courbure = matrice_nulle(W, H);
    rayon_courbure_matrice(courbure, sx, sy, MARGE_BOITE);
    VoteCercle v{matrice_nulle(W, H)};
    // Radii are divided by 4 with rounding to nearest: 198 becomes 50.
    matrice.hough_cercles_courbure((rmin + 2) / 4, (rmax + 2) / 4, courbure, sx, sy, MARGE_BOITE, nullptr,
                                   v.accumulateur);
    // Starting below zero lets even a zero vote set a position inside the margin. If the margins
    // leave no pixel, the value stays -1 at (0, 0).
    v.valeur = -1;
    for (int y = MARGE_BOITE; y < H - MARGE_BOITE; ++y)
        for (int x = MARGE_BOITE; x < W - MARGE_BOITE; ++x)
            if (v.accumulateur(x, y) > v.valeur) {
                v.valeur = v.accumulateur(x, y);
                v.x = x;
                v.y = y;
            }
    return v;
}

// The two strongest of a group of three parallel lines, the smaller angle first.
void deux_plus_forts(const PicDroite* pics, int a, int b, int c, int& premier, int& second)
{
    int fort = pics[a].valeur >= pics[b].valeur ? a : b;
    int faible = fort == a ? b : a;
    // c only has to beat the weaker of the first two: values 50, 30, 40 keep a and c. On a tie c
    // replaces it.
    if (pics[c].valeur >= pics[faible].valeur)
        faible = c;
    // Order follows the recorded angle, so across the wrap the line near 0 comes first and the one
    // near 180 second.
    premier = pics[fort].angle <= pics[faible].angle ? fort : faible;
    second = premier == fort ? faible : fort;
}

// Once the records are sorted, this count is also the index of the first empty one.
int remplis(int n, const PicDroite* pics)
{
    return static_cast<int>(std::count_if(pics, pics + n, [](const PicDroite& p) { return p.valeur != 0; }));
}

}  // namespace

void calcule_gradients_lisses(const CSimple_image_DIB& image, int ordre, CMatrice_image& matrice, CMatrice_image& sx,
                              CMatrice_image& sy)
{
    matrice = CMatrice_image(image);
    const int W = matrice.m_largeur;
    const int H = matrice.m_hauteur;
    CMatrice_image lisse(W, H);
    matrice.lisse_binomial(lisse, ordre);
    sx = matrice_nulle(W, H);
    sy = matrice_nulle(W, H);
    lisse.sobel_x(sx);
    lisse.sobel_y(sy);
}

void cherche_droites(int ordre, const CMatrice_image& sx, const CMatrice_image& sy, int n, PicDroite* pics)
{
    const int D = lignes_distance(sx.m_largeur, sx.m_hauteur);
    CMatrice_image accumulateur(180, D);
    hough_droites(sx, sy, (ordre + 1) / 2, 180, D, accumulateur);
    pics_droites(accumulateur, n, pics, D, 180);
}

void trie_pics_droites(int n, PicDroite* pics)
{
    // Two empty records compare as equal, which keeps the ordering valid for the sort; stability
    // leaves equal angles in their incoming order.
    std::stable_sort(pics, pics + n, [](const PicDroite& a, const PicDroite& b) {
        const bool va = a.valeur != 0, vb = b.valeur != 0;
        if (va != vb)
            return va;
        return va && a.angle < b.angle;
    });
}

bool est_carre(int n, PicDroite* pics)
{
    trie_pics_droites(n, pics);
    if (n < 4 || remplis(n, pics) < 4)
        return false;
    // Plain case, angles 10, 11, 100, 101: each pair is at most 2 degrees apart and every line of
    // one is within 2 degrees of perpendicular to both lines of the other.
    const double a0 = pics[0].angle, a1 = pics[1].angle, a2 = pics[2].angle, a3 = pics[3].angle;
    if (a1 - a0 <= 2 && a3 - a2 <= 2 && proches(a3 - 90, a0, 2) && proches(a3 - 90, a1, 2) && proches(a2 - 90, a0, 2) &&
        proches(a2 - 90, a1, 2))
        return true;
    // One line of the first pair seen across the 0/180 wrap.
    const double a3r = a3 - 180;
    // Wrapped case, angles 1, 90, 91, 179: the last line counts as -1 and pairs with the first,
    // leaving the middle two as the perpendicular pair.
    return a3r - a0 >= -2 && a2 - a1 <= 2 && proches(a2 - 90, a0, 2) && proches(a2 - 90, a3r, 2) &&
           proches(a1 - 90, a0, 2) && proches(a1 - 90, a3r, 2);
}

bool paire_droites_paralleles(int n, PicDroite* pics, int& premier, int& second)
{
    trie_pics_droites(n, pics);
    const int k = std::min(remplis(n, pics), 4);
    if (k < 2)
        return false;
    const double a0 = pics[0].angle, a1 = pics[1].angle;
    // The zeros are placeholders; the branches below read a2 or a3 only when k says the record is
    // filled.
    const double a2 = k >= 3 ? pics[2].angle : 0, a3 = k == 4 ? pics[3].angle : 0;
    // Groups of three are tried before the pairs they contain, otherwise a stronger third line
    // would be ignored.
    if (k >= 3 && a2 - a0 <= 4) {
        deux_plus_forts(pics, 0, 1, 2, premier, second);
    } else if (k == 4 && a3 - a1 <= 4) {
        deux_plus_forts(pics, 1, 2, 3, premier, second);
    } else if (a1 - a0 <= 4) {
        // Three lines around the wrap, such as 0, 1 and 178: 178 - 180 - 1 = -3, within 4 degrees.
        if (k == 4 && a3 - 180 - a1 >= -4) {
            deux_plus_forts(pics, 3, 0, 1, premier, second);
        } else {
            premier = 0;
            second = 1;
        }
    } else if (k >= 3 && a2 - a1 <= 4) {
        premier = 1;
        second = 2;
    } else if (k == 4 && a3 - a2 <= 4) {
        if (a3 - 180 - a0 >= -4) {
            deux_plus_forts(pics, 2, 3, 0, premier, second);
        } else {
            premier = 2;
            second = 3;
        }
    } else if (k == 4 && a3 - 180 - a0 >= -4) {
        premier = 0;
        second = 3;
    } else {
        return false;
    }
    return true;
}

void geometrie_carre(const PicDroite* pics, int D, int angle, int W, int H, double& cote1, double& cote2, int& cx,
                     int& cy)
{
    // Integer division on purpose of the row scale: D = 201 and D = 202 both give the middle row
    // 101.
    const double c = (D + 1) / 2;
    const double d0 = pics[0].distance, d1 = pics[1].distance, d2 = pics[2].distance, d3 = pics[3].distance;
    double e, m;
    if (pics[0].angle < 5 && pics[3].angle > 175) {
        // The line near 180 has its distance measured the opposite way, so its row is mirrored to
        // D - d3 before comparison. In e the middle row cancels out: ((d0 - c) + (c - d3)) / 2.
        cote2 = std::fabs(d0 - (D - d3));
        cote1 = std::fabs(d1 - d2);
        e = (d0 - d3) / 2;
        m = ((d2 - c) + (d1 - c)) / 2;
    } else {
        cote2 = std::fabs(d0 - d1);
        cote1 = std::fabs(d2 - d3);
        // Past 45 degrees the line pairs exchange roles, so the sides are swapped to keep each
        // name on the same side of the dish.
        if (angle > 45)
            std::swap(cote1, cote2);
        e = ((d0 - c) + (d1 - c)) / 2;
        m = ((d2 - c) + (d3 - c)) / 2;
    }
    const float u = static_cast<float>(angle) * static_cast<float>(pi_f) / 180.0f;
    const double s = std::sin(u), co = std::cos(u);
    // e and m are the centre's offsets along the two line normals, rotated into picture axes. At
    // angle 0 with W = 160, H = 120, e = -2 and m = 3 the centre is (83, 62). The 0.5 makes the
    // truncation round.
    cx = to_int_trunc(e * s + m * co + W / 2 + 0.5);
    cy = to_int_trunc(m * s - e * co + H / 2 + 0.5);
}

bool detecte_boite_ronde(const CSimple_image_DIB& image, int rmin, int rmax, double seuil, double& meilleur, int& cx,
                         int& cy)
{
    CMatrice_image matrice, sx, sy;
    calcule_gradients_lisses(image, ORDRE_LISSAGE_BOITE, matrice, sx, sy);
    const VoteCercle v = vote_cercles(matrice, sx, sy, rmin, rmax);
    const double f = v.valeur;
    // With seuil = 600, a vote of 100 or less fails at once. Failure leaves meilleur, cx and cy
    // untouched.
    if (!(f > meilleur && f > seuil / 6))
        return false;
    // A middling vote must be unambiguous: 300 passes only if the second peak is below 60.
    if (!(f > seuil)) {
        const int position = v.y * matrice.m_largeur + v.x;
        if (!(second_maximum_local(v.accumulateur, MARGE_BOITE, position) < 0.2 * f))
            return false;
    }
    meilleur = f;
    cx = pleine_echelle(v.x);
    cy = pleine_echelle(v.y);
    return true;
}

bool detecte_boite_carree(const CSimple_image_DIB& image, double& cote1, double& cote2, int& cx, int& cy, int& angle)
{
    CMatrice_image matrice, sx, sy;
    calcule_gradients_lisses(image, ORDRE_LISSAGE_BOITE, matrice, sx, sy);
    PicDroite pics[4];
    cherche_droites(ORDRE_LISSAGE_BOITE, sx, sy, 4, pics);
    const int W = matrice.m_largeur;
    const int H = matrice.m_hauteur;
    if (!est_carre(4, pics)) {
        cx = 2 * W;
        cy = 2 * H;
        angle = 0;
        return false;
    }
    const double s = pics[0].angle + pics[1].angle + pics[2].angle + pics[3].angle;
    // The perpendicular pair adds 2 x 90 to the sum, and a wrapped line another 180. Angles 10,
    // 11, 100, 101 give (222 - 180) / 4 + 0.5 = 11; angles 1, 90, 91, 179 give (361 - 360) / 4 +
    // 0.5, truncated to 0.
    angle = to_int_trunc((pics[1].angle - pics[0].angle <= 2 ? s - 180 : s - 360) * 0.25 + 0.5);
    if (angle == 90)
        angle = 89;
    int qx = 0, qy = 0;
    // The row count must be the one cherche_droites used, since distances are measured from its
    // middle row.
    geometrie_carre(pics, lignes_distance(W, H), angle, W, H, cote1, cote2, qx, qy);
    cote1 *= 4;
    cote2 *= 4;
    cx = pleine_echelle(qx);
    cy = pleine_echelle(qy);
    return true;
}

bool detecte_boite_bande(const CSimple_image_DIB& image, int rmin, int rmax, double seuil, int& cx, int& cy,
                         double& largeur, double& decalage, int& angle)
{
    CMatrice_image matrice, sx, sy;
    calcule_gradients_lisses(image, ORDRE_LISSAGE_BOITE, matrice, sx, sy);
    const VoteCercle v = vote_cercles(matrice, sx, sy, rmin, rmax);
    if (!(v.valeur > seuil))
        return false;
    // Set before the band is searched, so the circle's centre is written even when no band is
    // found and the result is false.
    cx = pleine_echelle(v.x);
    cy = pleine_echelle(v.y);

    PicDroite pics[4];
    cherche_droites(ORDRE_LISSAGE_BOITE, sx, sy, 4, pics);
    int i = 0, j = 0;
    if (!paire_droites_paralleles(4, pics, i, j))
        return false;
    const double Ai = pics[i].angle, Aj = pics[j].angle;
    const double Di = pics[i].distance, Dj = pics[j].distance;
    const int W = matrice.m_largeur;
    const int H = matrice.m_hauteur;
    // One less than the row count, so (g + 2) / 2 is the middle row and g + 1 - Dj the mirrored
    // row.
    const int g = to_int_trunc(std::sqrt(static_cast<double>(W) * W + static_cast<double>(H) * H));
    // False means the pair was matched through the wrap: angles 2 and 179 then average to (181 -
    // 180) / 2, truncated to 0.
    const bool meme_cote = Aj - Ai <= 4;
    angle = to_int_trunc((meme_cote ? Ai + Aj : Ai + Aj - 180) * 0.5);
    if (meme_cote) {
        largeur = std::fabs(Di - Dj);
        decalage = ((Dj - (g + 2) / 2) + (Di - (g + 2) / 2)) * 0.5;
    } else {
        // With g = 200, rows 111 and 81 give the mirrored row 120, a width of 9 and an offset of
        // 15.
        largeur = std::fabs(Di - (g + 1 - Dj));
        decalage = (Di - Dj) * 0.5;
    }
    return true;
}
