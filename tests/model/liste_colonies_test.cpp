/*
 * Builds small colony lists in memory and checks how they are stored, searched, compared, copied
 * and drawn. The archive tests compare the written bytes with a stream laid out by hand, then read
 * streams back at two document versions and from damaged data. The search and comparison tests
 * rest on list order, so the helpers keep marks in the order given. The drawing test sends one set
 * of marks to a recording device context and checks the shapes it kept; its blocks share one
 * drawing object, so a setting changed in one holds for those after it.
 */
#include "model/liste_colonies.h"

#include "archive_outils.h"
#include "tests/support/recording_dc.h"

#include <gtest/gtest.h>

namespace {

// Appends at the tail, so the order of the arguments is the order of the list; equality and the
// tie between equally near marks both depend on it.
CListe_colonies liste(std::initializer_list<CMarque_colonie> marques)
{
    CListe_colonies l;
    for (const CMarque_colonie& m : marques)
        l.AddTail(m);
    return l;
}

// Sets only position and class. A test that needs a radius or a valeur sets it on the mark
// afterwards.
CMarque_colonie marque(int x, int y, int classe = 0)
{
    CMarque_colonie m;
    m.x = x;
    m.y = y;
    m.classe = classe;
    return m;
}

TEST(ListeColonies, ArchiveFormByDocumentVersion)
{
    CListe_colonies l = liste({marque(10, 20, 1), marque(30, 40, 2)});
    // The stream is the count, then x, y and class for each mark: seven integers for two marks.
    // Neither rayon nor valeur is written, so a radius does not survive a save.
    const Octets octets = ecrit([&](CArchive& ar) { l.serialise(ar, 641, false); });
    EXPECT_EQ(octets, Flux().i(2).i(10).i(20).i(1).i(30).i(40).i(2).octets());

    CListe_colonies relue;
    EXPECT_EQ(lit(octets, [&](CArchive& ar) { relue.serialise(ar, 641, false); }), 0u);
    EXPECT_TRUE(CListe_colonies::est_egal(relue, l));

    // Halo marks: with the flag, class 1 carries valeur 1.
    CListe_colonies halo;
    // The same bytes are read again, so the valeur comes from the flag and the class at load time,
    // not from the archive.
    lit(octets, [&](CArchive& ar) { halo.serialise(ar, 641, true); });
    EXPECT_EQ(halo.begin()->valeur, 1);
    EXPECT_EQ(std::next(halo.begin())->valeur, 0);
    EXPECT_EQ(relue.begin()->valeur, 0);

    // Before version 330 a mark has no class.
    CListe_colonies ancienne;
    // Five integers: the count, then two per mark. The halo flag is set here too, but with no
    // class stored both marks load as class 0 and valeur stays 0.
    const Octets v320 = Flux().i(2).i(10).i(20).i(30).i(40).octets();
    EXPECT_EQ(lit(v320, [&](CArchive& ar) { ancienne.serialise(ar, 320, true); }), 0u);
    EXPECT_TRUE(CListe_colonies::est_egal(ancienne, liste({marque(10, 20), marque(30, 40)})));
    EXPECT_EQ(ancienne.begin()->valeur, 0);
}

TEST(ListeColonies, DamagedCountsAndClassesRaiseArchiveErrors)
{
    struct Cas {
        const char* nom;
        Octets octets;
        int cause;
    };
    // Valid classes run from 0 to NOMBRE_CATEGORIES_MAX - 1, so the two class cases sit just
    // outside each end. The huge count is followed by a single mark: the error must come from
    // running out of bytes, not from the count itself.
    const Cas cas[] = {
        {"negative count", Flux().i(-2).octets(), CArchiveException::badIndex},
        {"huge count", Flux().i(100000000).i(1).i(2).i(0).octets(), CArchiveException::endOfFile},
        {"negative class", Flux().i(1).i(1).i(2).i(-1).octets(), CArchiveException::badIndex},
        {"class beyond the categories", Flux().i(1).i(1).i(2).i(NOMBRE_CATEGORIES_MAX).octets(),
         CArchiveException::badIndex},
        {"truncated mark", Flux().i(1).i(1).i(2).octets(), CArchiveException::endOfFile},
    };
    for (const Cas& c : cas) {
        CListe_colonies l;
        // Only archive exceptions are caught: any other type leaves the loop and fails the test.
        try {
            lit(c.octets, [&](CArchive& ar) { l.serialise(ar, 641, false); });
            ADD_FAILURE() << c.nom << ": no error";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause) << c.nom;
        }
    }
}

TEST(ListeColonies, NearestMark)
{
    // From (10, 10) the squared distances are 4, 4 and 18, and the last mark is far out of range.
    CListe_colonies l = liste({marque(12, 10, 0), marque(8, 10, 1), marque(13, 13, 2), marque(300, 10, 0)});
    float d2 = -1;
    // Two marks 2 pixels away: the first in list order.
    const CMarque_colonie* m = l.plus_proche(nullptr, 10, 10, 5, &d2);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->x, 12);
    EXPECT_EQ(d2, 4.0f);

    // Hidden categories are skipped.
    const bool visibles[NOMBRE_CATEGORIES_MAX] = {false, true, true};
    m = l.plus_proche(visibles, 10, 10, 5);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->x, 8);

    // Nearest at squared distance 10, distance 3: nothing.
    CListe_colonies seule = liste({marque(13, 11)});
    // The limit is a distance while the result is squared: 3 * 3 = 9 is below 10, 4 * 4 = 16 is
    // above it.
    EXPECT_EQ(seule.plus_proche(nullptr, 10, 10, 3), nullptr);
    ASSERT_NE(seule.plus_proche(nullptr, 10, 10, 4, &d2), nullptr);
    EXPECT_EQ(d2, 10.0f);

    // 256 pixels or more away: never found.
    CListe_colonies loin = liste({marque(300, 0)});
    EXPECT_EQ(loin.plus_proche(nullptr, 0, 0, 1000), nullptr);
    EXPECT_EQ(CListe_colonies().plus_proche(nullptr, 0, 0, 1000), nullptr);
}

TEST(ListeColonies, EqualityAndCopy)
{
    const CListe_colonies a = liste({marque(1, 2, 0), marque(3, 4, 1)});
    // Order, class and count each make lists differ; the radius does not.
    EXPECT_FALSE(CListe_colonies::est_egal(a, liste({marque(3, 4, 1), marque(1, 2, 0)})));
    EXPECT_FALSE(CListe_colonies::est_egal(a, liste({marque(1, 2, 0), marque(3, 4, 2)})));
    EXPECT_FALSE(CListe_colonies::est_egal(a, liste({marque(1, 2, 0)})));
    CMarque_colonie autre_rayon = marque(1, 2, 0);
    autre_rayon.rayon = 9;
    EXPECT_TRUE(CListe_colonies::est_egal(a, liste({autre_rayon, marque(3, 4, 1)})));

    CListe_colonies b = liste({marque(9, 9)});
    // The copy appends instead of replacing: 1 mark already there plus 2 gives 3.
    b.copie(a);
    EXPECT_EQ(b.GetCount(), 3);
    b.copie(b);  // copying a list onto itself doubles it once
    EXPECT_EQ(b.GetCount(), 6);
}

TEST(DessinColonies, CrossesSquaresAndHaloCircles)
{
    CDessin_colonies dessin;
    dessin.m_couleurs = {RGB(255, 0, 0), RGB(0, 255, 0)};
    dessin.m_couleurs_surbrillance = {RGB(255, 255, 0), RGB(0, 255, 255)};
    dessin.m_taille_reference = 1024;  // MulDiv(1024, 7, 480) = 15
    // A mark lands on screen at its coordinate times the zoom, minus the offset: 50 * 2 - 10 = 90
    // and 60 * 2 - 20 = 100.
    dessin.m_zoom = 2.0f;
    dessin.m_decalage_x = 10;
    dessin.m_decalage_y = 20;
    dessin.m_hauteur_ecran = 1024;

    CMarque_colonie halo = marque(100, 50, 1);
    halo.valeur = 12;
    CListe_colonies l = liste({marque(50, 60, 0), halo, marque(70, 80, 5)});  // class 5: not drawable

    {
        RecordingDC dc;
        dessin.dessine(l, nullptr, false, dc);
        const auto lignes = dc.de_forme(RecordingDC::Forme::lignes);
        ASSERT_EQ(lignes.size(), 4u);  // two crosses
        // Mark (50, 60) at (90, 100) on screen; half size 30 / 2.
        EXPECT_EQ(lignes[0].points, (std::vector<CPoint>{{90, 85}, {90, 115}}));
        EXPECT_EQ(lignes[1].points, (std::vector<CPoint>{{75, 100}, {105, 100}}));
        EXPECT_EQ(lignes[0].stylo, CPen(PS_SOLID, 3, RGB(255, 0, 0)));
        const auto cercles = dc.de_forme(RecordingDC::Forme::ellipse);
        ASSERT_EQ(cercles.size(), 1u);  // the halo, 24 across
        // Centred on (100 * 2 - 10, 50 * 2 - 20) = (190, 80), 12 to each side. The halo mark also
        // gets one of the two crosses.
        EXPECT_EQ(cercles[0].rect, CRect(178, 68, 202, 92));
        EXPECT_EQ(cercles[0].brosse.style, BS_NULL);
        EXPECT_EQ(cercles[0].stylo.color, RGB(0, 255, 0));
        // The empty brush used for the circle must not stay selected once drawing ends.
        EXPECT_EQ(dc.GetCurrentBrush(), CBrush());
    }
    {
        // Highlighted, with category 0 hidden: a highlight ring and a cross.
        RecordingDC dc;
        // Entries left out of the initialiser are false, so only category 1 shows.
        const bool visibles[NOMBRE_CATEGORIES_MAX] = {false, true};
        dessin.dessine(l, visibles, true, dc);
        const auto cercles = dc.de_forme(RecordingDC::Forme::ellipse);
        ASSERT_EQ(cercles.size(), 2u);
        EXPECT_EQ(cercles[0].rect, CRect(173, 63, 207, 97));  // (30 + 4) / 2 = 17
        EXPECT_EQ(cercles[0].stylo, CPen(PS_SOLID, 2, RGB(0, 255, 255)));
        // Half of 51 is cut to 25, so the rectangle is really 50 wide around (190, 80).
        EXPECT_EQ(cercles[1].rect, CRect(165, 55, 215, 105));  // 6 + 15 * 15 * 2 / 10 = 51 across
        EXPECT_EQ(dc.de_forme(RecordingDC::Forme::lignes).size(), 2u);
    }
    {
        // Squares: half side max(radius, screen height / 204).
        RecordingDC dc;
        dessin.m_style = 1;
        CMarque_colonie grosse = marque(50, 60, 0);
        grosse.rayon = 8;
        dessin.dessine(liste({grosse}), nullptr, false, dc);
        const auto carres = dc.de_forme(RecordingDC::Forme::rectangle);
        ASSERT_EQ(carres.size(), 1u);
        // 1024 / 204 gives 5, so the radius 8 wins; times the zoom it is 16 each side of (90,
        // 100).
        EXPECT_EQ(carres[0].rect, CRect(74, 84, 106, 116));
        // Squares take the highlight colour even when highlighting is off.
        EXPECT_EQ(carres[0].stylo.color, RGB(255, 255, 0));
    }
    {
        RecordingDC dc;
        dessin.dessine(CListe_colonies(), nullptr, false, dc);
        EXPECT_TRUE(dc.traces.empty());
    }
}

}  // namespace
