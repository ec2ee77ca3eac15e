/*
 * Locates the edge of the zone around each disc in its radial profile, and builds the byte masks
 * in which 1 excludes a pixel from such profiles. A plate mask comes first and marque_disques
 * after it, since the plate masks write 0 inside the plate and would erase the disc marks. The
 * edge searches look for the largest step between bins 15 apart and use correlation_marche to
 * confirm it. Edges are bin numbers, three to a pixel, and 0 means no edge.
 */
#include "analysis/antibio/zones_inhibition.h"

#include <cmath>
#include <algorithm>
#include <cstring>

namespace {

double valeur(const std::vector<double>& profil, int b, int disque)
{
    return profil[static_cast<std::size_t>(b) * colonnes_profil + disque];
}

} // namespace

// Pearson correlation of the profile with a step that is -1 before bin e and +1 from it on: near 1
// for dark inside and bright outside, near -1 for the reverse. An empty (NaN) bin in the range, or
// a range without bins, makes the result NaN.
double correlation_marche(int e, int r, int W0, const std::vector<double>& profil, int disque)
{
    const int N = static_cast<int>(profil.size()) / colonnes_profil;
    const int fin = std::min({e + 3 * to_int_trunc(W0 * 0.042), to_int_trunc(0.75 * W0), N});
    double sv = 0, sm = 0, svv = 0, smm = 0, svm = 0;
    int compte = 0;
    // Starts at 3 (r + 4), one pixel beyond the disc mark of radius r + 3, whose bins are empty.
    for (int b = 3 * r + 12; b < fin; ++b) {
        const double v = valeur(profil, b, disque);
        const double m = b < e ? -1.0 : 1.0;
        sv += v;
        sm += m;
        svv += v * v;
        smm += m * m;
        svm += v * m;
        ++compte;
    }
    const double covariance = svm - sv * sm / compte;
    return covariance / std::sqrt((svv - sv * sv / compte) * (smm - sm * sm / compte));
}

// `montant` selects rising edges, otherwise falling ones. The profile must hold at least 15 bins
// beyond the end of the search, because valeur tests no bounds.
std::vector<int> mesure_rayons_zones(int W0, int H0, const std::vector<double>& profil, int r, int n,
                                     double* forces, int nb_antibiotiques, bool montant)
{
    const double f = nb_antibiotiques == 16 ? 0.15 : 0.21;
    // For H0 = 960 and r = 20 the search starts at bin 90, 30 pixels from the centre, and ends at
    // bin 604, or near 432 on the 16-antibiotic plate.
    const int debut = 3 * (H0 / 96) + 3 * r;
    const int fin = to_int_trunc(H0 * f * 3);
    const double signe = montant ? 1.0 : -1.0;
    std::vector<int> bords(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        int bord = 0;
        double force = 0;
        for (int j = debut; j < fin; ++j) {
            const double s = signe * (valeur(profil, j + 15, i) - valeur(profil, j, i));
            // On equal steps the outermost wins, and a step touching an empty bin is NaN and fails
            // the test. The edge is placed near the middle of the 15 bins.
            if (s >= force) {
                force = s;
                bord = j + 8;
            }
        }
        // Only a weak step, under 10 grey levels, has to be confirmed by the correlation.
        if (bord != 0 && force < 10) {
            const double c = correlation_marche(bord, r, W0, profil, i);
            // A correlation without a value keeps the edge.
            if (montant ? c < 0.4 : c > -0.4)
                bord = 0;
        }
        if (bord != 0) {
            // Move the edge inward while the edge response keeps growing. The
            // bound compares the bin with the disc radius in pixels, not in
            // bins; it is never what stops the walk: the disc mark (r + 3
            // pixels) leaves the bins below 3 (r + 3) empty, and an empty bin
            // stops it first.
            double precedent = 0;
            for (int k = bord; k > r && k >= 5; --k) {
                const auto p = [&](int b) { return valeur(profil, b, i); };
                // The weights are antisymmetric about k - 1 and cancel on a flat profile as well
                // as on an even slope, so only a change of slope responds.
                const double g = signe * (p(k + 3) - p(k + 2) - p(k + 1) + p(k) - p(k - 2) + p(k - 3) + p(k - 4) -
                                          p(k - 5));
                if (!(g > precedent))
                    break;
                precedent = g;
                bord = k;
            }
        }
        bords[static_cast<std::size_t>(i)] = bord;
        // The strength is stored even when the edge was rejected, so a non-zero force does not
        // prove that there is an edge.
        forces[i] = force;
    }
    return bords;
}

int mesure_rayon_zone(int W0, int H0, const std::vector<double>& profil, int r, int disque, double seuil)
{
    const int debut = 3 * (H0 / 96 + r + 3);
    const int fin = to_int_trunc(H0 * 0.21 * 3);
    int bord = 0;
    double meilleure = 0;
    for (int j = debut; j < fin; ++j) {
        const double s = valeur(profil, j + 15, disque) - valeur(profil, j, disque);
        // The correlation is tested inside the search, so a large unconfirmed step does not hide a
        // smaller confirmed one. Here a NaN correlation rejects the candidate, unlike in
        // mesure_rayons_zones.
        if (s >= meilleure && correlation_marche(j + 8, r, W0, profil, disque) > seuil) {
            meilleure = s;
            bord = j + 8;
        }
    }
    return bord;
}

int choisit_bord_canal(double force_rouge, double force_vert, double force_bleu, int bord_rouge, int bord_vert,
                       int bord_bleu)
{
    // A channel must be strictly strongest to win; a tie for first place falls through to blue, so
    // forces 30, 30 and 10 return bord_bleu.
    if (force_rouge > force_vert && force_rouge > force_bleu)
        return bord_rouge;
    if (force_vert > force_rouge && force_vert > force_bleu)
        return bord_vert;
    return bord_bleu;
}

namespace {

// 1 at and beyond squared distance `limite` of (cx, cy), else 0.
void masque_hors_cercle(int W0, int H0, long long cx, long long cy, long long limite, std::uint8_t* masque)
{
    for (int y = 0; y < H0; ++y)
        for (int x = 0; x < W0; ++x) {
            const long long dx = x - cx;
            const long long dy = y - cy;
            masque[static_cast<std::size_t>(y) * W0 + x] = dx * dx + dy * dy >= limite ? 1 : 0;
        }
}

} // namespace

void masque_boite_ronde(int W0, int H0, std::uint8_t* masque)
{
    // 0.16 is 0.4 squared: the radius is 40 % of the height, 400 pixels for H0 = 1000.
    masque_hors_cercle(W0, H0, W0 / 2, H0 / 2, to_int_trunc(0.16 * H0 * H0), masque);
}

void masque_boite_ronde_detectee(int W0, int H0, int centre_x, int centre_y, double champ_mm, std::uint8_t* masque)
{
    // The radius in pixels grows as the field shrinks; a field equal to CHAMP_INSTRUMENT_MM gives
    // the 0.4 H0 of masque_boite_ronde. `champ_mm` must not be zero.
    const double rayon = 0.4 * CHAMP_INSTRUMENT_MM * H0 / champ_mm;
    masque_hors_cercle(W0, H0, centre_x, centre_y, static_cast<long long>(rayon * rayon), masque);
}

// Writes only the pixels inside the turned square, so the caller must have filled the mask
// beforehand.
void masque_boite_carree(int W0, int H0, double angle_degres, double cote, int centre_x, int centre_y,
                         std::uint8_t* masque)
{
    const int h = to_int_trunc(cote * 91 / 100 * 0.5);
    const float a = static_cast<float>(angle_degres) * 3.14159265f / 180.0f;
    const double ca = std::cos(a);
    const double sa = std::sin(a);
    const int c = H0 * 10 / 100;
    const double centre_coin = h - c;
    for (int y = 0; y < H0; ++y)
        for (int x = 0; x < W0; ++x) {
            const double u = (x - centre_x) * ca + (y - centre_y) * sa;
            const double w = (y - centre_y) * ca - (x - centre_x) * sa;
            if (!(u > -h && u < h && w > -h && w < h))
                continue;
            std::uint8_t& octet = masque[static_cast<std::size_t>(y) * W0 + x];
            octet = 0;
            // Rounded corners: each corner square of side c keeps only its quarter disc.
            const bool coin_u = u < c - h || u > h - c;
            const bool coin_w = w < c - h || w > h - c;
            if (coin_u && coin_w) {
                // The absolute values fold the four corners into one. With h = 455 and c = 100 the
                // arc is centred at 355: u = w = 420 stays inside, u = w = 430 is masked.
                const double du = std::fabs(u) - centre_coin;
                const double dw = std::fabs(w) - centre_coin;
                octet = du * du + dw * dw >= static_cast<double>(c) * c ? 1 : 0;
            }
        }
}

void marque_disques(int W0, int H0, const CDisque_antibiotique* disques, int r, int n, std::uint8_t* masque)
{
    const int e = r + 3;
    for (int i = 0; i < n; ++i) {
        const int x = disques[i].x;
        const int y = disques[i].y;
        for (int j = y - e; j <= y + e; ++j)
            for (int k = x - e; k <= x + e; ++k) {
                // The box around a disc near the border can leave the image, so each pixel is
                // tested before the write.
                if (k < 0 || k >= W0 || j < 0 || j >= H0)
                    continue;
                if ((k - x) * (k - x) + (j - y) * (j - y) < e * e)
                    masque[static_cast<std::size_t>(j) * W0 + k] = 1;
            }
    }
}
