/*
 * Checks how an outline is stored, hit-tested, scaled and drawn, for the circle, rectangle and
 * ring-grid kinds and for an outline of no kind. Most tests start from a shared builder that gives
 * round outlines centred at (500, 400), then move the centre or change the radius as the case
 * needs. The stored bytes do not hold the kind, so a reader must set it before loading, and the
 * ring count depends on kind, radius and seventh ring together. Drawing goes to a recording device
 * context, whose shapes, pens and final pen are then compared.
 */
#include "model/mire.h"

#include "platform/core/cursor_ids.h"

#include "archive_outils.h"
#include "tests/support/recording_dc.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Rings come out 20 apart: 20, 40 and so on up to 280 for the fourteenth. The seventh is then
// overwritten, so a caller passing 140 keeps the regular spacing and one passing 0 breaks it.
CMire grille(int type, int rayon, int septieme)
{
    CMire m;
    m.m_type = type;
    m.m_centre = {500, 400};
    m.m_rayon = rayon;
    for (int i = 0; i < NOMBRE_RAYONS_MIRE; ++i)
        m.m_rayons[i] = 20 * (i + 1);
    m.m_rayons[6] = septieme;
    return m;
}

TEST(Mire, OutlineBytesByKind)
{
    struct Cas {
        const char* nom;
        CMire mire;
        size_t octets;
    };
    CMire rectangle;
    rectangle.m_type = MIRE_RECTANGLE;
    rectangle.m_rectangle = CRect(10, 20, 110, 220);
    CMire aucune;
    CMire inconnue;
    inconnue.m_type = 9;
    // A rectangle is four ints, 16 bytes. A round outline is a centre (8), a radius (4) and its
    // rings: 7 rings make 28 bytes, 14 make 56. The circle has 7 whatever its radius, while the
    // grids go to 14 when the radius, here 280, lies beyond a seventh ring of 140.
    const Cas cas[] = {
        {"none", aucune, 0},
        {"unknown kind", inconnue, 0},
        {"rectangle", rectangle, 16},
        {"circle", grille(MIRE_CERCLE, 300, 140), 8 + 4 + 28},
        {"circle, seventh ring at the radius", grille(MIRE_CERCLE, 140, 140), 8 + 4 + 28},
        {"entire grid, seventh ring at the radius", grille(MIRE_SPIRALE_ENTIERE, 140, 140), 8 + 4 + 28},
        {"entire grid, more rings", grille(MIRE_SPIRALE_ENTIERE, 280, 140), 8 + 4 + 56},
        {"quadrants", grille(MIRE_SPIRALE_QUADRANTS, 280, 140), 8 + 4 + 56},
        {"quadrants, other platers", grille(MIRE_SPIRALE_QUADRANTS_AUTRES, 140, 140), 8 + 4 + 28},
    };
    for (const Cas& c : cas) {
        CMire m = c.mire;
        const Octets octets = ecrit([&](CArchive& ar) { m.Serialize(ar); });
        EXPECT_EQ(octets.size(), c.octets) << c.nom;

        // Read back with the kind set first, it is the same outline.
        CMire relue;
        relue.m_type = c.mire.m_type;
        // The value returned is the number of bytes left unread, so 0 means the load took exactly
        // what the save wrote, 7 or 14 rings alike.
        EXPECT_EQ(lit(octets, [&](CArchive& ar) { relue.Serialize(ar); }), 0u) << c.nom;
        if (relue.m_type == MIRE_RECTANGLE) {
            EXPECT_EQ(relue.m_rectangle, c.mire.m_rectangle);
        } else if (relue.est_cercle()) {
            EXPECT_EQ(relue.m_centre, c.mire.m_centre) << c.nom;
            EXPECT_EQ(relue.m_rayon, c.mire.m_rayon) << c.nom;
            const int anneaux = c.octets == 8 + 4 + 56 ? 14 : 7;
            for (int i = 0; i < anneaux; ++i)
                EXPECT_EQ(relue.m_rayons[i], c.mire.m_rayons[i]) << c.nom;
        }
    }

    // The layout: the centre, the radius, then the rings.
    CMire cercle = grille(MIRE_CERCLE, 300, 140);
    const Octets octets = ecrit([&](CArchive& ar) { cercle.Serialize(ar); });
    // The radius of 300 matches no ring, yet a circle still stores its seven rings.
    EXPECT_EQ(octets, Flux().i(500).i(400).i(300).i(20).i(40).i(60).i(80).i(100).i(120).i(140).octets());
}

TEST(Mire, LoadingWithoutAKindReadsNothingAndAShortReadFails)
{
    // Three ints are 12 bytes, one int short of a rectangle. With no kind set all 12 stay unread;
    // with the rectangle kind the load runs out on the fourth int.
    const Octets octets = Flux().i(1).i(2).i(3).octets();
    CMire aucune;
    EXPECT_EQ(lit(octets, [&](CArchive& ar) { aucune.Serialize(ar); }), 12u);

    CMire rectangle;
    rectangle.m_type = MIRE_RECTANGLE;
    // Caught by hand because the cause is checked as well as the type: it must be the end of the
    // file.
    try {
        lit(octets, [&](CArchive& ar) { rectangle.Serialize(ar); });
        ADD_FAILURE() << "short read accepted";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
}

TEST(Mire, PointInsideTheCountedArea)
{
    CMire cercle = grille(MIRE_CERCLE, 100, 0);
    cercle.m_centre = {0, 0};
    // The values fit a strict comparison with the radius less 2: 100 - 2 = 98, so 97 is inside and
    // 98 is not.
    EXPECT_TRUE(cercle.contient(97, 0));
    EXPECT_FALSE(cercle.contient(98, 0));
    EXPECT_FALSE(cercle.contient(0, -98));

    CMire rectangle;
    rectangle.m_type = MIRE_RECTANGLE;
    rectangle.m_rectangle = CRect(0, 0, 100, 50);
    // The margin of 2 applies to each side, and the right and bottom limits are excluded as in a
    // usual rectangle test: x runs from 2 to 97 and y from 2 to 47.
    EXPECT_TRUE(rectangle.contient(2, 2));
    EXPECT_FALSE(rectangle.contient(1, 2));
    EXPECT_TRUE(rectangle.contient(97, 47));
    EXPECT_FALSE(rectangle.contient(98, 47));
    EXPECT_FALSE(rectangle.contient(97, 48));

    EXPECT_FALSE(CMire().contient(0, 0));
}

// Outlines read from a file may lie at the ends of the int range: the point
// and handle tests answer without overflowing (the radius less its margin,
// the squared distances and the shrunk rectangle once did).
TEST(Mire, HostileOutlinesStillAnswer)
{
    constexpr int M = INT_MAX, m = INT_MIN;
    CMire cercle;
    cercle.m_type = MIRE_CERCLE;
    // A radius of INT_MIN expects true at its own centre, as a squared radius loses its sign. A
    // radius of 2 expects false even there, since 2 - 2 leaves nothing strictly inside.
    struct CasCercle {
        CPoint centre;
        int rayon;
        CPoint point;
        bool dedans;
    } cercles[] = {{{0, 0}, m, {0, 0}, true},      {{m, m}, 10, {M, M}, false}, {{M, M}, M, {m, m}, false},
                   {{M, 0}, M, {1000, 0}, true},   {{0, 0}, 2, {0, 0}, false}};
    for (const CasCercle& c : cercles) {
        cercle.m_centre = c.centre;
        cercle.m_rayon = c.rayon;
        EXPECT_EQ(cercle.contient(c.point.x, c.point.y), c.dedans) << c.centre.x << " " << c.rayon;
    }
    CMire rectangle;
    rectangle.m_type = MIRE_RECTANGLE;
    rectangle.m_rectangle = CRect(m, m, M, M);
    EXPECT_TRUE(rectangle.contient(0, 0));
    EXPECT_EQ(rectangle.poignee_rectangle(0, 0, 5), 0);
    // One unit from the right edge, where adding the tolerance of 5 to the coordinate or to the
    // edge would pass INT_MAX.
    EXPECT_EQ(rectangle.poignee_rectangle(M - 1, 0, 5), IDC_SIZEWE);
    // One unit wide, so taking 2 off each side leaves no area and even its own corner is outside.
    rectangle.m_rectangle = CRect(M - 1, M - 1, M, M);
    EXPECT_FALSE(rectangle.contient(M - 1, M - 1));
    rectangle.m_rectangle = CRect(0, 0, 10, 10);
    CMire copie;
    // The corner at 10 would land on 10 + INT_MAX; it is held at INT_MAX, which collapses the copy
    // to a single point.
    copie.copie_echelle(rectangle, 1.0f, M, M);
    EXPECT_EQ(copie.m_rectangle, CRect(M, M, M, M));
}

TEST(Mire, DirectionAndRectangleHandles)
{
    CMire m = grille(MIRE_CERCLE, 100, 0);
    m.m_centre = {0, 0};
    struct Cas {
        int x, y, secteur;
    };
    // Sectors start at 0 on the left and, with y pointing down, go through the bottom (2), the
    // right (4) and the top (6). The points one unit above and below the left axis must both give
    // 0, because that is where an angle jumps between +180 and -180 degrees.
    const Cas cas[] = {{10, 0, 4}, {0, -10, 6}, {0, 10, 2}, {-10, 0, 0}, {-10, 1, 0}, {-10, -1, 0},
                       {10, -10, 5}, {-10, -10, 7}, {-10, 10, 1}, {10, 10, 3}};
    for (const Cas& c : cas)
        EXPECT_EQ(m.direction(c.x, c.y), c.secteur) << c.x << "," << c.y;

    CMire r;
    r.m_type = MIRE_RECTANGLE;
    r.m_rectangle = CRect(100, 100, 300, 200);
    // The third field holds a cursor id here, 0 for no handle. The tolerance is strict: 4 outside
    // the bottom edge still grips it, 5 from the top edge does not. A point near two edges gets
    // the diagonal cursor of that corner.
    const Cas poignees[] = {
        {100, 100, IDC_SIZENWSE}, {300, 100, IDC_SIZENESW}, {100, 200, IDC_SIZENESW}, {302, 203, IDC_SIZENWSE},
        {200, 100, IDC_SIZENS},   {200, 204, IDC_SIZENS},   {96, 150, IDC_SIZEWE},    {300, 150, IDC_SIZEWE},
        {200, 150, 0},            {200, 105, 0},            {100, 95, 0},
    };
    for (const Cas& c : poignees)
        EXPECT_EQ(r.poignee_rectangle(c.x, c.y, 5), c.secteur) << c.x << "," << c.y;
}

TEST(Mire, ScaledCopies)
{
    CMire r;
    r.m_type = MIRE_RECTANGLE;
    r.m_rectangle = CRect(10, 20, 110, 220);
    CMire copie;
    copie.copie_echelle(r, 0.5f, 5, 5);
    EXPECT_EQ(copie.m_rectangle, CRect(10, 15, 60, 115));

    const CMire g = grille(MIRE_SPIRALE_QUADRANTS, 281, 140);
    CMire petite;
    // The shift applies to the centre but not to lengths: 500 * 0.5 - 10 = 240 and 400 * 0.5 + 3 =
    // 203, while the first ring is just 20 * 0.5 = 10.
    petite.copie_echelle(g, 0.5f, -10, 3);
    EXPECT_EQ(petite.m_type, MIRE_SPIRALE_QUADRANTS);
    EXPECT_EQ(petite.m_centre, CPoint(240, 203));
    EXPECT_EQ(petite.m_rayon, 141);  // 140.5 rounded up
    EXPECT_EQ(petite.m_rayons[0], 10);
    EXPECT_EQ(petite.m_rayons[13], 140);

    CMire pleine;
    pleine.copie(g);
    EXPECT_EQ(pleine.m_rayons[13], g.m_rayons[13]);
    EXPECT_EQ(pleine.m_drapeau, g.m_drapeau);
}

TEST(Mire, DrawsEachKindWithItsPensAndRestoresThePen)
{
    {
        RecordingDC dc;
        CMire cercle = grille(MIRE_CERCLE, 100, 0);
        cercle.dessine(dc);
        const auto arcs = dc.de_forme(RecordingDC::Forme::arc);
        ASSERT_EQ(arcs.size(), 2u);
        EXPECT_EQ(arcs[0].rect, CRect(400, 300, 600, 500));
        EXPECT_EQ(arcs[0].stylo.color, RGB(0, 0, 255));
        EXPECT_EQ(arcs[1].rect, CRect(399, 299, 601, 501));
        EXPECT_EQ(arcs[1].stylo.color, RGB(255, 0, 0));
        EXPECT_TRUE(dc.de_forme(RecordingDC::Forme::ellipse).empty()) << "outline only, never filled";
        EXPECT_EQ(dc.GetCurrentPen(), CPen());
    }
    {
        // Entire grid whose fourth ring is the dish: four rings, two arcs each.
        RecordingDC dc;
        // Rings are drawn up to the one equal to the radius: 20, 40, 60 and 80, then the drawing
        // stops.
        CMire g = grille(MIRE_SPIRALE_ENTIERE, 80, 140);
        g.dessine(dc);
        const auto arcs = dc.de_forme(RecordingDC::Forme::arc);
        ASSERT_EQ(arcs.size(), 8u);
        EXPECT_EQ(arcs[0].stylo.color, RGB(250, 250, 0));
        EXPECT_EQ(arcs[1].stylo.color, RGB(128, 128, 0));
        // First ring, radius 20 around (500, 400), grown by one pixel for the second arc. Its top
        // (421) is greater than its bottom (379), so the box is passed upside down.
        EXPECT_EQ(arcs[1].rect, CRect(479, 421, 521, 379));
        // With equal start and end points, a GDI arc is the complete ellipse.
        EXPECT_EQ(arcs[0].debut, arcs[0].fin);
        EXPECT_TRUE(dc.de_forme(RecordingDC::Forme::lignes).empty());
    }
    {
        // Quadrants: seven rings, four arcs and their shadows each, then the
        // separating segments twice.
        RecordingDC dc;
        CMire g = grille(MIRE_SPIRALE_QUADRANTS, 140, 140);
        g.dessine(dc);
        EXPECT_EQ(dc.de_forme(RecordingDC::Forme::arc).size(), 7u * 8u);
        const auto lignes = dc.de_forme(RecordingDC::Forme::lignes);
        ASSERT_EQ(lignes.size(), 8u);
        // A separator runs from the radius (400 - 140 = 260) to the first ring (400 - 20 = 380),
        // so the innermost disc stays undivided. The second pass repeats the segments one pixel
        // right and down.
        EXPECT_EQ(lignes[0].points, (std::vector<CPoint>{{500, 260}, {500, 380}}));
        EXPECT_EQ(lignes[4].points, (std::vector<CPoint>{{501, 261}, {501, 381}}));
        EXPECT_EQ(lignes[2].points, (std::vector<CPoint>{{599, 499}, {514, 414}}));  // 140 * 0.707107 = 99
    }
    {
        RecordingDC dc;
        CMire r;
        r.m_type = MIRE_RECTANGLE;
        r.m_rectangle = CRect(10, 20, 110, 220);
        r.dessine(dc);
        const auto lignes = dc.de_forme(RecordingDC::Forme::lignes);
        ASSERT_EQ(lignes.size(), 2u);
        EXPECT_EQ(lignes[1].points.front(), CPoint(11, 21));
        EXPECT_EQ(lignes[1].stylo.color, RGB(255, 0, 0));
    }
}

}  // namespace
