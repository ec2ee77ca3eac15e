/*
 * Checks where a file chooser starts, which filter and extension it gets, and what name comes out
 * of it. ScriptedHost stands in for the user: answers are queued before the call, and
 * file_requests then shows what was asked. The first tests call choisir_fichier with a state built
 * from Application, whose propose flag carries over from one call to the next. The last one calls
 * choose_file_to_save directly and works on real files, because a file already present changes the
 * outcome.
 */
#include "platform/ui/file_chooser.h"
#include "platform/core/chosen_kind.h"
#include "platform/core/paths.h"
#include "platform/ui/doc_template.h"
#include "tests/support/files.h"
#include "tests/support/window/scripted_host.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
const auto report = [](const std::string& m) { ADD_FAILURE() << m; };

// Values that the chooser's state is built from. The templates have empty factories: they serve to
// tell the kind of session and never open a document here.
struct Application {
    CString session;
    CString documents = u"/home/lab/Documents";
    // Set through the state's callback once the Documents folder has been offered and a file
    // chosen there.
    bool propose = false;
    CDocTemplate counter{1100, {}, {}, {}};
    CDocTemplate zones{100, {}, {}, {}};
    // Built anew for each call, so that a propose set during one call is seen by the next. The
    // callback keeps this object's address, so the Application must outlive the state.
    FileChooserState etat(const CDocTemplate* modele)
    {
        return {session, documents, propose, [this] { propose = true; }, modele};
    }
};

TEST(ChoisirFichier, SessionFolderIsWhereTheChooserStarts)
{
    ScriptedHost host(report);
    Application s;
    // Must be a folder that exists: a missing one ends in a silent cancel, as the next test shows.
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
    // Two levels that don't exist, so neither the folder nor its parent can be used in its place.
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
    // With no session folder set, the Documents folder is proposed. The three answers are used up
    // in order, one for each call: cancel, plates.sca, x.sca.
    EXPECT_FALSE(choisir_fichier(s.etat(&s.counter), chemin, true, SESSION_FILE));
    EXPECT_EQ(chemin, CString(u"plates"));
    // Documents is proposed again because the cancel left propose false; this accepted choice sets
    // it.
    EXPECT_TRUE(choisir_fichier(s.etat(&s.counter), chemin, true, SESSION_FILE));
    EXPECT_TRUE(choisir_fichier(s.etat(&s.counter), chemin, true, SESSION_FILE));
    ASSERT_EQ(host.file_requests.size(), 3u);
    EXPECT_EQ(host.file_requests[0].folder, s.documents);
    EXPECT_EQ(host.file_requests[0].file_name, CString(u"plates"));
    EXPECT_EQ(host.file_requests[1].folder, s.documents);
    // An empty folder leaves the starting place to the chooser. The name proposed is the whole
    // path from the second call, since chemin is both input and result.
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
    // A session's filter depends on the template, .sca for counter and .bio for zones. Type 7 has
    // no filter and must give empty strings, not those of another type.
    const Case cases[] = {
        {SESSION_FILE, false, u"Colony Counter Session (*.sca)|*.sca||", u".sca"},
        {SESSION_FILE, true, u"ZENTK5 Session (*.bio)|*.bio||", u".bio"},
        {PDF_FILE, false, u"PDF file (*.pdf)|*.pdf||", u".pdf"},
        {7, false, u"", u""},
    };
    for (const auto& c : cases) {
        // A new host and Application for each case, so that file_requests holds one entry and
        // propose starts false.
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

// A save chooser gives the name typed as a file of the type chosen: kept
// when its extension is one of that type's (whatever its case), else with
// the type's first extension added. A file already at the name so made,
// which the chooser did not ask about, is proposed there again; the user
// confirms it, changes the name, or cancels.
TEST(ChooseFileToSave, TheNameTakesTheExtensionOfTheTypeChosen)
{
    TempFolder dossier;
    const CString d = CString(dossier.path().string()) + u"/";
    // Types count from 1 in the order of the pairs: 2 is PNG, 3 is JPEG with two extensions, 4
    // takes any name.
    const CString images = u"Windows Bitmap (*.BMP)|*.bmp|Portable Network Graphics (*.PNG)|*.png|"
                           u"JPEG (*.JPG, *.JPEG)|*.jpg;*.jpeg|All files (*.*)|*.*||";
    const CString pdf = u"PDF file (*.pdf)|*.pdf||";
    struct Reponse {
        const char16_t* nom;  // empty: the user cancels
        int type;             // 0: the type the chooser opened with
    };
    struct Case {
        const char* what;
        const CString* filter;
        const char16_t* default_extension;
        const char16_t* existing;  // a file already there, or nothing
        std::vector<Reponse> reponses;
        const char16_t* chosen;    // nothing: cancelled
    };
    // For example, plate.jpg with type 2 does not end in .png and becomes plate.jpg.png. In the
    // renamed case r.txt becomes r.txt.pdf, which exists; the second answer, s, then gives s.pdf.
    const Case cases[] = {
        {"no extension", &images, u".bmp", nullptr, {{u"plate", 0}}, u"plate.bmp"},
        {"another type's", &images, u".bmp", nullptr, {{u"plate.png", 1}}, u"plate.png.bmp"},
        {"another type's, PNG chosen", &images, u".bmp", nullptr, {{u"plate.jpg", 2}}, u"plate.jpg.png"},
        {"the type's, in capitals", &images, u".bmp", nullptr, {{u"plate.PNG", 2}}, u"plate.PNG"},
        {"the type's second extension", &images, u".bmp", nullptr, {{u"plate.jpeg", 3}}, u"plate.jpeg"},
        {"the type's first extension added", &images, u".bmp", nullptr, {{u"plate.tif", 3}}, u"plate.tif.jpg"},
        {"any name for all files", &images, u".bmp", nullptr, {{u"plate.tif", 4}}, u"plate.tif"},
        {"only the name's end counts", &pdf, u".pdf", nullptr, {{u"x.pdf.txt", 0}}, u"x.pdf.txt.pdf"},
        {"a bare extension is no name", &pdf, u".pdf", nullptr, {{u".pdf", 0}}, u".pdf.pdf"},
        {"no filter: the default extension", nullptr, u".bio", nullptr, {{u"lab.txt", 0}}, u"lab.txt.bio"},
        {"a file at the name made: confirmed", &pdf, u".pdf", u"r.txt.pdf", {{u"r.txt", 0}, {u"r.txt.pdf", 0}},
         u"r.txt.pdf"},
        {"a file at the name made: renamed", &pdf, u".pdf", u"r.txt.pdf", {{u"r.txt", 0}, {u"s", 0}}, u"s.pdf"},
        {"a file at the name made: cancelled", &pdf, u".pdf", u"r.txt.pdf", {{u"r.txt", 0}, {u"", 0}}, nullptr},
        {"a file at the name typed: the chooser asked", &pdf, u".pdf", u"r.pdf", {{u"r.pdf", 0}}, u"r.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedHost host(report);
        if (c.existing)
            write_file(to_fs_path(d + c.existing), "former");
        for (const Reponse& r : c.reponses) {
            // An empty name becomes an empty list, which the host takes as a cancel.
            const std::vector<CString> noms = *r.nom ? std::vector<CString>{d + r.nom} : std::vector<CString>{};
            // All answers are queued before the call, because choose_file_to_save may ask twice
            // before it returns.
            host.expect_file(noms, r.type);
        }
        FileChoice choice;
        if (c.filter)
            choice.filter = *c.filter;
        choice.default_extension = c.default_extension;
        std::vector<CString> chosen;
        const bool answered = choose_file_to_save(choice, chosen);
        EXPECT_TRUE(host.done());
        if (!c.chosen) {
            EXPECT_FALSE(answered);
        } else {
            ASSERT_TRUE(answered);
            EXPECT_EQ(chosen, std::vector<CString>{d + c.chosen});
        }
        // The file made was proposed again in its folder.
        if (c.reponses.size() > 1) {
            ASSERT_EQ(host.file_requests.size(), c.reponses.size());
            // The proposed folder comes without its final slash, which d has. The name proposed is
            // the one made, r.txt.pdf, and not the r.txt typed.
            EXPECT_EQ(host.file_requests[1].folder + u"/", d);
            EXPECT_EQ(host.file_requests[1].file_name, CString(c.existing));
        }
        // Three cases use r.txt.pdf and share the folder, so each must start without the file left
        // by the one before.
        if (c.existing)
            std::filesystem::remove(to_fs_path(d + c.existing));
    }
}

} // namespace
