// Measurements the counting engine asks for at given places: the rescoring of
// a distance map, the size search, the radial profile, disc sums and the
// seed-proximity test.

#include "analysis/detecteur/detecteur_colonies.h"
#include "analysis/detecteur/detecteur_outils.h"

#include <algorithm>
#include <cmath>

using namespace detecteur;

namespace {

// Share of a circle of radius r below which the profile stops: 35/360 of 2π.
constexpr double part_cercle_minimale = 0.6108651111111111;
// Divisor that turns a ring's pixel count into the share of its circumference, at the end of
// profil_radial.
constexpr double deux_pi = 6.283184;

void efface(double* moyennes)
{
    std::fill(moyennes, moyennes + 3, 0.0);
}

} // namespace

// Works in place: distances come in and heights for a score map go out. Zeros stay zero, and each
// other pixel is scored by contraste at the window side derived from its distance. The polarity
// test reads m_mode_polarite, which detecte sets.
void CDetecteur_colonies::note_distances(int* valeurs) const
{
    const int largeur = m_largeur, hauteur = m_hauteur;
    // Each pixel reads only its own value: rows are independent.
#pragma omp parallel for schedule(dynamic, 8) if ((long long)largeur * hauteur >= pixels_parallele_min)
    for (int y = 0; y < hauteur; ++y) {
        for (int x = 0; x < largeur; ++x) {
            const int i = y * largeur + x;
            // For v = 410, the integer division 820 / 41 gives 20, and 20 * 0.935 = 18.7 is cut to
            // 18 before impair_superieur.
            const int v = valeurs[i];
            if (v == 0)
                continue;
            // The chamfer distance counts 41 per pixel step.
            const int s = impair_superieur(to_int_trunc(double(2LL * v / 41) * 0.935));
            // Sides under the minimum are not measured; the side itself becomes the height.
            if (s < m_taille_min) {
                valeurs[i] = s;
                continue;
            }
            // Near the edge the outer window shrinks by twice its overhang so
            // that it and the row and column before it stay in the picture.
            int o = cote_exterieur(s);
            const int h = (o - 1) / 2;
            // With y = 10 and h = 12 the overhang is 3, so o drops from 25 to 19; its half-side is
            // then 9 and the row before the window is row 0.
            const int debord = std::max({h + 1 - y, h + 1 - x, y + h - (hauteur - 1),
                                         x + h - (largeur - 1), 0});
            o -= 2 * debord;
            if (o <= s) {
                // No ring left to compare with: the pixel stays in its zone
                // at the lowest height.
                valeurs[i] = 1;
                continue;
            }
            double t[3];
            const double z = contraste(i, s, o, true, t[0], t[1], t[2]);
            // Mode 0 wants the inside above the ring in at least two planes, the other mode in at
            // most one. A t of exactly 0 counts as not above.
            const int positifs = (t[0] > 0) + (t[1] > 0) + (t[2] > 0);
            const bool meme_polarite = m_mode_polarite == 0 ? positifs >= 2 : positifs < 2;
            // The added 1 keeps a scored pixel apart from the zeros skipped above: z = 0.5 gives
            // 128 + 1 = 129. The wrong polarity, or a NaN from an empty count, gets the lowest
            // height, 1.
            valeurs[i] = meme_polarite && !std::isnan(z) ? to_int_trunc(256 * z + 0.5) + 1 : 1;
        }
    }
}

// Tries growing sides at one place and keeps the best contrast. With grossier, a square-window
// pass first narrows the range for the disc pass. taille is a disc diameter after the disc pass,
// but a square side when the coarse pass ends the search.
void CDetecteur_colonies::cherche_taille(int x, int y, int depart, int maximum, bool grossier,
                                         int& taille, double& score, double moyennes_interieur[3],
                                         double moyennes_anneau[3]) const
{
    score = 0;
    taille = 0;
    efface(moyennes_interieur);
    efface(moyennes_anneau);
    if (x < 0 || y < 0 || x >= m_largeur || y >= m_hauteur)
        return;
    int c = impair_superieur(depart);
    const int indice = x + y * m_largeur;
    const int marge = std::min({x, y, m_largeur - x - 1, m_hauteur - y - 1});
    double t[3];

    if (grossier) {
        // Coarse pass on the square window.
        const int limite =
            std::min(impair_superieur(to_int_trunc((2 * marge + 1) / racine_deux)), maximum);
        double meilleur = 0;
        int meilleur_cote = 0;
        // contraste returns 0 for a window that leaves the picture, so such a side can't become
        // the best.
        for (; c < limite; c += 2) {
            const double s = contraste(indice, c, cote_exterieur(c), false, t[0], t[1], t[2]);
            if (s > meilleur) {
                meilleur = s;
                meilleur_cote = c;
            }
        }
        // Too weak for the disc pass: the coarse result is returned as it is, and the means stay
        // at zero.
        if (!(meilleur > 0.35)) {
            score = meilleur;
            taille = meilleur_cote;
            return;
        }
        // The range is rebuilt around the coarse side, replacing the caller's maximum: 21 gives 23
        // and 18 before impair_superieur.
        maximum = impair_superieur(to_int_trunc(1.1 * meilleur_cote));
        c = impair_superieur(to_int_trunc(0.9 * meilleur_cote));
    }

    // Fine pass on the disc, around the coarse size.
    score = 0;
    const int limite = std::min(
        impair_superieur(to_int_trunc(to_int_trunc((2 * marge + 1) / racine_deux) / facteur_disque)),
        maximum);
    double moyennes[6];
    for (; c <= limite; c += 2) {
        const double s = contraste(indice, c, cote_exterieur(c), true, t[0], t[1], t[2], moyennes);
        // The strict test keeps the smallest side on a tie and never accepts a NaN score.
        if (s > score) {
            score = s;
            taille = to_int_trunc(facteur_disque * c);
            // contraste writes the three inside means first, then the three ring means.
            std::copy(moyennes, moyennes + 3, moyennes_interieur);
            std::copy(moyennes + 3, moyennes + 6, moyennes_anneau);
        }
    }
}

// Bins the pixels around (x, y) by rounded radius, leaves out those belonging to neighbours, then
// accumulates the bins so that each candidate disc and its ring come from two lookups. With
// selon_centres a pixel goes to the nearest centre; otherwise the neighbours' radii decide, and
// without radii neighbours are ignored. All outputs stay zero if no radius qualifies.
void CDetecteur_colonies::profil_radial(int x, int y, int diametre_min, int diametre_max,
                                        const std::vector<CPoint>& voisins, bool selon_centres,
                                        const std::vector<double>* rayons_voisins, int& diametre,
                                        double& score, double& fraction,
                                        double moyennes_interieur[3],
                                        double moyennes_anneau[3]) const
{
    score = 0;
    diametre = 0;
    fraction = 0;
    efface(moyennes_interieur);
    efface(moyennes_anneau);
    if (x < 0 || y < 0 || x >= m_largeur || y >= m_hauteur)
        return;
    int dmin = to_int_trunc(facteur_disque * diametre_min);
    int dmax = to_int_trunc(facteur_disque * diametre_max);

    const std::size_t nb_voisins = voisins.size();
    const bool avec_rayons = !selon_centres && rayons_voisins != nullptr;
    const std::size_t nb_rayons = avec_rayons ? std::min(nb_voisins, rayons_voisins->size()) : 0;
    std::vector<double> rayons2(nb_rayons);
    for (std::size_t k = 0; k < nb_rayons; ++k) {
        const double dx = voisins[k].x - x, dy = voisins[k].y - y;
        const double delta = std::sqrt(dx * dx + dy * dy);
        const double rho = (*rayons_voisins)[k];
        // Stay inside the neighbour's halo, and begin beyond the part of our
        // disc that the neighbour covers.
        dmax = std::min(dmax, 2 * to_int_trunc(rho + delta));
        // Our centre lies inside the neighbour's circle, which also keeps the square root's
        // argument positive. For rho = 10 and delta = 5, dmin rises to at least 15, while dmax is
        // held to 30.
        if (delta < rho)
            dmin = std::max(
                dmin, to_int_trunc(2 * (std::sqrt(rho * rho - 0.883 * delta * delta) - 0.342 * delta) + 1));
        rayons2[k] = rho * rho;
    }

    int d = std::min({x, y, m_largeur - x - 1, m_hauteur - y - 1});
    // This bound keeps the outer radius inside the picture, so the pixel index below needs no
    // check: a margin of 50 gives d = 71 and r_ext = 100 / 2 = 50.
    d = std::min(to_int_trunc((2 * d + 1) / racine_deux), dmax);
    // The rounded-distance table bounds the outermost ring.
    while (d > 0 && to_int_trunc(d * racine_deux) / 2 >= taille_table_distances)
        --d;
    dmin = std::max(dmin, 0);
    // Neighbours can push dmin above dmax, which leaves nothing to measure.
    if (d < dmin)
        return;
    int r_ext = to_int_trunc(d * racine_deux) / 2;
    // Radii below r_min are never binned, so the inside of a candidate starts there: dmin = 20
    // gives r_min = 7, and the first candidate, r = 10, covers radii 7 to 10.
    const int r_min = to_int_trunc(dmin / racine_deux) / 2;

    // One bin per rounded radius: count, and per plane the sum and the sum of squares.
    const int nb_bins = r_ext + 1;
    std::vector<std::int64_t> compte(nb_bins, 0), seul(nb_bins, 0);
    std::vector<std::int64_t> somme(3 * nb_bins, 0), carre(3 * nb_bins, 0);
    for (int j = -r_ext; j <= r_ext; ++j) {
        for (int i = -r_ext; i <= r_ext; ++i) {
            const int rho = distance_arrondie(std::abs(i), std::abs(j));
            if (rho < r_min || rho > r_ext)
                continue;
            const int pixel = (y + j) * m_largeur + x + i;
            if (m_masque != nullptr && m_masque[pixel] == 0)
                continue;
            bool garde = true;
            if (selon_centres) {
                const int propre = i * i + j * j;
                for (std::size_t k = 0; k < nb_voisins && garde; ++k) {
                    const int vx = i - (voisins[k].x - x), vy = j - (voisins[k].y - y);
                    // Equidistant pixels are dropped too, so a neighbour placed exactly on (x, y)
                    // would empty the whole profile.
                    garde = propre < vx * vx + vy * vy;
                }
            } else {
                for (std::size_t k = 0; k < nb_rayons && garde; ++k) {
                    const int vx = i - (voisins[k].x - x), vy = j - (voisins[k].y - y);
                    garde = double(vx * vx + vy * vy) > rayons2[k];
                }
            }
            if (!garde)
                continue;
            ++compte[rho];
            for (int p = 0; p < 3; ++p) {
                const std::int64_t v = valeur_plan(p, pixel);
                somme[3 * rho + p] += v;
                carre[3 * rho + p] += v * v;
            }
        }
    }
    // Keeps the count of each single ring, which the final fraction needs after compte becomes
    // cumulative.
    seul = compte;

    if (selon_centres) {
        // The profile ends where neighbours hide most of the circle.
        for (int r = std::max(dmin / 2, 1); r <= d / 2; ++r) {
            // Must run before the accumulation, while compte still holds single rings. At r = 20,
            // 12 pixels give 0.6 and stop the profile with d = 40 and r_ext = 28.
            if (double(compte[r]) / r < part_cercle_minimale) {
                d = 2 * r;
                r_ext = to_int_trunc(2 * r * racine_deux) / 2;
                break;
            }
        }
    }

    for (int r = r_min + 1; r < nb_bins; ++r) {
        compte[r] += compte[r - 1];
        for (int p = 0; p < 3; ++p) {
            somme[3 * r + p] += somme[3 * (r - 1) + p];
            carre[3 * r + p] += carre[3 * (r - 1) + p];
        }
    }

    for (int r = dmin / 2; r <= d / 2; ++r) {
        // A factor of root two gives the ring about the disc's area: r = 10 reaches out to 14.
        const int r_out = std::min(r_ext, to_int_trunc(r * racine_deux + 0.5));
        const double n_in = double(compte[r]), n_out = double(compte[r_out]);
        const double n_ring = n_out - n_in;
        double interieur[3], anneau[3], ecart = 0;
        for (int p = 0; p < 3; ++p) {
            interieur[p] = double(somme[3 * r + p]) / n_in;
            anneau[p] = double(somme[3 * r_out + p] - somme[3 * r + p]) / n_ring;
            ecart += std::abs(interieur[p] - anneau[p]);
        }
        // Written as a negation so that the NaN of an empty disc or ring is skipped along with
        // weak differences.
        if (!(ecart > 20))
            continue;
        const double poids = std::sqrt(n_in * n_ring) / n_out;
        double t[3];
        for (int p = 0; p < 3; ++p) {
            const double s_out = double(somme[3 * r_out + p]);
            const double sigma =
                std::sqrt((double(carre[3 * r_out + p]) - s_out * s_out / n_out) / (n_out - 4));
            // A spread of 1 or less cancels the plane here, whereas corrige_disque cancels only at
            // exactly 0.
            t[p] = sigma <= 1 ? 0.0 : (interieur[p] - anneau[p]) * poids / sigma;
        }
        const double s = std::sqrt((t[0] * t[0] + t[1] * t[1] + t[2] * t[2]) / 3);
        if (s > score) {
            score = s;
            diametre = 2 * r;
            std::copy(interieur, interieur + 3, moyennes_interieur);
            std::copy(anneau, anneau + 3, moyennes_anneau);
        }
    }
    if (diametre > 0) {
        const int r = diametre / 2;
        fraction = double(seul[r]) / (r * deux_pi);
    }
}

// Counts and sums the pixels of the largest disc that fits at this place, capped by cote_max.
// Pixels outside the mask are not counted.
void CDetecteur_colonies::sommes_disque(int indice, int cote_max, double& nombre,
                                        double& somme_rouge, double& somme_vert,
                                        double& somme_bleu) const
{
    nombre = somme_rouge = somme_vert = somme_bleu = 0;
    if (indice < 0 || std::size_t(indice) >= nombre_pixels())
        return;
    const int x = indice % m_largeur, y = indice / m_largeur;
    int g = std::min({x, y, m_largeur - x - 1, m_hauteur - y - 1});
    g = impair_superieur(to_int_trunc(to_int_trunc((2 * g + 1) / racine_deux) / facteur_disque));
    g = std::min(g, cote_max);
    if (g < 1)
        return;
    // The box summed (an even side sums the odd box one smaller, as the
    // disc of the same half-side does).
    const int h = (g - 1) / 2;
    std::int64_t echanges, valeurs[3];
    echanges_disque(indice, g, echanges, valeurs);
    // echanges is the pixels leaving the square minus those joining it, hence the subtraction: 12
    // leaving and 8 joining take 4 off the box count.
    nombre = double(compte_zone(x - h, y - h, x + h, y + h) - echanges);
    somme_rouge = double(somme_zone(m_somme_rouge.data(), x - h, y - h, x + h, y + h)) - double(valeurs[0]);
    somme_vert = double(somme_zone(m_somme_vert.data(), x - h, y - h, x + h, y + h)) - double(valeurs[1]);
    somme_bleu = double(somme_zone(m_somme_bleu.data(), x - h, y - h, x + h, y + h)) - double(valeurs[2]);
}

// Tells whether a disc at (x, y) comes within 6 pixels of one of the first nb seeds; seeds outside
// the picture are passed over.
bool CDetecteur_colonies::proche_germe(int x, int y, int rayon, int nb,
                                       const std::vector<CPoint>& germes) const
{
    const int n = std::min<int>(nb, int(germes.size()));
    for (int k = 0; k < n; ++k) {
        const CPoint& g = germes[k];
        if (g.x < 0 || g.y < 0 || g.x >= m_largeur || g.y >= m_hauteur)
            continue;
        // Without the m_taille_claire map, a seed counts as having no extent.
        const int taille = m_taille_claire.empty() ? 0 : m_taille_claire[g.y * m_largeur + g.x];
        const double dx = x - g.x, dy = y - g.y;
        // The half-extents are added in integer division: taille = 11 and rayon = 4 give 10, so
        // centres less than 16 apart are close.
        if (std::sqrt(dx * dx + dy * dy) - (taille + 2 * rayon + 1) / 2 < 6)
            return true;
    }
    return false;
}
