/*
 * Paints a synthetic plate picture and records what it painted. The background comes first, then
 * the list of colonies is settled, then clear zones, colonies and specks are painted in that
 * order, and the shading passes run last over the finished bytes. One seeded generator feeds all
 * the random steps, so the order and number of draws are part of the result: a draw added or
 * removed changes everything random after it. Colony areas are computed from the geometry, not
 * read back from the picture, so noise and shading do not affect them.
 */
#include "tests/support/synthetic_plate.h"

#include "platform/core/numeric.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synthetic {

std::uint32_t Random::next()
{
    // SplitMix64: small, fast and well mixed.
    m_state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = m_state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    // The upper half of the mixed 64-bit value is returned.
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

double Random::uniform(double low, double high)
{
    // The divisor is 2 to the power 32, one more than the largest draw, so the fraction stays
    // below 1.
    return low + (high - low) * (next() / 4294967296.0);
}

namespace {

// Adding a half before the conversion rounds to the nearest level, and the clamp saturates instead
// of wrapping: 260 becomes 255, not 4.
unsigned char octet(double v)
{
    return static_cast<unsigned char>(std::clamp(to_int_trunc(v + 0.5), 0, 255));
}

struct Bgr {
    double b, g, r;
};

Bgr bgr(COLORREF c)
{
    return {double(GetBValue(c)), double(GetGValue(c)), double(GetRValue(c))};
}

// The picture stores blue first, so the order of these three writes matters.
void ecrit(unsigned char* p, const Bgr& c)
{
    p[0] = octet(c.b);
    p[1] = octet(c.g);
    p[2] = octet(c.r);
}

// Tells whether a disc of radius r comes nearer than ecart to a placed one. The comparison is
// strict: with radii 4 and 3 and a gap of 3, centres 10 pixels apart are accepted and 9.9 are not.
bool chevauche(const std::vector<ColonyTruth>& placees, double x, double y, double r, double ecart)
{
    for (const ColonyTruth& c : placees)
        if (std::hypot(c.x - x, c.y - y) < c.radius + r + ecart)
            return true;
    return false;
}

// Random centre for a colony of radius r well inside the dish, or false after
// enough failed tries (a crowded dish).
bool place(Random& hasard, const Plate& boite, const std::vector<ColonyTruth>& placees, double r, double ecart,
           double marge, double& x, double& y)
{
    for (int essai = 0; essai < 2000; ++essai) {
        const double angle = hasard.uniform(0, 2 * std::numbers::pi);
        // The square root spreads the centres evenly over the area; without it they would crowd in
        // the middle. The reach is a circle even for a square support, so its corners get no
        // random colony.
        const double d = std::sqrt(hasard.uniform(0, 1)) * (boite.dish_radius - marge - r);
        x = boite.dish_x + d * std::cos(angle);
        y = boite.dish_y + d * std::sin(angle);
        if (!chevauche(placees, x, y, r, ecart))
            return true;
    }
    // x and y still hold the last rejected try here, so a caller may use them only after true.
    return false;
}

}  // namespace

Plate make_plate(const PlateSpec& spec)
{
    const int n = spec.size;
    Plate boite;
    boite.image = CSimple_image_DIB(n, n, 24);
    // Pixel centres have whole coordinates, so the middle of 256 pixels is 127.5, not 128.
    boite.dish_x = (n - 1) / 2.0 + spec.dish_dx;
    boite.dish_y = (n - 1) / 2.0 + spec.dish_dy;
    boite.dish_radius = spec.dish_radius > 0 ? spec.dish_radius : 0.45 * n;
    Random hasard(spec.seed);

    // Slow agar waves: a few random plane waves.
    struct Onde { double kx, ky, phase, amplitude; };
    Onde ondes[4];
    for (Onde& o : ondes) {
        const double angle = hasard.uniform(0, 2 * std::numbers::pi);
        // A wave is 0.15 to 0.5 of the side long: 38 to 128 pixels in a picture of 256.
        const double periode = hasard.uniform(0.15, 0.5) * n;
        o.kx = std::cos(angle) * 2 * std::numbers::pi / periode;
        o.ky = std::sin(angle) * 2 * std::numbers::pi / periode;
        o.phase = hasard.uniform(0, 2 * std::numbers::pi);
        // Each of the four waves gets a quarter of the amplitude, so their sum stays within
        // coarse_texture even where all the crests meet.
        o.amplitude = spec.coarse_texture / 4;
    }

    const Bgr fond = bgr(spec.surround);
    const Bgr gelose = bgr(spec.agar);
    const Bgr bord = bgr(spec.rim);
    const double R = boite.dish_radius;
    const double grille = spec.grid_angle * std::numbers::pi / 180;
    // Darkening by the printed grid at a pixel. The early return also keeps a zero period out of
    // the division below.
    auto encre = [&](int x, int y) {
        if (spec.grid_period <= 0)
            return 0.0;
        const double u = x * std::cos(grille) + y * std::sin(grille), v = -x * std::sin(grille) + y * std::cos(grille);
        // Subtracting the floored multiple gives a remainder from 0 up to the period for negative
        // t too, which the turned axes produce. With period 20 and line width 2, t = 21 leaves 1
        // and is on a line, while t = -3 leaves 17 and is not.
        const auto trait = [&](double t) { return t - spec.grid_period * std::floor(t / spec.grid_period) < spec.grid_line; };
        return spec.grid_ink * ((trait(u) ? 1 : 0) + (trait(v) ? 1 : 0));
    };
    for (int y = 0; y < n; ++y) {
        unsigned char* p = boite.image.ligne(y);
        for (int x = 0; x < n; ++x, p += 3) {
            // The larger of the two axis offsets makes the set of points at distance R a square of
            // side 2R; the rest of the loop then treats both shapes alike.
            const double d = spec.square ? std::max(std::fabs(x - boite.dish_x), std::fabs(y - boite.dish_y))
                                         : std::hypot(x - boite.dish_x, y - boite.dish_y);
            // One noise value serves all three channels, so the noise changes the brightness
            // rather than the tint.
            const double bruit = hasard.uniform(-spec.noise, spec.noise);
            if (d > R) {
                ecrit(p, {fond.b + bruit, fond.g + bruit, fond.r + bruit});
                continue;
            }
            // The wall lies inside the dish radius, from R - rim_width to R, and takes its width
            // from the agar.
            if (d > R - spec.rim_width) {
                ecrit(p, {bord.b + bruit, bord.g + bruit, bord.r + bruit});
                continue;
            }
            double texture = hasard.uniform(-spec.fine_texture, spec.fine_texture) + bruit - encre(x, y);
            for (const Onde& o : ondes)
                texture += o.amplitude * std::sin(o.kx * x + o.ky * y + o.phase);
            ecrit(p, {gelose.b + texture, gelose.g + texture, gelose.r + texture});
        }
    }

    // Colonies: the caller's, then random singles, then touching pairs.
    std::vector<ColonyTruth>& verite = boite.colonies;
    // The caller's colonies are taken as given, with no check for overlap or for lying in the
    // dish, and keep their indices. Their area stays 0 until the counting pass below.
    for (const Colony& c : spec.colonies)
        verite.push_back({c.x, c.y, c.radius, 0, c.colour, c.soft, -1});
    const RandomColonies& alea = spec.random;
    const double marge = spec.rim_width + 2;
    for (int i = 0; i < alea.count; ++i) {
        const double r = hasard.uniform(alea.min_radius, alea.max_radius);
        double x, y;
        // A colony that finds no room is dropped, so a crowded dish can hold fewer than count;
        // tests should rely on the returned list.
        if (place(hasard, boite, verite, r, alea.gap, marge, x, y))
            verite.push_back({x, y, r, 0, alea.colour, alea.soft, -1});
    }
    for (int i = 0; i < alea.touching_pairs; ++i) {
        const double r1 = hasard.uniform(alea.min_radius, alea.max_radius);
        const double r2 = hasard.uniform(alea.min_radius, alea.max_radius);
        const double angle = hasard.uniform(0, 2 * std::numbers::pi);
        // The pair as one disc around both: its centre is the first colony's.
        double x, y;
        // The reserved radius r1 + 2 r2 reaches the far edge of the second colony whatever the
        // angle: with radii 4 and 3 the second centre is 7 pixels away and its far edge 10.
        if (!place(hasard, boite, verite, r1 + 2 * r2, alea.gap, marge, x, y))
            continue;
        const double d = r1 + r2;
        // Read before the two insertions, this is the index the first colony will get; each of the
        // pair then stores the other's index.
        const int premier = static_cast<int>(verite.size());
        verite.push_back({x, y, r1, 0, alea.colour, alea.soft, premier + 1});
        verite.push_back({x + d * std::cos(angle), y + d * std::sin(angle), r2, 0, alea.colour, alea.soft, premier});
    }

    // Clear zones around the caller's colonies that have one, painted first
    // so that the colonies lie on them; the agar's fine texture stays.
    for (const Colony& c : spec.colonies) {
        if (c.halo <= 0)
            continue;
        const Bgr clair = bgr(c.halo_colour);
        const int x0 = std::max(0, to_int_trunc(std::floor(c.x - c.halo)));
        const int x1 = std::min(n - 1, to_int_trunc(std::ceil(c.x + c.halo)));
        const int y0 = std::max(0, to_int_trunc(std::floor(c.y - c.halo)));
        const int y1 = std::min(n - 1, to_int_trunc(std::ceil(c.y + c.halo)));
        for (int y = y0; y <= y1; ++y) {
            unsigned char* p = boite.image.ligne(y) + 3 * x0;
            for (int x = x0; x <= x1; ++x, p += 3) {
                if (std::hypot(x - c.x, y - c.y) > c.halo || std::hypot(x - boite.dish_x, y - boite.dish_y) > R)
                    continue;
                // Only fresh fine texture is added to the zone's colour, so agar waves and grid
                // lines disappear inside it.
                const double t = hasard.uniform(-spec.fine_texture, spec.fine_texture);
                ecrit(p, {clair.b + t, clair.g + t, clair.r + t});
            }
        }
    }

    // Paint each colony over its bounding box; a pixel belongs to the colony
    // whose centre is within its radius (the later one where two meet).
    for (ColonyTruth& c : verite) {
        const Bgr couleur = bgr(c.colour);
        // The two extra pixels leave room for the soft edge, which reaches 1.5 pixels beyond the
        // radius. The limits are clipped to the picture, so a colony may overhang its border.
        const int x0 = std::max(0, to_int_trunc(std::floor(c.x - c.radius - 2)));
        const int x1 = std::min(n - 1, to_int_trunc(std::ceil(c.x + c.radius + 2)));
        const int y0 = std::max(0, to_int_trunc(std::floor(c.y - c.radius - 2)));
        const int y1 = std::min(n - 1, to_int_trunc(std::ceil(c.y + c.radius + 2)));
        for (int y = y0; y <= y1; ++y) {
            unsigned char* p = boite.image.ligne(y) + 3 * x0;
            for (int x = x0; x <= x1; ++x, p += 3) {
                const double d = std::hypot(x - c.x, y - c.y);
                double poids;
                double dome = 0;
                // For a soft colony of radius 4 the weight is 1 up to 2.5 pixels from the centre,
                // 0.5 at 4 and 0 from 5.5 on.
                if (c.soft) {
                    // Smooth edge 1.5 pixels either side of the radius, and a
                    // centre a little brighter than the rim of the blob.
                    poids = std::clamp((c.radius + 1.5 - d) / 3.0, 0.0, 1.0);
                    dome = 12 * std::max(0.0, 1 - d / c.radius);
                } else {
                    poids = d <= c.radius ? 1.0 : 0.0;
                }
                if (poids <= 0)
                    continue;
                const double bruit = hasard.uniform(-spec.noise, spec.noise);
                const Bgr coul = {couleur.b + dome + bruit, couleur.g + dome + bruit, couleur.r + dome + bruit};
                // Blending with the bytes already there lets a soft edge fade into whatever lies
                // below, be it agar, a clear zone or an earlier colony.
                ecrit(p, {poids * coul.b + (1 - poids) * p[0], poids * coul.g + (1 - poids) * p[1],
                          poids * coul.r + (1 - poids) * p[2]});
            }
        }
    }
    for (ColonyTruth& c : verite) {
        // Area: pixels within the radius not taken by a later colony.
        const size_t moi = static_cast<size_t>(&c - verite.data());
        const int x0 = std::max(0, to_int_trunc(std::floor(c.x - c.radius)));
        const int x1 = std::min(n - 1, to_int_trunc(std::ceil(c.x + c.radius)));
        const int y0 = std::max(0, to_int_trunc(std::floor(c.y - c.radius)));
        const int y1 = std::min(n - 1, to_int_trunc(std::ceil(c.y + c.radius)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                if (std::hypot(x - c.x, y - c.y) > c.radius)
                    continue;
                bool recouvert = false;
                // Colonies are painted in list order, so only those with a higher index can cover
                // this one.
                for (size_t k = moi + 1; k < verite.size() && !recouvert; ++k)
                    recouvert = std::hypot(x - verite[k].x, y - verite[k].y) <= verite[k].radius;
                if (!recouvert)
                    ++c.area;
            }
    }

    // Specks, away from every colony.
    const Bgr tache = bgr(spec.speck_colour);
    for (int i = 0; i < spec.specks; ++i) {
        double x, y;
        // Specks are tested against the colonies only, so two specks may overlap. The first one
        // without room ends the loop, and the list may be shorter than asked.
        if (!place(hasard, boite, verite, 1.5, spec.random.gap, marge, x, y))
            break;
        Speck s{to_int_trunc(x), to_int_trunc(y), 1 + static_cast<int>(hasard.next() % 2)};
        for (int dy = 0; dy < s.size; ++dy)
            for (int dx = 0; dx < s.size; ++dx)
                ecrit(boite.image.ligne(s.y + dy) + 3 * (s.x + dx), tache);
        boite.specks.push_back(s);
    }

    // Vignetting darkens the whole dish towards its wall, colonies included.
    if (spec.vignetting > 0) {
        for (int y = 0; y < n; ++y) {
            unsigned char* p = boite.image.ligne(y);
            for (int x = 0; x < n; ++x, p += 3) {
                const double d = std::hypot(x - boite.dish_x, y - boite.dish_y) / R;
                if (d > 1)
                    continue;
                // The loss grows with the square of the distance: with vignetting 0.4 the factor
                // is 1 at the centre, 0.9 halfway and 0.6 at the wall.
                const double f = 1 - spec.vignetting * d * d;
                ecrit(p, {p[0] * f, p[1] * f, p[2] * f});
            }
        }
    }
    // A brightness slope across the whole picture.
    if (spec.gradient != 0) {
        for (int y = 0; y < n; ++y) {
            unsigned char* p = boite.image.ligne(y);
            for (int x = 0; x < n; ++x, p += 3) {
                // With a centred dish and gradient 0.2 the factor runs from about 0.9 at the left
                // to 1.1 at the right; levels pushed past 255 saturate.
                const double f = 1 + spec.gradient * (x - boite.dish_x) / n;
                ecrit(p, {p[0] * f, p[1] * f, p[2] * f});
            }
        }
    }
    return boite;
}

}  // namespace synthetic
