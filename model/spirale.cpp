/*
 * Computes spiral plating volumes from constant tables. The area count and the table are chosen
 * separately from the same dish, plater and mode; calcule_volumes_secteurs brings them together,
 * refuses a count larger than the table, then scales the entries into the caller's array.
 * volume_compte_spirale reads that array's last used entry, so it must come afterwards with the
 * same arguments.
 */
#include "model/spirale.h"

#include "analysis/codes/codes_analyse.h"
#include "platform/core/numeric.h"

#include <span>

namespace {

struct Table {
    std::span<const float> valeurs;
    float diviseur;  // 0: volumes of the circles mode, used as they stand
};

constexpr float T1[] = {0.54f, 1.37f, 2.64f, 4.57f, 7.5f, 12.3f};
constexpr float T2[] = {1.214f, 2.968f, 5.5f, 9.157f, 14.482f, 25.015f};
constexpr float T3[] = {1.0f, 2.58f, 5.07f, 9.0f, 15.21f, 25.0f};
constexpr float T4[] = {1.54f, 3.08f, 4.62f, 6.16f, 7.7f, 10.0f};
constexpr float T5[] = {0.018f, 0.046f, 0.12f, 0.227f, 0.432f, 0.62f, 1.326f, 2.145f, 3.47f, 5.403f, 8.413f, 13.1f};
constexpr float T6[] = {0.043f, 0.1152f, 0.234f, 0.431f, 0.757f, 1.295f, 2.136f,
                        3.35f,  5.103f,  7.636f, 11.292f, 16.618f, 27.15f};
constexpr float T7[] = {0.04f, 0.11f, 0.23f, 0.45f, 0.82f, 1.48f, 2.62f, 4.63f, 8.13f, 14.27f, 25.0f};
constexpr float T8[] = {1.54f, 3.08f, 4.62f, 6.16f, 7.7f, 10.0f, 11.54f, 13.08f, 14.62f, 16.16f, 17.7f, 19.24f, 21.55f};
constexpr float T9[] = {1.0f, 2.15f, 3.48f, 5.01f, 6.79f, 8.84f, 11.21f, 13.95f, 17.11f, 20.77f, 25.0f};
// Summed from the last entry back, these give 10, 26, 51, then 91, 155 and 255, the volumes
// indice_volume_cercles recognises; the order matters to the fill loop.
constexpr float C1[] = {25.0f, 16.0f, 10.0f};
constexpr float C2[] = {100.0f, 64.0f, 40.0f, 25.0f, 16.0f, 10.0f};

bool grande_boite(float d)
{
    return d >= DIAMETRE_GRANDE_BOITE;
}

// The plater's table for the dish and mode; an empty table when none applies.
Table choisit_table(float d, int p, int m)
{
    const bool grande = grande_boite(d);
    // Settled before the switch because this plater uses the same tables whatever the mode.
    if (p == ENSEMENCEUR_VORTIPLAT_KX)
        return grande ? Table{T5, 50.0f} : Table{T1, 50.0f};
    switch (m) {
    case MODE_DEPOT_EXPONENTIEL:
        if (p == ENSEMENCEUR_VORTIPLAT_KX_PLUS)
            return grande ? Table{T6, 50.0f} : Table{T2, 50.0f};
        return grande ? Table{T7, 50.0f} : Table{T3, 50.0f};
    case MODE_DEPOT_PROPORTIONNEL:
        return grande ? Table{T8, 41.0f} : Table{T4, 20.0f};
    case MODE_DEPOT_CERCLES:
        if (p == ENSEMENCEUR_GYRELLO_DILUTE)
            return grande ? Table{C2, 0.0f} : Table{C1, 0.0f};
        return grande ? Table{T9, 50.0f} : Table{T3, 50.0f};
    default:
        // An empty span has size 0, so calcule_volumes_secteurs refuses whatever the area count.
        return Table{};
    }
}

// Factor of a grid of sectors all around; 0 when the plater has none.
float facteur_secteurs(int p, int m)
{
    switch (p) {
    case ENSEMENCEUR_GYRELLO_PLUS:
    case ENSEMENCEUR_GYRELLO:
    case ENSEMENCEUR_VORTIPLAT_KX_PLUS:
        return 2.0f;
    case ENSEMENCEUR_VORTIPLAT_KX:
        return 4.0f;
    case ENSEMENCEUR_GYRELLO_DILUTE:
        return m == MODE_DEPOT_CERCLES ? 1.0f : (m == MODE_DEPOT_EXPONENTIEL ? 2.0f : 0.0f);
    // ENSEMENCEUR_AUTRE ends up here too, so its volumes can be computed only with g set.
    default:
        return 0.0f;
    }
}

}  // namespace

int nombre_secteurs_spirale(float d, int p, int m)
{
    if (grande_boite(d)) {
        switch (p) {
        case ENSEMENCEUR_GYRELLO_PLUS:
        case ENSEMENCEUR_GYRELLO:
            return 11;
        case ENSEMENCEUR_VORTIPLAT_KX_PLUS:
            return 13;
        case ENSEMENCEUR_VORTIPLAT_KX:
        case ENSEMENCEUR_AUTRE:
            return 12;
        case ENSEMENCEUR_GYRELLO_DILUTE:
            return m == MODE_DEPOT_CERCLES ? 6 : (m == MODE_DEPOT_EXPONENTIEL ? 11 : 0);
        default:
            return 0;
        }
    }
    // Relies on the numeric order of the plater codes: one inserted between these two would get 6
    // areas.
    if (p >= ENSEMENCEUR_GYRELLO_PLUS && p <= ENSEMENCEUR_AUTRE)
        return 6;
    if (p == ENSEMENCEUR_GYRELLO_DILUTE)
        return m == MODE_DEPOT_CERCLES ? 3 : (m == MODE_DEPOT_EXPONENTIEL ? 6 : 0);
    return 0;
}

bool calcule_volumes_secteurs(float d, int p, int m, bool g, float V, float* volumes)
{
    const int n = nombre_secteurs_spirale(d, p, m);
    const Table table = choisit_table(d, p, m);
    // Keeps every index below inside the table: ENSEMENCEUR_VORTIPLAT_KX_PLUS on a large dish has
    // 13 areas, but its circles-mode table T9 has 11 entries, so it is refused before anything is
    // written.
    if (n <= 0 || static_cast<size_t>(n) > table.valeurs.size())
        return false;
    const float facteur = g ? 1.0f : facteur_secteurs(p, m);
    if (facteur == 0.0f)
        return false;

    if (table.diviseur != 0.0f) {
        for (int i = 0; i < n; ++i)
            volumes[i] = V * table.valeurs[i] / table.diviseur;
    } else {
        // Circles: the plater fills the outer circles first; the running sum
        // of whole microlitres tells where the dispensed volume runs out.
        int somme = 0;
        int i = n - 1;
        // With C1 and V = 26, the loop stores 10 (sum 10), then 16 (sum 26), and stops. A circle
        // that is started counts whole: V = 20 gives the same result.
        for (; i >= 0 && V > static_cast<float>(somme); --i) {
            volumes[i] = table.valeurs[i];
            somme = to_int_trunc(static_cast<float>(somme) + table.valeurs[i]);
        }
        // Goes on from the same i, so the circles not reached get 0 instead of keeping old values.
        for (; i >= 0; --i)
            volumes[i] = 0.0f;
    }
    for (int i = 0; i < n; ++i)
        volumes[i] *= facteur;
    return true;
}

float volume_compte_spirale(float d, int p, int m, bool g, const float* volumes)
{
    const int n = nombre_secteurs_spirale(d, p, m);
    if (n <= 0)
        return 0.0f;
    // Quadrant volumes are stored without the sector factor, so it is applied here.
    // ENSEMENCEUR_VORTIPLAT_KX on a small dish with V = 50 stores 12.3 last, and 12.3 x 4 = 49.2;
    // without g the stored value is already 49.2.
    float f = 1.0f;
    if (g)
        f = (p == ENSEMENCEUR_VORTIPLAT_KX || p == ENSEMENCEUR_AUTRE) ? 4.0f : 2.0f;
    return volumes[n - 1] * f;
}

int indice_volume_cercles(float V, float d)
{
    // Truncation lets fractions through: 10.7 counts as 10 and gives 1.
    switch (to_int_trunc(V)) {
    case 10:
        return 1;
    case 26:
        return 2;
    case 51:
        return 3;
    default:
        break;
    }
    if (grande_boite(d)) {
        switch (to_int_trunc(V)) {
        case 91:
            return 4;
        case 155:
            return 5;
        case 255:
            return 6;
        default:
            break;
        }
    }
    return 0;
}
