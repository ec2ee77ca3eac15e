/*
 * Checks how translated strings, dialogs, menus, pictures and templates load from a folder tree,
 * and how message boxes and generated id constants use them. The ResourceFolder tests share a
 * small tree built in a temporary folder; a test may add files to it, but does so before
 * constructing the Resources that reads them. The other tests build their own folders or read the
 * shipped one. The message box test goes through a process-wide Resources, while the generator
 * tests run a Python script over the same kind of files and search the header it writes.
 */
#include "platform/core/message_box.h"
#include "platform/core/resources.h"
#include "tests/support/files.h"
#include "tests/support/fake_services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// English plus a partial French translation, with pictures and templates.
class ResourceFolder : public ::testing::Test {
protected:
    ResourceFolder()
    {
        // The byte order mark, comment, blank line and mix of CRLF and LF ends are deliberate: id
        // 100 must come back as "Save" with no trailing carriage return. Id 103 has a tab but no
        // text, which is valid.
        root.write("en/strings.txt", "\xEF\xBB\xBF# comment\r\n"
                                     "100\tSave\r\n"
                                     "\n"
                                     "101\tLine one\\nLine two\\tTabbed \\\\ back\n"
                                     "102\tUser %1 has %2!d! samples\n"
                                     "103\t\n");
        root.write("en/dialogs.json", R"({"57100": {"caption": "About"}, "200": {"caption": "Login"}})");
        root.write("en/menus.json", R"({"128": {"items": ["File"]}})");
        // The c of "échantillons" is spelled \x63 because a C++ hex escape takes every hex digit
        // that follows, so a plain c after \xA9 would be read as part of the escape. Id 101 is
        // left out to exercise the fallback.
        root.write("fr/strings.txt", "100\tEnregistrer\n102\tL'utilisateur %1 a %2!d! \xC3\xA9\x63hantillons\n");
        root.write("fr/dialogs.json", R"({"200": {"caption": "Connexion"}})");
        root.write("pictures/57173.png", "common");
        root.write("pictures/OK_U.png", "ok");
        root.write("fr/pictures/57173.png", "french");
        root.write("templates/report/page.xlsx", "tpl");
    }
    TempFolder root;
};

TEST_F(ResourceFolder, EnglishStringsAndEscapes)
{
    const Resources r(root.path());
    EXPECT_EQ(r.language(), "en");
    EXPECT_EQ(r.string(100), CString(u"Save"));
    EXPECT_EQ(r.string(101), CString(u"Line one\nLine two\tTabbed \\ back"));
    // An id with empty text and an unknown id both give an empty string, so string() alone cannot
    // tell them apart.
    EXPECT_EQ(r.string(103), CString());
    EXPECT_EQ(r.string(999), CString());
}

TEST_F(ResourceFolder, EachSubsystemKeepsItsOwnFiles)
{
    // The name between the id and the tab is optional: 300 has one, 301 does not, and both load.
    root.write("en/strings-counter.txt", "300 IDS_COMPTE\tCount\n");
    root.write("en/strings-antibio.txt", "301\tAnalyse\n");
    root.write("en/dialogs-counter.json", R"({"1013": {"name": "IDD_COMPTEUR", "caption": "Counter"}})");
    // This file repeats id 100. If it were loaded, the constructor would throw for a duplicate id,
    // as it does between strings.txt and strings-counter.txt.
    root.write("en/stringsx.txt", "100\tnot read: no dash\n");
    root.write("fr/strings-counter.txt", "300\tCompter\n");
    const Resources en(root.path());
    EXPECT_EQ(en.string(300), CString(u"Count"));
    EXPECT_EQ(en.string(301), CString(u"Analyse"));
    EXPECT_EQ(en.string(100), CString(u"Save"));
    EXPECT_EQ(en.find(ResourceType::dialog, 1013)->get<std::string>("caption"), "Counter");
    EXPECT_EQ(Resources(root.path(), "fr").string(300), CString(u"Compter"));
}

TEST_F(ResourceFolder, LanguageReplacesEnglishPerId)
{
    const Resources r(root.path(), "fr");
    EXPECT_EQ(r.language(), "fr");
    EXPECT_EQ(r.string(100), CString(u"Enregistrer"));
    EXPECT_EQ(r.string(102), CString(u"L'utilisateur %1 a %2!d! \u00e9chantillons"));
    EXPECT_EQ(r.string(101), CString(u"Line one\nLine two\tTabbed \\ back")); // English fallback
    EXPECT_EQ(r.find(ResourceType::dialog, 200)->get<std::string>("caption"), "Connexion");
    EXPECT_EQ(r.find(ResourceType::dialog, 57100)->get<std::string>("caption"), "About");
    EXPECT_EQ(r.find(ResourceType::menu, 128)->get_child("items").size(), 1u);
    EXPECT_EQ(r.find(ResourceType::menu, 129), nullptr);
    EXPECT_EQ(r.find(ResourceType::accelerator, 128), nullptr); // no file at all
    // A picture in the language folder wins over the shared one with the same id; OK_U has no
    // French copy, so the shared bytes "ok" are returned.
    EXPECT_EQ(r.picture(57173), (std::vector<unsigned char>{'f', 'r', 'e', 'n', 'c', 'h'}));
    EXPECT_EQ(r.picture("OK_U").size(), 2u);
}

TEST_F(ResourceFolder, UnknownLanguageFallsBackToEnglish)
{
    const Resources r(root.path(), "de");
    // language() gives the language in use, not the one requested.
    EXPECT_EQ(r.language(), "en");
    EXPECT_EQ(r.string(100), CString(u"Save"));
    EXPECT_EQ(r.picture(57173).size(), 6u);
    // A missing language falls back quietly, but a name that climbs out of the root throws, even
    // though the folder it leads to exists.
    EXPECT_THROW(Resources(root.path(), "../en"), ResourceError);
}

TEST_F(ResourceFolder, PicturesAndTemplatesStayInsideTheirFolders)
{
    // These files really exist where the climbing paths lead, so a refusal comes from the path
    // rule and not from a missing file.
    root.write("secret.png", "x");
    root.write("en/x.png", "x");
    const Resources r(root.path());
    EXPECT_EQ(r.template_path("report/page.xlsx"), root.path() / "templates/report/page.xlsx");
    // The last entry, "report", is inside the folder but is a directory, so it gives no path
    // either.
    for (const char* bad : {"../secret.png", "/etc/passwd", "report/../../secret.png", "report\\page.xlsx", "", "report"})
        EXPECT_FALSE(r.template_path(bad)) << bad;
    for (const char* bad : {"../secret", "../en/x", "missing", ""})
        EXPECT_FALSE(r.picture_path(bad)) << bad;
    EXPECT_TRUE(r.picture(999).empty());
}

TEST(Resources, MalformedFilesAreErrorsNamingTheLine)
{
    const struct {
        const char* file;
        const char* content;
        const char* says;
    } cases[] = {
        {"en/strings.txt", "100\tok\n101 no tab\n", "strings.txt:2"},
        {"en/strings.txt", "abc\ttext\n", "not an id"},
        {"en/strings.txt", "-5\ttext\n", "not an id"},
        {"en/strings.txt", "100\ta\n100\tb\n", "appears twice"},
        {"en/strings.txt", "100\tC:\\path\n", "escape"},
        {"en/strings.txt", "100\ttrailing\\\n", "escape"},
        {"en/strings.txt", "100\tbad \xC3\x28 utf8\n", "UTF-8"},
        {"en/dialogs.json", "{\"1\": {", "dialogs.json"},
        {"en/dialogs.json", "{\"one\": {}}", "not an id"},
        {"en/menus.json", "{\"1\": {}, \"1\": {}}", "appears twice"},
        {"en/menus.json", "[1, 2]", "menus.json"},
        {"en/strings.txt", "100 lower_case\ttext\n", "not an id name"},
        {"en/strings.txt", "100 1ST\ttext\n", "not an id name"},
        {"en/strings-counter.txt", "1\tagain\n", "appears twice"},
        {"en/dialogs-counter.json", "{\"7\": {}, ", "dialogs-counter.json"},
    };
    for (const auto& c : cases) {
        TempFolder root;
        // Each case starts from a valid strings file. Cases for en/strings.txt replace it; the
        // others load beside it, which is why "1\tagain" in strings-counter.txt collides with id
        // 1.
        root.write("en/strings.txt", "1\tone\n");
        root.write(c.file, c.content);
        try {
            Resources r(root.path());
            ADD_FAILURE() << "accepted: " << c.content;
        } catch (const ResourceError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    TempFolder empty;
    EXPECT_THROW(Resources(empty.path()), ResourceError);
}

TEST(Resources, ShippedEnglishFilesLoad)
{
    const Resources r(ZENT_SOURCE_DIR "/resources");
    EXPECT_EQ(r.string(57238), CString(u"%m/%d/%Y"));
}

TEST_F(ResourceFolder, MessageBoxesResolveStringIdsAndRecordThem)
{
    set_resources(std::make_unique<Resources>(root.path(), "fr"));
    // message_box is not handed this object, yet its boxes land here, so it has to exist before
    // the first call.
    RecordingUi ui;
    // One answer is queued, for the first box; the later boxes return IDOK.
    ui.answers = {IDYES};
    EXPECT_EQ(message_box(102, MB_YESNO | MB_ICONQUESTION, {CString(u"anna"), 3}), IDYES);
    EXPECT_EQ(message_box(101), IDOK);
    EXPECT_EQ(message_box(CString(u"plain")), IDOK);
    // Fatal on purpose, since the indexing below would run past the end if a box were missing.
    ASSERT_EQ(ui.boxes.size(), 3u);
    EXPECT_EQ(ui.boxes[0].text, CString(u"L'utilisateur anna a 3 \u00e9chantillons"));
    EXPECT_EQ(ui.boxes[0].style, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(ui.boxes[0].string_id, 102);
    EXPECT_EQ(ui.boxes[1].text, CString(u"Line one\nLine two\tTabbed \\ back"));
    EXPECT_EQ(ui.boxes[1].string_id, 101);
    EXPECT_EQ(ui.boxes[2].string_id, 0);
    EXPECT_EQ(load_string(100), CString(u"Enregistrer"));
    // Clears the process-wide resources so that later tests do not inherit this French set.
    set_resources(nullptr);
}

} // namespace

namespace {

// Runs the id-header generator on root/en; its exit status and the header.
std::pair<int, std::string> generate_ids(const TempFolder& root)
{
    const auto header = root / "out/resource_ids.h";
    const std::string command = "python3 " ZENT_SOURCE_DIR "/scripts/resource-ids.py '" +
                                (root / "en").string() + "' '" + header.string() + "' 2>/dev/null";
    // On POSIX this is a wait status, not the plain exit code: exit 1 arrives as 256. Callers
    // therefore compare it only with zero.
    const int status = std::system(command.c_str());
    return {status, read_file(header)};
}

} // namespace

TEST(ResourceIds, EveryNamedIdBecomesOneConstant)
{
    TempFolder root;
    root.write("en/strings.txt", "# c\n100 IDS_SAVE\tSave\n101\tunnamed\n");
    root.write("en/strings-counter.txt", "300 IDS_COMPTE\tCount\n");
    root.write("en/dialogs-counter.json",
               R"({"1013": {"name": "IDD_COMPTEUR", "controls": [{"id": 1, "name": "IDOK"}, {"id": 2284, "name": "IDC_NUMERO"}]},
                   "1014": {"name": "IDD_AUTRE", "controls": [{"id": 1, "name": "IDOK"}]}})");
    root.write("en/menus.json", R"({"1100": {"items": [{"text": "&Session", "items": [{"id": 57600, "name": "ID_NOUVELLE_SESSION"}]}]}})");
    const auto [status, header] = generate_ids(root);
    ASSERT_EQ(status, 0);
    // The closing semicolon makes the match exact: "IDOK = 1;" is not found in "IDOK = 10;".
    for (const char* line : {"IDS_SAVE = 100;", "IDS_COMPTE = 300;", "IDD_COMPTEUR = 1013;", "IDOK = 1;",
                             "IDC_NUMERO = 2284;", "IDD_AUTRE = 1014;", "ID_NOUVELLE_SESSION = 57600;"})
        EXPECT_NE(header.find(line), std::string::npos) << line;
    // Both dialogs name IDOK with id 1, which must merge into one constant. The second search
    // starts one character past the first hit.
    EXPECT_EQ(header.find("IDOK", header.find("IDOK") + 1), std::string::npos); // once
}

TEST(ResourceIds, ANameGivenTwoIdsStopsTheBuild)
{
    TempFolder root;
    root.write("en/strings.txt", "100 IDS_SAVE\tSave\n");
    // The ids differ, so only the repeated name can make the generator fail.
    root.write("en/strings-counter.txt", "101 IDS_SAVE\tSave again\n");
    EXPECT_NE(generate_ids(root).first, 0);
}
