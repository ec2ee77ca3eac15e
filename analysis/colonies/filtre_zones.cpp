// Elongated-zone filter: removes the zones of the outer part of the plate
// that are stretched along its radius, above all when such zones repeat
// around the plate (streaks of a spiral inoculation, reflections of the rim).

#include "analysis/colonies/analyse_colonies.h"

#include "platform/core/numeric.h"

#include <cmath>
#include <limits>

namespace {

// The filter's angles use pi rounded to single precision.
constexpr double pi_f = static_cast<double>(3.14159265358979323846f);
// Half-width of the angular window searched around each direction in step 5.
constexpr double un_degre = pi_f / 180.0;

// a / b with the IEEE results for b = 0 spelt out (infinities, NaN for 0 / 0).
double quotient(double a, double b)
{
    if (b != 0.0)
        return a / b;
    if (a > 0.0)
        return std::numeric_limits<double>::infinity();
    if (a < 0.0)
        return -std::numeric_limits<double>::infinity();
    // A barycentre exactly on the centre gives 0 / 0. The NaN then fails the orientation tests of
    // steps 5 and 7, so such a zone is kept.
    return std::numeric_limits<double>::quiet_NaN();
}

// Takes off one turn at most, which is enough here: the largest angle passed is about 360 + 350 +
// 1 = 711 degrees.
double reduit_tour(double angle)
{
    return angle > 2 * pi_f ? angle - 2 * pi_f : angle;
}

}  // namespace

// Labels in zones must lie in 0..n, since they index the per-zone arrays directly; zone z uses
// entry z - 1. Moments give each zone its shape scores, repetitions around the plate add to them,
// and the zones that fail are set to 0 while the others are renumbered without gaps. The response
// maps are used only when both pointers are given.
void CAnalyse_colonies::filtre_zones_allongees(LargeVector<int>& zones, int& n, const float* reponse,
                                               const std::int16_t* auxiliaire)
{
    const int W = m_largeur;
    const int H = m_hauteur;
    const int cx = W / 2, cy = H / 2;
    const size_t nz = static_cast<size_t>(n > 0 ? n : 0);
    // Reset even when there is no zone, so nothing remains from an earlier call and the zones
    // skipped below read as 0.
    for (auto* v : {&m_ecart_angle, &m_distance_centre, &m_angle_polaire, &m_score_allongement,
                    &m_score_orientation, &m_repetitions, &m_score_total, &m_score_etendue,
                    &m_pente_axe, &m_cov_xy, &m_var_x, &m_var_y, &m_moyenne_x, &m_moyenne_y,
                    &m_distance_moyenne})
        v->assign(nz, 0.0);
    m_pixels_zone.assign(nz, 0);
    if (nz == 0)
        return;

    // 1. Means of the zone's pixels and of their distance from the centre.
    for (int y = 1; y <= H - 2; ++y)
        for (int x = 1; x <= W - 2; ++x) {
            const int z = zones[static_cast<size_t>(y) * W + x];
            if (z <= 0)
                continue;
            const size_t i = static_cast<size_t>(z - 1);
            m_moyenne_x[i] += x;
            m_moyenne_y[i] += y;
            // Mean of the pixel distances; m_distance_centre is instead the distance of the
            // barycentre, which is smaller for a curved zone.
            m_distance_moyenne[i] += std::sqrt(static_cast<double>((x - cx) * (x - cx) + (y - cy) * (y - cy)));
            ++m_pixels_zone[i];
        }
    int nb_non_vides = 0;
    for (size_t i = 0; i < nz; ++i) {
        if (m_pixels_zone[i] == 0)
            continue;
        ++nb_non_vides;
        m_moyenne_x[i] /= m_pixels_zone[i];
        m_moyenne_y[i] /= m_pixels_zone[i];
        m_distance_moyenne[i] /= m_pixels_zone[i];
    }

    // 2. Second moments.
    for (int y = 1; y <= H - 2; ++y)
        for (int x = 1; x <= W - 2; ++x) {
            const int z = zones[static_cast<size_t>(y) * W + x];
            if (z <= 0)
                continue;
            const size_t i = static_cast<size_t>(z - 1);
            // Needs the final means, hence a second pass over the picture.
            const double dx = x - m_moyenne_x[i], dy = y - m_moyenne_y[i];
            m_cov_xy[i] += dx * dy;
            m_var_x[i] += dx * dx;
            m_var_y[i] += dy * dy;
        }

    // 3 and 4. Shape scores and polar position.
    for (size_t i = 0; i < nz; ++i) {
        const int nb = m_pixels_zone[i];
        if (nb == 0)
            continue;
        m_cov_xy[i] /= nb;
        m_var_x[i] /= nb;
        m_var_y[i] /= nb;
        const double mx = m_moyenne_x[i], my = m_moyenne_y[i];
        if (nb > 1) {
            const double cxy = m_cov_xy[i], cxx = m_var_x[i], cyy = m_var_y[i];
            // l1 and l2 are the eigenvalues of the covariance matrix, the variances along the long
            // and short axes. With cxx = 4, cyy = 1, cxy = 0 the root is 3, so l1 = 4, l2 = 1 and
            // the elongation score is 12.
            const double racine = std::sqrt(4 * cxy * cxy + (cxx - cyy) * (cxx - cyy));
            const double l1 = (cxx + cyy + racine) / 2;
            const double l2 = (cxx + cyy - racine) / 2;
            // A straight line one pixel wide has l2 = 0 and l1 stands in for the ratio: a row of 5
            // pixels has variance 2 and scores 6.
            const double rapport = l2 != 0.0 ? l1 / l2 : l1;
            m_score_allongement[i] = rapport > 1.3 ? 3 * rapport : 0.0;
            double e;
            // e is the slope of the perpendicular to the long axis. Dividing by the larger
            // variance avoids a zero divisor, as two distinct pixels cannot have both variances
            // null.
            if (cyy > cxx) {
                e = -cxy / cyy;
                m_pente_axe[i] = e;
            } else {
                m_pente_axe[i] = cxy / cxx;
                e = quotient(-1.0, m_pente_axe[i]);
            }
            // Angle between the radius and that perpendicular, folded into 0..90 degrees because
            // lines have no direction.
            double a = std::fabs(std::atan(quotient(my - cy, mx - cx)) - std::atan(e));
            if (a > pi_f / 2)
                a = pi_f - a;
            m_ecart_angle[i] = a;
            // 10 for a zone stretched across the radius, 5 at 45 degrees, 0 for one stretched
            // along it.
            m_score_orientation[i] = 10 - 20 * a / pi_f;
            // High for long thin zones: a straight row of 11 pixels has variance 10 and scores
            // about 9.1, a full disc about 0.8.
            if (nb > 10)
                m_score_etendue[i] = 10 * l1 / nb;
        }
        m_distance_centre[i] = std::sqrt((my - cy) * (my - cy) + (mx - W * 0.5) * (mx - W * 0.5));
        double angle = std::atan2(my - cy, mx - cx);
        if (angle < 0)
            angle += 2 * pi_f;
        m_angle_polaire[i] = angle;
    }

    // 5. How often a similar zone repeats around the plate at the same radius.
    const double rayon_exterieur = 0.39 * H;
    const bool avec_cartes = reponse != nullptr && auxiliaire != nullptr;
    // At the largest radius, H / 2, one step is an arc of about 0.8 pixel.
    const float pas_angle = static_cast<float>(pi_f) / (2.0f * static_cast<float>(H));
    for (size_t i = 0; i < nz; ++i) {
        // Written as negations so that a NaN score is skipped too.
        if (m_pixels_zone[i] == 0 || !(m_distance_moyenne[i] > rayon_exterieur) ||
            !(m_score_allongement[i] > 3.9) || !(m_score_orientation[i] > 5))
            continue;
        double repetitions = 0;
        if (avec_cartes) {
            // Directions 10 to 350 degrees away from the zone, which therefore never counts
            // itself.
            for (int s = 1; s <= 35; ++s) {
                const double theta = s * pi_f / 18 + m_angle_polaire[i];
                const double bas = reduit_tour(theta - un_degre);
                const double haut = reduit_tour(theta + un_degre);
                double meilleure = -std::numeric_limits<double>::infinity();
                int pixel = -1;
                for (int r = to_int_trunc(m_distance_centre[i] - H / 160);
                     r <= m_distance_centre[i] + H / 160 && r < H / 2; ++r) {
                    for (float phi = static_cast<float>(bas); phi <= haut; phi += pas_angle) {
                        const int x = cx + to_int_trunc(r * std::cos(static_cast<double>(phi)) + 0.5);
                        const int y = cy + to_int_trunc(r * std::sin(static_cast<double>(phi)) + 0.5);
                        if (x < 0 || x >= W || y < 0 || y >= H)
                            continue;
                        const int p = y * W + x;
                        if (reponse[p] > meilleure) {
                            meilleure = reponse[p];
                            pixel = p;
                        }
                    }
                }
                // The strongest response of the window decides alone, so a direction counts once
                // at most; pixel stays -1 when no sample fell inside the picture.
                if (pixel >= 0 && to_int_trunc(meilleure) > 100 && auxiliaire[pixel] < H / 48)
                    repetitions += 1;
            }
        } else {
            // Without maps the other zones serve as evidence. The windows are 2 degrees wide and
            // 10 apart, so a zone j counts at most once.
            for (size_t j = 0; j < nz; ++j) {
                if (!(m_score_allongement[j] > 3.9) || !(m_score_orientation[j] > 7.5) ||
                    !(std::fabs(m_distance_centre[j] - m_distance_centre[i]) < H / 160))
                    continue;
                for (int s = 1; s <= 35; ++s) {
                    const double theta = s * pi_f / 18 + m_angle_polaire[i];
                    const double bas = reduit_tour(theta - un_degre);
                    const double haut = reduit_tour(theta + un_degre);
                    if (m_angle_polaire[j] > bas && m_angle_polaire[j] < haut)
                        repetitions += 1;
                }
            }
        }
        m_repetitions[i] = repetitions;
    }

    // 6. Total score of the outer zones.
    for (size_t i = 0; i < nz; ++i) {
        if (m_pixels_zone[i] == 0 || !(m_distance_moyenne[i] > rayon_exterieur))
            continue;
        if (m_repetitions[i] > 15)
            m_repetitions[i] = 15;
        // Brings the capped count to a scale of 0 to 10: 3 repetitions become 2.
        if (!avec_cartes)
            m_repetitions[i] = m_repetitions[i] / 15 * 10;
        m_score_total[i] = m_repetitions[i] + m_score_allongement[i] + m_score_orientation[i] +
                           m_score_etendue[i];
    }

    // 7. Decision.
    if (m_mode_forme == 2 && nb_non_vides >= 450)
        return;
    // Integer division: H = 1100 gives 20 * 20 = 400 pixels.
    const int surface_max = (H / 55) * (H / 55);
    std::vector<int> nouveau(nz + 1, 0);
    int numero = 0;
    int retirees = 0;
    for (size_t i = 0; i < nz; ++i) {
        bool candidate;
        if (m_mode_forme == 2 && nb_non_vides >= 150) {
            // Repetitions are left out of the score here, so shape alone must reach 15.
            candidate = !(m_distance_moyenne[i] < rayon_exterieur) &&
                        !(m_score_total[i] - m_repetitions[i] < 15) &&
                        !(m_pixels_zone[i] > surface_max);
        } else {
            // One repetition is enough in both cases: it is worth 1 with maps and 10 / 15 = 0.667
            // without.
            candidate = m_distance_moyenne[i] >= rayon_exterieur && m_score_total[i] >= 24 &&
                        m_pixels_zone[i] <= surface_max &&
                        (m_repetitions[i] >= 0.66 || m_score_etendue[i] >= 3);
        }
        const bool retiree =
            candidate && m_score_allongement[i] >= 3.9 && m_score_orientation[i] >= 5;
        if (retiree)
            ++retirees;
        else
            nouveau[i + 1] = ++numero;
    }
    if (retirees == 0)
        return;

    // 8. Renumbering of the kept zones.
    for (int& z : zones)
        if (z > 0)
            z = nouveau[static_cast<size_t>(z)];
    // Only the labels and n follow the new numbering; the per-zone score arrays keep their old
    // size and order.
    n -= retirees;
}
