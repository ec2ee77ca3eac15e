// From a count to CFU per mL: the volume the counted colonies grew from
// (the counted spiral areas, or the counted part of the dish) and the
// sample's dilution; and the colony diameter statistics of a count.

#include "analysis/comptage/etapes_comptage.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

constexpr float pi_simple = 3.14159265358979323846f;
constexpr double pi = 3.14159265358979323846;

// Cumulative volume in uL of the first k spiral areas; none before the first.
float volume_secteurs(const CParametres_comptage& p, int k)
{
    return k >= 1 && k <= 13 ? p.m_volumes_secteurs[k - 1] : 0.0f;
}

// Rings mode, in mL: the volume of the areas up to limit j; past the plater's
// d areas (fewer colonies than needed on the whole grid) the whole grid,
// whose quadrant volumes count once per quadrant counted.
float volume_limite_secteurs(const CParametres_comptage& p, int j, int d)
{
    if (j <= d)
        return volume_secteurs(p, j) / 1000.0f;
    float g = 1.0f;
    if (p.m_grille_standard)
        g = p.m_ensemenceur == ENSEMENCEUR_VORTIPLAT_KX || p.m_ensemenceur == ENSEMENCEUR_AUTRE ? 4.0f : 2.0f;
    return volume_secteurs(p, d) * g / 1000.0f;
}

// Circles mode, in mL: each circle of the dilution plater holds ten times
// less of the sample than the one outside it; the first ring counted alone,
// every other with the ring before it.
float volume_limite_cercles(const CParametres_comptage& p, int j, int d, bool reduite)
{
    const float x0 = reduite ? 100.0f : 100000.0f;
    float x = x0;
    for (int e = 1; e < j; ++e)
        x /= 10.0f;
    if (j == 7 - 3 * (reduite ? 1 : 0) - d)
        return volume_secteurs(p, j) / x / 1000.0f;
    return (volume_secteurs(p, j - 1) / (10.0f * x) + volume_secteurs(p, j) / x) / 1000.0f;
}

}  // namespace

double part_comptee(const CContour_comptage& mire, const CZones_exclues* exclusions, int hauteur, float fraction)
{
    // No picture scale (no height, or a zero part of the picture): no part
    // rather than a division by zero.
    if (!(fraction > 0.0f) || hauteur <= 0)
        return 0.0;
    double zone;
    if (mire.est_rectangle())
        zone = static_cast<double>(mire.m_rectangle.right - mire.m_rectangle.left) *
               static_cast<double>(mire.m_rectangle.bottom - mire.m_rectangle.top);
    else
        zone = static_cast<double>(mire.m_rayon) * static_cast<double>(mire.m_rayon) * pi;
    double s = zone;
    if (exclusions != nullptr)
        s -= exclusions->aire_dans_mire(mire, hauteur);
    const double h = hauteur;
    // The plated volume covers the whole dish: the set's countable surface,
    // or the counting zone when the zone found on the picture is larger (a
    // dish wider than the set says). The counted part is never more than the
    // dish.
    const double boite = std::max(h * h * static_cast<double>(fraction), zone);
    const double part = s > 0.0 ? s / boite : 0.0;
    return std::isfinite(part) ? std::min(part, 1.0) : 0.0;
}

float concentration_ufc(int compte, float volume, const AppliqueDilution& taux)
{
    if (compte < 0 || !(volume > 0.0f) || !std::isfinite(volume))
        return concentration_non_calculable;
    const long double a = taux(volume);
    if (!(a > 0.0L))
        return concentration_non_calculable;
    const float c = static_cast<float>(static_cast<long double>(compte) / a);
    return std::isfinite(c) ? c : concentration_non_calculable;
}

void calcule_concentrations(const CEtape_comptage& e, const int* limites, bool surface, float fraction, int total,
                            int nb_classes, const int* par_categorie, const BYTE* classes_volume,
                            const AppliqueDilution& taux, float& volume, float& concentration_totale,
                            float* concentrations)
{
    const CParametres_comptage& p = e.parametres;
    if (p.m_type_ensemencement == ENSEMENCEMENT_SPIRALE) {
        const bool cercles = spirale_en_cercles(p);
        const bool reduite = e.mire.m_rayon == e.mire.m_rayons[3];
        const int d = cercles ? p.m_indice_volume_cercles : p.m_nombre_secteurs;
        auto v = [&](int j) {
            return cercles ? volume_limite_cercles(p, j, d, reduite) : volume_limite_secteurs(p, j, d);
        };
        for (int i = 0; i <= nb_classes && nb_classes != 0 && i < 9; ++i)
            concentrations[i] = concentration_ufc(par_categorie[i], v(limites[i]), taux);
        volume = v(limites[9]);
    } else {
        volume = p.m_volume_inocule;
        if (surface) {
            const float v = static_cast<float>(part_comptee(e.mire, e.exclusions, e.hauteur, fraction) *
                                               static_cast<double>(p.m_volume_inocule));
            volume = std::isfinite(v) ? v : 0.0f;
        }
        for (int i = 0; i <= nb_classes && nb_classes != 0; ++i) {
            const bool propre = i == 0 || (classes_volume != nullptr && classes_volume[i - 1] != 0);
            concentrations[i] = concentration_ufc(par_categorie[i], propre ? volume : p.m_volume_inocule, taux);
        }
    }
    concentration_totale = concentration_ufc(total, volume, taux);
}

void calcule_diametres(const CParametres_comptage& parametres, const std::vector<CMarque_colonie>& liste,
                       double mm_par_pixel, int n, CDiametres_colonies& global, CDiametres_colonies par_classe[8])
{
    const int incluses = parametres.m_couleur_exclue ? n - 1 : n;
    struct Cumul {
        double somme = 0, minimum = 500, maximum = 0;
        int nombre = 0;
        void ajoute(double d)
        {
            somme += d;
            minimum = std::fmin(minimum, d);
            maximum = std::fmax(maximum, d);
            ++nombre;
        }
        CDiametres_colonies resultat() const
        {
            if (nombre == 0)
                return {};
            return {somme / nombre, minimum, maximum};
        }
    };
    Cumul tous, classes[8];
    for (const CMarque_colonie& m : liste) {
        const double d = 2 * std::sqrt(static_cast<double>(m.surface) / static_cast<double>(pi_simple)) * mm_par_pixel;
        if (m.classe >= 0 && m.classe < incluses)
            tous.ajoute(d);
        if (m.classe >= 1 && m.classe <= 8)
            classes[m.classe - 1].ajoute(d);
    }
    global = tous.resultat();
    for (int k = 0; k < 8; ++k)
        par_classe[k] = classes[k].resultat();
}
