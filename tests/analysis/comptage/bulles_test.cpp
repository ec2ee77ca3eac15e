// Gas bubbles of the Petrifilm media: bright spots beside dark colonies. The
// bubble test sorts the colonies by whether one touches them; a bubble is
// never a colony of its own, on those media nor on one without the test.

#include "tests/analysis/comptage/plaque_test.h"

#include <gtest/gtest.h>

namespace {

using comptage_test::Comptage;

constexpr COLORREF rouge = RGB(125, 25, 30);  // coliforms
constexpr COLORREF bleu = RGB(40, 45, 120);   // E. coli
constexpr COLORREF bulle = RGB(252, 248, 240);

struct Plaque {
    synthetic::PlateSpec spec;
    // Indexes in the truth of the colonies with a bubble, without one, and
    // of the bubbles.
    std::vector<std::size_t> avec, sans, bulles;
};

// One small plate: colonies of both colours, some with a bubble on their
// edge, and bubbles far from any colony.
Plaque plaque()
{
    Plaque p;
    synthetic::PlateSpec& s = p.spec;
    s.size = 384;
    s.seed = 8;
    s.agar = RGB(215, 165, 135);
    const auto place = [&s](double x, double y, double r, COLORREF c) {
        s.colonies.push_back({x, y, r, c, false});
        return s.colonies.size() - 1;
    };
    // A colony, and a bubble touching it on the upper right when asked.
    const auto colonie = [&](double x, double y, COLORREF c, bool avec_bulle) {
        const std::size_t i = place(x, y, 7, c);
        (avec_bulle ? p.avec : p.sans).push_back(i);
        if (avec_bulle)
            p.bulles.push_back(place(x + 9, y - 9, 4.5, bulle));
    };
    colonie(120, 130, rouge, true);
    colonie(250, 120, rouge, true);
    colonie(140, 260, rouge, true);
    colonie(190, 190, rouge, false);
    colonie(270, 250, rouge, false);
    colonie(110, 200, rouge, false);
    colonie(300, 300, rouge, false);
    colonie(200, 290, bleu, true);
    colonie(230, 80, bleu, false);
    // Bubbles alone.
    p.bulles.push_back(place(300, 180, 4.5, bulle));
    p.bulles.push_back(place(170, 90, 4.5, bulle));
    return p;
}

TEST(Bulles, AreNeverCountedAndSortTheColoniesTheyTouch)
{
    const Plaque p = plaque();
    struct Cas {
        int milieu;
        std::vector<int> categories;  // expected per-category counts
    };
    // Media 8 and 9: 1 with a bubble, 2 without. Medium 10: class 1 (blue)
    // keeps its colonies, class 2 (red) splits into 2 with and 3 without.
    // Petrifilm AC has no bubble test: the colour classes only.
    const Cas cas[] = {
        {MILIEU_PETRIFILM_ENTERO, {0, 4, 5}},
        {MILIEU_PETRIFILM_CC, {0, 4, 5}},
        {MILIEU_PETRIFILM_EC_CC, {0, 2, 3, 4}},
        {MILIEU_PETRIFILM_AC, {0, 2, 7}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.milieu);
        Comptage t(p.spec);
        t.parametres.m_milieu = c.milieu;
        t.parametres.m_classes[0] = {true, bleu};
        t.parametres.m_classes[1] = {true, rouge};
        t.parametres.m_nombre_categories = static_cast<int>(c.categories.size());
        t.compte();

        EXPECT_EQ(t.total, static_cast<int>(p.avec.size() + p.sans.size()));
        EXPECT_EQ(t.categories, c.categories);
        // Every mark is on a colony, none on a bubble, in that colony's category.
        for (const CMarque_colonie& m : t.liste) {
            const int i = t.colonie_vraie(m, 3.0);
            ASSERT_GE(i, 0) << "mark at " << m.x << ", " << m.y;
            const auto k = static_cast<std::size_t>(i);
            ASSERT_EQ(std::count(p.bulles.begin(), p.bulles.end(), k), 0) << "bubble counted at " << m.x << ", " << m.y;
            const bool avec = std::count(p.avec.begin(), p.avec.end(), k) > 0;
            const bool est_bleue = p.spec.colonies[k].colour == bleu;
            int attendue = est_bleue ? 1 : 2;
            if (c.milieu == MILIEU_PETRIFILM_ENTERO || c.milieu == MILIEU_PETRIFILM_CC)
                attendue = avec ? 1 : 2;
            else if (c.milieu == MILIEU_PETRIFILM_EC_CC && !est_bleue)
                attendue = avec ? 2 : 3;
            EXPECT_EQ(m.classe, attendue) << "mark at " << m.x << ", " << m.y;
        }
    }
}

}  // namespace
