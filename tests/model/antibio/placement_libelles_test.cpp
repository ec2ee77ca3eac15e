// The places of the discs' texts on the canvas: none over another, each as
// near its preferred place as the others allow.

#include "model/antibio/placement_libelles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// A disc's texts as the canvas puts them before any move: the code above
// and the diameter below, both from just left of the centre.
void ajoute_disque(TextesDisques& t, double x, double y, double largeur_code)
{
    t.libelles.push_back({x - 9, y - 42, largeur_code, 23});
    t.diametres.push_back({x - 9, y + 22, 78, 23});
}

// Every fault of a placement: two codes over each other, a code over a
// diameter, two diameters over each other.
std::vector<std::string> recouvrements(const TextesDisques& t)
{
    std::vector<std::string> fautes;
    const auto verifie = [&](const std::vector<RectangleTexte>& a, const std::vector<RectangleTexte>& b,
                             const char* quoi, bool meme_liste) {
        for (size_t i = 0; i < a.size(); ++i)
            for (size_t j = meme_liste ? i + 1 : 0; j < b.size(); ++j)
                if (a[i].recouvre(b[j]))
                    fautes.push_back(std::string(quoi) + " " + std::to_string(i) + "/" + std::to_string(j));
    };
    verifie(t.libelles, t.libelles, "code over code", true);
    verifie(t.libelles, t.diametres, "code over diameter", false);
    verifie(t.diametres, t.diametres, "diameter over diameter", true);
    return fautes;
}

double deplacement(const RectangleTexte& a, const RectangleTexte& b)
{
    return std::hypot(a.gauche - b.gauche, a.haut - b.haut);
}

} // namespace

TEST(PlacementLibelles, RectanglesOverlapOnlyWhenTheyShareArea)
{
    const RectangleTexte a{0, 0, 10, 10};
    EXPECT_TRUE(a.recouvre({5, 5, 10, 10}));
    EXPECT_TRUE(a.recouvre({2, 2, 1, 1}));
    EXPECT_FALSE(a.recouvre({10, 0, 5, 5}));  // edges touch
    EXPECT_FALSE(a.recouvre({0, 10, 5, 5}));
    EXPECT_FALSE(a.recouvre({-5, -5, 5, 5}));
}

TEST(PlacementLibelles, TextsInTheClearStayWhereTheyAre)
{
    TextesDisques t;
    for (int i = 0; i < 6; ++i)
        ajoute_disque(t, 100 + 150 * i, 200, 40);
    EXPECT_EQ(place_textes_disques(t, 5, 12).libelles, t.libelles);
    EXPECT_EQ(place_textes_disques(t, 5, 12).diametres, t.diametres);
}

TEST(PlacementLibelles, NoTextCoversAnotherOnCrowdedPlates)
{
    struct Cas {
        const char* quoi;
        TextesDisques textes;
    };
    std::vector<Cas> cas;
    {
        // Sixteen discs, four rows of four, 90 pixels across and 70 down:
        // each code falls on the diameter above it.
        Cas c{"16 discs", {}};
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k)
                ajoute_disque(c.textes, 60 + 90 * k, 60 + 70 * r, r % 2 ? 50 : 20);
        cas.push_back(c);
    }
    {
        // A disc added just below and right of another: its number falls on
        // the neighbour's diameter.
        Cas c{"added disc", {}};
        ajoute_disque(c.textes, 200, 200, 50);
        ajoute_disque(c.textes, 230, 260, 12);
        cas.push_back(c);
    }
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        ASSERT_FALSE(recouvrements(c.textes).empty());
        const TextesDisques places = place_textes_disques(c.textes, 5, 12);
        ASSERT_EQ(places.libelles.size(), c.textes.libelles.size());
        ASSERT_EQ(places.diametres.size(), c.textes.diametres.size());
        EXPECT_EQ(recouvrements(places), std::vector<std::string>{});
        // Near their discs: at most twelve steps either way, sizes kept.
        for (size_t i = 0; i < places.libelles.size(); ++i) {
            EXPECT_LE(deplacement(places.libelles[i], c.textes.libelles[i]), 5 * 12 * std::sqrt(2.0)) << i;
            EXPECT_LE(deplacement(places.diametres[i], c.textes.diametres[i]), 5 * 12 * std::sqrt(2.0)) << i;
            EXPECT_EQ(places.libelles[i].largeur, c.textes.libelles[i].largeur);
        }
    }
}

TEST(PlacementLibelles, EachTextTakesTheNearestFreePlace)
{
    // The second text lies half over the first: a step up, left or right
    // would still cover it; one step down clears it.
    const std::vector<RectangleTexte> places = place_textes({{0, 0, 40, 10}, {10, 5, 40, 10}}, 5, 4);
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[0], (RectangleTexte{0, 0, 40, 10}));
    EXPECT_EQ(places[1], (RectangleTexte{10, 10, 40, 10}));
    // No free place within reach: left out, never drawn over the other;
    // a text left out takes no place from the next.
    const std::vector<RectangleTexte> bloque =
        place_textes({{0, 0, 100, 100}, {10, 10, 10, 10}, {200, 10, 10, 10}}, 5, 2);
    EXPECT_EQ(bloque[1], (RectangleTexte{10, 10, 0, 0}));
    EXPECT_EQ(bloque[2], (RectangleTexte{200, 10, 10, 10}));
}

// Texts kept inside the canvas, clear of its edges and of the controls drawn
// over it, each moved the least that does it.
TEST(PlacementLibelles, TextsStayInTheSpaceClearOfItsObstacles)
{
    EspaceTextes espace;
    espace.cadre = {0, 0, 400, 400};
    espace.marge = 5;
    espace.obstacles = {{330, 330, 60, 60}};  // a control in the bottom-right corner
    struct Cas {
        const char* quoi;
        RectangleTexte prefere;
    };
    const Cas cas[] = {
        {"past the right edge", {360, 100, 78, 23}},
        {"touching the right edge", {322, 100, 78, 23}},
        {"above the top", {100, -10, 40, 23}},
        {"left of the canvas", {-30, 200, 40, 23}},
        {"under the control", {320, 350, 78, 23}},
        {"past the bottom-right corner, under the control", {380, 390, 78, 23}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        const std::vector<RectangleTexte> places = place_textes({c.prefere}, 5, 12, espace);
        ASSERT_EQ(places.size(), 1u);
        const RectangleTexte& r = places[0];
        EXPECT_GE(r.gauche, 5);
        EXPECT_GE(r.haut, 5);
        EXPECT_LE(r.gauche + r.largeur, 395);
        EXPECT_LE(r.haut + r.hauteur, 395);
        EXPECT_FALSE(r.recouvre(espace.obstacles[0]));
        EXPECT_EQ(r.largeur, c.prefere.largeur);
        EXPECT_LE(deplacement(r, c.prefere), 5 * 36 * std::sqrt(2.0));
    }
    // A text in the clear stays where it is.
    EXPECT_EQ(place_textes({{100, 100, 40, 23}}, 5, 12, espace)[0], (RectangleTexte{100, 100, 40, 23}));
}
