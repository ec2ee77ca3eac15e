// Page arithmetic of reports: section order, pages, grid ranges, row shares.

#include "model/rapports/modele_rapport.h"
#include "model/rapports/pagination_rapport.h"

#include <gtest/gtest.h>

namespace {

// Rows hold their own index as text, so none of them can be taken for a page-break marker.
std::vector<CString> rangees(int n)
{
    std::vector<CString> r;
    for (int i = 0; i < n; ++i)
        r.push_back(CString(std::to_string(i)));
    return r;
}

TEST(PaginationRapport, OrderOfTheSections)
{
    std::vector<int> types;
    // The place is computed from the types already in the list, so it must be asked for before the
    // insertion changes them. A refused type leaves the list as it was.
    auto ajoute = [&](int type) {
        if (!peut_ajouter_section(types, type))
            return false;
        types.insert(types.begin() + place_nouvelle_section(types, type), type);
        return true;
    };
    EXPECT_TRUE(ajoute(SECTION_PREMIERE_PAGE));
    EXPECT_TRUE(ajoute(SECTION_ORDINAIRE));
    EXPECT_TRUE(ajoute(SECTION_DERNIERE_PAGE));
    EXPECT_TRUE(ajoute(SECTION_ORDINAIRE));
    // The second ordinary section was added after the last-page one, yet lands in front of it.
    EXPECT_EQ(types, (std::vector<int>{1, 0, 0, 2}));
    EXPECT_FALSE(ajoute(SECTION_PREMIERE_PAGE));
    EXPECT_FALSE(ajoute(SECTION_DERNIERE_PAGE));
    // A first-page section loaded last still goes first.
    std::vector<int> t2 = {0, 0};
    EXPECT_EQ(place_nouvelle_section(t2, SECTION_PREMIERE_PAGE), 0);
    EXPECT_EQ(place_nouvelle_section({}, SECTION_PREMIERE_PAGE), 0);
}

TEST(PaginationRapport, PagesOfTheSections)
{
    struct Cas {
        const char* nom;
        std::vector<PagesSection> sections;
        int total;
        std::vector<std::pair<int, int>> pages;
    };
    PagesSection premiere{SECTION_PREMIERE_PAGE};
    PagesSection ordinaire{SECTION_ORDINAIRE};
    PagesSection derniere{SECTION_DERNIERE_PAGE};
    PagesSection trois_pages{SECTION_ORDINAIRE, true, false, 3};
    // Both flags set and 0 pages is the case that hides a section: it gets -1 as first and last
    // page and takes no page number, so the total stays at 1 in the fourth case.
    PagesSection grille_vide{SECTION_ORDINAIRE, true, true, 0};
    PagesSection derniere_vide{SECTION_DERNIERE_PAGE, true, true, 0};
    const std::vector<Cas> cas = {
        {"first, ordinary, last", {premiere, ordinaire, derniere}, 3, {{1, 1}, {2, 2}, {3, 3}}},
        {"two ordinary before the last", {premiere, ordinaire, ordinaire, derniere}, 4, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {"a grid of three pages", {ordinaire, trois_pages, derniere}, 5, {{1, 1}, {2, 4}, {5, 5}}},
        {"a grid without rows hides its section", {ordinaire, grille_vide, derniere_vide}, 1, {{1, 1}, {-1, -1}, {-1, -1}}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // pagine_sections writes the page numbers into the sections it is given, hence a copy of
        // the constant case.
        std::vector<PagesSection> s = c.sections;
        EXPECT_EQ(pagine_sections(s), c.total);
        for (size_t i = 0; i < s.size(); ++i) {
            EXPECT_EQ(s[i].premiere, c.pages[i].first) << i;
            EXPECT_EQ(s[i].derniere, c.pages[i].second) << i;
        }
    }
    std::vector<PagesSection> s = {premiere, trois_pages};
    // section_de_page reads the page numbers written here, so this call comes first. The first
    // section gets page 1 and the grid pages 2 to 4; page 5 lies past the end and gives -1. Pages
    // count from 1, the returned index from 0.
    pagine_sections(s);
    EXPECT_EQ(section_de_page(s, 1), 0);
    EXPECT_EQ(section_de_page(s, 4), 1);
    EXPECT_EQ(section_de_page(s, 5), -1);
}

TEST(PaginationRapport, RangesOfTheGrids)
{
    // Rows per inch times height: 5 x 2.0 = 10. With the floor of 1 row per inch, 1 x 2.5 = 2.5
    // and the half row is dropped.
    EXPECT_EQ(rangees_par_page(5, 2.0), 10);
    EXPECT_EQ(rangees_par_page(0, 2.5), 2);   // 0 rows per inch counts as 1
    EXPECT_EQ(rangees_par_page(-3, 2.5), 2);
    using P = PlageRangees;
    // Ranges are half-open: the end of one is the start of the next, and the last one stops at the
    // row count. Exactly 20 rows leave no empty third range.
    EXPECT_EQ(plages_rangees(rangees(25), 10), (std::vector<P>{{0, 10}, {10, 20}, {20, 25}}));
    EXPECT_EQ(plages_rangees(rangees(20), 10), (std::vector<P>{{0, 10}, {10, 20}}));
    EXPECT_TRUE(plages_rangees({}, 10).empty());
    // The marker row belongs to no range: it ends the page at 1 and the next page starts at 2. A
    // marker in front of everything still closes a page, the empty range {0, 0}.
    EXPECT_EQ(plages_rangees({u"a", u"[%pagebreak%]", u"b"}, 10), (std::vector<P>{{0, 1}, {2, 3}}));
    EXPECT_EQ(plages_rangees({u"[%pagebreak%]", u"a"}, 10), (std::vector<P>{{0, 0}, {1, 2}}));
    // A grid of no capacity gives one row a page.
    EXPECT_EQ(plages_rangees(rangees(2), 0), (std::vector<P>{{0, 1}, {1, 2}}));
}

TEST(PaginationRapport, SharingOfRows)
{
    // A capacity of -1 means that the grid does not exist, 0 that it exists but holds no row. The
    // expected values are the end of the first grid, the end of the middle one and whether rows
    // are lost.
    struct Cas {
        const char* nom;
        int total, premiere, milieu, derniere;
        RepartitionRangees attendu;
    };
    // First case: 5 rows go first, the 27 left give two full middle pages up to row 25, and the
    // last grid takes 7. Without a middle grid, 20 rows leave 15 for a last grid of 8, which
    // starts at 12: rows 5 to 11 are printed nowhere and the loss is flagged.
    const Cas cas[] = {
        {"5, 10, 8 with 32 rows", 32, 5, 10, 8, {5, 25, false}},
        {"no last grid", 32, 5, 10, -1, {5, 32, false}},
        {"no first grid", 23, -1, 10, 8, {0, 20, false}},
        {"middle of no capacity: the last takes min(L, T - F)", 32, 5, 0, 8, {5, 24, false}},
        {"no middle grid: the last takes L rows", 12, 5, -1, 8, {5, 5, false}},
        {"no middle grid and too many rows", 20, 5, -1, 8, {5, 12, true}},
        {"fewer rows than the first page holds", 3, 5, 10, 8, {3, 3, false}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const RepartitionRangees r = repartit_rangees(c.total, c.premiere, c.milieu, c.derniere);
        EXPECT_EQ(r.premiere, c.attendu.premiere);
        EXPECT_EQ(r.fin_milieu, c.attendu.fin_milieu);
        EXPECT_EQ(r.lignes_perdues, c.attendu.lignes_perdues);
    }
}

}  // namespace
