// The session's results leaving the program: "Copy all" to the clipboard,
// command ID_EXPORTER_EXCEL to a workbook opened on the desktop, or to a CSV file when
// the desktop has no spreadsheet application. One fixture session covers
// the cell rules; the list is the real one, under the scripted host.

#include "counter/compteur_doc.h"
#include "counter/rapport_compteur_view.h"
#include "hote_test.h"

#include "model/compteur/enregistrement.h"
#include "model/export_tableur.h"
#include "model/reglages/reglages_application.h"
#include "model/reglages/reglages_modes.h"
#include "platform/core/locale_info.h"
#include "platform/core/paths.h"
#include "platform/core/version_info.h"
#include "platform/ui/controls.h"
#include "tests/support/window/scripted_host.h"
#include "reports/automation.h"
#include "reports/classeur.h"
#include "reports/publication_classeur.h"
#include "resource_ids.h"
#include "tests/support/desktop_locale.h"
#include "tests/support/fake_services.h"
#include "tests/support/files.h"
#include "tests/support/utf16_text.h"
#include "tests/support/xlsx_reader.h"
#include "tests/support/results_list.h"

#include <QTreeWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <map>

namespace {

namespace fs = std::filesystem;

// Builds a sample whose concentration follows from its count and dilution in 1 mL: 120 colonies at
// 1/20 give 120 / 0.05 = 2400 per mL, and 15 at 1e-2 give 1500.
std::unique_ptr<CEchantillon_compteur> echantillon(const CString& numero, const CString& dilution, int nombre,
                                                   const CString& commentaire, int statut = LIMITE_RESPECTEE)
{
    auto e = std::make_unique<CEchantillon_compteur>();
    e->m_numero = numero;
    e->m_taux_dilution = CTauxDilution(dilution, true);
    e->m_nombre_ufc = nombre;
    e->m_volume = 1.0f;
    e->m_statut_limite_total = statut;
    e->m_parametre.m_nom = u"Set A";
    e->m_parametre.m_volume_inocule = 1.0f;
    e->m_concentration = static_cast<float>(nombre / e->m_taux_dilution.applique(1.0f));
    e->m_commentaire = commentaire;
    // Read month first: the workbook tests expect December 1st.
    e->m_date_comptage = u"12/01/2026";
    e->m_heure_comptage = u"08:30:00";
    return e;
}

Locale locale(const char16_t* separateur, const char16_t* decimal)
{
    Locale l;
    l.list_separator = separateur;
    l.decimal_sign = decimal;
    return l;
}

// One session seen through the real list. Its samples each bring a case for the exports: a
// repeated number that gets an average row, text that looks like a formula, a deleted sample,
// leading zeros, quotes and separators, colony classes. The members are built in declaration
// order, so the folder comes before the host and the host before the document.
class ExportSession : public testing::Test {
protected:
    ExportSession() : hote(racine.path()), horloge(local_time_point(2026, 12, 13, 9, 30, 5)), doc(hote)
    {
        // Column widths are shared state: they are reset before one of them is set to zero, and
        // reset again in the destructor. A hidden column is left out of the CSV file and the
        // workbook but not out of Copy all.
        colonnes_par_defaut(true);
        // The "Parameters" column hidden by the user.
        largeurs_colonnes[9] = 0;
        // Workbooks go under the test's own folder, where a test can check that none was made; the
        // destructor removes the redirection.
        fixe_racine_classeurs(racine.path() / "tmp");
        fs::create_directories(racine.path() / "tmp");
        set_current_locale(locale(u";", u","));
        hote.firmware = u"2.7";
        doc.OnNewDocument();
        auto ajoute = [this](std::unique_ptr<CEchantillon_compteur> e) { doc.ajoute_a_la_liste(std::move(e)); };
        // Two samples numbered 0042 make the list add an average row. Its 2250 equals all the
        // colonies over all the volume, (120 + 15) / (0.05 + 0.01), and not the mean of 2400 and
        // 1500.
        ajoute(echantillon(u"0042", u"1/20", 120, u"first line\r\nsecond line"));
        ajoute(echantillon(u"0042", u"1e-2", 15, u"a\nb", LIMITE_NON_ATTEINTE));
        // Text starting with an equals sign: the CSV file and the clipboard put an apostrophe
        // before it, and the workbook stores it as plain text.
        ajoute(echantillon(u"X12", u"1", 7, u"=1+2"));
        auto supprime = echantillon(u"X5X", u"1", 3, u"gone");
        supprime->m_supprime = true;
        ajoute(std::move(supprime));
        // The leading zeros must survive, and the comment holds both quotes and a semicolon, so a
        // CSV field must be quoted with its inner quotes doubled.
        auto classes = echantillon(u"000123456789", u"1", 33, u"say \"hi\"; ok");
        classes->m_nombre_classes = 2;
        classes->m_ufc_classe[1] = 20;
        classes->m_ufc_classe[2] = 13;
        classes->m_concentration_classe[1] = 20;
        classes->m_concentration_classe[2] = 1300;
        ajoute(std::move(classes));

        parent.resize(1000, 400);
        vue = new CRapportCompteurView;
        vue->Create(&parent);
        // The view is attached to the filled document before its first update, which fills the
        // list.
        doc.AddView(vue);
        vue->OnInitialUpdate();
    }
    ~ExportSession() override
    {
        // Detached before it is deleted, so that the document keeps no pointer to a dead view. The
        // document and the parent widget are members and still exist here.
        doc.RemoveView(vue);
        delete vue;
        set_current_locale(Locale::c());
        fixe_racine_classeurs(std::nullopt);
        colonnes_par_defaut(true);
    }
    void TearDown() override { EXPECT_TRUE(ui.done()); }

    // Sends the command through the document as a menu would. The ASSERT ends this helper only,
    // not the test that called it.
    void exporte() { ASSERT_TRUE(doc.OnCmdMsg(ID_EXPORTER_EXCEL, 0, nullptr)); }
    void mode(int m)
    {
        // The selection is set and the handler then called directly, so the list changes mode
        // before the next statement.
        vue->item<CComboBox>(IDC_MODE_AFFICHAGE)->SetCurSel(m);
        vue->OnModeAffichage();
    }
    // The CSV file written through the chooser.
    std::string csv(const char* nom)
    {
        const fs::path fichier = racine.path() / nom;
        ui.expect_file({from_fs_path(fichier)});
        exporte();
        // A missing file gives a readable marker, so a comparison with the expected text fails
        // clearly instead of reading nothing.
        return fs::exists(fichier) ? read_file(fichier) : std::string("(none)");
    }

    TempFolder racine;
    HoteTest hote;
    ScriptedHost ui{[](const std::string& m) { ADD_FAILURE() << m; }};
    // Stopped at 13 December 2026, 09:30:05, the moment the title lines of the exports show.
    ManualClock horloge;
    CCompteurDoc doc;
    QWidget parent;
    CRapportCompteurView* vue = nullptr;
};

// The versions line of this build: the product (no instrument: "ZENT"
// alone), the product version, the firmware.
std::string versions() { return "ZENT, version " + CInfo_version().version_produit().ToUtf8() + " 2.7"; }

// Where the list separator is ';' the figures take ',' (a spreadsheet of
// such a locale reads them as numbers).
const std::string lignes_point_virgule =
    "Sample N\xB0;Approval;Count;Dilution;V (mL);Class 1;CFU/mL 1;Class 2;CFU/mL 2;CFU/mL;CFU Prorata;Area (%);"
    "Sensitivity;Auto/Forced;mean CFU \xD8 (mm);min CFU \xD8 (mm);max CFU \xD8 (mm);Debris \xD8 (mm);Comment;Date;Time;"
    "Counted by;Review\r\n"
    "0042;;120;1,0/20;1,000000;;;;;2,400E+03;;;;F;;;;0,00;first line - second line;12/01/2026;08:30:00;;\r\n"
    "0042;;15;1e-2;1,000000;;;;;1,500E+03;;;;F;;;;0,00;a - b;12/01/2026;08:30:00;;\r\n"
    "0042;;'--- Average ---;;;;;;;2,250E+03;;;;;;;;;;;;;\r\n"
    "X12;;7;1;1,000000;;;;;7,000E+00;;;;F;;;;0,00;'=1+2;12/01/2026;08:30:00;;\r\n"
    "000123456789;;33;1;1,000000;20;2,000E+01;13;1,300E+03;3,300E+01;;;;F;;;;0,00;\"say \"\"hi\"\"; ok\";12/01/2026;"
    "08:30:00;;\r\n";

// The same rows for a locale with a comma as separator: the decimals take a point, so no figure is
// split over two fields. Both tables are in Latin-1 bytes, and each case converts them to the
// encoding it expects. X5X, the deleted sample, is in neither.
const std::string lignes_virgule =
    "Sample N\xB0,Approval,Count,Dilution,V (mL),Class 1,CFU/mL 1,Class 2,CFU/mL 2,CFU/mL,CFU Prorata,Area (%),"
    "Sensitivity,Auto/Forced,mean CFU \xD8 (mm),min CFU \xD8 (mm),max CFU \xD8 (mm),Debris \xD8 (mm),Comment,Date,Time,"
    "Counted by,Review\r\n"
    "0042,,120,1.0/20,1.000000,,,,,2.400E+03,,,,F,,,,0.00,first line - second line,12/01/2026,08:30:00,,\r\n"
    "0042,,15,1e-2,1.000000,,,,,1.500E+03,,,,F,,,,0.00,a - b,12/01/2026,08:30:00,,\r\n"
    "0042,,'--- Average ---,,,,,,,2.250E+03,,,,,,,,,,,,,\r\n"
    "X12,,7,1,1.000000,,,,,7.000E+00,,,,F,,,,0.00,'=1+2,12/01/2026,08:30:00,,\r\n"
    "000123456789,,33,1,1.000000,20,2.000E+01,13,1.300E+03,3.300E+01,,,,F,,,,0.00,\"say \"\"hi\"\"; ok\",12/01/2026,"
    "08:30:00,,\r\n";

// Unlike the CSV file, the copy includes the hidden Parameters column and puts the class columns
// last.
TEST_F(ExportSession, CopyAllPutsEveryColumnAndEveryKeptRowOnTheClipboard)
{
    // The menu answer is queued before the click that opens the menu.
    ui.expect_menu(ID_COPIER_TOUT);
    right_click_row(*vue->resultats().arbre(), 0);
    ASSERT_EQ(ui.menus.size(), 1u);
    ASSERT_FALSE(ui.menus[0].empty());
    EXPECT_EQ(ui.menus[0].back().id, ID_COPIER_TOUT);
    // The copy shows the figures as the list does, with the desktop's decimal sign.
    const CString attendu =
        u"Sample N°\tApproval\tCount\tDilution\tV (mL)\tCFU/mL\tCFU Prorata\tArea (%)\tSensitivity\tParameters\t"
        u"Auto/Forced\tmean CFU Ø (mm)\tmin CFU Ø (mm)\tmax CFU Ø (mm)\tDebris Ø (mm)\tComment\tDate\tTime\t"
        u"Counted by\tReview\tClass 1\tCFU/mL 1\tClass 2\tCFU/mL 2\r\n"
        u"\r\n"
        u"0042\t\t120\t1,0/20\t1,000000\t2,400E+03\t\t\t\tSet A\tF\t\t\t\t0,00\tfirst line - second line\t12/01/2026\t"
        u"08:30:00\t\t\t\t\t\t\t\r\n"
        u"0042\t\t15\t1e-2\t1,000000\t1,500E+03\t\t\t\tSet A\tF\t\t\t\t0,00\ta - b\t12/01/2026\t08:30:00\t\t\t\t\t\t\t"
        u"\r\n"
        u"0042\t\t'--- Average ---\t\t\t2,250E+03\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\r\n"
        u"X12\t\t7\t1\t1,000000\t7,000E+00\t\t\t\tSet A\tF\t\t\t\t0,00\t'=1+2\t12/01/2026\t08:30:00\t\t\t\t\t\t\t\r\n"
        u"000123456789\t\t33\t1\t1,000000\t3,300E+01\t\t\t\tSet A\tF\t\t\t\t0,00\tsay \"hi\"; ok\t12/01/2026\t"
        u"08:30:00\t\t\t20\t2,000E+01\t13\t1,300E+03\t\r\n";
    EXPECT_EQ(ui.clipboard, attendu) << ui.clipboard.ToUtf8();
}

TEST_F(ExportSession, CsvFilesByteForByteBySeparatorAndLanguage)
{
    // No notice about the missing spreadsheet here, so each export goes straight to the file
    // chooser.
    hote.avertissement_tableur = false;
    struct Cas {
        const char* quoi;
        const char16_t* separateur;
        const char16_t* decimal;
        const char16_t* langue;
        std::string attendu;
    };
    // Each title line starts with an empty field, which puts the text in the second column.
    const std::string titre_pv = ";" + versions() + "\r\n;Operator name :;ana\r\n;Date:;12/13/2026 09:30:05\r\n";
    // The version line itself contains a comma, so it has to be quoted when the comma is the
    // separator and not when the semicolon is.
    const std::string titre_v = ",\"" + versions() + "\"\r\n,Operator name :,ana\r\n,Date:,12/13/2026 09:30:05\r\n";
    // The expected text depends on two things: the separator and decimal sign choose the table,
    // and the language chooses the encoding.
    const Cas cas[] = {
        {"semicolon, French: UTF-8 with its mark", u";", u",", u"FRA", latin1_to_utf8_bom(titre_pv + lignes_point_virgule)},
        {"comma, English: UTF-8 with its mark", u",", u".", u"enu", latin1_to_utf8_bom(titre_v + lignes_virgule)},
        {"no language: UTF-8 with its mark", u";", u",", u"", latin1_to_utf8_bom(titre_pv + lignes_point_virgule)},
        {"Japanese: UTF-16LE with its mark", u";", u",", u"JPN", latin1_to_utf16le_bom(titre_pv + lignes_point_virgule)},
    };
    int n = 0;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        set_current_locale(locale(c.separateur, c.decimal));
        hote.langue = c.langue;
        // A new name for each case, so that no case reads the file of the one before.
        const std::string nom = "export" + std::to_string(++n) + ".csv";
        EXPECT_EQ(csv(nom.c_str()), c.attendu);
    }
    // The chooser: CSV or text; the Documents folder until one was chosen.
    ASSERT_EQ(ui.file_requests.size(), 4u);
    EXPECT_FALSE(ui.file_requests[0].open);
    EXPECT_EQ(ui.file_requests[0].filter, CString(u"Comma Separated Values (*.CSV)|*.csv|Text files (*.TXT)|*.txt||"));
    EXPECT_EQ(ui.file_requests[0].folder, CString(u"/documents"));
    // Once a file has been chosen, the request names no folder any more.
    EXPECT_TRUE(ui.file_requests[1].folder.IsEmpty());
    // The CSV way opens nothing on the desktop and shows no dialog.
    EXPECT_TRUE(ui.opened.empty());
    EXPECT_TRUE(ui.dialogs.empty());
}

TEST_F(ExportSession, WithoutASpreadsheetTheNoticeComesFirstAndItsBoxTurnsTheOptionOff)
{
    // Option on: the notice, its box ticked, then the chooser, cancelled.
    ui.expect_dialog(IDD_ERREUR_TABLEUR, [](CDialog& d) {
        // The box is ticked before OK closes the dialog; ticking it is what turns the option off.
        press(d, IDC_NE_PLUS_AFFICHER_TABLEUR);
        press(d, IDOK);
    });
    // An empty list stands for a cancelled chooser.
    ui.expect_file({});
    exporte();
    EXPECT_FALSE(hote.avertissement_tableur);
    // No workbook may be left behind when there is no application to open it.
    EXPECT_TRUE(fs::is_empty(racine.path() / "tmp"));
    // Option off now: the chooser at once.
    EXPECT_EQ(csv("direct.csv").substr(0, 4), "\xEF\xBB\xBF;");
    // Still the one dialog of the first export: the direct one did not show the notice.
    EXPECT_EQ(ui.dialogs.size(), 1u);
    // The notice left alone keeps the option on.
    hote.avertissement_tableur = true;
    // OK without ticking the box, which must leave the option as it was.
    ui.expect_dialog(IDD_ERREUR_TABLEUR, [](CDialog& d) { press(d, IDOK); });
    ui.expect_file({});
    exporte();
    EXPECT_TRUE(hote.avertissement_tableur);
    // The cancelled choosers wrote nothing.
    std::vector<fs::path> fichiers;
    // Walks the whole tree but keeps only files lying directly in the root, where the choosers
    // would have written.
    for (const auto& f : fs::recursive_directory_iterator(racine.path()))
        if (f.is_regular_file() && f.path().parent_path() == racine.path())
            fichiers.push_back(f.path().filename());
    EXPECT_EQ(fichiers, std::vector<fs::path>{"direct.csv"});
}

TEST_F(ExportSession, TheCsvFallbackFromIconModeWritesTheSampleRowsAndLeavesTheModeAlone)
{
    hote.avertissement_tableur = false;
    mode(MODE_ICONES);
    const std::string fichier = csv("icones.csv");
    // The title lines vary with the version, so the rows are located from the header line, and the
    // text after its line end is what gets counted.
    const size_t entete = fichier.find("Sample N");
    ASSERT_NE(entete, std::string::npos);
    const std::string lignes = fichier.substr(fichier.find("\r\n", entete) + 2);
    // The four kept samples: 0042 twice, X12 and the twelve-digit number. Icon mode has no average
    // row to export.
    EXPECT_EQ(std::count(lignes.begin(), lignes.end(), '\n'), 4) << lignes;  // no average row, no deleted sample
    EXPECT_EQ(lignes.find("Average"), std::string::npos);
    EXPECT_EQ(lignes.find("X5X"), std::string::npos);
    // The CSV export leaves icon mode in place, whereas the workbook export switches the list to
    // its details.
    EXPECT_EQ(vue->resultats().mode_affichage(), MODE_ICONES);
}

// The workbook read back: the letter of the column under each title of row 6.
std::map<std::string, std::string> colonnes_par_titre(const XlsxSheet& s)
{
    std::map<std::string, std::string> colonnes;
    // Maps each title to its column letter, so the tests find a column by name whatever its
    // position. Cells without text in the title row are skipped.
    for (int c = 0; c < s.last_column(); ++c) {
        const std::string lettre = nom_colonne(c).ToUtf8();
        if (const XlsxCell* cellule = s.find(lettre + "6"); cellule && cellule->kind == XlsxCell::Kind::text)
            colonnes[cellule->text] = lettre;
    }
    return colonnes;
}

TEST_F(ExportSession, TheWorkbookHasTheTitleBlockAndTypedCells)
{
    // A default application for workbooks is what sends the command to the workbook instead of the
    // CSV file.
    ui.default_applications[type_mime_xlsx] = u"libreoffice-calc.desktop";
    mode(MODE_ICONES);
    exporte();
    // A list shown as icons shows its details, and stays so.
    EXPECT_EQ(vue->resultats().mode_affichage(), MODE_DETAILS);
    EXPECT_EQ(vue->item<CComboBox>(IDC_MODE_AFFICHAGE)->GetCurSel(), MODE_DETAILS);
    EXPECT_TRUE(ui.file_requests.empty());
    ASSERT_EQ(ui.opened.size(), 1u);
    const XlsxSheet s = read_xlsx(ui.opened[0].ToUtf8()).sheets.at(0);

    EXPECT_EQ(s.text("A1"), versions());
    EXPECT_EQ(s.text("A2"), "Operator name :");
    EXPECT_EQ(s.text("B2"), "ana");
    EXPECT_EQ(s.text("A3"), "Date:");
    EXPECT_DOUBLE_EQ(s.at("B3").number, date_ole(2026, 12, 13));
    EXPECT_EQ(s.at("B3").format, "m/d/yyyy");
    EXPECT_EQ(s.text("A4"), "Session:");
    EXPECT_EQ(s.text("B4"), doc.GetTitle().ToUtf8());  // never saved: the title
    // Row 5 is left empty between the title block and the column titles in row 6.
    EXPECT_EQ(s.find("A5"), nullptr);

    const auto col = colonnes_par_titre(s);
    // The 24 columns that Copy all gives, less the hidden one.
    EXPECT_EQ(col.size(), 23u);
    EXPECT_EQ(col.count("Parameters"), 0u);  // hidden
    EXPECT_EQ(col.at("Sample N\xC2\xB0"), "A");
    // Rows 7 to 11: 0042 at 1/20, 0042 at 1e-2, their average, X12, the
    // twelve-digit number; the deleted sample is absent.
    EXPECT_EQ(s.last_row(), 11);
    // An unknown title or a missing cell makes at throw, so a wrong column name fails the test
    // rather than passing unnoticed.
    const auto cellule = [&](const char* titre, int ligne) -> const XlsxCell& {
        return s.at(col.at(titre) + std::to_string(ligne));
    };
    const auto nombre = [&](const char* titre, int ligne, double valeur) {
        SCOPED_TRACE(std::string(titre) + " " + std::to_string(ligne));
        const XlsxCell& c = cellule(titre, ligne);
        // The kind is checked first, because a figure stored as text would look right in the sheet
        // but could not be calculated with.
        ASSERT_EQ(c.kind, XlsxCell::Kind::number) << c.text;
        EXPECT_DOUBLE_EQ(c.number, valeur);
    };
    const auto texte = [&](const char* titre, int ligne, const std::string& valeur) {
        SCOPED_TRACE(std::string(titre) + " " + std::to_string(ligne));
        const XlsxCell& c = cellule(titre, ligne);
        ASSERT_EQ(c.kind, XlsxCell::Kind::text);
        EXPECT_EQ(c.text, valeur);
        // A formula would show the same text, so its absence is checked separately; this is what
        // counts for the comment =1+2.
        EXPECT_TRUE(c.formula.empty());
    };
    texte("Sample N\xC2\xB0", 7, "0042");
    texte("Sample N\xC2\xB0", 10, "X12");
    texte("Sample N\xC2\xB0", 11, "000123456789");
    nombre("Count", 7, 120);
    texte("Count", 9, "--- Average ---");
    texte("Dilution", 7, "1,0/20");
    texte("Dilution", 8, "1e-2");
    nombre("V (mL)", 7, 1.0);
    nombre("CFU/mL", 7, 2400);
    // The average row has a real number too, while its label in the Count column is text.
    nombre("CFU/mL", 9, 2250);
    texte("Auto/Forced", 7, "F");
    nombre("Debris \xC3\x98 (mm)", 7, 0);
    texte("Comment", 7, "first line - second line");
    texte("Comment", 8, "a - b");
    // Without the apostrophe of the CSV file: a text cell needs none.
    texte("Comment", 10, "=1+2");
    texte("Comment", 11, "say \"hi\"; ok");
    nombre("Date", 7, date_ole(2026, 12, 1));
    EXPECT_EQ(cellule("Date", 7).format, "m/d/yyyy");
    // Times are fractions of a day: 08:30 is 8.5 / 24, about 0.354.
    nombre("Time", 7, 8.5 / 24);
    EXPECT_EQ(cellule("Time", 7).format, "hh:mm:ss");
    EXPECT_EQ(cellule("Time", 11).format, "hh:mm:ss");
    nombre("Class 1", 11, 20);
    nombre("Class 2", 11, 13);
    nombre("CFU/mL 2", 11, 1300);
    // Empty texts stay empty cells.
    EXPECT_EQ(s.find(col.at("Class 1") + "7"), nullptr);
    EXPECT_EQ(s.find(col.at("Comment") + "9"), nullptr);
    // Every column as wide as what it shows: dates whole, not "######".
    EXPECT_EQ(cells_wider_than_their_column(s), std::vector<std::string>{});
    // Ten characters hold the longest date in this format, such as 12/13/2026.
    EXPECT_GE(s.width(column_of(col.at("Date") + "7")), 10);
}

TEST_F(ExportSession, TheSessionLineNamesTheSavedFile)
{
    ui.default_applications[type_mime_xlsx] = u"libreoffice-calc.desktop";
    // The path is set without saving, as the export needs only the name. The folder is left out of
    // the cell.
    doc.SetPathName(from_fs_path(racine.path() / "data" / "run 7.sca"), false);
    exporte();
    ASSERT_EQ(ui.opened.size(), 1u);
    EXPECT_EQ(read_xlsx(ui.opened[0].ToUtf8()).sheets.at(0).text("B4"), "run 7.sca");
}

} // namespace

// The desktops a workbook is written on: C, and two that write ',' in their
// numbers (the C library's printf among them).
const char* const k_bureaux_classeur[] = {"C.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8"};

// A workbook written on any desktop holds its figures as numbers with '.':
// read back cell by cell, every figure cell is a number equal to the
// record's figure as the list shows it (45.68 for a CFU/mL shown 4.568E+01,
// not the float 45.6789 behind it), and the date and time are numbers.
TEST_F(ExportSession, TheWorkbookHoldsTheRecordsFiguresOnEveryDesktop)
{
    // A sample whose figures all have decimals or need rounding, so a comma written by the C
    // library or a lost digit shows up.
    auto e = echantillon(u"0077", u"1", 57, u"decimals");
    e->m_compte_automatique = true;
    e->m_parametre.m_volume_inocule = 1.25f;
    // Less than the plated 1.25 mL, so the counted area is 1.1626913 / 1.25, about 93.015 %, and
    // the prorated count 57 x 100 / 93.015 = 61.28, shown as 61. The V column shows the plated
    // volume, not this one.
    e->m_volume = 1.1626913f;
    e->m_parametre.m_diametre_debris = 0.35f;
    e->m_concentration = 45.6789f;
    // Mean, smallest and largest diameter in that order; the mean 1.2345 is expected as 1.23, as
    // the list shows it.
    e->m_diametres = {1.2345, 0.5, 2.75};
    e->m_heure_comptage = u"16:35:19";
    // Pins the area computed in single precision, on which the figures expected below rest.
    ASSERT_EQ(CString::Formatted(u"%f", surface_comptee(*e)), CString(u"93.015308"));
    doc.ajoute_a_la_liste(std::move(e));
    // The sample was added after the view's first update, so the mode is switched away and back
    // before the list is exported.
    mode(MODE_MULTILIGNES);
    mode(MODE_DETAILS);
    ui.default_applications[type_mime_xlsx] = u"libreoffice-calc.desktop";

    for (const char* bureau : k_bureaux_classeur) {
        SCOPED_TRACE(bureau);
        // Made anew in each round, so each desktop is in force for its own export only.
        const DesktopLocale desktop(bureau);
        ASSERT_TRUE(desktop.available()) << bureau << ": run scripts/install-deps";
        // Emptied so that the check below counts the workbook of this desktop alone.
        ui.opened.clear();
        exporte();
        ASSERT_EQ(ui.opened.size(), 1u);
        // read_xlsx refuses a number cell that is not in the XML form.
        const XlsxSheet s = read_xlsx(ui.opened[0].ToUtf8()).sheets.at(0);
        const auto col = colonnes_par_titre(s);
        const int ligne = s.last_row();  // the sample added last
        ASSERT_EQ(s.text(col.at("Sample N\xC2\xB0") + std::to_string(ligne)), "0077");
        // Expected value and cell format by column title. The time 16:35:19 is 59719 seconds of
        // the 86400 in a day, about 0.691.
        const struct {
            const char* titre;
            double valeur;
            const char* format;
        } attendus[] = {
            {"Count", 57, "General"},
            {"V (mL)", 1.25, "General"},
            {"CFU/mL", 45.68, "General"},
            {"CFU Prorata", 61, "General"},  // 57 x 100 / 93.01530...
            {"Area (%)", 93.015308, "General"},
            {"mean CFU \xC3\x98 (mm)", 1.23, "General"},
            {"min CFU \xC3\x98 (mm)", 0.5, "General"},
            {"max CFU \xC3\x98 (mm)", 2.75, "General"},
            {"Debris \xC3\x98 (mm)", 0.35, "General"},
            {"Date", date_ole(2026, 12, 1), "m/d/yyyy"},
            {"Time", (16 * 3600 + 35 * 60 + 19) / 86400.0, "hh:mm:ss"},
        };
        for (const auto& a : attendus) {
            SCOPED_TRACE(a.titre);
            const XlsxCell& c = s.at(col.at(a.titre) + std::to_string(ligne));
            ASSERT_EQ(c.kind, XlsxCell::Kind::number) << c.text;
            EXPECT_DOUBLE_EQ(c.number, a.valeur);
            EXPECT_EQ(c.format, a.format);
        }
        // The figures of the rows before it, and the average row's label.
        EXPECT_DOUBLE_EQ(s.at(col.at("CFU/mL") + "9").number, 2250);
        // The earlier rows are checked again on each desktop: row 9 is still the average of the
        // two 0042 samples.
        EXPECT_EQ(s.text(col.at("Count") + "9"), "--- Average ---");
    }
}
