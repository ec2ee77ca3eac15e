/*
 * Finds the wells of a plate by letting edge pixels vote for circle centres. Each of the two
 * searches builds one table of circle offsets per radius, adds weighted votes into an array as
 * large as the picture, clears what fell outside the voting area, scales the rest and hands it to
 * the peak picker. The gradient search then writes the peaks out directly. The matrix search first
 * slides each centre outwards to its best ring contrast, then shrinks it towards the middle for
 * parallax. A score of zero marks an empty slot through all these steps.
 */
#include "analysis/antibio/cylindres.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "analysis/antibio/algo_antibio.h"
#include "analysis/matrice/courbure.h"
#include "platform/core/numeric.h"
#include "platform/core/trace.h"

namespace {

// Entries of the circle of radius r at the angles 0, 1/r, 2/r, ... below 2 pi,
// as offsets in rows of W (coordinates rounded half away from zero).
void table_cercle_angles(int r, int W, std::vector<EntreeCercle>& table)
{
    table.clear();
    // One more than the whole part of 2 pi r: for r = 10, 62.83 gives 63 entries, j = 0 to 62.
    const int reserve = 1 - to_int_trunc(-deux_pi_f * r);
    table.reserve(static_cast<std::size_t>(std::max(reserve, 0)));
    for (int j = 0;; ++j) {
        const double t = static_cast<double>(j) / r;
        // Written as a negated test so that r = 0, where t is 0/0, ends the loop at once with an
        // empty table.
        if (!(t < deux_pi_f))
            break;
        const double c = std::cos(t), s = std::sin(t);
        // Each coordinate is rounded on its own before the row product, so the offset lands on a
        // whole pixel; the unit vector stays unrounded for weighting the votes.
        table.push_back({static_cast<std::int32_t>(std::round(r * c) + W * std::round(r * s)), c, s});
    }
}

// What both circle searches vote over: the picture, the bound on the centres
// and the voting area, columns x0 .. x1 - 1 and rows y0 .. y1 - 1.
struct CadreVote {
    int W, H;
    std::ptrdiff_t taille;
    int limite;
    bool sans_limite;
    int x0, x1, y0, y1;
};

CadreVote cadre_vote(int W, int H, int P, float S)
{
    // Filled by position, and both searches unpack it by position too: a field added or moved in
    // CadreVote must be moved in all three places.
    return {W, H, static_cast<std::ptrdiff_t>(W) * H, limite_centre(H, P, S), plaque_carree(P),
            H / 12, W - H / 12, W / 12, H - W / 12};
}

// Each found centre (working pixels) times v into the disc table; the count.
int ecrit_disques(const std::vector<CandidatDisque>& emplacements, int n, int v, CDisque_antibiotique* disques)
{
    // Slots keep their rank, so a disc dropped after ranking leaves a gap at (0, 0) in the middle
    // of the table. The count is therefore not the index of the last disc, and callers must look
    // at all n slots. Only x and y are written.
    int trouves = 0;
    for (int i = 0; i < n; ++i) {
        const CandidatDisque& e = emplacements[static_cast<std::size_t>(i)];
        disques[i].x = e.score != 0 ? e.x * v : 0;
        disques[i].y = e.score != 0 ? e.y * v : 0;
        if (e.score != 0)
            ++trouves;
    }
    return trouves;
}

// The votes of the voting area, rows y0 .. y1 - 1 and columns x0 .. x1 - 1,
// into a cleared array: votes that fell outside it are left out.
std::vector<double> zone_de_vote(const std::vector<double>& votes, int W, int H, int x0, int x1, int y0, int y1)
{
    // Kept at full picture size so that y W + x still addresses the same pixel.
    std::vector<double> resultat(static_cast<std::size_t>(W) * H, 0.0);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            resultat[static_cast<std::size_t>(y) * W + x] = votes[static_cast<std::size_t>(y) * W + x];
    return resultat;
}

}  // namespace

double hauteur_camera_modele(const char16_t* modele)
{
    // The view makes == compare the text instead of the addresses, and its constructor must not be
    // given a null pointer.
    const std::u16string_view m = modele != nullptr ? modele : u"";
    if (m == u"K12")
        return 197.7;
    if (m == u"K5")
        return 139.5;
    if (m == u"K40")
        return 383.6;
    // An unlisted model gives 0, which corrige_parallaxe takes as no correction.
    return 0;
}

int rayon_cylindres(int rmin, int rmax, int v)
{
    // The quarters are cut before they are added: rmin = 10, rmax = 15, v = 2 gives 11 + 2 = 13,
    // then 26, where exact quarters would give 28.
    return to_int_trunc(v * static_cast<double>(3 * rmax / 4 + rmin / 4) + 0.5);
}

double moyenne_matrice(const std::vector<double>& accumulateur)
{
    double somme = 0;
    for (const double a : accumulateur)
        somme += a;
    return accumulateur.empty() ? 0 : somme / static_cast<double>(accumulateur.size());
}

void pics_matrice(CandidatDisque* emplacements, const std::vector<double>& accumulateur, int W, int H,
                  double reference, int n, double ratio, long long D2)
{
    const double* a = accumulateur.data();
    // With W and H of at least 15 these margins are at least one cell, which the eight neighbour
    // reads below rely on.
    for (int y = H / 15; y < H - H / 15; ++y)
        for (int x = W / 15; x < W - W / 15; ++x) {
            const std::ptrdiff_t p = static_cast<std::ptrdiff_t>(y) * W + x;
            const double s = a[p];
            // A zero reference with a zero cell gives NaN, which fails the comparison and is
            // skipped.
            if (!(s / reference > ratio))
                continue;
            bool maximum = true;
            // Only a strictly greater neighbour rejects a cell. Equal cells of a plateau all pass,
            // and the separation D2 in insere_disque has to thin them out.
            for (int j = -1; j <= 1 && maximum; ++j)
                for (int i = -1; i <= 1; ++i)
                    if ((i != 0 || j != 0) && s < a[p + static_cast<std::ptrdiff_t>(j) * W + i]) {
                        maximum = false;
                        break;
                    }
            if (maximum)
                insere_disque(emplacements, n, {s, x, y}, D2);
        }
}

int algo_antibio::hough_cercles_gradients(int rmin, int rmax, CDisque_antibiotique* disques, int& rayon,
                                          const std::int16_t* gx, const std::int16_t* gy, int n, int P, float S,
                                          int v) const
{
    rayon = 0;
    if (rmax < rmin)
        return 0;
    const std::int64_t debut = compteur_performance();
    const auto [W, H, taille_cadre, limite, sans_limite, x0, x1, y0, y1] = cadre_vote(largeur(), hauteur(), P, S);
    // A plain copy: clang 14 does not let a lambda capture a structured binding.
    const auto taille = taille_cadre;

    std::vector<std::vector<EntreeCercle>> tables(static_cast<std::size_t>(rmax - rmin + 1));
    for (int r = rmin; r <= rmax; ++r)
        table_cercle_angles(r, W, tables[static_cast<std::size_t>(r - rmin)]);

    std::vector<double> accumulateur(static_cast<std::size_t>(taille), 0.0);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            if (!vote_permis(x, y, W, H, limite, sans_limite))
                continue;
            const std::ptrdiff_t p = static_cast<std::ptrdiff_t>(y) * W + x;
            const double ix = gx[p], iy = gy[p];
            // The orientation without its direction: both ways are voted.
            double a = pi_f / 2;
            // Folds the angle into 0 to pi: gradients (3, -3) and (-3, 3) both give atan(-1) =
            // -pi/4, then 3 pi/4. A zero gradient takes pi/2, harmlessly, since its votes weigh
            // nothing.
            if (ix != 0) {
                a = std::atan(iy / ix);
                if (a < 0)
                    a += pi_f;
            }
            // The gradient alone says nothing about the radius, so the pixel votes on every circle
            // of the range.
            for (const std::vector<EntreeCercle>& table : tables) {
                const int N = static_cast<int>(table.size());
                const auto vote = [&](int k) {
                    const std::ptrdiff_t cible = p + table[static_cast<std::size_t>(k)].decalage;
                    // The weight is the gradient's projection on the circle's radius, strongest
                    // where the two line up. With gradients scaled as in gradient_x, a straight
                    // edge of 100 grey levels gives 400, brought back to 100 by the quarter.
                    if (cible >= 0 && cible < taille)
                        accumulateur[static_cast<std::size_t>(cible)] +=
                            std::fabs(ix * table[static_cast<std::size_t>(k)].ux +
                                      iy * table[static_cast<std::size_t>(k)].uy) *
                            0.25;
                };
                // Walks the entries within pi/6 of the orientation and, for each, the one half a
                // turn away. The modulo wraps the second: with N = 63, entry 40 pairs with 71 - 63
                // = 8.
                parcourt_fenetre(N, a, pi_sur_6_f, [&](int k) {
                    vote(k);
                    vote((k + N / 2) % N);
                });
            }
        }
    trace_duree(u"durée houghcirclecompute2", debut);
    // Must come before the peaks are picked: their scan can reach cells outside the voting area,
    // which the division below leaves alone, and raw votes there could pass the threshold.
    accumulateur = zone_de_vote(accumulateur, W, H, x0, x1, y0, y1);

    // Normalised by the picture's contrast over the voting area and the radius range.
    const unsigned char* gris = pixels();
    double somme = 0, somme_carres = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const double g = gris[static_cast<std::ptrdiff_t>(y) * W + x];
            somme += g;
            somme_carres += g * g;
        }
    const double compte = static_cast<double>(W - 2 * (W / 12)) * (H - 2 * (H / 12));
    const double moyenne = somme / compte;
    // The maximum keeps the square root from turning a negative difference into NaN.
    const double ecart = std::sqrt(std::max(0.0, somme_carres / compte - moyenne * moyenne));
    // The difference of the two halves is the sum of the radii: for 10 to 12, 78 - 45 = 33 = 10 +
    // 11 + 12. More radii mean more votes, so the divisor grows with them.
    const double diviseur =
        2 * ecart * pi_f * to_int_trunc((rmax * (rmax + 1) / 2 - rmin * (rmin - 1) / 2) / 1.5);
    // A picture without contrast gives a zero divisor; its votes are left unscaled instead of
    // becoming NaN or infinite.
    if (diviseur > 0)
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                accumulateur[static_cast<std::size_t>(y) * W + x] /= diviseur;

    std::vector<CandidatDisque> emplacements(static_cast<std::size_t>(n));
    // The votes are already normalised, so the reference is 1 and 0.4 is an absolute threshold.
    pics_matrice(emplacements.data(), accumulateur, W, H, 1, n, 0.4, separation_disques(H, n));
    const int trouves = ecrit_disques(emplacements, n, v, disques);
    rayon = trouves > 0 ? rayon_cylindres(rmin, rmax, v) : 0;
    return trouves;
}

int algo_antibio::hough_cercles_matrices(CDisque_antibiotique* disques, int rmin, int rmax, int& rayon,
                                         const double* sx, const double* sy, int n, int P, float S, int v,
                                         double hauteur_camera_mm) const
{
    rayon = 0;
    if (rmax < rmin)
        return 0;
    const std::int64_t debut = compteur_performance();
    const auto [W, H, taille_cadre, limite, sans_limite, x0, x1, y0, y1] = cadre_vote(largeur(), hauteur(), P, S);
    // A plain copy: clang 14 does not let a lambda capture a structured binding.
    const auto taille = taille_cadre;

    std::vector<std::vector<EntreeCercle>> tables(static_cast<std::size_t>(rmax - rmin + 1));
    for (int r = rmin; r <= rmax; ++r)
        table_cercle(r, tables[static_cast<std::size_t>(r - rmin)]);

    std::vector<double> accumulateur(static_cast<std::size_t>(taille), 0.0);
    double somme_modules = 0;
    // Stays one pixel inside the picture because the curvature is worked out from a pixel and its
    // neighbours.
    for (int y = std::max(y0, 1); y < std::min(y1, H - 1); ++y)
        for (int x = std::max(x0, 1); x < std::min(x1, W - 1); ++x) {
            const std::ptrdiff_t p = static_cast<std::ptrdiff_t>(y) * W + x;
            const double ix = sx[p], iy = sy[p];
            // Summed before the vote test, so pixels that do not vote still count towards the
            // gradient level G.
            somme_modules += std::sqrt(ix * ix + iy * iy);
            const double k = rayon_courbure_local(sx + p, sy + p, W);
            const double R = std::fabs(k);
            // The radii voted lie within 15 % of the local one: R = 20 gives 17 to 23.
            const int kmin = to_int_trunc(R * 0.85 + 0.5);
            const int kmax = to_int_trunc(R * 1.15 + 0.5);
            // The whole span must fit in rmin .. rmax; a pixel whose span sticks out is dropped,
            // not clipped. This keeps i - rmin a valid table index and, with rmin at least 1, R
            // above zero for the division below.
            if (!vote_permis(x, y, W, H, limite, sans_limite) || !(rmin <= kmin && kmin <= kmax && kmax <= rmax))
                continue;
            // Takes the signed k, as R has lost the side on which the centre lies. Votes therefore
            // go one way only, unlike in hough_cercles_gradients.
            const double a = direction_centre(ix, iy, k);
            for (int i = kmin; i <= kmax; ++i) {
                const std::vector<EntreeCercle>& table = tables[static_cast<std::size_t>(i - rmin)];
                // 1 at the measured radius, falling linearly: for R = 20, i = 17 weighs 1 - 3 x
                // 3/20 = 0.55.
                const double poids = 1 - 3 * std::fabs(i - R) / R;
                parcourt_fenetre(static_cast<int>(table.size()), a, pi_sur_12_f, [&](int j) {
                    const EntreeCercle& e = table[static_cast<std::size_t>(j)];
                    const std::ptrdiff_t cible = p + e.decalage;
                    if (cible > 0 && cible < taille)
                        accumulateur[static_cast<std::size_t>(cible)] += std::fabs(ix * e.ux + iy * e.uy) * poids;
                });
            }
        }
    trace_duree(u"durée houghcirclecompute2", debut);
    accumulateur = zone_de_vote(accumulateur, W, H, x0, x1, y0, y1);

    const double G = somme_modules / (static_cast<double>(W - 2 * (W / 12)) * (H - 2 * (H / 12)));
    // e + 1 to f are roughly the local radii whose 15 % span fits in the range: rmin = 17 and rmax
    // = 46 give e = 19 and f = 40.
    const int e = to_int_trunc(rmin / 0.85 + 0.5) - 1;
    const int f = to_int_trunc(rmax / 1.15 + 0.5);
    // The bracket is six times the mean square of the integers e + 1 to f: for e = 1, f = 3 it is
    // 5 + 33 + 1 = 39, and (4 + 9) / 2 x 6 = 39.
    const double Q = (e * (2 * e + 3) + f * (2 * (f + e) + 3) + 1) * 0.02617994025349617;
    const double facteur = 2 / (G * Q);
    // A flat picture has G = 0 and an infinite factor, which is not applied.
    if (std::isfinite(facteur))
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                accumulateur[static_cast<std::size_t>(y) * W + x] *= facteur;

    std::vector<CandidatDisque> emplacements(static_cast<std::size_t>(n));
    // The threshold is relative here: 25 times the mean over the whole array, cleared cells
    // included. A common factor on the votes cancels out in this ratio.
    pics_matrice(emplacements.data(), accumulateur, W, H, moyenne_matrice(accumulateur), n, 25,
                 separation_disques(H, n));
    // The ring contrast reads the picture around each centre, so this has to run before the
    // parallax step moves centres away from where they appear. It may also empty slots, which that
    // step then skips.
    decale_centres_radialement(emplacements.data(), n);
    corrige_parallaxe(emplacements.data(), n, hauteur_camera_mm);
    const int trouves = ecrit_disques(emplacements, n, v, disques);
    rayon = trouves > 0 ? rayon_cylindres(rmin, rmax, v) : 0;
    return trouves;
}

double algo_antibio::contraste_anneau(int px, int py) const
{
    const int W = largeur();
    const int H = hauteur();
    const unsigned char* gris = pixels();
    // Integer divisions: W = 560 gives an inner ring at distances 20 to 29, compared with
    // everything beyond it in a square reaching 35 pixels each way, corners included.
    const int demi = W / 16;
    const double d_min = W / 28, d_interieur = W / 19;
    long long c = 0, A = 0, B = 0;
    double somme = 0, carres = 0, a = 0, b = 0;
    for (int j = 0; j <= demi; ++j)
        for (int i = 0; i <= demi; ++i) {
            const double d = std::sqrt(static_cast<double>(i * i + j * j));
            if (d < d_min)
                continue;
            // The four mirror points, a zero offset taken once.
            for (int sj = 0; sj < (j == 0 ? 1 : 2); ++sj)
                for (int si = 0; si < (i == 0 ? 1 : 2); ++si) {
                    const int x = px + (si == 0 ? i : -i);
                    const int y = py + (sj == 0 ? j : -j);
                    // Points off the picture are left out, so near an edge the score rests on
                    // fewer pixels.
                    if (x < 0 || y < 0 || x >= W || y >= H)
                        continue;
                    const double g = gris[static_cast<std::ptrdiff_t>(y) * W + x];
                    ++c;
                    somme += g;
                    carres += g * g;
                    if (d <= d_interieur) {
                        ++A;
                        a += g;
                    } else {
                        ++B;
                        b += g;
                    }
                }
        }
    if (c == 0 || A == 0 || B == 0)
        return 0;
    const double moyenne = somme / c;
    const double ecart = std::sqrt(std::max(0.0, carres / c - moyenne * moyenne));
    // Difference of the two means, weighted by group sizes and divided by the overall spread. With
    // 50 pixels at 100 and 50 at 200, the spread is 50 and the score 100 x 50 / (100 x 50) = 1.
    // Uniform grey gives 0/0, returned as 0.
    const double score = std::fabs(a / A - b / B) * to_int_trunc(std::sqrt(static_cast<double>(A) * B)) / (c * ecart);
    return std::isfinite(score) ? score : 0;
}

void algo_antibio::decale_centres_radialement(CandidatDisque* emplacements, int n) const
{
    const int W = largeur();
    const int H = hauteur();
    for (int k = 0; k < n; ++k) {
        CandidatDisque& e = emplacements[k];
        if (e.score == 0)
            continue;
        const double dx = e.x - W / 2, dy = e.y - H / 2;
        const double h = std::sqrt(dx * dx + dy * dy);
        double meilleur = 0;
        int bx = 0, by = 0;
        // Steps outwards a pixel at a time from the present centre, never inwards. With offset
        // (30, 40), h = 50, the step t = 55 gives (33, 44).
        for (double t = h; t < h + W / 40; t += 1) {
            // A centre on the picture's centre has no ray: it is scored where it is.
            const double f = h > 0 ? t / h : 1;
            const int x = to_int_trunc(W / 2 + dx * f + 0.5);
            const int y = to_int_trunc(H / 2 + dy * f + 0.5);
            const double s = contraste_anneau(x, y);
            // Strict, so among equal scores the one nearest the starting point wins.
            if (s > meilleur) {
                meilleur = s;
                bx = x;
                by = y;
            }
        }
        e.x = bx;
        e.y = by;
        if (meilleur == 0)
            e.score = 0;  // no ring anywhere along the ray: no longer a disc
    }
}

void algo_antibio::corrige_parallaxe(CandidatDisque* emplacements, int n, double hauteur_camera_mm) const
{
    // This program's own rule: the correction needs the camera height of the
    // instrument model; with no instrument (or a model without a known height)
    // the centres are left where the search put them.
    if (!(hauteur_camera_mm > 0))
        return;
    const int W = largeur();
    const int H = hauteur();
    // Below 1, so centres move towards the middle of the picture: at 197.7 mm f is about 0.949,
    // and a centre 200 pixels to the right ends 190 away.
    const double f = 1 - 10 / hauteur_camera_mm;
    for (int k = 0; k < n; ++k) {
        CandidatDisque& e = emplacements[k];
        if (e.score == 0)
            continue;
        e.x = to_int_trunc(W / 2 + (e.x - W / 2) * f + 0.5);
        e.y = to_int_trunc(H / 2 + (e.y - H / 2) * f + 0.5);
    }
}
