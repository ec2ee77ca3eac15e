// Whole text files, edit and list boxes, and the file dialog.

#include "platform/core/error_report.h"
#include "platform/ui/controls.h"
#include "tests/support/window/scripted_host.h"
#include "reports/text_file.h"
#include "tests/support/files.h"

#include <QListWidget>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

CString chemin(const std::filesystem::path& p) { return CString(p.string()); }

// The sample mixes CRLF and LF, has an empty line and ends with a line break: either ending
// splits, the empty line counts, and the final break adds no fourth line.
TEST(FichierTexte, LinesAndBoxes)
{
    TempFolder dossier;
    write_file(dossier / "trois.txt", "un\r\n\ntrois\n");
    CTextFile f;
    CString p = chemin(dossier / "trois.txt");
    std::vector<CString> lignes;
    ASSERT_TRUE(f.ReadTextFile(p, lignes));
    EXPECT_EQ(lignes, (std::vector<CString>{u"un", u"", u"trois"}));
    CString texte;
    ASSERT_TRUE(f.ReadTextFile(p, texte));
    EXPECT_EQ(texte.view(), u"un\n\ntrois");

    QListWidget liste;
    CListBox boite(&liste);
    ASSERT_TRUE(f.Load(p, &boite));
    // The list box drops the empty line that the edit box below keeps, so loading and saving
    // through a list does not give the same file back.
    EXPECT_EQ(boite.GetCount(), 2);
    CString copie = chemin(dossier / "copie.txt");
    ASSERT_TRUE(f.Save(copie, &boite));
    EXPECT_EQ(read_file(dossier / "copie.txt"), "un\ntrois\n");

    QPlainTextEdit zone;
    CEdit edition(&zone);
    ASSERT_TRUE(f.Load(p, &edition));
    EXPECT_EQ(edition.GetWindowText().view(), u"un\n\ntrois");

    // No widget is attached, so Load must refuse it even though the file exists.
    CListBox sans_fenetre;
    EXPECT_FALSE(f.Load(p, &sans_fenetre));
    EXPECT_EQ(f.GetErrorMessage().view(), u"Bad Window handle as parameter");
}

TEST(FichierTexte, WritingAppendingAndErrors)
{
    TempFolder dossier;
    CTextFile f(CString(), u"\r\n");
    CString p = chemin(dossier / "ajout.txt");
    ASSERT_TRUE(f.AppendFile(p, u"d\u00E9but"));  // a missing file is created
    ASSERT_TRUE(f.AppendFile(p, std::vector<CString>{u"a", u"b"}));
    // Text is appended as it stands, so "a" follows directly on the first word, while each element
    // of a vector gets the line end given to the constructor. The literal is split because \xA9
    // would otherwise take the b as another hex digit.
    EXPECT_EQ(read_file(dossier / "ajout.txt"), "d\xC3\xA9" "buta\r\nb\r\n");
    ASSERT_TRUE(f.WriteTextFile(p, std::vector<CString>{u"x"}));
    EXPECT_EQ(read_file(dossier / "ajout.txt"), "x\r\n");

    CString absent = chemin(dossier / "absent.txt");
    // Filled beforehand to show that a failed read empties the vector instead of leaving old
    // lines.
    std::vector<CString> lignes{u"reste"};
    EXPECT_FALSE(f.ReadTextFile(absent, lignes));
    EXPECT_TRUE(lignes.empty());
    EXPECT_EQ(f.GetErrorMessage().view(), system_error_text(ENOENT).view());
    // The parent folder is missing too, and writing does not create it.
    CString dans_absent = chemin(dossier / "non" / "f.txt");
    EXPECT_FALSE(f.WriteTextFile(dans_absent, CString(u"x")));
    EXPECT_FALSE(f.GetErrorMessage().IsEmpty());
    ASSERT_TRUE(f.ReadTextFile(p, lignes));
    EXPECT_TRUE(f.GetErrorMessage().IsEmpty());  // emptied by every operation
}

// An empty path makes the read or write ask for a file. The two scripted answers are used in
// order: a chosen file for the write, then an empty list, which is a cancel, for the read.
TEST(FichierTexte, FileDialog)
{
    TempFolder dossier;
    ScriptedHost host([](const std::string& m) { ADD_FAILURE() << m; });
    host.expect_file({chemin(dossier / "choisi.txt")});
    host.expect_file({});
    CTextFile avec("txt");
    CString p;
    ASSERT_TRUE(avec.WriteTextFile(p, CString(u"x")));
    // The chosen path is handed back through the caller's variable.
    EXPECT_EQ(p.view(), chemin(dossier / "choisi.txt").view());
    ASSERT_EQ(host.file_requests.size(), 1u);
    EXPECT_FALSE(host.file_requests[0].open);
    EXPECT_TRUE(host.file_requests[0].overwrite_prompt);
    EXPECT_EQ(host.file_requests[0].filter.view(), u"txt-files (*.txt)|*.txt|All Files (*.*)|*.*||");
    EXPECT_EQ(host.file_requests[0].default_extension.view(), u"txt");
    CString vide;
    std::vector<CString> lignes;
    // A cancel returns false like an error does; the empty message is what tells them apart.
    EXPECT_FALSE(avec.ReadTextFile(vide, lignes));  // cancelled
    EXPECT_TRUE(avec.GetErrorMessage().IsEmpty());
    EXPECT_TRUE(CTextFile::filtre(CString()).IsEmpty());
}

}  // namespace
