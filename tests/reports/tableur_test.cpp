// The spreadsheet application driven through AutoWrap: the exports' own call
// sequences on the real object, each workbook read back from its .xlsx file.
#include "reports/classeur.h"
#include "reports/publication_classeur.h"
#include "reports/tableur_automation.h"

#include "resource_ids.h"
#include "tests/support/fake_services.h"
#include "tests/support/files.h"
#include "tests/support/xlsx_reader.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Runs each test in a temporary root folder with a recording user interface, a fixed clock and a
// recording audit trail. The tests get an application object, write cells through it, then release
// it; that last release writes the workbook and opens it, so the file can only be read back
// afterwards.
class Tableur : public testing::Test {
protected:
    // The fixed time ends up in the file names, as in Workbook_20261213_093005.xlsx.
    Tableur() : clock(local_time_point(2026, 12, 13, 9, 30, 5))
    {
        fixe_racine_classeurs(root.path());
        // An application must be registered for the type, otherwise creating the automation object
        // is refused.
        ui.default_applications[type_mime_xlsx] = u"libreoffice-calc.desktop";
    }
    // The root is a global setting: it is reset here so that later tests do not inherit a
    // temporary folder.
    ~Tableur() override { fixe_racine_classeurs(std::nullopt); }

    // The caller owns one reference and has to release it, even in tests that expect no file. The
    // name bob is the user the audit line is written for.
    IDispatch* application()
    {
        IDispatch* app = nullptr;
        EXPECT_EQ(cree_application_tableur(&app, {&trail, u"bob"}), S_OK);
        return app;
    }

    // The variant is not cleared, so the reference it holds passes to the caller, who must release
    // it.
    static IDispatch* get(IDispatch* object, const char16_t* name)
    {
        VARIANT result;
        EXPECT_EQ(AutoWrap(DISPATCH_PROPERTYGET, &result, object, name, 0), S_OK) << CString(name).ToUtf8();
        return result.pdispVal;
    }

    static IDispatch* range(IDispatch* sheet, const char16_t* address)
    {
        VARIANT result;
        EXPECT_EQ(AutoWrap(DISPATCH_PROPERTYGET, &result, sheet, u"Range", 1, VARIANT::texte(address)), S_OK);
        return result.pdispVal;
    }

    // Takes and releases its own range, so callers keep only the sheet.
    static void number_format(IDispatch* sheet, const char16_t* address, const char16_t* format)
    {
        IDispatch* r = range(sheet, address);
        EXPECT_EQ(AutoWrap(DISPATCH_PROPERTYPUT, nullptr, r, u"NumberFormat", 1, VARIANT::texte(format)), S_OK);
        r->Release();
    }

    // The files the private folder holds, but the writer's hidden ones.
    std::vector<fs::path> workbooks() const
    {
        std::vector<fs::path> out;
        // The folder's name ends with the user's number, which keeps the folders of several users
        // apart under one root.
        const fs::path folder = root.path() / ("zent-workbooks-" + std::to_string(::getuid()));
        if (fs::exists(folder))
            for (const auto& e : fs::directory_iterator(folder))
                out.push_back(e.path());
        // Directory order is unspecified. Sorted, the plain name comes before the one ending in
        // _2, since a dot sorts before an underscore.
        std::sort(out.begin(), out.end());
        return out;
    }

    XlsxSheet opened_sheet(std::size_t index = 0) const
    {
        // Reports a missing file in clear; the at() below then throws and ends the test.
        EXPECT_GT(ui.opened.size(), index);
        const XlsxWorkbook book = read_xlsx(ui.opened.at(index).ToUtf8());
        EXPECT_EQ(book.sheets.size(), 1u);
        return book.sheets.at(0);
    }

    TempFolder root{"zent-tableur"};
    RecordingUi ui{true};
    ManualClock clock;
    RecordingAudit trail;
};

// Date and time are OLE serials: whole days since 30 December 1899, and the time as a fraction of
// a day.
struct HistoryLine {
    const char16_t* sample;
    double date;
    double time;
    const char16_t* user;
    const char16_t* comment;
};

// The session history's export, step by step as the history dialog makes it.
void export_history(IDispatch* app, const std::vector<HistoryLine>& lines, double today)
{
    const char16_t* titles[] = {u"Sample N°", u"Date", u"Time", u"User", u"Comment"};
    // Without this the final release opens nothing, as the test of the hidden application shows.
    AutoWrap(DISPATCH_PROPERTYPUT, nullptr, app, u"Visible", 1, VARIANT::entier(1));
    VARIANT books, book, sheet, r;
    AutoWrap(DISPATCH_PROPERTYGET, &books, app, u"Workbooks", 0);
    AutoWrap(DISPATCH_PROPERTYGET, &book, books.pdispVal, u"Add", 0);
    // Row 1 holds the date, row 2 stays blank, row 3 has the titles and the lines start at row 4.
    // Three lines therefore give six rows.
    const long rows = static_cast<long>(lines.size()) + 3;
    // The array counts from 1 in both directions, like the sheet, hence the c - 1 for the titles
    // and the 4 + i for the lines.
    auto array = std::make_shared<SAFEARRAY>(rows, 5);
    array->at(1, 1) = VARIANT::texte(u"Date:");
    array->at(1, 2) = VARIANT::date_ole(today);
    for (long c = 1; c <= 5; ++c)
        array->at(3, c) = VARIANT::texte(titles[c - 1]);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const long row = 4 + static_cast<long>(i);
        array->at(row, 1) = VARIANT::texte(lines[i].sample);
        array->at(row, 2) = VARIANT::date_ole(lines[i].date);
        array->at(row, 3) = VARIANT::date_ole(lines[i].time);
        array->at(row, 4) = VARIANT::texte(lines[i].user);
        array->at(row, 5) = VARIANT::texte(lines[i].comment);
    }
    AutoWrap(DISPATCH_PROPERTYGET, &sheet, app, u"ActiveSheet", 0);
    // Must cover exactly the array: A1:E6 for three lines, A1:E3 for none.
    const CString address = u"A1:E" + CString(std::to_string(rows));
    AutoWrap(DISPATCH_PROPERTYGET, &r, sheet.pdispVal, u"Range", 1, VARIANT::texte(address));
    // One single put carries the whole table.
    AutoWrap(DISPATCH_PROPERTYPUT, nullptr, r.pdispVal, u"Value", 1, VARIANT::tableau(array));
    // Children are let go before their parents, and the application comes last because its release
    // publishes the workbook.
    VariantClear(&r);
    VariantClear(&sheet);
    VariantClear(&book);
    VariantClear(&books);
    app->Release();
}

TEST_F(Tableur, SessionHistoryComesBackAsWritten)
{
    const double today = date_ole(2026, 12, 13);
    // Day zero with a time of 8:15:30 leaves just the fraction 29730 / 86400, about 0.344. The
    // second and third lines carry texts that a spreadsheet could take for formulas, or for a
    // number with leading zeros.
    export_history(application(),
                   {{u"S-001", date_ole(2026, 12, 1), date_ole(1899, 12, 30, 8, 15, 30), u"marie", u"Count corrected"},
                    {u"=1+1", date_ole(2026, 12, 2), date_ole(1899, 12, 30, 17, 0, 0), u"@SUM(A1)", u"-2+3"},
                    {u"'000123", date_ole(2026, 12, 3), 0.5, u"+cmd", u"Ünïcode ✓ <&>"}},
                   today);
    ASSERT_EQ(ui.opened.size(), 1u);
    const XlsxSheet s = opened_sheet();
    EXPECT_EQ(s.text("A1"), "Date:");
    EXPECT_EQ(s.at("B1").kind, XlsxCell::Kind::number);
    EXPECT_DOUBLE_EQ(s.at("B1").number, today);
    // No format was set by the export: the date type alone brings this one, and a value below one
    // day gets the time format, as in C4.
    EXPECT_EQ(s.at("B1").format, "m/d/yyyy");
    // The row left blank in the array must give no cell at all, not an empty one.
    EXPECT_EQ(s.find("A2"), nullptr);
    const char* titles[] = {"Sample N°", "Date", "Time", "User", "Comment"};
    const char* columns[] = {"A", "B", "C", "D", "E"};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(s.text(std::string(columns[c]) + "3"), titles[c]);

    EXPECT_EQ(s.text("A4"), "S-001");
    EXPECT_DOUBLE_EQ(s.at("B4").number, date_ole(2026, 12, 1));
    EXPECT_EQ(s.at("B4").format, "m/d/yyyy");
    // Compared with a tolerance, as the fraction has no exact binary form.
    EXPECT_NEAR(s.at("C4").number, (8 * 3600 + 15 * 60 + 30) / 86400.0, 1e-12);
    EXPECT_EQ(s.at("C4").format, "hh:mm:ss");
    EXPECT_EQ(s.text("D4"), "marie");
    EXPECT_EQ(s.text("E4"), "Count corrected");
    // Texts that look like formulas stay texts, never formulas.
    for (const auto& [address, text] : {std::pair{"A5", "=1+1"}, {"D5", "@SUM(A1)"}, {"E5", "-2+3"}, {"D6", "+cmd"}}) {
        SCOPED_TRACE(address);
        EXPECT_EQ(s.at(address).kind, XlsxCell::Kind::text);
        EXPECT_EQ(s.at(address).text, text);
        EXPECT_TRUE(s.at(address).formula.empty());
    }
    // The spreadsheet's text mark is not part of the cell; the zeros stay.
    EXPECT_EQ(s.text("A6"), "000123");
    EXPECT_EQ(s.text("E6"), "Ünïcode ✓ <&>");
    EXPECT_EQ(s.last_row(), 6);
    EXPECT_EQ(s.last_column(), 5);
}

TEST_F(Tableur, AnEmptyHistoryGivesTheTitlesOnly)
{
    export_history(application(), {}, date_ole(2026, 12, 13));
    const XlsxSheet s = opened_sheet();
    EXPECT_EQ(s.text("A1"), "Date:");
    EXPECT_EQ(s.text("E3"), "Comment");
    EXPECT_EQ(s.last_row(), 3);
    EXPECT_EQ(s.last_column(), 5);
    // Two cells in row 1 and five titles: the blanks of the array are not stored.
    EXPECT_EQ(s.cells.size(), 7u);
}

// The results list's export: title block, header in row 6, samples from row 7
// over 29 columns, dates in AA and times in AB formatted afterwards.
TEST_F(Tableur, ResultsListFormatsApplyToValuesWrittenBefore)
{
    IDispatch* app = application();
    AutoWrap(DISPATCH_PROPERTYPUT, nullptr, app, u"Visible", 1, VARIANT::entier(1));
    IDispatch* books = get(app, u"Workbooks");
    IDispatch* book = get(books, u"Add");
    // Column 29 is AC, as 26 + 3, so the table covers A1:AC9.
    constexpr long rows = 9, columns = 29;
    auto array = std::make_shared<SAFEARRAY>(rows, columns);
    array->at(1, 1) = VARIANT::texte(u"ZENT, version 1.0");
    array->at(2, 1) = VARIANT::texte(u"Operator name :");
    array->at(2, 2) = VARIANT::texte(u"marie");
    array->at(3, 1) = VARIANT::texte(u"Date:");
    array->at(3, 2) = VARIANT::date_ole(date_ole(2026, 12, 13));
    array->at(4, 1) = VARIANT::texte(u"Session:");
    array->at(4, 2) = VARIANT::texte(u"session.zcc");
    for (long c = 1; c <= columns; ++c)
        array->at(6, c) = VARIANT::texte(u"Column " + CString(std::to_string(c)));
    for (long row = 7; row <= rows; ++row) {
        // Row 7 gives '000000000127: the leading mark says text and is dropped on writing, while
        // the zeros remain.
        array->at(row, 1) = VARIANT::texte(u"'00000000012" + CString(std::to_string(row)));
        array->at(row, 2) = VARIANT::entier(static_cast<std::int32_t>(row * 10));
        array->at(row, 3) = VARIANT::reel(2.5);
        array->at(row, 4) = VARIANT::reel(1.25e6);
        // Column 27 is AA and column 28 is AB, the two ranges that get their formats below. The
        // row number serves as day and as minute, so a value written to the wrong row is noticed.
        array->at(row, 27) = VARIANT::date_ole(date_ole(2026, 11, static_cast<int>(row)));
        array->at(row, 28) = VARIANT::date_ole(date_ole(1899, 12, 30, 10, static_cast<int>(row), 0));
    }
    IDispatch* sheet = get(app, u"ActiveSheet");
    IDispatch* all = range(sheet, u"A1:AC9");
    EXPECT_EQ(AutoWrap(DISPATCH_PROPERTYPUT, nullptr, all, u"Value", 1, VARIANT::tableau(array)), S_OK);
    all->Release();
    // The formats arrive after the values and must change how the cells show without touching what
    // they hold.
    number_format(sheet, u"B3:B3", u"m/d/yyyy");
    number_format(sheet, u"AA7:AA9", u"m/d/yyyy");
    number_format(sheet, u"AB7:AB9", u"hh:mm:ss");
    number_format(sheet, u"D7:D9", u"0.00E+00");
    sheet->Release();
    book->Release();
    books->Release();
    // Letting go of the sheet, the book and the collection publishes nothing; only the
    // application's release does.
    EXPECT_TRUE(ui.opened.empty());
    app->Release();

    const XlsxSheet s = opened_sheet();
    EXPECT_EQ(s.text("A1"), "ZENT, version 1.0");
    EXPECT_EQ(s.text("B2"), "marie");
    EXPECT_DOUBLE_EQ(s.at("B3").number, date_ole(2026, 12, 13));
    EXPECT_EQ(s.at("B3").format, "m/d/yyyy");
    EXPECT_EQ(s.text("B4"), "session.zcc");
    EXPECT_EQ(s.text("AC6"), "Column 29");
    EXPECT_EQ(s.text("A7"), "000000000127");
    EXPECT_EQ(s.at("B8").kind, XlsxCell::Kind::number);
    EXPECT_DOUBLE_EQ(s.at("B8").number, 80);
    // A whole number without a format of its own keeps the general one.
    EXPECT_EQ(s.at("B8").format, "General");
    EXPECT_DOUBLE_EQ(s.at("C9").number, 2.5);
    EXPECT_DOUBLE_EQ(s.at("D7").number, 1.25e6);
    EXPECT_EQ(s.at("D7").format, "0.00E+00");
    for (int row = 7; row <= 9; ++row) {
        const std::string r = std::to_string(row);
        EXPECT_DOUBLE_EQ(s.at("AA" + r).number, date_ole(2026, 11, row));
        EXPECT_EQ(s.at("AA" + r).format, "m/d/yyyy");
        EXPECT_NEAR(s.at("AB" + r).number, (10 * 3600 + row * 60) / 86400.0, 1e-12);
        EXPECT_EQ(s.at("AB" + r).format, "hh:mm:ss");
    }
    EXPECT_EQ(s.last_column(), 29);
    EXPECT_EQ(s.last_row(), 9);
}

TEST_F(Tableur, EachExportIsANewFileInThePrivateFolderOpenedOnce)
{
    // The dates 1 and 2 serve as marks, to tell later which export went into which file.
    export_history(application(), {}, 1.0);
    ASSERT_EQ(ui.opened.size(), 1u);
    export_history(application(), {}, 2.0);
    ASSERT_EQ(ui.opened.size(), 2u);
    EXPECT_NE(ui.opened[0], ui.opened[1]);

    const auto files = workbooks();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], fs::path(ui.opened[0].ToUtf8()));
    EXPECT_EQ(files[0].filename(), "Workbook_20261213_093005.xlsx");
    // The clock stands still, so both exports ask for the same name and the second gets a number.
    EXPECT_EQ(files[1].filename(), "Workbook_20261213_093005_2.xlsx");
    struct stat folder{};
    ASSERT_EQ(::stat(files[0].parent_path().c_str(), &folder), 0);
    // Only the permission bits are compared: the owner has full access, the group and others none.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    // The second export must leave the first file as it was.
    EXPECT_DOUBLE_EQ(opened_sheet(0).at("B1").number, 1.0);
    EXPECT_DOUBLE_EQ(opened_sheet(1).at("B1").number, 2.0);
}

TEST_F(Tableur, WithoutASpreadsheetApplicationTheCallerLearnsItBeforeAnythingIsWritten)
{
    // Takes away what the fixture registered, so that no application handles the type any more.
    ui.default_applications.clear();
    EXPECT_FALSE(tableur_disponible());
    IDispatch* app = nullptr;
    EXPECT_EQ(cree_application_tableur(&app, {&trail, u"bob"}), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(app, nullptr);
    // The check comes before the folder is made: not even an empty private folder is left behind.
    EXPECT_TRUE(fs::is_empty(root.path()));
    EXPECT_TRUE(ui.opened.empty());
}

TEST_F(Tableur, NothingIsOpenedWhenTheApplicationWasNotShownOrHasNoWorkbook)
{
    // First case: a workbook exists but Visible is never set. Second case, below: the application
    // is visible but holds no workbook. Neither may write a file.
    IDispatch* hidden = application();
    IDispatch* books = get(hidden, u"Workbooks");
    get(books, u"Add")->Release();
    books->Release();
    hidden->Release();

    IDispatch* empty = application();
    AutoWrap(DISPATCH_PROPERTYPUT, nullptr, empty, u"Visible", 1, VARIANT::entier(1));
    empty->Release();
    EXPECT_TRUE(ui.opened.empty());
    EXPECT_TRUE(workbooks().empty());
}

TEST_F(Tableur, AWorkbookThatCannotBeWrittenGivesOneMessageAndNoFile)
{
    // Queues the reply to the message box that the failed write will show.
    ui.answers.push_back(IDOK);
    IDispatch* app = application();
    AutoWrap(DISPATCH_PROPERTYPUT, nullptr, app, u"Visible", 1, VARIANT::entier(1));
    IDispatch* books = get(app, u"Workbooks");
    get(books, u"Add")->Release();
    books->Release();
    // The folder goes away while the application is still alive. The final release does not make
    // it again, so writing fails with the system's own message, which the box must quote along
    // with the file name.
    fs::remove_all(root.path() / ("zent-workbooks-" + std::to_string(::getuid())));
    app->Release();

    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].string_id, IDS_CLASSEUR_NON_ECRIT);
    EXPECT_NE(ui.boxes[0].text.Find(u"Workbook_20261213_093005.xlsx"), -1) << ui.boxes[0].text.ToUtf8();
    EXPECT_NE(ui.boxes[0].text.Find(u"No such file or directory"), -1) << ui.boxes[0].text.ToUtf8();
    EXPECT_TRUE(ui.opened.empty());
    EXPECT_TRUE(fs::is_empty(root.path()));
}

TEST_F(Tableur, AFolderOthersCouldReachIsRefused)
{
    const fs::path folder = root.path() / ("zent-workbooks-" + std::to_string(::getuid()));
    // First bad folder: a real one that its group and others may read and enter.
    const auto open_folder = [&] {
        fs::create_directory(folder);
        fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    };
    // Second bad folder: the right name, but a symbolic link to another directory. It is refused
    // although its target exists.
    const auto link_to_elsewhere = [&] { fs::create_directory_symlink(root.path() / "elsewhere", folder); };
    // The two lambdas have different types; std::function gives them a common one to loop over.
    for (const auto& prepare : {std::function<void()>(open_folder), std::function<void()>(link_to_elsewhere)}) {
        // The root itself is removed too, so each case starts without the other's folder; the next
        // line makes it again together with the link's target.
        fs::remove_all(root.path());
        fs::create_directories(root.path() / "elsewhere");
        prepare();
        // Emptied for each case, so that the count of one box below concerns this refusal alone.
        ui.boxes.clear();
        ui.answers.push_back(IDOK);
        IDispatch* app = nullptr;
        EXPECT_EQ(cree_application_tableur(&app, {&trail, u"bob"}), E_FAIL);
        EXPECT_EQ(app, nullptr);
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].string_id, IDS_DOSSIER_CLASSEURS_INUTILISABLE);
    }
}

TEST_F(Tableur, BadCallsAreRefusedAndLeaveTheCellsAlone)
{
    IDispatch* app = application();
    AutoWrap(DISPATCH_PROPERTYPUT, nullptr, app, u"Visible", 1, VARIANT::entier(1));
    IDispatch* books = get(app, u"Workbooks");
    IDispatch* book = get(books, u"Add");
    IDispatch* sheet = get(app, u"ActiveSheet");
    IDispatch* a1 = range(sheet, u"A1:B2");
    // One text put on a range of four cells fills them all, which gives the test something to
    // lose.
    AutoWrap(DISPATCH_PROPERTYPUT, nullptr, a1, u"Value", 1, VARIANT::texte(u"kept"));

    // A valid text comes first and the type that is refused comes last. If cells were written
    // while the array is being checked, A1 would read "lost" at the end.
    auto mixed = std::make_shared<SAFEARRAY>(2, 2);
    mixed->at(1, 1) = VARIANT::texte(u"lost");
    VARIANT flag;
    flag.vt = VT_BOOL;
    mixed->at(2, 2) = flag;
    struct Case {
        const char* what;
        int kind;
        IDispatch* object;
        const char16_t* name;
        std::vector<VARIANT> args;
        HRESULT expected;
    };
    // The cases share live objects, so a refused call must also leave them usable for the next
    // one. The column XFE is the first one past the sheet's last, XFD.
    const std::vector<Case> cases = {
        {"unknown member", DISPATCH_PROPERTYGET, sheet, u"Cells", {}, DISP_E_UNKNOWNNAME},
        {"member of another object", DISPATCH_PROPERTYGET, app, u"Range", {VARIANT::texte(u"A1")}, DISP_E_UNKNOWNNAME},
        {"address not a text", DISPATCH_PROPERTYGET, sheet, u"Range", {VARIANT::entier(1)}, DISP_E_TYPEMISMATCH},
        {"no address", DISPATCH_PROPERTYGET, sheet, u"Range", {}, DISP_E_BADPARAMCOUNT},
        {"address beyond the sheet", DISPATCH_PROPERTYGET, sheet, u"Range", {VARIANT::texte(u"A1:XFE2")},
         DISP_E_EXCEPTION},
        {"two values for one property", DISPATCH_PROPERTYPUT, a1, u"Value",
         {VARIANT::texte(u"x"), VARIANT::texte(u"y")}, DISP_E_BADPARAMCOUNT},
        {"value of an unknown type", DISPATCH_PROPERTYPUT, a1, u"Value", {flag}, DISP_E_TYPEMISMATCH},
        {"array with a value of an unknown type", DISPATCH_PROPERTYPUT, a1, u"Value", {VARIANT::tableau(mixed)},
         DISP_E_TYPEMISMATCH},
        {"format not a text", DISPATCH_PROPERTYPUT, a1, u"NumberFormat", {VARIANT::entier(14)}, DISP_E_TYPEMISMATCH},
        {"visible as a text", DISPATCH_PROPERTYPUT, app, u"Visible", {VARIANT::texte(u"yes")}, DISP_E_TYPEMISMATCH},
        {"property read as a put", DISPATCH_PROPERTYPUT, app, u"Workbooks", {VARIANT::entier(1)},
         DISP_E_MEMBERNOTFOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each refusal shows exactly one message box, so one reply is queued per case.
        ui.answers.push_back(IDOK);
        const std::size_t before = ui.boxes.size();
        VARIANT result;
        EXPECT_EQ(AutoWrap(c.kind, &result, c.object, c.name, static_cast<int>(c.args.size()), c.args), c.expected);
        EXPECT_EQ(ui.boxes.size(), before + 1);
        // A refused call must not leave a half-filled result that the caller would then try to
        // release.
        EXPECT_EQ(result.vt, VT_EMPTY);
    }
    a1->Release();
    sheet->Release();
    book->Release();
    books->Release();
    // The refused calls do not prevent the workbook from being written and opened.
    app->Release();

    const XlsxSheet s = opened_sheet();
    for (const char* address : {"A1", "B1", "A2", "B2"})
        EXPECT_EQ(s.text(address), "kept");
}

TEST_F(Tableur, TheWorkbookServesDirectlyWithTheSameWriterAndOpening)
{
    CClasseur classeur;
    // Rows and columns count from 0 here, unlike in the automation arrays: (1, 1) is B2.
    classeur.ecrit_texte(0, 0, u"@SUM(B1:B2)");
    classeur.ecrit_nombre(0, 1, 3.5);
    // A quarter of a day, 6:00, so B2 is expected with the time format.
    classeur.ecrit_date(1, 1, 0.25);
    // Ten characters over the limit, to show that the text is cut instead of the write being
    // refused.
    classeur.ecrit_texte(2, 0, CString(u'x', CClasseur::longueur_texte_max + 10));
    // A trail that takes no line: no workbook is left, none is opened.
    trail.writes_fail = true;
    // The audit line is a condition of the export: when it cannot be recorded, the caller gets no
    // path.
    EXPECT_FALSE(publie_classeur(classeur, {&trail, u"bob"}));
    EXPECT_TRUE(ui.opened.empty());
    EXPECT_EQ(workbooks(), std::vector<fs::path>{});
    trail.writes_fail = false;

    const auto written = publie_classeur(classeur, {&trail, u"bob"});
    // The same workbook object can be published again after a failure; the result then holds the
    // path of the file.
    ASSERT_TRUE(written);
    ASSERT_EQ(ui.opened.size(), 1u);
    EXPECT_EQ(fs::path(ui.opened[0].ToUtf8()), *written);
    // Left with its line, which names it.
    ASSERT_EQ(trail.entries.size(), 1u);
    EXPECT_EQ(trail.entries[0].first, u"bob");
    EXPECT_EQ(trail.entries[0].second, u"Exporting workbook \"" + CString::FromUtf8(written->string()) + u"\"");
    const XlsxSheet s = opened_sheet();
    EXPECT_EQ(s.text("A1"), "@SUM(B1:B2)");
    EXPECT_EQ(s.at("B2").format, "hh:mm:ss");
    // A cell holds at most 32767 characters: the rest is cut, the cell stays.
    EXPECT_EQ(s.text("A3").size(), static_cast<std::size_t>(CClasseur::longueur_texte_max));
}

TEST(AdressesPlages, ReadAsTheSpreadsheetWritesThem)
{
    struct Case {
        const char16_t* text;
        // No value means that the address is refused.
        std::optional<PlageCellules> expected;
    };
    // The expected values are first row, first column, last row, last column, counted from 0 with
    // the ends included: A1:E10 gives 0, 0, 9, 4. Lower case is accepted, dollar signs are ignored
    // and corners given in reverse are put in order, so $B$2:A1 is the same range as A1:B2. Row 0,
    // a missing part, a third corner, a trailing blank and anything past XFD1048576 are refused.
    const Case cases[] = {
        {u"A1", PlageCellules{0, 0, 0, 0}},
        {u"B3:B3", PlageCellules{2, 1, 2, 1}},
        {u"A1:E10", PlageCellules{0, 0, 9, 4}},
        {u"A1:AC7", PlageCellules{0, 0, 6, 28}},
        {u"aa7:ab12", PlageCellules{6, 26, 11, 27}},
        {u"$B$2:A1", PlageCellules{0, 0, 1, 1}},
        {u"A1:XFD1048576", PlageCellules{0, 0, 1048575, 16383}},
        {u"", std::nullopt},
        {u"A", std::nullopt},
        {u"1", std::nullopt},
        {u"A0", std::nullopt},
        {u"A1:", std::nullopt},
        {u"A1:B2:C3", std::nullopt},
        {u"XFE1", std::nullopt},
        {u"A1048577", std::nullopt},
        {u"AAAA1", std::nullopt},
        {u"A1 ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.text).ToUtf8());
        EXPECT_EQ(lit_adresse_plage(c.text), c.expected);
    }
    // The way back, from index to letters. The letters have no zero, so Z at 25 is followed by AA
    // at 26. XFD is 24 × 676 + 6 × 26 + 4 = 16384, hence the index 16383.
    EXPECT_EQ(nom_colonne(0), CString(u"A"));
    EXPECT_EQ(nom_colonne(25), CString(u"Z"));
    EXPECT_EQ(nom_colonne(26), CString(u"AA"));
    EXPECT_EQ(nom_colonne(28), CString(u"AC"));
    EXPECT_EQ(nom_colonne(16383), CString(u"XFD"));
}

} // namespace
