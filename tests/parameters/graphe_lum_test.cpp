// The luminance profile window: plotting, resizing, saving and its two
// deletion orders.

#include "parameters/dialog_graphe_lum.h"
#include "tests/support/window/scripted_host.h"
#include "resource_ids.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Drives the luminance profile window from opening to deletion: ouvre_profil opens it on given
// values, a ScriptedHost answers its file dialogs and message boxes, and the tests check the saved
// text, the curve, the layout and the lifetime. The window is allocated with new and deletes
// itself once it has closed and events have run, which attend_fermeture verifies; tests that leave
// it open must delete it themselves. Answers have to be queued on the host before the press that
// needs them. What the host reports through echec becomes a test failure.
void echec(const std::string& m) { ADD_FAILURE() << m; }

std::string lit(const fs::path& p)
{
    // Binary mode keeps the \r\n pairs untouched, since callers compare the content byte for byte.
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

CDialogGrapheLum* ouvre_profil(const std::vector<unsigned char>& valeurs)
{
    // The constructor gets the number of values and the copy fills m_donnees with exactly that
    // many. They must be in place before actualise_courbe, which plots them.
    auto* d = new CDialogGrapheLum(u"Profil de luminosite en abscisse", static_cast<int>(valeurs.size()));
    std::copy(valeurs.begin(), valeurs.end(), d->m_donnees);
    d->Create();
    d->actualise_courbe();
    return d;
}

// The window has gone and the object deleted itself.
void attend_fermeture(CDialogGrapheLum* d)
{
    const GuardedPtr<CDialogGrapheLum> garde(d);
    EXPECT_FALSE(d->ouvert());
    EXPECT_TRUE(garde);  // not inside its own event
    // The deletion waits for the event loop; before this call the guard still holds, after it d
    // must not be used.
    QApplication::processEvents();
    EXPECT_FALSE(garde);
}

TEST(GrapheLuminance, ProfileSavedByteForByteThenTheWindowGoes)
{
    const unsigned char v[] = {0, 10, 255, 7, 3};
    // A line is the index, "; ", the value and \r\n, so the value 255 at index 2 gives "2; 255".
    EXPECT_EQ(texte_profil(v, 5), "0; 0\r\n1; 10\r\n2; 255\r\n3; 7\r\n4; 3\r\n");

    TempFolder dossier("profil");
    ScriptedHost hote(echec);
    // One flag serves both windows below. The first confirmed file dialog sets it through
    // marque_confirme and the second window reads it through lit_confirme, which is why the first
    // request carries the documents folder and the second an empty one.
    bool confirme = false;
    const auto lit_confirme = [&confirme] { return confirme; };
    const auto marque_confirme = [&confirme] { confirme = true; };
    CDialogGrapheLum* d = ouvre_profil({0, 10, 255, 7, 3});
    d->definit_dossier_documents(CString::FromUtf8(dossier.path().string()), lit_confirme, marque_confirme);
    const fs::path fichier = dossier / "profil.txt";
    hote.expect_file({CString::FromUtf8(fichier.string())});
    ASSERT_TRUE(press(*d, IDOK));
    ASSERT_EQ(hote.file_requests.size(), 1u);
    const FileChoice& choix = hote.file_requests[0];
    EXPECT_FALSE(choix.open);
    EXPECT_TRUE(choix.overwrite_prompt);
    EXPECT_EQ(choix.folder, CString::FromUtf8(dossier.path().string()));
    EXPECT_EQ(choix.filter, CString(u"Text files (*.txt)|*.txt||"));
    EXPECT_TRUE(confirme);
    EXPECT_EQ(lit(fichier), "0; 0\r\n1; 10\r\n2; 255\r\n3; 7\r\n4; 3\r\n");
    attend_fermeture(d);

    // Once a file dialog was confirmed, the chooser opens where the system likes.
    CDialogGrapheLum* e = ouvre_profil({1, 2});
    e->definit_dossier_documents(CString::FromUtf8(dossier.path().string()), lit_confirme, marque_confirme);
    hote.expect_file({});  // cancelled: no file, the window still goes
    ASSERT_TRUE(press(*e, IDOK));
    EXPECT_TRUE(hote.file_requests.back().folder.IsEmpty());
    attend_fermeture(e);
    EXPECT_TRUE(hote.done());
}

TEST(GrapheLuminance, UnwritableTargetShowsTheBoxAndKeepsTheEarlierFile)
{
    TempFolder dossier("profil");
    ScriptedHost hote(echec);
    fs::path cible;
    fs::path ancien;
    if (geteuid() == 0) {
        // Permissions do not stop root: the target is a folder holding a file.
        cible = dossier / "profil.txt";
        fs::create_directories(cible);
        ancien = cible / "earlier.txt";
    } else {
        cible = dossier / "profil.txt";
        ancien = cible;
    }
    {
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before the folder is locked.
        std::ofstream(ancien, std::ios::binary) << "earlier";
    }
    // Without its write bit the folder accepts no new, renamed or removed entry, while the earlier
    // file keeps its own mode. This has to come after that file is written, as it could not be
    // created any more.
    if (geteuid() != 0)
        fs::permissions(dossier.path(), fs::perms::owner_read | fs::perms::owner_exec);
    CDialogGrapheLum* d = ouvre_profil({4, 5, 6});
    const CString chemin = CString::FromUtf8(cible.string());
    hote.expect_file({chemin});
    hote.expect_box(IDS_OUVERTURE_PROFIL_IMPOSSIBLE, IDOK);
    ASSERT_TRUE(press(*d, IDOK));
    ASSERT_EQ(hote.boxes.size(), 1u);
    EXPECT_EQ(hote.boxes[0].text, u"Impossible d'ouvrir le fichier " + chemin);
    EXPECT_EQ(hote.boxes[0].caption, CString(u"Erreur"));
    EXPECT_EQ(hote.boxes[0].icon(), unsigned(MB_ICONEXCLAMATION));
    attend_fermeture(d);
    // Removing entries needs write permission on the folder, so it is given back before dossier
    // goes out of scope.
    fs::permissions(dossier.path(), fs::perms::owner_all);
    EXPECT_EQ(lit(ancien), "earlier");
}

TEST(GrapheLuminance, FirstPlotCreatesTheCurveLaterOnesReplaceItsPoints)
{
    ScriptedHost hote(echec);
    CDialogGrapheLum* d = ouvre_profil({0, 10, 255, 7, 3});
    ASSERT_EQ(d->m_graphe.curve_count(), 1);
    const CPlotData& c = d->m_graphe.curve(0);
    EXPECT_EQ(c.name, CString(u"Profil de luminosite en abscisse"));
    EXPECT_EQ(c.color, RGB(0, 128, 0));
    EXPECT_EQ(c.style, 0);
    EXPECT_EQ(d->m_graphe.y_min(), 0);
    EXPECT_EQ(d->m_graphe.y_max(), 255);
    EXPECT_EQ(d->m_graphe.m_x_divisions, 10);
    EXPECT_EQ(c.points[2].x, 2);
    EXPECT_EQ(c.points[2].y, 255);

    const float haut = 100;
    d->m_graphe.SetYMax(&haut);  // the user zoomed
    for (int i = 0; i < 5; ++i)
        d->m_donnees[i] = static_cast<unsigned char>(20 * i);
    // The new points are 0, 20, 40, 60 and 80, so the maximum of the curve becomes 80 while the
    // axis stays at the 100 set by hand.
    d->actualise_courbe();
    ASSERT_EQ(d->m_graphe.curve_count(), 1);
    EXPECT_EQ(d->m_graphe.curve(0).points[4].y, 80);
    EXPECT_EQ(d->m_graphe.curve(0).y_max, 80);
    EXPECT_EQ(d->m_graphe.y_max(), 100);  // kept
    delete d;
}

TEST(GrapheLuminance, ResizingKeepsOkAtItsCornerAndThePlotAboveIt)
{
    ScriptedHost hote(echec);
    CDialogGrapheLum* d = ouvre_profil({1, 2, 3, 4});
    QWidget* ok = d->control(IDOK);
    QWidget* graphe = d->m_graphe.widget();
    const QSize depart = d->dialog()->size();
    EXPECT_EQ(ok->x(), depart.width() - d->m_ecart_x);
    // The plot starts 20 pixels from the left and the top and ends 20 before the right edge. Its
    // height, ok->y() - 40, makes it stop 20 pixels above OK.
    EXPECT_EQ(graphe->geometry(), QRect(20, 20, depart.width() - 40, ok->y() - 40));

    d->dialog()->resize(782, 494);
    EXPECT_EQ(ok->pos(), QPoint(782 - d->m_ecart_x, 494 - d->m_ecart_y));
    EXPECT_EQ(graphe->geometry(), QRect(20, 20, 782 - 40, 494 - d->m_ecart_y - 40));
    // m_ecart_x runs from the left side of OK to the right edge of the window, so it must exceed
    // the button's width or OK would be cut off.
    EXPECT_GT(d->m_ecart_x, ok->width());
    delete d;
}

TEST(GrapheLuminance, Picture)
{
    // A row across a plate: dark surround, the bright dish with a few colonies.
    std::vector<unsigned char> ligne(600);
    for (size_t i = 0; i < ligne.size(); ++i) {
        const double x = (static_cast<double>(i) - 300) / 260;
        // Index 300 is the centre of the dish and 260 its radius: the value is 200 at the centre,
        // falls to about 170 at the rim, and is 35 for i <= 40 and i >= 560.
        int v = x * x < 1 ? 170 + static_cast<int>(30 * (1 - x * x)) : 35;
        // Colonies are dips six samples wide at 97, 194, 291, 388 and 485. The limit of 0.8 keeps
        // them off the rim, and v never goes below 80 there, so the cast to unsigned char loses
        // nothing.
        if (i % 97 < 6 && x * x < 0.8)
            v -= 90;
        ligne[i] = static_cast<unsigned char>(v);
    }
    CDialogGrapheLum* d = ouvre_profil(ligne);
    d->dialog()->resize(782, 494);
    QDir().mkpath(ZENT_SCREENSHOT_DIR);
    EXPECT_TRUE(d->dialog()->grab().save(QString(ZENT_SCREENSHOT_DIR) + "/luminance_profile.png"));
    delete d;
}

TEST(GrapheLuminance, BothDeletionOrdersDeleteOnce)
{
    ScriptedHost hote(echec);
    // Cancel (Escape), then the document would find no window to delete.
    CDialogGrapheLum* d = ouvre_profil({1, 2, 3});
    press_key(*d, Qt::Key_Escape);
    attend_fermeture(d);

    // The close box, then the document deletes it before the deferred
    // deletion runs: that one must not delete it again.
    CDialogGrapheLum* e = ouvre_profil({1, 2, 3});
    // The guard is taken while e is alive, because after the delete it is the only way left to ask
    // about the object.
    const GuardedPtr<CDialogGrapheLum> garde_e(e);
    close_window(*e);
    EXPECT_FALSE(e->ouvert());
    delete e;
    EXPECT_FALSE(garde_e);
    QApplication::processEvents();

    // The document deletes the open window.
    CDialogGrapheLum* f = ouvre_profil({1, 2, 3});
    const GuardedPtr<CDialogGrapheLum> garde_f(f);
    EXPECT_TRUE(f->ouvert());
    // No close came first here, so the destructor has to deal with a window still on screen, and
    // the events run afterwards must not reach f.
    delete f;
    EXPECT_FALSE(garde_f);
    QApplication::processEvents();
}

} // namespace
