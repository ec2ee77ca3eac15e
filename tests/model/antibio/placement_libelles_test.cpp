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

// A text lies across a ring when part of it is inside and part outside (or
// within the pen's width of its line); over a disc when it reaches into it.
TEST(PlacementLibelles, TextsAcrossARingOrOverADisc)
{
    const CercleTexte c{100, 100, 50};
    struct Cas {
        const char* quoi;
        RectangleTexte r;
        bool sur_disque, sur_anneau;
    };
    const Cas cas[] = {
        {"wholly inside, clear of the line", {80, 110, 40, 20}, true, false},
        {"wholly outside", {160, 90, 40, 20}, false, false},
        {"astride the bottom of the line", {80, 140, 40, 20}, true, true},
        {"just outside the line, within the pen", {90, 151, 20, 10}, true, true},
        {"just outside the pen", {90, 153, 20, 10}, false, false},
        {"inside, one corner within the pen of the line", {120, 120, 15, 15}, true, true},
        {"around the whole ring", {40, 40, 120, 120}, true, true},
        {"in the corner of the ring's box, outside it", {140, 140, 10, 10}, false, false},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.quoi);
        EXPECT_EQ(couvre_disque(k.r, c, 2), k.sur_disque);
        EXPECT_EQ(traverse_anneau(k.r, c, 2), k.sur_anneau);
    }
}

// Each text goes to the nearest place over no disc and across no ring's
// line; where every place within reach crosses a ring, it crosses one
// rather than being left out.
TEST(PlacementLibelles, TextsKeepOffDiscsAndRingLines)
{
    struct Cas {
        const char* quoi;
        EspaceTextes espace;
        RectangleTexte prefere;
        bool hors_anneaux;
    };
    EspaceTextes haut;  // a disc at the top edge: the text above it is pulled over it
    haut.cadre = {0, 0, 400, 400};
    haut.marge = 5;
    haut.disques = {{200, 20, 16}};
    haut.anneaux = {{200, 20, 60}};
    EspaceTextes voisin;  // the diameter below a disc runs into the next zone's ring
    voisin.disques = {{150, 240, 16}, {280, 240, 16}};
    voisin.anneaux = {{150, 240, 60}, {280, 240, 100}};
    EspaceTextes propre;  // the diameter on its own ring's line
    propre.disques = {{200, 200, 16}};
    propre.anneaux = {{200, 200, 30}};
    EspaceTextes serre;  // rings everywhere within reach: crossing one is better than no text
    serre.disques = {{200, 200, 16}};
    for (int r = 30; r <= 400; r += 10)
        serre.anneaux.push_back({200, 200, double(r)});
    const Cas cas[] = {
        {"disc at the top edge", haut, {191, -30, 20, 23}, true},
        {"neighbour's ring", voisin, {141, 262, 70, 23}, true},
        {"own ring's line", propre, {191, 222, 70, 23}, true},
        {"rings everywhere", serre, {191, 222, 70, 23}, false},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.quoi);
        const std::vector<RectangleTexte> places = place_textes({k.prefere}, 5, 12, k.espace);
        ASSERT_EQ(places.size(), 1u);
        const RectangleTexte& r = places[0];
        EXPECT_EQ(r.largeur, k.prefere.largeur);
        for (const CercleTexte& d : k.espace.disques)
            EXPECT_FALSE(couvre_disque(r, d, 2)) << r.gauche << ',' << r.haut;
        for (const CercleTexte& a : k.espace.anneaux) {
            if (k.hors_anneaux) {
                EXPECT_FALSE(traverse_anneau(r, a, 2)) << r.gauche << ',' << r.haut << " across " << a.rayon;
            }
        }
        // Beside its own disc: within the reach.
        EXPECT_LE(deplacement(r, k.prefere), 5 * 12 * std::sqrt(2.0) + 40);
    }
}
