// The dish circle of a plate picture: a radial edge picture, one rim point on
// each corner's diagonal and the circle through them; on even plating also
// the radius of the inoculated area inside the dish.

#include "analysis/comptage/bords_boite.h"

#include "analysis/comptage/comptage_colonies.h"

#include "analysis/image/simple_image_dib.h"
#include "platform/core/numeric.h"
#include "platform/core/trace.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace {

// Pictures of fewer pixels are worked on one thread.
constexpr long long pixels_parallele_min = 16384;

// Rim point of a corner from the profile entry b of a segment of m pixels.
void point_entree(int direction, int b, int m, int W, int H, int point[2])
{
    // Middle pixel of the entry's segment, following cherche_bord's geometry: entries step
    // alternately in y and x, hence the two halves of b. In direction 1 with m 9 and b 5, h is 4,
    // dx 2 and dy 3, giving (6, 7).
    const int h = (m - 1) / 2;
    const int dx = b / 2, dy = (b + 1) / 2;
    // Direction 0 is the corner at large x and small y, 1 small x and y, 2 small x and large y, 3
    // large x and y. So 0 and 2 face each other, as do 1 and 3.
    switch (direction) {
    case 0: point[0] = W - m + h - dx; point[1] = h + dy; break;
    case 1: point[0] = h + dx; point[1] = h + dy; break;
    case 2: point[0] = h + dx; point[1] = H - 1 - h - dy; break;
    default: point[0] = W - m + h - dx; point[1] = H - 1 - h - dy; break;
    }
}

}  // namespace

// Intersects the perpendicular bisectors of chords a1b1 and a2b2, each written as y = t - u * x.
// Chords (0,0)-(4,4) and (4,0)-(0,4) give t 4, u 1 and t2 0, u2 -1, hence centre (2, 2). On
// failure centre is left unchanged.
bool centre_bisectrices(const int a1[2], const int b1[2], const int a2[2], const int b2[2], int centre[2])
{
    const double dy1 = double(b1[1]) - a1[1], dy2 = double(b2[1]) - a2[1];
    // A horizontal chord has a vertical bisector, which has no y = t - u * x form.
    if (dy1 == 0.0 || dy2 == 0.0)
        return false;
    auto norme = [](const int p[2]) { return double(p[0]) * p[0] + double(p[1]) * p[1]; };
    const double t = (norme(b1) - norme(a1)) / (2 * dy1);
    const double u = (double(b1[0]) - a1[0]) / dy1;
    const double t2 = (norme(b2) - norme(a2)) / (2 * dy2);
    const double u2 = (double(b2[0]) - a2[0]) / dy2;
    // Equal slopes mean parallel bisectors, which have no single crossing.
    if (u - u2 == 0.0)
        return false;
    // x is rounded to float before y is derived from it, so both coordinates rest on the same
    // rounded value.
    const double cx = static_cast<float>(-((t2 - t) / (u - u2)));
    const double cy = t - u * cx;
    const int x = to_int_trunc(cx + 0.5), y = to_int_trunc(cy + 0.5);
    if (x == INT_MIN || y == INT_MIN)
        return false;
    centre[0] = x;
    centre[1] = y;
    return true;
}

namespace {

int distance_arrondie(const int a[2], const int b[2])
{
    const double dx = double(a[0]) - b[0], dy = double(a[1]) - b[1];
    return to_int_trunc(std::sqrt(dx * dx + dy * dy) + 0.5);
}

}  // namespace

// Scans inward from one corner along its diagonal for the first clear rise in brightness. The
// point stays (0, 0) when none is found, which ajuste_cercle reads as missing.
void cherche_bord(const CSimple_image_DIB& image, int direction, int point[2])
{
    point[0] = point[1] = 0;
    const int W = image.largeur(), H = image.hauteur();
    if (image.bits() != 24 || image.est_vide())
        throw std::invalid_argument("cherche_bord: a 24-bit picture is needed");
    // Sizes scale with the height. At H 960, m is 90, n 475, entrees 472 and v 63; at H 480 they
    // are 45, 237, 234 and 31.
    const int m = 90 * H / 960, n = 475 * H / 960;
    const int entrees = 2 * (n / 2 - 1);
    const int v = static_cast<int>(n / 7.5);
    // The segments reach m + n / 2 pixels in from the corner on both axes.
    if (m < 1 || v < 1 || entrees < 2 * v || m + n / 2 + 1 > W || m + n / 2 + 1 > H)
        return;

    // Running totals over the entries, per channel (blue, green, red): sums
    // and sums of squares of the pixels of entries 0 .. e - 1.
    const std::size_t e_max = static_cast<std::size_t>(entrees) + 1;
    // A window's sum is the difference of two running totals, so its cost does not depend on v.
    std::vector<double> sommes(3 * e_max, 0.0), carres(3 * e_max, 0.0);
    const BYTE* pixels = image.pixels();
    for (int e = 0; e < entrees; ++e) {
        // Each entry is one line of pixels across the diagonal. In direction 1, x + y equals m - 1
        // + e along the whole segment, so successive entries cover neighbouring lines.
        const int s = e / 2, t = e % 2;
        double somme[3] = {}, carre[3] = {};
        for (int j = 0; j < m; ++j) {
            int x, y;
            switch (direction) {
            case 0: x = W - m - s + j; y = s + t + j; break;
            case 1: x = m - 1 + s - j; y = s + t + j; break;
            case 2: x = m - 1 + s - j; y = H - 1 - s - t - j; break;
            default: x = W - m - s + j; y = H - 1 - s - t - j; break;
            }
            const BYTE* p = pixels + (static_cast<std::size_t>(y) * W + x) * 3;
            for (int c = 0; c < 3; ++c) {
                somme[c] += p[c];
                carre[c] += double(p[c]) * p[c];
            }
        }
        for (int c = 0; c < 3; ++c) {
            sommes[3 * (e + 1) + c] = sommes[3 * e + c] + somme[c];
            carres[3 * (e + 1) + c] = carres[3 * e + c] + carre[c];
        }
    }

    // Positions whose window of v entries after them stays in the profile.
    const double pixels_moitie = double(v) * m;
    // Keeps j + v within the totals, as starting at v does for j - v. At H 960 the limits are 411
    // and 409, so j runs from 63 to 409.
    const int derniere = std::min(n - v - 1, entrees - v);
    double meilleur = 0.0;
    int b = -1;
    for (int j = v; j <= derniere; ++j) {
        double L = 0.0;
        for (int c = 0; c < 3; ++c) {
            // The window after covers entries j to j + v - 1, the one before j - v to j - 1.
            const double apres = (sommes[3 * (j + v) + c] - sommes[3 * j + c]) / pixels_moitie;
            const double avant = (sommes[3 * j + c] - sommes[3 * (j - v) + c]) / pixels_moitie;
            const double n2 = 2 * pixels_moitie;
            const double moyenne = (sommes[3 * (j + v) + c] - sommes[3 * (j - v) + c]) / n2;
            const double variance = (carres[3 * (j + v) + c] - carres[3 * (j - v) + c]) / n2 - moyenne * moyenne;
            // Rounding can push the variance of a flat window slightly below zero, which the root
            // must not see.
            const double sigma = std::sqrt(std::max(variance, 0.0));
            // The change of mean over twice the joint deviation lies between -1 and 1. A noiseless
            // step from 10 to 50 has difference 40 and deviation 20, giving 1. Falls count
            // negative, and a flat channel adds 0 instead of dividing by zero.
            L += sigma > 0.0 ? (apres - avant) / (2 * sigma) : 0.0;
        }
        L /= 3;
        // A peak is accepted once the score has dropped more than 0.2 below it: a peak of 0.6 is
        // confirmed by the first score under 0.4. The scan stops there, so rises further in are
        // not considered. A peak with no such drop before the profile ends yields no point.
        if (L > 0.33 && L > meilleur) {
            meilleur = L;
            b = j;
        } else if (b >= 0 && L < meilleur - 0.2) {
            point_entree(direction, b, m, W, H, point);
            return;
        }
    }
}

// Fits the circle from at least three rim points. A centre other than (0, 0) passed in is kept and
// only the radius is measured. On false, centre and rayon still hold usable fallback values.
bool ajuste_cercle(const CSimple_image_DIB& image, int centre[2], int& rayon)
{
    int p[4][2];
    int trouves = 0, manquant = -1;
    for (int k = 0; k < 4; ++k) {
        cherche_bord(image, k, p[k]);
        // manquant keeps the first missing corner. It is used only when three points were found,
        // where it is the only one.
        if (p[k][0] != 0 && p[k][1] != 0)
            ++trouves;
        else if (manquant < 0)
            manquant = k;
    }
    const bool centre_donne = centre[0] != 0 || centre[1] != 0;
    int c[2] = {centre[0], centre[1]};
    bool ajuste = false;
    int vers = 1;
    if (trouves == 4) {
        // The chords join facing corners.
        ajuste = centre_donne || centre_bisectrices(p[1], p[3], p[0], p[2], c);
    } else if (trouves == 3) {
        // Two bisectors through a shared found point.
        static const int paires[4][5] = {
            {1, 2, 1, 3, 2},  // P0 missing: P1P2 and P1P3, radius to P2
            {0, 2, 0, 3, 2},
            {3, 0, 3, 1, 0},
            {2, 0, 2, 1, 0},
        };
        // The first four entries are the two chords, the last the point that gives the radius.
        // Each row pairs a diagonal with a chord along one side in y, avoiding 0-1 and 2-3, whose
        // nearly horizontal chords would make centre_bisectrices divide by a tiny dy.
        const int* q = paires[manquant];
        ajuste = centre_donne || centre_bisectrices(p[q[0]], p[q[1]], p[q[2]], p[q[3]], c);
        vers = q[4];
    }
    // Also reached with enough points when the bisectors give no centre.
    if (!ajuste) {
        if (!centre_donne) {
            centre[0] = image.largeur() / 2;
            centre[1] = image.hauteur() / 2;
        }
        rayon = image.largeur() / 2;
        return false;
    }
    centre[0] = c[0];
    centre[1] = c[1];
    rayon = distance_arrondie(c, p[vers]);
    return true;
}

// Writes to dest the strength of the brightness change along the line from the picture's centre,
// so edges running around the centre stand out and edges pointing at it fade. The outermost pixels
// are not written; the caller must have set them.
void CComptage_colonies::gradient_radial(CSimple_image_DIB& dest) const
{
    if (m_image_source == nullptr)
        throw std::logic_error("gradient_radial: no source picture");
    const CSimple_image_DIB& source = *m_image_source;
    const int W = source.largeur(), H = source.hauteur();
    if (dest.largeur() != W || dest.hauteur() != H || dest.bits() != 24 || source.bits() != 24)
        throw std::invalid_argument("gradient_radial: the edge picture must be 24-bit and of the source's size");
    const BYTE* s = source.pixels();
    BYTE* d = dest.pixels();
    const std::ptrdiff_t ligne = static_cast<std::ptrdiff_t>(W) * 3;
    // Each row writes its own pixels only.
#pragma omp parallel for schedule(static) if (static_cast<long long>(W) * H >= pixels_parallele_min)
    for (int y = 1; y <= H - 2; ++y) {
        for (int x = 1; x <= W - 2; ++x) {
            const double dx = x - W / 2, dy = y - H / 2;
            const double distance = std::sqrt(dx * dx + dy * dy);
            BYTE* q = d + (static_cast<std::ptrdiff_t>(y) * W + x) * 3;
            // The centre pixel has no radial direction, and the division below would be by zero.
            if (distance == 0.0) {
                q[0] = q[1] = q[2] = 0;
                continue;
            }
            const BYTE* p = s + (static_cast<std::ptrdiff_t>(y) * W + x) * 3;
            for (int c = 0; c < 3; ++c) {
                auto v = [&](int i, int j) { return int(p[j * ligne + i * 3 + c]); };
                // gx is left minus right while gy is larger y minus smaller y. These opposite
                // senses are why the projection subtracts gy * dy.
                const int gx = 2 * (v(-1, 0) - v(1, 0)) + v(-1, -1) + v(-1, 1) - v(1, -1) - v(1, 1);
                const int gy = 2 * (v(0, 1) - v(0, -1)) + v(-1, 1) + v(1, 1) - v(-1, -1) - v(1, -1);
                // The weights on each side add up to 4, hence the divisor. A vertical step of 100
                // straight beside the centre gives gx 400 in size and a result of 100.
                const int r = to_int_trunc(std::abs(gx * dx - gy * dy) / (4 * distance) + 0.5);
                // A step across the whole range along a diagonal exceeds a byte.
                q[c] = static_cast<BYTE>(std::min(r, 255));
            }
        }
    }
}

// Scores, for each radius near the rim, how strongly the disc inside it differs in colour from the
// rest of the disc of radius R. Radii outside the tested band keep score 0.
std::vector<double> CComptage_colonies::profil_radial_contraste(const CSimple_image_DIB& image, int cx, int cy,
                                                                int R) const
{
    std::vector<double> score(static_cast<std::size_t>(std::max(R, 0)), 0.0);
    if (R <= 0)
        return score;
    const int W = image.largeur(), H = image.hauteur();
    const std::size_t nr = static_cast<std::size_t>(R);
    // Whole-number sums, exact in any order: the rows are summed by several
    // threads and the totals are the same as on one.
    std::vector<std::int64_t> sommes_ent(3 * nr, 0), nombres_ent(nr, 0);
    std::int64_t total_ent[3] = {}, carres_ent[3] = {}, N_ent = 0;
    const BYTE* pixels = image.pixels();
#pragma omp parallel if (static_cast<long long>(W) * H >= pixels_parallele_min)
    {
        // Each thread fills its own totals and adds them once under the critical section, so the
        // pixel loop needs no locking.
        std::vector<std::int64_t> s_fil(3 * nr, 0), n_fil(nr, 0);
        std::int64_t t_fil[3] = {}, q_fil[3] = {}, N_fil = 0;
#pragma omp for schedule(static) nowait
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const double dx = x - cx, dy = y - cy;
                // Ring number of the pixel: offset (3, 4) gives the root of 25.5, ring 5. Pixels
                // from ring R outward are skipped, so the totals describe the disc alone.
                const int k = to_int_trunc(std::sqrt(dx * dx + dy * dy + 0.5));
                if (k < 0 || k >= R)
                    continue;
                const BYTE* p = pixels + (static_cast<std::size_t>(y) * W + x) * 3;
                const std::size_t i = static_cast<std::size_t>(k);
                n_fil[i] += 1;
                N_fil += 1;
                for (int c = 0; c < 3; ++c) {
                    s_fil[3 * i + c] += p[c];
                    t_fil[c] += p[c];
                    q_fil[c] += std::int64_t(p[c]) * p[c];
                }
            }
        }
#pragma omp critical
        {
            for (std::size_t i = 0; i < nr; ++i)
                nombres_ent[i] += n_fil[i];
            for (std::size_t i = 0; i < 3 * nr; ++i)
                sommes_ent[i] += s_fil[i];
            for (int c = 0; c < 3; ++c) {
                total_ent[c] += t_fil[c];
                carres_ent[c] += q_fil[c];
            }
            N_ent += N_fil;
        }
    }
    // The disc lies wholly outside the picture.
    if (N_ent == 0)
        return score;
    std::vector<double> sommes(sommes_ent.begin(), sommes_ent.end()), nombres(nombres_ent.begin(), nombres_ent.end());
    const double N = double(N_ent);
    double total[3], carres[3];
    for (int c = 0; c < 3; ++c) {
        total[c] = double(total_ent[c]);
        carres[c] = double(carres_ent[c]);
    }
    double sigma[3];
    for (int c = 0; c < 3; ++c) {
        const double m = total[c] / N;
        sigma[c] = std::sqrt(std::max(carres[c] / N - m * m, 0.0));
    }
    // From here entry i covers rings 0 to i instead of ring i alone, which the inside and outside
    // means below rely on.
    for (std::size_t i = 1; i < nr; ++i) {
        nombres[i] += nombres[i - 1];
        for (int c = 0; c < 3; ++c)
            sommes[3 * i + c] += sommes[3 * (i - 1) + c];
    }
    // For R 400 this tests 300 to 383.
    for (int rho = R * 75 / 100; rho < R * 96 / 100; ++rho) {
        const std::size_t i = static_cast<std::size_t>(rho);
        const double n_in = nombres[i], n_out = N - n_in;
        // One side can be empty when the disc is cut by the picture's edge.
        if (n_in <= 0.0 || n_out <= 0.0)
            continue;
        const double w = to_int_trunc(std::sqrt(n_in * n_out));
        double s = 0.0;
        for (int c = 0; c < 3; ++c) {
            if (sigma[c] <= 0.0)
                continue;
            const double dedans = sommes[3 * i + c] / n_in;
            const double dehors = (total[c] - sommes[3 * i + c]) / n_out;
            // The difference of means is weighted by how evenly the pixels split and divided by
            // the overall deviation. Two equal halves at 100 and 140 have deviation 20 and w / N
            // of 0.5, giving 40 * 0.5 / 20 = 1, the most a channel reaches.
            s += std::abs(dedans - dehors) * w / (N * sigma[c]);
        }
        score[i] = s / 3;
    }
    return score;
}

// Blends the profile of the source picture with that of the given edge picture and returns the
// best radius. The strict comparison keeps the smallest radius on ties, and 0 means no radius
// scored.
int CComptage_colonies::rayon_interieur(const CSimple_image_DIB& image, int cx, int cy, int rayon) const
{
    const std::vector<double> a = profil_radial_contraste(*m_image_source, cx, cy, rayon);
    const std::vector<double> b = profil_radial_contraste(image, cx, cy, rayon);
    double meilleur = 0.0;
    int resultat = 0;
    for (int rho = 0; rho < rayon; ++rho) {
        const std::size_t i = static_cast<std::size_t>(rho);
        const double v = 0.6 * a[i] + 0.4 * b[i];
        if (v > meilleur) {
            meilleur = v;
            resultat = rho;
        }
    }
    return resultat;
}

// Runs the edge picture, the circle fit and then the inner radius, each needing the one before.
// centre is read as well as written: (0, 0) asks for it to be found.
bool CComptage_colonies::detecte_bords(int centre[2], int& rayon, unsigned& interieur)
{
    if (m_image_source == nullptr || m_image_source->bits() != 24 || m_image_source->est_vide())
        throw std::logic_error("detecte_bords: no 24-bit source picture");
    debug_output(u"debut bords");
    const int W = m_image_source->largeur(), H = m_image_source->hauteur();
    CSimple_image_DIB bords(W, H, 24);
    // gradient_radial leaves the border pixels alone, and cherche_bord reads from the very
    // corners, so they must start at zero.
    std::fill(bords.pixels(), bords.pixels() + static_cast<std::size_t>(W) * H * 3, BYTE(0));
    gradient_radial(bords);
    const bool ajuste = ajuste_cercle(bords, centre, rayon);
    const int type = m_parametre.m_type_ensemencement;
    // Type 2 measures the inner radius, even around a fallback circle. Type 7 leaves the caller's
    // interieur as it is, and the other types set it to 0.
    if (type == 2)
        interieur = static_cast<unsigned>(std::max(rayon_interieur(bords, centre[0], centre[1], rayon), 0));
    else if (type != 7)
        interieur = 0;
    debug_output(u"fin bords");
    return ajuste;
}
