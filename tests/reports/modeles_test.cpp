// Sections of a report: the shipped templates, a template file, section
// order and pages, fields, grids and their rows.

#include "outils_rapport.h"
#include "platform/core/error_report.h"
#include "platform/core/file.h"
#include "tests/support/window/scripted_host.h"
#include "reports/draw_grid.h"
#include "reports/draw_picture.h"
#include "reports/draw_text.h"
#include "tests/support/files.h"
#include "resource_ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>

namespace {

// Loads templates from resources, strings and files into a report generator and checks the
// sections, objects and pages that result. The usual path is load, fill fields and grids,
// Paginate, then DrawPage or Print. Grid rows decide how many pages a section takes, and
// SetGridRows shares them between the grids of the same name in several sections. The helpers
// build grid templates and numbered rows, and read back from a recording surface which rows a page
// shows.
const std::filesystem::path MODELE_ESSAI = std::filesystem::path(ZENT_SOURCE_DIR) / "tests/reports/donnees/modele_essai.txt";

// The number of boxes, fields, lines and images expected in one shipped template, and the names
// its objects carry.
struct Attendu {
    int id;
    int boites, champs, lignes, images;
    std::vector<std::u16string> noms;
};

std::u16string u16(const std::string& s) { return std::u16string(CString::FromUtf8(s).view()); }

// Builds the names for a template of n antibiotics. Up to 12 there is a MinMax per row and one
// title for them; above 12 a second set of column titles takes their place; up to 7 the comments
// have a named background. For 6 this gives 26 + 7 + 30 + 1 + 1 = 65 names, which matches 61
// fields, 3 images and one box.
std::vector<std::u16string> noms_antibio(int n)
{
    std::vector<std::u16string> noms = {
        u"Logo Velmorantics", u"Image sans", u"Image avec", u"Titre Num Echantillon_antibio", u"Num Echantillon_antibio",
        u"Titre Nom", u"Nom", u"Titre Date et Heure", u"Date et Heure", u"Titre Norme", u"Norme", u"Titre Bacterie",
        u"Bacterie", u"Titre Commentaires", u"Commentaires", u"Titre Image 1", u"Titre Image 2", u"Titre Antibiotique",
        u"Titre Diametre", u"Titre Categorie", u"Annotation", u"Annotation 2", u"Annotation 3", u"Titre Fichier",
        u"Fichier", u"Titre Page"};
    for (int i = 1; i <= 7; ++i)
        noms.push_back(u16("Titre Legende " + std::to_string(i)));
    for (int i = 1; i <= n; ++i) {
        for (const char* p : {"Titre Code ", "S ", "Compte ", "Unite "})
            noms.push_back(u16(p + std::to_string(i)));
        if (n <= 12)
            noms.push_back(u16("MinMax " + std::to_string(i)));
    }
    if (n <= 12)
        noms.push_back(u"Titre Min Max");
    else
        for (const char16_t* s : {u"Titre Antibiotique 2", u"Titre Diametre 2", u"Titre Categorie 2"})
            noms.push_back(s);
    if (n <= 7)
        noms.push_back(u"fond commentaires");
    return noms;
}

// 39 fixed names plus four for each of 7 colours, 67 in all.
std::vector<std::u16string> noms_compteur()
{
    std::vector<std::u16string> noms = {
        u"Logo Velmorantics", u"Image sans", u"Image avec", u"Titre Num Echantillon", u"Num Echantillon", u"Titre Nom",
        u"Nom", u"Titre Date et Heure", u"Date et Heure", u"Titre Reglages", u"Reglages", u"Titre Nb UFC", u"Nb UFC",
        u"Titre Nb UFC Prorata", u"Nb UFC Prorata", u"Titre Taux Dilution", u"Taux Dilution", u"Titre Volume",
        u"Volume", u"Titre Sensibilite", u"Sensibilite", u"Titre Surface %", u"Surface %", u"Compte force",
        u"Titre Concentration", u"Concentration", u"Categorie forcee", u"Titre Commentaires", u"Commentaires",
        u"Titre Nom Valideur", u"Nom Valideur", u"Titre Date et Heure Validation", u"Date et Heure Validation",
        u"Titre Image 1", u"Titre Image 2", u"Titre Fichier", u"Fichier", u"Titre Page", u"Separateur Couleurs"};
    for (int i = 1; i <= 7; ++i)
        for (const char* p : {"Titre Couleur ", "Compte ", "Si_force ", "Concentr "})
            noms.push_back(u16(p + std::to_string(i)));
    return noms;
}

TEST(ModelesRapport, TheSevenShippedTemplates)
{
    const Attendu attendus[] = {
        {144, 6, 61, 1, 3, noms_antibio(6)},    {145, 6, 66, 1, 3, noms_antibio(7)},
        {146, 5, 71, 1, 3, noms_antibio(8)},    {147, 5, 91, 1, 3, noms_antibio(12)},
        {148, 5, 97, 2, 3, noms_antibio(16)},   {1309, 9, 63, 1, 3, noms_compteur()},
        {IDR_MODELE_AUDIT_TRAIL, 3, 4, 0, 1, {u"Logo Velmorantics", u"Titre Audit Trail", u"Titre Date", u"Titre Page", u"Multiligne"}},
    };
    for (const Attendu& a : attendus) {
        SCOPED_TRACE(a.id);
        CReportGenerator g;
        ASSERT_TRUE(g.LoadFromResource(a.id, SECTION_ORDINAIRE));
        ASSERT_EQ(g.GetSectionCount(), 1);
        std::map<int, int> par_type;
        std::set<std::u16string> noms;
        // Objects are counted by type and their names gathered in a set, so neither order nor
        // repeated names matter. Unnamed objects count by type but add no name.
        for (int i = 0; i < g.GetObjectCount(0); ++i) {
            const CString nom = g.GetObjectName(i, 0);
            ++par_type[g.GetContainers()[0]->objects[static_cast<size_t>(i)]->GetType()];
            if (!nom.IsEmpty())
                noms.insert(std::u16string(nom.view()));
        }
        EXPECT_EQ(par_type[OBJET_RAPPORT_BOITE], a.boites);
        EXPECT_EQ(par_type[OBJET_RAPPORT_CHAMP], a.champs);
        EXPECT_EQ(par_type[OBJET_RAPPORT_LIGNE], a.lignes);
        EXPECT_EQ(par_type[OBJET_RAPPORT_IMAGE], a.images);
        // Nothing else: no ellipse, grid or label.
        EXPECT_EQ(g.GetObjectCount(0), a.boites + a.champs + a.lignes + a.images);
        EXPECT_EQ(noms, std::set<std::u16string>(a.noms.begin(), a.noms.end()));
        // Without a grid, a section takes exactly one page.
        EXPECT_EQ(g.Paginate(), 1);
    }
    CReportGenerator g;
    // An unknown resource number makes the load fail.
    EXPECT_FALSE(g.LoadFromResource(999, SECTION_ORDINAIRE));
}

TEST(ModelesRapport, TemplateFile)
{
    CReportGenerator g;
    ASSERT_TRUE(g.LoadFromFile(CString(MODELE_ESSAI.string())));
    ASSERT_EQ(g.GetObjectCount(0), 7);
    // Objects keep the order of the lines in the template file.
    const int types[] = {OBJET_RAPPORT_BOITE, OBJET_RAPPORT_ELLIPSE, OBJET_RAPPORT_LIGNE, OBJET_RAPPORT_ETIQUETTE,
                         OBJET_RAPPORT_CHAMP, OBJET_RAPPORT_GRILLE, OBJET_RAPPORT_CHAMP};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(g.GetContainers()[0]->objects[static_cast<size_t>(i)]->GetType(), types[i]) << i;
    // Section -1 finds the grid without naming its section. The next line shows that an object
    // which is not a grid gives -1 columns.
    EXPECT_EQ(g.GetGridColumnCount(u"Lignes", -1), 2);
    EXPECT_EQ(g.GetGridColumnCount(u"Titre", -1), -1);
    EXPECT_EQ(g.GetObjectType(u"Rond", 0), OBJET_RAPPORT_ELLIPSE);
    // There is just section 0 here, so section 1 finds no object and the type is 0. In the same
    // way, index 7 is one past the last object and gives an empty name.
    EXPECT_EQ(g.GetObjectType(u"Rond", 1), 0);
    EXPECT_EQ(g.GetObjectName(7, 0).view(), u"");
    EXPECT_TRUE(g.LastError().IsEmpty());

    CReportGenerator absent;
    // A failed load leaves the system's reason in LastError and adds no section.
    EXPECT_FALSE(absent.LoadFromFile(u"/nonexistent/zent/modele.txt"));
    EXPECT_EQ(absent.LastError().view(), system_error_text(ENOENT).view());
    EXPECT_EQ(absent.GetSectionCount(), 0);
}

TEST(ModelesRapport, TemplateFileChosenInTheDialog)
{
    ScriptedHost host([](const std::string& m) { ADD_FAILURE() << m; });
    // The answers are used in order: the first dialog returns the template, the second an empty
    // list, which stands for a cancelled choice.
    host.expect_file({CString(MODELE_ESSAI.string())});
    host.expect_file({});
    CReportGenerator g;
    EXPECT_TRUE(g.LoadFromFileAs(CString(), SECTION_ORDINAIRE));
    EXPECT_EQ(g.GetObjectCount(0), 7);
    ASSERT_EQ(host.file_requests.size(), 1u);
    EXPECT_TRUE(host.file_requests[0].open);
    EXPECT_TRUE(host.file_requests[0].filter.IsEmpty());  // no extension, no filter
    // Cancelled: nothing loaded.
    EXPECT_FALSE(g.LoadFromFileAs(CString(), SECTION_ORDINAIRE));
    // The section from the first load is still there after the cancelled one.
    EXPECT_EQ(g.GetSectionCount(), 1);
    EXPECT_TRUE(host.done());
}

TEST(ModelesRapport, OpenFileReadWhole)
{
    TempFolder dossier;
    // The comma ends the hexadecimal escape, so the file holds the single byte E9 there.
    write_file(dossier / "m.txt", "report_field:1,1,2,2,,Caf\xE9,0,Arial,100;\n");
    CFile f;
    ASSERT_TRUE(f.Open(CString((dossier / "m.txt").string()), CFile::modeRead));
    CReportGenerator g;
    ASSERT_TRUE(g.LoadFromCFile(f, SECTION_ORDINAIRE));
    EXPECT_EQ(g.GetObjectName(0, 0).view(), u"Caf\u00E9");  // not UTF-8: Windows-1252
}

// The smallest template that loads: one field. The paper line does not count as an object, as the
// refusal of a template made of that line alone shows.
const CString CHAMP_SEUL = u"paper:1,1;\nreport_field:1,1,2,2,,F,0,Arial,100;";

TEST(ModelesRapport, OrderAndPagesOfTheSections)
{
    CReportGenerator g;
    ASSERT_TRUE(g.LoadFromString(u"report_field:1,1,2,2,,Premiere,0;", SECTION_PREMIERE_PAGE));
    ASSERT_TRUE(g.LoadFromString(u"report_field:1,1,2,2,,Ordinaire,0;", SECTION_ORDINAIRE));
    ASSERT_TRUE(g.LoadFromString(u"report_field:1,1,2,2,,Derniere,0;", SECTION_DERNIERE_PAGE));
    EXPECT_EQ(g.Paginate(), 3);
    // Gives name and first page of each section, in report order. It reads the first object
    // without a check, which holds because a template without objects is refused. It captures the
    // report by reference, so a later call sees the sections added since.
    auto noms = [&] {
        std::vector<std::u16string> n;
        for (auto& s : g.GetContainers())
            n.push_back(std::u16string(s->objects[0]->GetName().view()) + u":" +
                        std::u16string(CString::FromUtf8(std::to_string(s->first_page)).view()));
        return n;
    };
    EXPECT_EQ(noms(), (std::vector<std::u16string>{u"Premiere:1", u"Ordinaire:2", u"Derniere:3"}));
    // Loaded after the last-page section, this ordinary one still goes before it, and the last
    // section moves from page 3 to page 4.
    ASSERT_TRUE(g.LoadFromStringArray({u"report_field:1,1,2,2,,Autre,0;"}, SECTION_ORDINAIRE));
    EXPECT_EQ(g.Paginate(), 4);
    EXPECT_EQ(noms(), (std::vector<std::u16string>{u"Premiere:1", u"Ordinaire:2", u"Autre:3", u"Derniere:4"}));
    // A second first or last section, or a template without objects, is refused.
    EXPECT_FALSE(g.LoadFromString(CHAMP_SEUL, SECTION_PREMIERE_PAGE));
    EXPECT_FALSE(g.LoadFromString(CHAMP_SEUL, SECTION_DERNIERE_PAGE));
    EXPECT_FALSE(g.LoadFromString(u"paper:1403,992;", SECTION_ORDINAIRE));
    EXPECT_EQ(g.GetSectionCount(), 4);
    // Page 2 belongs to the ordinary section; page 5 to none.
    EXPECT_EQ(g.GetSectionOfPage(2), g.GetContainers()[1].get());
    EXPECT_EQ(g.GetSectionOfPage(5), nullptr);
    // A new name on a named report starts a new one.
    g.SetDocName(u"Rapport");
    // Naming a report that had no name keeps its sections; a different name afterwards empties it.
    EXPECT_EQ(g.GetSectionCount(), 4);
    g.SetDocName(u"Autre");
    EXPECT_EQ(g.GetSectionCount(), 0);
    EXPECT_EQ(g.GetDocName().view(), u"Autre");
}

TEST(ModelesRapport, FieldText)
{
    CReportGenerator g;
    EXPECT_FALSE(g.SetFieldText(u"F", u"x"));  // no section
    ASSERT_TRUE(g.LoadFromString(u"report_field:1,1,2,2,,F,0;\nreport_label:1,1,2,2,Fixe,L,0;", SECTION_ORDINAIRE));
    EXPECT_TRUE(g.SetFieldText(u"F", u"Page [%page%]"));
    // The page mark stays in the stored text as written; it is not replaced when the text is set.
    EXPECT_EQ(g.FindObject(u"F", 0)->GetText().view(), u"Page [%page%]");
    // Fields alone accept a new text. A label is refused and keeps the text of its template.
    EXPECT_FALSE(g.SetFieldText(u"L", u"x"));
    EXPECT_EQ(g.FindObject(u"L", 0)->GetText().view(), u"Fixe");
    EXPECT_FALSE(g.SetFieldText(u"Absent", u"x"));
    // The reset empties the text of fields but leaves labels alone.
    g.ResetObjects();
    EXPECT_TRUE(g.FindObject(u"F", 0)->GetText().IsEmpty());
    EXPECT_EQ(g.FindObject(u"L", 0)->GetText().view(), u"Fixe");
}

// Makes a grid 6 inches wide, from 1 to 7, with 5 rows per inch: a height of 2.0 holds 10 rows. A
// column is width, font and size parted by #, and a width of 0 takes the space the fixed columns
// leave.
std::u16string grille(const std::u16string& nom, double hauteur, const std::u16string& colonnes = u"1#Arial#100|1#Arial#100|0#Arial#100")
{
    return u"report_grid:1,1,7," + std::u16string(CString::FromUtf8(std::to_string(1 + hauteur)).view()) + u",," + nom +
           u",0,1,0,0,0,1,0,0,0,0,0,0,0,5," + colonnes + u";";
}

// The rows "rang <premier>" up to "rang <n - 1>".
std::vector<CString> rangees(int n, int premier = 0)
{
    // n is the end of the range, not a count: rangees(25, 20) gives the five rows 20 to 24.
    std::vector<CString> r;
    for (int i = premier; i < n; ++i)
        r.push_back(CString::FromUtf8("rang " + std::to_string(i)));
    return r;
}

// The rows a page of the report shows: the first cell of each.
std::vector<CString> rangs_page(CReportGenerator& g, int page)
{
    // A fresh surface for each call keeps the texts of other pages out. These rows fill just the
    // first column, so the prefix drops the empty texts of the other cells.
    SurfaceRapport s(600, 0);
    g.DrawPage(&s, page);
    std::vector<CString> r;
    for (const SurfaceRapport::Texte& t : s.textes)
        if (t.texte.view().starts_with(u"rang "))
            r.push_back(t.texte);
    return r;
}

TEST(ModelesRapport, GridsAndPages)
{
    CReportGenerator g;
    ASSERT_TRUE(g.LoadFromString(grille(u"G", 2.0), SECTION_ORDINAIRE));
    // A grid without rows hides its section.
    EXPECT_EQ(g.Paginate(), 0);
    EXPECT_TRUE(g.HasEmptyGrid(0));
    ASSERT_TRUE(g.SetGridRows(u"G", rangees(25)));
    // At 10 rows per page, 25 rows take 10, 10 and 5.
    EXPECT_EQ(g.Paginate(), 3);
    auto* gr = dynamic_cast<CDrawGrid*>(g.FindObject(u"G", 0));
    ASSERT_NE(gr, nullptr);
    EXPECT_EQ(rangs_page(g, 3), rangees(25, 20));
    // A page break.
    gr->GetRows().insert(gr->GetRows().begin() + 3, CString(u"[%pagebreak%]"));
    EXPECT_EQ(g.Paginate(), 4);
    EXPECT_EQ(rangs_page(g, 1), rangees(3));
}

int rangs(CReportGenerator& g, int section)
{
    // The section must hold a grid named G, since the pointer is used unchecked.
    return static_cast<int>(dynamic_cast<CDrawGrid*>(g.FindObject(u"G", section))->GetRows().size());
}

TEST(ModelesRapport, RowsSharedBetweenTheSections)
{
    // The three last numbers are the rows each grid should receive out of 32. With 5, 10 and 8
    // places, the first takes 5, the ordinary one fills two whole pages with 20, and the 7 left
    // fit in the last. When the ordinary grid has no capacity, the first and last are filled with
    // 5 and 8, and the other 19 rows go to the middle.
    struct Cas {
        const char* nom;
        double milieu;  // height of the ordinary grid
        int premiere, ordinaire, derniere;
    } const cas[] = {
        {"capacities 5, 10, 8", 2.0, 5, 20, 7},
        {"an ordinary grid of no capacity", 0.0, 5, 19, 8},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        CReportGenerator g;
        ASSERT_TRUE(g.LoadFromString(grille(u"G", 1.0), SECTION_PREMIERE_PAGE));
        ASSERT_TRUE(g.LoadFromString(grille(u"G", c.milieu), SECTION_ORDINAIRE));
        ASSERT_TRUE(g.LoadFromString(grille(u"G", 1.6), SECTION_DERNIERE_PAGE));
        ASSERT_TRUE(g.SetGridRows(u"G", rangees(32)));
        EXPECT_EQ(rangs(g, 0), c.premiere);
        EXPECT_EQ(rangs(g, 1), c.ordinaire);
        EXPECT_EQ(rangs(g, 2), c.derniere);
    }
    // Rows that no grid can take.
    CReportGenerator sans_milieu;
    ASSERT_TRUE(sans_milieu.LoadFromString(grille(u"G", 1.0), SECTION_PREMIERE_PAGE));
    // The lone grid has 1.0 x 5 = 5 places, so the sixth row has nowhere to go and the call fails.
    EXPECT_FALSE(sans_milieu.SetGridRows(u"G", rangees(6)));
}

TEST(ModelesRapport, GridCells)
{
    CReportGenerator g;
    EXPECT_FALSE(g.GridCell(u"G", 0, 0, u"x"));
    ASSERT_TRUE(g.LoadFromString(grille(u"G", 2.0), SECTION_ORDINAIRE));
    ASSERT_TRUE(g.SetGridRows(u"G", {u"a|b|c", u"d|e|f"}));
    auto& rows = dynamic_cast<CDrawGrid*>(g.FindObject(u"G", 0))->GetRows();
    EXPECT_TRUE(g.GridCell(u"G", 1, 1, u"X"));
    EXPECT_EQ(rows[1].view(), u"d|X|f");
    // A column past the end is accepted but changes nothing, whereas a row outside the grid is
    // refused below.
    EXPECT_TRUE(g.GridCell(u"G", 0, 5, u"X"));
    EXPECT_EQ(rows[0].view(), u"a|b|c");
    EXPECT_FALSE(g.GridCell(u"G", 2, 0, u"X"));
    EXPECT_FALSE(g.GridCell(u"G", -1, 0, u"X"));
    EXPECT_FALSE(g.GridCell(u"Absent", 0, 0, u"X"));
    // Cells are given row by row: 2 rows of 3 columns, joined with bars. The rows reference still
    // sees the new content, because the grid's list is changed in place.
    EXPECT_TRUE(g.SetGridArray(u"G", 2, 3, {u"1", u"2", u"3", u"4", u"5", u"6"}));
    EXPECT_EQ(rows, (std::vector<CString>{u"1|2|3", u"4|5|6"}));
    EXPECT_FALSE(g.SetGridArray(u"Absent", 1, 1, {u"1"}));
}

TEST(ModelesRapport, GridOnPaper)
{
    CReportGenerator g;
    ASSERT_TRUE(g.LoadFromString(grille(u"G", 2.0), SECTION_ORDINAIRE));
    // One row for each special case: a separator that carries a word, a cell too few, a cell too
    // many, and style marks at the start of cells.
    ASSERT_TRUE(g.SetGridRows(u"G", {u"[%separator%]mot", u"a|b", u"a|b|c|d", u"[%bold%][%italic%]x|[%bold%]y"}));
    ASSERT_EQ(g.Paginate(), 1);
    SurfaceRapport s(600, 0);
    g.DrawPage(&s, 1);
    // Outer frame, two column lines, the separator.
    ASSERT_EQ(s.de_forme(SurfaceRapport::Forme::rectangle).size(), 1u);
    const auto traits = s.de_forme(SurfaceRapport::Forme::lignes);
    ASSERT_EQ(traits.size(), 3u);
    // The grid starts at 1 inch, or 600, so the first column line is at 1200 and the second at
    // 1800.
    EXPECT_EQ(traits[0].points[0].x, 600 + 600);   // first column: 1 inch
    EXPECT_EQ(traits[1].points[0].x, 600 + 1200);  // second column: 1 inch
    const int h = 120;                              // 600 / 5 rows per inch
    // The separator is drawn a quarter of the way down its row, at 600 + 120 / 4 = 630, across the
    // full width from 600 to 4200.
    EXPECT_EQ(traits[2].points, (std::vector<CPoint>{{600, 600 + h / 4}, {4200, 600 + h / 4}}));
    // The separator row draws no text; then 3 cells a row.
    ASSERT_EQ(s.textes.size(), 9u);
    EXPECT_EQ(s.textes[0].texte.view(), u"a");
    EXPECT_EQ(s.textes[2].texte.view(), u"");   // missing third cell
    EXPECT_EQ(s.textes[5].texte.view(), u"c");  // the fourth cell is not drawn
    EXPECT_EQ(s.textes[6].texte.view(), u"x");
    EXPECT_TRUE(s.textes[6].police.italic);
    EXPECT_EQ(s.textes[6].police.weight, FW_NORMAL);  // italic wins
    EXPECT_EQ(s.textes[7].police.weight, FW_BOLD);
    // Cells shrink by a quarter of the font size (10 pt at 600 dpi: 21) and
    // the frame's or column line's width (at least 1).
    EXPECT_EQ(s.textes[0].rect, CRect(600 + 21 + 1, 600 + h, 1200 - 21 - 1, 600 + 2 * h));
    EXPECT_EQ(s.textes[1].rect.left, 1200 + 21 + 1);
    // The free width: 6 inches less the two fixed ones.
    EXPECT_EQ(s.textes[2].rect.right, 4200 - 21 - 1);
    // DT_NOPREFIX makes an ampersand print as itself instead of underlining the next letter.
    EXPECT_EQ(s.textes[0].format, DT_VCENTER | DT_WORDBREAK | DT_NOPREFIX);
}

TEST(ModelesRapport, TheResolutionFollowsEachMedium)
{
    CReportGenerator g;
    ASSERT_TRUE(g.LoadFromString(u"report_box:1,1,2,2,,B,0,1,0,0,0,0,0;", SECTION_ORDINAIRE));
    ASSERT_EQ(g.Paginate(), 1);
    PagePdf p;
    g.DrawPagePdf(&p.page, &p.document.doc(), 1);
    // The same report goes to paper right after the PDF page, at 300 dpi. One inch must give 300
    // here, which would fail if the scale of the PDF page were kept.
    SurfaceRapport s(300, 0);
    g.DrawPage(&s, 1);
    ASSERT_EQ(s.traces.size(), 1u);
    EXPECT_EQ(s.traces[0].rect, CRect(300, 300, 600, 600));
}

TEST(ModelesRapport, MissingPagesDrawNothing)
{
    CReportGenerator g;
    ASSERT_TRUE(g.LoadFromString(CHAMP_SEUL, SECTION_ORDINAIRE));
    ASSERT_EQ(g.Paginate(), 1);
    SurfaceRapport s;
    // The report has one page, so page 2 leaves the surface empty. Page 1 then records a text even
    // though the field was never filled.
    g.DrawPage(&s, 2);
    EXPECT_TRUE(s.textes.empty());
    g.DrawPage(&s, 1);
    EXPECT_EQ(s.textes.size(), 1u);
}

TEST(ModelesRapport, PrintWhosePagesDoNotStart)
{
    CReportGenerator g;
    ASSERT_TRUE(g.LoadFromString(CHAMP_SEUL, SECTION_ORDINAIRE));
    SurfaceRapport s;
    // The document opens but its pages are refused, so the job must be abandoned once and never
    // ended as a finished one.
    s.pages_refusees = true;
    EXPECT_FALSE(g.Print(&s));
    EXPECT_EQ(s.documents, 1);
    EXPECT_EQ(s.abandons, 1);
    EXPECT_EQ(s.fins_document, 0);
    SurfaceRapport bonne;
    // Print works without an earlier call to Paginate, and the same report prints normally after
    // the abandoned job.
    EXPECT_TRUE(g.Print(&bonne));
    EXPECT_EQ(bonne.debuts_page, 1);
    EXPECT_EQ(bonne.fins_document, 1);
    // A job that cannot start prints nothing and says so.
    SurfaceRapport refusee;
    refusee.document_refuse = true;
    EXPECT_FALSE(g.Print(&refusee));
    EXPECT_EQ(refusee.debuts_page, 0);
    // Without a default printer nothing happens.
    EXPECT_EQ(g.PrintDefault(), 0);
}

}  // namespace
