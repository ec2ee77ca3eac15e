// The inhibition-zone session exports from the report pane, on sessions
// built here: the CSV file byte for byte (ANSI and UTF-16), the workbook read
// back cell by cell, and the session PDF through a recording record dialog.

#include "antibio/rapport_antibio_view.h"

#include "antibio/antibio_doc.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/reglages_modes.h"
#include "platform/core/locale_info.h"
#include "platform/core/paths.h"
#include "platform/core/version_info.h"
#include "platform/ui/controls.h"
#include "reports/publication_classeur.h"
#include "tests/antibio/hote_test.h"
#include "tests/support/desktop_locale.h"
#include "tests/support/fake_services.h"
#include "tests/support/session_antibio_test.h"
#include "tests/support/xlsx_reader.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Reads the bytes untranslated: binary mode keeps CR LF pairs and byte order marks as they are on
// disk. A file that cannot be opened gives an empty string, so a comparison with it fails instead
// of throwing.
std::string lit(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Builds the expected file by hand: the mark FF FE, then each 16-bit unit low byte first, so ';'
// becomes 3B 00. A character outside the basic plane stays two units, each written the same way.
std::string utf16le(const CString& texte)
{
    std::string octets = "\xFF\xFE";
    for (char16_t c : texte.view()) {
        octets += static_cast<char>(c & 0xFF);
        octets += static_cast<char>(c >> 8);
    }
    return octets;
}

// Stands in for the record dialog and draws nothing: loading and PDF building append to one shared
// journal, so a test sees their order as well as their arguments. The journal is held by reference
// and must outlive the dialog.
struct PdfEnregistre final : DialogueEchantillonAntibio {
    explicit PdfEnregistre(std::vector<std::string>& j) : journal(j) {}
    bool charge_echantillon(const CEchantillon_antibio& e) override
    {
        journal.push_back("charge " + e.m_numero.ToUtf8());
        return true;
    }
    // Returns at once, so no test waits on a modal loop.
    std::intptr_t DoModal() override { return IDCANCEL; }
    bool modifie() const override { return false; }
    void imprime() override {}
    void exporte_pdf() override {}
    void construit_pdf(const CString& nom, int n) override
    {
        journal.push_back("pdf " + nom.ToUtf8() + " " + std::to_string(n));
    }
    std::vector<std::string>& journal;
};

// Fixture around a document and its report pane. The parameter list, column widths, locale and
// workbook root are shared by the whole process, so the constructor sets them and the destructor
// puts them back for the next test. The temporary folder is declared before the host because the
// host is built on it.
class ExportAntibio : public ::testing::Test {
protected:
    // The clock is fixed because the exports print the current time: this value is the "12/13/2026
    // 09:30:05" of the CSV title.
    ExportAntibio() : hote(racine), horloge(local_time_point(2026, 12, 13, 9, 30, 5))
    {
        liste_parametres_antibio().vide();
        liste_parametres_antibio().ajoute(std::make_unique<Cparametre_antibio>());
        colonnes_par_defaut_antibio();
        Locale l = current_locale();
        ancienne_locale = l;
        // The list separator decides the CSV layout: with ';' between fields, the expected
        // diameters read "20,0" rather than "20.0".
        l.list_separator = u";";
        set_current_locale(l);
        fixe_racine_classeurs(racine.path());
        hote.branche_instrument(u"K5");
        doc = std::make_unique<CAntibioDoc>(hote);
        doc->definit_parametre(liste_parametres_antibio().element(0));
        doc->OnNewDocument();
        parent.resize(900, 400);
        vue = new CRapportAntibioView;
        vue->Create(&parent);
        doc->AddView(vue);
    }
    ~ExportAntibio() override
    {
        // The view leaves the document before it is deleted, so the document holds no dangling
        // view, and it is deleted here while its parent widget still exists.
        doc->RemoveView(vue);
        delete vue;
        doc.reset();
        fixe_racine_classeurs(std::nullopt);
        set_current_locale(ancienne_locale);
        colonnes_par_defaut_antibio();
        liste_parametres_antibio().vide();
    }
    // Fills the document with three samples, the middle one marked deleted, then has the view load
    // them. The update comes last so that the grid is built from the full list. Only the two kept
    // samples name a picture, which the PDF export looks for; the paths lead to no file.
    void session(int antibiotiques)
    {
        auto a = echantillon_antibio_test(u"=1+1", antibiotiques);
        // Holds the three things a CSV field must guard against: a line break, the separator and
        // quotes. The sample number "=1+1" likewise tests text that a spreadsheet would take for a
        // formula.
        a->m_commentaire = u"two\r\nlines; \"quoted\"";
        a->m_chemin_image = u"/nowhere/a.png";
        doc->ajoute_echantillon(std::move(a));
        auto b = echantillon_antibio_test(u"X7X", antibiotiques);
        b->m_supprime = true;
        doc->ajoute_echantillon(std::move(b));
        auto c = echantillon_antibio_test(u"X8", antibiotiques);
        c->m_chemin_image = u"/nowhere/c.png";
        doc->ajoute_echantillon(std::move(c));
        vue->OnInitialUpdate();
    }
    void mode(int m)
    {
        vue->item<CComboBox>(IDC_MODE_AFFICHAGE_ANTIBIO)->SetCurSel(m);
        // The handler is called directly, since the selection is made by code and not by a user's
        // click. The mode value is also the index in the list.
        vue->OnModeAffichage();
    }

    TempFolder racine;
    HoteTest hote;
    ManualClock horloge;
    RecordingUi ui;
    Locale ancienne_locale;
    std::unique_ptr<CAntibioDoc> doc;
    QWidget parent;
    CRapportAntibioView* vue = nullptr;
};

TEST_F(ExportAntibio, CsvFilesByteForByte)
{
    session(1);
    CString version;
    try {
        // Asked of the program, so the expected title follows the version in use. If the call
        // throws, the text stays empty and the title is expected without a number.
        version = CInfo_version().version_produit();
    } catch (const std::exception&) {
    }
    const CString titre = u";ZENT K5, version " + version + u" 2.1\r\n;Operator name :;bob\r\n;Date:;12/13/2026 09:30:05\r\n";
    const CString entete = u"Sample N°;Bacteria (Microbe);Antibiotic;Calculated Ø (mm);Retained Ø (mm);Category;"
                           u"Min/Max;ATU/ZIT;Parameters;Standard;Comment;Date;Time;Validated by\r\n";
    // A sample takes one line for itself and one for each antibiotic, whose first two fields are
    // empty. The leading '=' gets an apostrophe, the line break becomes " - ", and the comment is
    // quoted with its inner quotes doubled. The deleted X7X has no line.
    const CString a = u"'=1+1;E. coli;;;;;;;Set AB;EUCAST v13;\"two - lines; \"\"quoted\"\"\";01/02/2026;10:11:13;bob\r\n"
                      u";;A0 Name0;20,0;20;S;18 / 25;;;;Auto;;;\r\n";
    const CString c = u"X8;E. coli;;;;;;;Set AB;EUCAST v13;ok;01/02/2026;10:11:13;bob\r\n"
                      u";;A0 Name0;20,0;20;S;18 / 25;;;;Auto;;;\r\n";
    // The separator is ';': the diameters take ','.
    const CString attendu = titre + entete + a + c;
    // No spreadsheet application: the warning, then the chooser.
    for (const char* langue : {"ENU", "JPN"}) {
        SCOPED_TRACE(langue);
        hote.langue = CString::FromUtf8(langue);
        const fs::path fichier = racine / (std::string(langue) + ".csv");
        ui.files.push_back({from_fs_path(fichier)});
        vue->exporte_tableur();
        const std::string octets = lit(fichier);
        // ENU is expected in UTF-8 behind its three-byte mark, JPN in UTF-16; the text itself is
        // the same.
        if (hote.langue == u"ENU")
            EXPECT_EQ(octets, "\xEF\xBB\xBF" + attendu.ToUtf8());
        else
            EXPECT_EQ(octets, utf16le(attendu));
    }
    EXPECT_EQ(hote.avertissements, 2);
    ASSERT_EQ(ui.choices.size(), 2u);
    // The first chooser opens in the host's documents folder; the second is given no folder.
    EXPECT_EQ(ui.choices[0].folder, u"/home/bob/Documents");
    EXPECT_TRUE(ui.choices[1].folder.IsEmpty());
    EXPECT_TRUE(ui.opened.empty());

    // A hidden column takes no place; a cancelled chooser writes nothing.
    largeurs_colonnes_antibio[COL_BACTERIE] = 0;
    hote.langue = u"FRA";
    const fs::path cache = racine / "cache.csv";
    ui.files.push_back({from_fs_path(cache)});
    vue->exporte_csv();
    // The leading line break ties the match to the start of the header line, where Antibiotic now
    // follows the sample number directly.
    EXPECT_NE(lit(cache).find("\r\nSample N\xC2\xB0;Antibiotic;"), std::string::npos);
    ui.files.push_back({});
    vue->exporte_csv();
}

TEST_F(ExportAntibio, IconDisplayExportsTheDetailsGridToTheWorkbook)
{
    // With an application registered for workbooks, the export writes an xlsx file and opens it,
    // in place of the warning and the CSV file.
    ui.default_applications[type_mime_xlsx] = u"libreoffice-calc.desktop";
    session(7);
    mode(MODE_ICONES);
    vue->exporte_tableur();
    // Exporting from the icons leaves the pane in the details display, and the combo box must
    // agree with it.
    EXPECT_EQ(vue->resultats().mode_affichage(), MODE_DETAILS);
    EXPECT_EQ(vue->item<CComboBox>(IDC_MODE_AFFICHAGE_ANTIBIO)->GetCurSel(), MODE_DETAILS);
    EXPECT_EQ(hote.avertissements, 0);
    ASSERT_EQ(ui.opened.size(), 1u);
    const XlsxSheet s = read_xlsx(ui.opened[0].ToUtf8()).sheets.at(0);
    EXPECT_EQ(s.text("A1").substr(0, 17), "ZENT K5, version ");
    EXPECT_EQ(s.text("A2"), "Operator name :");
    EXPECT_EQ(s.text("B2"), "bob");
    EXPECT_EQ(s.at("B3").format, "m/d/yyyy");
    EXPECT_EQ(s.text("A4"), "Session:");
    // Header in row 6, the rows from 7; the deleted sample leaves no gap.
    EXPECT_EQ(s.text("A6"), "Sample N°");
    EXPECT_EQ(s.text("AA6"), "Date");
    EXPECT_EQ(s.text("A7"), "=1+1");
    // A workbook cell has a type, so "=1+1" stays plain text here without the apostrophe of the
    // CSV file.
    EXPECT_EQ(s.at("A7").kind, XlsxCell::Kind::text);
    EXPECT_TRUE(s.at("A7").formula.empty());
    EXPECT_EQ(s.text("A8"), "X8");
    EXPECT_EQ(s.find("A9"), nullptr);
    EXPECT_EQ(s.at("D7").kind, XlsxCell::Kind::number);
    EXPECT_DOUBLE_EQ(s.at("D7").number, 20.0);
    EXPECT_EQ(s.text("E7"), "S");
    EXPECT_EQ(s.at("AA7").format, "m/d/yyyy");
    EXPECT_DOUBLE_EQ(s.at("AA7").number, 46024.0);  // 2 January 2026
    EXPECT_EQ(s.at("AB8").format, "hh:mm:ss");
    // A time is a fraction of a day: 10:11:13 is 36673 seconds, about 0.4245.
    EXPECT_NEAR(s.at("AB7").number, (10 * 3600 + 11 * 60 + 13) / 86400.0, 1e-9);
    // In the details display each antibiotic takes three columns, so n of them end at column 3n +
    // 8: 7 give 29 and 8 give 32. The date stands at 3n + 6, which is AA for 7 and L for 2.
    EXPECT_EQ(s.last_column(), 29);
}

TEST_F(ExportAntibio, WorkbookOfEightAntibioticsAndMultiLineTexts)
{
    ui.default_applications[type_mime_xlsx] = u"libreoffice-calc.desktop";
    session(8);
    mode(MODE_DETAILS);
    vue->exporte_tableur();
    mode(MODE_MULTILIGNES);
    vue->exporte_tableur();
    ASSERT_EQ(ui.opened.size(), 2u);
    const XlsxSheet d = read_xlsx(ui.opened[0].ToUtf8()).sheets.at(0);
    EXPECT_EQ(d.last_column(), 32);
    EXPECT_EQ(d.text("AF6"), "Validated by");
    const XlsxSheet m = read_xlsx(ui.opened[1].ToUtf8()).sheets.at(0);
    // The breakpoints as the grid shows them; both diameters numbers.
    EXPECT_EQ(m.text("G8"), "18 / 25");
    EXPECT_EQ(m.at("D8").kind, XlsxCell::Kind::number);
    EXPECT_DOUBLE_EQ(m.at("D8").number, 20.0);
    EXPECT_EQ(m.at("E8").kind, XlsxCell::Kind::number);
    EXPECT_DOUBLE_EQ(m.at("E8").number, 20.0);
    // Every column as wide as what it shows: dates whole, not "######".
    EXPECT_EQ(cells_wider_than_their_column(d), std::vector<std::string>{});
    EXPECT_EQ(cells_wider_than_their_column(m), std::vector<std::string>{});
    EXPECT_GE(m.width(column_of("L7")), 10);
    EXPECT_EQ(m.text("K7").substr(0, 3), "two");
    EXPECT_NE(m.text("K7").find("lines; \"quoted\""), std::string::npos);
    // The date belongs to the sample's row; the antibiotic rows below leave that column without a
    // cell.
    EXPECT_EQ(m.find("L8"), nullptr);
}

// A workbook written on any desktop holds its figures as numbers with '.':
// read back cell by cell in both displays, the diameters are numbers equal
// to the record's and the date and time are numbers.
TEST_F(ExportAntibio, TheWorkbookHoldsTheRecordsFiguresOnEveryDesktop)
{
    ui.default_applications[type_mime_xlsx] = u"libreoffice-calc.desktop";
    auto e = echantillon_antibio_test(u"S1", 2);
    // Radii in millimetres, exported as diameters: 8.15 gives 16.3 and 7.234 gives 14.468.
    // Doubling the float and widening it would not equal 16.3 as a double, so the cells must hold
    // the rounded decimal value.
    e->m_rayons_zones[0] = 8.15f;
    e->m_rayons_zones[1] = 7.234f;
    doc->ajoute_echantillon(std::move(e));
    vue->OnInitialUpdate();
    const double date = 46024.0;  // 2 January 2026
    const double heure = (10 * 3600 + 11 * 60 + 13) / 86400.0;
    // The French and Russian desktops write decimals with a comma, which must not reach the
    // workbook's numbers.
    for (const char* bureau : {"C.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
        SCOPED_TRACE(bureau);
        const DesktopLocale desktop(bureau);
        ASSERT_TRUE(desktop.available()) << bureau << ": run scripts/install-deps";
        // Each desktop starts with an empty list, so the two entries checked below are its own
        // exports.
        ui.opened.clear();
        mode(MODE_DETAILS);
        vue->exporte_tableur();
        mode(MODE_MULTILIGNES);
        vue->exporte_tableur();
        ASSERT_EQ(ui.opened.size(), 2u);
        // read_xlsx refuses a number cell that is not in the XML form.
        const XlsxSheet d = read_xlsx(ui.opened[0].ToUtf8()).sheets.at(0);
        const XlsxSheet m = read_xlsx(ui.opened[1].ToUtf8()).sheets.at(0);
        // The details sheet keeps a sample on row 7 alone; the multi-line sheet puts its
        // antibiotics on rows 8 and 9. Retained values drop the fraction after adding 0.5: 16.3
        // gives 16.8, then 16. Without the step to the tenth, 14.468 would give 14.968 and so 14,
        // not 15.
        const struct {
            const XlsxSheet& feuille;
            const char* adresse;
            double valeur;
            const char* format;
        } attendus[] = {
            {d, "D7", 16.3, "General"},  // calculated diameters
            {d, "G7", 14.468, "General"},
            {d, "L7", date, "m/d/yyyy"},
            {d, "M7", heure, "hh:mm:ss"},
            {m, "D8", 16.3, "General"},  // calculated, then retained
            {m, "E8", 16, "General"},
            {m, "D9", 14.468, "General"},
            {m, "E9", 15, "General"},  // 14.468: 14.5 to the tenth, then + 0.5
            {m, "L7", date, "m/d/yyyy"},
            {m, "M7", heure, "hh:mm:ss"},
        };
        for (const auto& a : attendus) {
            SCOPED_TRACE(a.adresse);
            const XlsxCell& c = a.feuille.at(a.adresse);
            ASSERT_EQ(c.kind, XlsxCell::Kind::number) << c.text;
            EXPECT_DOUBLE_EQ(c.number, a.valeur);
            EXPECT_EQ(c.format, a.format);
        }
        EXPECT_EQ(d.text("D6"), "\xC3\x98 1 (mm)");
        EXPECT_EQ(m.text("D6"), "Calculated \xC3\x98 (mm)");
    }
}

TEST_F(ExportAntibio, TheDocumentsExportCommandsReachTheReportPane)
{
    std::vector<std::string> journal;
    // The factory keeps a reference to this test's local journal, so the exports that use it must
    // run within the test body.
    vue->definit_fabrique_dialogue([&journal](NavigationEchantillonsAntibio&) {
        return std::make_unique<PdfEnregistre>(journal);
    });
    ui.default_applications[type_mime_xlsx] = u"libreoffice-calc.desktop";
    session(2);
    hote.pdf = u"/tmp/s.pdf";
    // Sent to the document, not to the view: the command must find its own way to the pane, and
    // true means it was handled.
    EXPECT_TRUE(doc->OnCmdMsg(ID_EXPORTER_PDF, BN_CLICKED, nullptr));
    EXPECT_EQ(journal, (std::vector<std::string>{"charge =1+1", "pdf /tmp/s.pdf 2"}));
    EXPECT_TRUE(doc->OnCmdMsg(ID_EXPORTER_EXCEL, BN_CLICKED, nullptr));
    ASSERT_EQ(ui.opened.size(), 1u);
    EXPECT_EQ(read_xlsx(ui.opened[0].ToUtf8()).sheets.at(0).text("A2"), "Operator name :");
}

TEST_F(ExportAntibio, SessionPdfThroughTheRecordDialog)
{
    std::vector<std::string> journal;
    vue->definit_fabrique_dialogue([&journal](NavigationEchantillonsAntibio&) {
        return std::make_unique<PdfEnregistre>(journal);
    });
    // No sample with a picture: no chooser, no file.
    auto sans = echantillon_antibio_test(u"1", 1);
    doc->ajoute_echantillon(std::move(sans));
    vue->exporte_pdf_session();
    EXPECT_EQ(hote.choix_pdf, 0);
    // Empties the document, so that the session built next starts with "=1+1" as its first sample.
    doc->DeleteContents();
    session(2);
    // Cancelled chooser: nothing.
    vue->exporte_pdf_session();
    EXPECT_EQ(hote.choix_pdf, 1);
    EXPECT_TRUE(journal.empty());
    hote.pdf = u"/tmp/s.pdf";
    vue->exporte_pdf_session();
    EXPECT_EQ(journal, (std::vector<std::string>{"charge =1+1", "pdf /tmp/s.pdf 2"}));
    // The export leaves the current position on the first sample.
    EXPECT_EQ(vue->resultats().m_position_courante, 0);
}

} // namespace
