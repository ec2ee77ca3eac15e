/*
 * Turns a set's inoculation type, dish and plater into the outline where colonies are counted, in
 * pixels of the displayed picture. Ring radii in mm come from constant tables, either without
 * state (rayons_grille_spirale) or through one program-wide copy (anneaux_spirale), whose result
 * for some codes depends on the calls before it. place_zone_comptage scales them, or a dish or
 * square size, by pixels per mm, then recentres a zone that leaves the picture and updates the
 * remembered zone. The two camera helpers work from the same set but touch neither the outline nor
 * the shared tables.
 */
#include "model/compteur/zone_comptage.h"

#include "model/parametre.h"
#include "model/spirale.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace {

// The two tables that the spiral sets write their radii into; they keep
// their last contents, as plater code 5 relies on for its other modes.
struct Tables {
    float petites[7] = {};
    float grandes[NOMBRE_RAYONS_MIRE] = {};
};
// One copy for the whole program, zeroed on first use. Later writes are not synchronised, so
// threads must not call anneaux_spirale at the same time; place_zone_comptage takes ready-made
// rings for that reason.
Tables& tables()
{
    static Tables t;
    return t;
}

// The large table is cleared first because the sets differ in length: without it, 12 radii written
// after 14 would leave the last two of the old set behind. The small one needs no clearing, as
// each set passed here has 7.
template <size_t P, size_t G>
void ecrit_tables(const float (&petites)[P], const float (&grandes)[G])
{
    std::copy(std::begin(petites), std::end(petites), tables().petites);
    std::fill(std::begin(tables().grandes), std::end(tables().grandes), 0.0f);
    std::copy(std::begin(grandes), std::end(grandes), tables().grandes);
}

// Radii in mm, in rising order, the last being the outer ring. place_zone_comptage uses that last
// one as the zone's radius and rayon_zone_camera repeats these outer values as literals, so a
// change here must be made there too.
constexpr float PETITES_01[7] = {10.0f, 16.5f, 21.0f, 25.5f, 30.0f, 34.5f, 40.0f};
constexpr float GRANDES_01[12] = {10.0f, 16.5f, 21.0f, 25.5f, 30.0f, 34.5f, 39.0f, 43.5f, 48.0f, 52.5f, 57.0f, 63.5f};
constexpr float PETITES_2[7] = {11.0f, 18.7f, 22.5f, 26.3f, 30.1f, 33.9f, 39.7f};
constexpr float GRANDES_2[14] = {11.0f, 18.7f, 22.5f, 26.3f, 30.1f, 33.9f, 37.7f,
                                 41.5f, 45.3f, 49.1f, 52.9f, 56.7f, 60.5f, 64.3f};
constexpr float PETITES_34[7] = {10.0f, 16.4f, 20.8f, 25.3f, 29.7f, 34.1f, 40.0f};
constexpr float GRANDES_34[13] = {10.0f, 16.4f, 20.8f, 25.3f, 29.7f, 34.1f, 38.5f,
                                  42.9f, 47.3f, 51.8f, 56.2f, 60.6f, 65.0f};
constexpr float PETITES_5[7] = {0.0f, 21.5f, 32.0f, 40.0f, 40.0f, 40.0f, 40.0f};
constexpr float GRANDES_5[7] = {0.0f, 21.5f, 32.0f, 40.5f, 48.0f, 55.0f, 61.5f};

// Rounds halves up, for values from zero upwards: 2.5 gives 3. The cast truncates toward zero, so
// a negative value would not round the same way.
int arrondi(double v) { return static_cast<int>(v + 0.5); }

// Touching the border is allowed: with h = 1000 and the centre at 500, a radius of 500 fits and
// 501 does not.
bool cercle_dans_image(int cx, int cy, int rayon, int h)
{
    return cx - rayon >= 0 && cy - rayon >= 0 && cx + rayon <= h && cy + rayon <= h;
}

} // namespace

void reinitialise_anneaux_spirale() { tables() = Tables{}; }

AnneauxSpirale rayons_grille_spirale(const Cparametre& parametre, float champ_mm)
{
    const bool petite = parametre.m_diametre_boite < DIAMETRE_GRANDE_BOITE || champ_mm < 100.0f;
    std::span<const float> table;
    switch (parametre.m_ensemenceur) {
    case 0:
    case 1: table = petite ? std::span<const float>(PETITES_01) : std::span<const float>(GRANDES_01); break;
    case 2: table = petite ? std::span<const float>(PETITES_2) : std::span<const float>(GRANDES_2); break;
    case 3:
    case 4: table = petite ? std::span<const float>(PETITES_34) : std::span<const float>(GRANDES_34); break;
    case 5:
        // Other modes leave the span empty, so the result has no ring. The small table's last
        // three entries only repeat 40 mm and are left out here, whereas anneaux_spirale returns
        // all seven.
        if (parametre.m_mode_depot == 0)
            table = petite ? std::span<const float>(PETITES_01) : std::span<const float>(GRANDES_01);
        else if (parametre.m_mode_depot == 2)  // the small circles table holds four rings
            table = petite ? std::span<const float>(PETITES_5).first(4) : std::span<const float>(GRANDES_5);
        break;
    default: break;
    }
    AnneauxSpirale anneaux;
    anneaux.nombre = static_cast<int>(std::min(table.size(), static_cast<size_t>(NOMBRE_RAYONS_MIRE)));
    std::copy(table.begin(), table.begin() + anneaux.nombre, anneaux.rayons);
    return anneaux;
}

AnneauxSpirale anneaux_spirale(int code_etaleur, int mode_depot, bool grande_boite)
{
    // 12 is the length of GRANDES_01; a branch that writes a large table of another length sets
    // its own count. It must match the table written, since it also decides which ring is the
    // outermost.
    int nombre_grandes = 12;
    switch (code_etaleur) {
    case 0:
    case 1: ecrit_tables(PETITES_01, GRANDES_01); break;
    case 2: ecrit_tables(PETITES_2, GRANDES_2); nombre_grandes = 14; break;
    case 3:
    case 4: ecrit_tables(PETITES_34, GRANDES_34); nombre_grandes = 13; break;
    case 5:
        if (mode_depot == 2) {
            ecrit_tables(PETITES_5, GRANDES_5);
            nombre_grandes = 7;
        } else if (mode_depot == 0) {
            ecrit_tables(PETITES_01, GRANDES_01);
        }
        break;
    default: break;
    }
    AnneauxSpirale anneaux;
    if (grande_boite) {
        anneaux.nombre = nombre_grandes;
        std::copy(tables().grandes, tables().grandes + nombre_grandes, anneaux.rayons);
    } else {
        anneaux.nombre = 7;
        std::copy(tables().petites, tables().petites + 7, anneaux.rayons);
    }
    return anneaux;
}

AnneauxSpirale anneaux_spirale_parametre(const Cparametre& parametre)
{
    // Not a pure read: the call rewrites the shared tables for most codes, so it changes what a
    // later code 5 set in another mode receives.
    return anneaux_spirale(parametre.m_ensemenceur, parametre.m_mode_depot,
                           static_cast<int>(parametre.m_diametre_boite) >= 130);
}

void place_zone_comptage(CMire& mire, ZoneMemorisee& memoire, const Cparametre& parametre, ImageZone image,
                         int largeur_reference, bool redimensionne, bool centre, const AnneauxSpirale* donnes)
{
    // Without a usable picture size, the outline and the remembered zone stay untouched. The
    // negated test also rejects a NaN width.
    const int h = image.hauteur;
    const double s = image.largeur_mm;
    if (h <= 0 || !(s > 0))
        return;
    const int w = largeur_reference > 0 ? largeur_reference : h;

    // 1. Where the zone goes, as an offset from the picture's centre.
    int dx = 0, dy = 0;
    // The old outline's position is carried over, so it must be read before step 2 overwrites the
    // type that tells which of its fields is valid. The remembered centre serves only when there
    // is no outline.
    if (!centre) {
        if (mire.m_type == MIRE_AUCUNE) {
            dx = memoire.centre_x;
            dy = memoire.centre_y;
        } else if (mire.m_type == MIRE_RECTANGLE) {
            dx = mire.m_rectangle.CenterPoint().x - w / 2;
            dy = mire.m_rectangle.CenterPoint().y - w / 2;
        } else {
            dx = mire.m_centre.x - w / 2;
            dy = mire.m_centre.y - w / 2;
        }
    }
    // Scales the offset from the reference picture to this one: dx = 50 on a 500-pixel reference
    // becomes 100 at h = 1000, so cx = 600. The product is taken in 64 bits and before the
    // division, to avoid overflow and keep precision.
    int cx = static_cast<int>(static_cast<long long>(dx) * h / w) + h / 2;
    int cy = static_cast<int>(static_cast<long long>(dy) * h / w) + h / 2;

    // 2. Its kind and size by inoculation type.
    const int type = parametre.m_type_ensemencement;
    int rayon = 0;  // each kind of zone sets its own
    // Radius in pixels to diameter in hundredths of a mm: 405 pixels at h = 1000 and s = 100 give
    // 8100. The 200 in the circle branch below is the inverse.
    const auto taille_de_rayon = [&](int r) { return arrondi(r * 2.0 * s * 100.0 / h); };
    switch (type) {
    case ENSEMENCEMENT_SPIRALE: {
        const int code = parametre.m_ensemenceur;
        mire.m_type = !parametre.m_grille_standard                         ? MIRE_SPIRALE_ENTIERE
                      : (code == 3 || code == 4)                            ? MIRE_SPIRALE_QUADRANTS
                                                                            : MIRE_SPIRALE_QUADRANTS_AUTRES;
        // Given rings must number at least one, because the last one is read as the radius below;
        // rayons_grille_spirale can return none. Remembered sizes play no part in a spiral zone.
        const AnneauxSpirale anneaux = donnes ? *donnes : anneaux_spirale_parametre(parametre);
        std::fill(std::begin(mire.m_rayons), std::end(mire.m_rayons), 0);
        // Truncated, not rounded: 10 mm at h = 1000 and s = 150 gives 66.
        for (int i = 0; i < anneaux.nombre; ++i)
            mire.m_rayons[i] = static_cast<int>(h * static_cast<double>(anneaux.rayons[i]) / s);
        rayon = mire.m_rayons[anneaux.nombre - 1];
        break;
    }
    case ENSEMENCEMENT_MANUEL:
    case ENSEMENCEMENT_MEMBRANES:
    case ENSEMENCEMENT_PETRIFILM:
    case ENSEMENCEMENT_COMPACT_DRY:
    case ENSEMENCEMENT_SUPPORT_53: {
        mire.m_type = MIRE_CERCLE;
        if (redimensionne) {
            // The zone stays 4.5 mm inside the dish edge: a 90 mm dish at h = 1000 and s = 100
            // gives 40.5 mm, or 405 pixels. An unset diameter gives radius 0.
            if (type == ENSEMENCEMENT_MANUEL || type == ENSEMENCEMENT_MEMBRANES) {
                const double d = parametre.m_diametre_boite;
                rayon = d > 0 ? static_cast<int>((d * 0.5 - 4.5) * h / s + 0.5) : 0;
            } else {
                const double d = type == ENSEMENCEMENT_SUPPORT_53 ? 53.0 : 50.0;
                rayon = static_cast<int>(h * d / s * 0.5 + 0.5);
            }
            // Kept in mm units so that a later call without resizing finds the same physical size
            // on a picture of another scale.
            memoire.taille_x = memoire.taille_y = taille_de_rayon(rayon);
        } else {
            rayon = arrondi(h * static_cast<double>(memoire.taille_x) / (s * 200.0));
        }
        break;
    }
    case ENSEMENCEMENT_SANITA_KUN: {
        mire.m_type = MIRE_RECTANGLE;
        int l = 0, ht = 0;
        if (redimensionne) {
            // A 45 mm square. The remembered sizes are whole sides here, hence 100 where the
            // circles use 200: 450 pixels at h = 1000 and s = 100 are stored as 4500.
            l = ht = arrondi(h * 45.0 / s);
            memoire.taille_x = memoire.taille_y = arrondi(l * 100.0 * s / h);
        } else {
            l = arrondi(h * static_cast<double>(memoire.taille_x) / (s * 100.0));
            ht = arrondi(h * static_cast<double>(memoire.taille_y) / (s * 100.0));
        }
        // Right and bottom are built from left and top plus the size, so an odd side keeps its
        // length: 451 around 500 runs from 275 to 726.
        CRect carre(cx - l / 2, cy - ht / 2, cx - l / 2 + l, cy - ht / 2 + ht);
        // Recentred first, and cut to the picture only if still too large; the sizes are then
        // stored again from what is left.
        if (carre.left < 0 || carre.top < 0 || carre.right > h || carre.bottom > h) {
            carre = CRect(h / 2 - l / 2, h / 2 - ht / 2, h / 2 - l / 2 + l, h / 2 - ht / 2 + ht);
            memoire.centre_x = memoire.centre_y = 0;
            carre.left = std::max(carre.left, 0);
            carre.top = std::max(carre.top, 0);
            carre.right = std::min(carre.right, h);
            carre.bottom = std::min(carre.bottom, h);
            memoire.taille_x = arrondi(carre.Width() * 100.0 * s / h);
            memoire.taille_y = arrondi(carre.Height() * 100.0 * s / h);
        }
        mire.m_rectangle = carre;
        // Leaves before the circle check, so the outline's centre and radius keep their former
        // values.
        return;
    }
    default:
        return;  // no zone
    }

    // 3. A circle that would leave the picture goes back to its centre.
    if (!cercle_dans_image(cx, cy, rayon, h)) {
        cx = cy = h / 2;
        memoire.centre_x = memoire.centre_y = 0;
        // A spiral's radius is not cut, because it must stay equal to its outer ring: 65 mm on a
        // 100 mm field remains 650 pixels at h = 1000.
        if (type != ENSEMENCEMENT_SPIRALE && rayon > h / 2) {
            rayon = h / 2;
            memoire.taille_x = memoire.taille_y = taille_de_rayon(rayon);
        }
    }
    mire.m_centre = CPoint{cx, cy};
    mire.m_rayon = rayon;
}

float determine_ratio_image(const Cparametre& parametre, const InstrumentZone& instrument, bool direct)
{
    const int type = parametre.m_type_ensemencement;
    if (!instrument.k40) {
        switch (type) {
        case 3: case 4: case 6: case 7: case 8: return 1.25f;
        case 2: return parametre.m_diametre_boite < 55.1f ? 1.25f : 1.0f;
        default: return 1.0f;
        }
    }
    // The order of the tests matters from here: two non-zero zoom settings win over everything,
    // then a direct picture with no measured dish gives 1 whatever the type, then the type is
    // tested, and the diameter last.
    if (instrument.zoom_x != 0 && instrument.zoom_y != 0)
        return 1.6631579f;
    double diametre = 0;
    if (instrument.diametre_mesure)
        diametre = *instrument.diametre_mesure;
    else if (direct)
        return 1.0f;
    else
        diametre = parametre.m_diametre_boite;
    if (type == 3 || type == 4)
        return 2.1066667f;
    if (type == 6)
        return 2.4307692f;
    // Upper bounds are exclusive: a 90 mm dish gives 1.6631579, one of 105 mm or more gives 1.
    if (diametre < 80)
        return 2.3235295f;
    if (diametre < 105)
        return 1.6631579f;
    return 1.0f;
}

int rayon_zone_camera(const Cparametre& parametre, const InstrumentZone& instrument, ImageZone image, int largeur)
{
    const double h = image.hauteur;
    const double s = image.largeur_mm;
    if (!(s > 0))
        return largeur;
    switch (parametre.m_type_ensemencement) {
    case ENSEMENCEMENT_SPIRALE: {
        int d = static_cast<int>(parametre.m_diametre_boite);
        if (instrument.k40 && instrument.diametre_mesure)
            d = static_cast<int>(*instrument.diametre_mesure);
        // With k40, no measurement and no diameter in the set, the dish counts as large. A field
        // under 100 mm forces the small radius in any case.
        const bool grande = (d >= 130 || (instrument.k40 && !instrument.diametre_mesure && d == 0)) && s >= 100;
        const int code = parametre.m_ensemenceur;
        double r = code == 2 ? 39.7 : 40.0;
        if (grande)
            r = code == 2 ? 64.3 : (code == 3 || code == 4) ? 65.0 : code == 5 ? 61.5 : 63.5;
        // Rounded, while place_zone_comptage truncates, so the two can differ by a pixel: 40 mm at
        // h = 1000 and s = 150 gives 267 here and 266 there.
        return static_cast<int>(h * r / s + 0.5);
    }
    case ENSEMENCEMENT_MANUEL:
    case ENSEMENCEMENT_MEMBRANES: {
        double d = parametre.m_diametre_boite;
        if (instrument.k40 && instrument.diametre_mesure) {
            const int mesure = static_cast<int>(*instrument.diametre_mesure);
            // A measured 95 counts as 90 mm; a measured 60 yields to the set's own diameter,
            // capped at 65, when there is one. Other measurements are used as whole mm.
            d = mesure == 95 ? 90 : mesure == 60 && parametre.m_diametre_boite != 0 ? std::min(parametre.m_diametre_boite, 65.0f)
                                                                                   : mesure;
        } else if (instrument.k40 && d == 0) {
            d = 150;
        }
        // The full dish radius, without the 4.5 mm margin of the counting zone: 90 mm at h = 1000
        // and s = 100 gives 450, not 405.
        return static_cast<int>(d * 0.5 * h / s + 0.5);
    }
    case ENSEMENCEMENT_PETRIFILM:
    case ENSEMENCEMENT_COMPACT_DRY: return static_cast<int>(h * 50 / s * 0.5 + 0.5);
    // Half the square's side, so the circle is the one inscribed in it.
    case ENSEMENCEMENT_SANITA_KUN: return static_cast<int>(h * 45 / s * 0.5 + 0.5);
    case ENSEMENCEMENT_SUPPORT_53: return static_cast<int>(h * 53 / s * 0.5 + 0.5);
    default: return largeur;
    }
}
