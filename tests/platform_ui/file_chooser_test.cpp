#include "platform/ui/file_chooser.h"
#include "platform/ui/doc_template.h"
#include "tests/support/window/scripted_host.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
const auto report = [](const std::string& m) { ADD_FAILURE() << m; };

struct Application {
    CString session;
    CString documents = u"/home/lab/Documents";
    bool propose = false;
    CDocTemplate counter{1100, {}, {}, {}};
    CDocTemplate zones{100, {}, {}, {}};
    FileChooserState etat(const CDocTemplate* modele)
    {
        return {session, documents, propose, [this] { propose = true; }, modele};
    }
};

TEST(ChoisirFichier, SessionFolderIsWhereTheChooserStarts)
{
    ScriptedHost host(report);
    Application s;
    s.session = CString(fs::temp_directory_path().string());
    host.expect_file({u"/tmp/lot 12.sca"});
    CString chemin = u"ignored initial name";
    EXPECT_TRUE(choisir_fichier(s.etat(&s.counter), chemin, false, SESSION_FILE));
    EXPECT_EQ(chemin, CString(u"/tmp/lot 12.sca"));
    ASSERT_EQ(host.file_requests.size(), 1u);
    const FileChoice& asked = host.file_requests[0];
    EXPECT_FALSE(asked.open);
    EXPECT_EQ(asked.folder, s.session);
    EXPECT_TRUE(asked.file_name.IsEmpty());
    EXPECT_EQ(asked.filter, CString(u"Colony Counter Session (*.sca)|*.sca||"));
    EXPECT_EQ(asked.default_extension, CString(u".sca"));
    // The Documents folder has not been offered by this.
    EXPECT_FALSE(s.propose);
}

TEST(ChoisirFichier, MissingSessionFolderIsASilentCancel)
{
    ScriptedHost host(report);  // any chooser would fail the test
    Application s;
    s.session = CString((fs::temp_directory_path() / "zent-no-such-folder" / "sessions").string());
    CString chemin = u"/keep/me.sca";
    EXPECT_FALSE(choisir_fichier(s.etat(&s.counter), chemin, true, SESSION_FILE));
    EXPECT_EQ(chemin, CString(u"/keep/me.sca"));
    EXPECT_TRUE(host.file_requests.empty());
}

TEST(ChoisirFichier, DocumentsFolderIsOfferedOnceThenTheLastFolder)
{
    ScriptedHost host(report);
    Application s;
    CString chemin = u"plates";
    // A cancel does not count as having offered it.
    host.expect_file({}).expect_file({u"/home/lab/Documents/plates.sca"}).expect_file({u"/mnt/x.sca"});
    EXPECT_FALSE(choisir_fichier(s.etat(&s.counter), chemin, true, SESSION_FILE));
    EXPECT_EQ(chemin, CString(u"plates"));
    EXPECT_TRUE(choisir_fichier(s.etat(&s.counter), chemin, true, SESSION_FILE));
    EXPECT_TRUE(choisir_fichier(s.etat(&s.counter), chemin, true, SESSION_FILE));
    ASSERT_EQ(host.file_requests.size(), 3u);
    EXPECT_EQ(host.file_requests[0].folder, s.documents);
    EXPECT_EQ(host.file_requests[0].file_name, CString(u"plates"));
    EXPECT_EQ(host.file_requests[1].folder, s.documents);
    EXPECT_TRUE(host.file_requests[2].folder.IsEmpty());
    EXPECT_EQ(host.file_requests[2].file_name, CString(u"/home/lab/Documents/plates.sca"));
    EXPECT_TRUE(s.propose);
    EXPECT_EQ(chemin, CString(u"/mnt/x.sca"));
}

TEST(ChoisirFichier, FilterFollowsTheKind)
{
    struct Case {
        int type;
        bool zones;
        const char16_t* filter;
        const char16_t* extension;
    };
    const Case cases[] = {
        {SESSION_FILE, false, u"Colony Counter Session (*.sca)|*.sca||", u".sca"},
        {SESSION_FILE, true, u"ZENTK5 Session (*.bio)|*.bio||", u".bio"},
        {PDF_FILE, false, u"PDF file (*.pdf)|*.pdf||", u".pdf"},
        {7, false, u"", u""},
    };
    for (const auto& c : cases) {
        ScriptedHost host(report);
        Application s;
        host.expect_file({u"/x"});
        CString chemin;
        choisir_fichier(s.etat(c.zones ? &s.zones : &s.counter), chemin, false, c.type);
        ASSERT_EQ(host.file_requests.size(), 1u);
        EXPECT_EQ(host.file_requests[0].filter, CString(c.filter)) << c.type;
        EXPECT_EQ(host.file_requests[0].default_extension, CString(c.extension)) << c.type;
    }
}

} // namespace
