// What the machine's configuration changes in the main window: the K3's
// single mode, and the menus and options of a robot chain.

#include "tests/app/machine.h"

#include "app/main_window.h"
#include "platform/core/profile.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>

namespace fs = std::filesystem;

namespace {

// Counts the bar's actions; in Qt a separator is an action too, so it adds one to the figure.
int boutons(QToolBar* barre)
{
    return static_cast<int>(barre->actions().size());
}

} // namespace

// The instrument link built with 3 makes the program report K3. The settings hold `Counter
// session=0`, yet the counter mode must be on, the command to the other mode disabled and exactly
// one counter document open. `liens` is passed by pointer, so it is declared before `app` to
// outlive it.
TEST(Configuration, K3HasOneModeOnly)
{
    Machine m;
    fs::create_directories(m.ini().parent_path());
    write_file(m.ini(), "[ColonyCounter]\nCounter session=0\n");
    LiensInstrument liens(3);
    CZentApp::Services s = m.services();
    s.liens = &liens;
    m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
    CZentApp app(std::move(s));
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(app.modele(), CString(u"K3"));
    EXPECT_TRUE(app.mode_compteur());
    EXPECT_EQ(boutons(barre_outils(app)), 12);
    EXPECT_FALSE(command_state(*app.cadre_principal(), ID_MODE_ANTIBIO).enabled());
    EXPECT_EQ(app.modele_compteur()->documents().size(), 1u);
    app.ferme_programme();
    app.ExitInstance();
}

// Both cases name a robot and differ only in its address: a real one keeps the "Manual use" menu,
// the all-zero one removes it. The forced options must come out the same in both. Each case builds
// its own Machine, so no settings or scripted boxes carry over.
TEST(Configuration, RobotChainKeepsManualUseAndForcesItsOptions)
{
    struct Cas {
        const char* ip;
        bool utilisation_manuelle;
    };
    for (const Cas c : {Cas{"10.0.0.7", true}, Cas{"0.0.0.0", false}}) {
        SCOPED_TRACE(c.ip);
        Machine m;
        fs::create_directories(m.racine() / "etc");
        write_file(m.racine() / "etc/ZENT_VELMORANTICS.INI",
                      std::string("[ColonyCounter]\nIPRobot=") + c.ip +
                          "\nportRobot=5000\nBDDTableName=Samples\nSCAPath=" + (m.racine() / "sca").string() + "\n");
        fs::create_directories(m.ini().parent_path());
        // Both options are given the opposite of what the chain imposes; otherwise the checks
        // below would pass even if nothing were forced.
        write_file(m.ini(), "[ColonyCounter]\nAutomatic save option=1\nRecord image option=0\n");
        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
        CZentApp app(m.services());
        ASSERT_TRUE(app.InitInstance());
        QStringList menus;
        for (QAction* a : app.cadre_principal()->main_window()->menuBar()->actions())
            menus << a->text();
        // The list is searched for a whole entry, so the menu's text must be exactly this.
        EXPECT_EQ(menus.contains("Manual use"), c.utilisation_manuelle);
        EXPECT_FALSE(app.reglages().sauvegarde_automatique());
        // Checked although the file says 0, and disabled so that the user cannot clear it.
        const CCmdUI images = command_state(*app.cadre_principal(), ID_OPTION_IMAGES);
        EXPECT_EQ(images.check(), 1);
        EXPECT_FALSE(images.enabled());
        app.ferme_programme();
        app.ExitInstance();
    }
}

// The unknown code XYZ stays as the configured language while the resources fall back to "en". The
// warning must be the first box shown, since `front()` is the one examined.
TEST(Configuration, MissingLanguageWarnsOnceAndRunsInEnglish)
{
    Machine m;
    fs::create_directories(m.racine() / "etc");
    write_file(m.racine() / "etc/ZENT_VELMORANTICS.INI", "[ColonyCounter]\nLanguage=XYZ\n");
    m.hote.expect_box(IDS_PAS_DE_LANGUE, IDOK).expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
    CZentApp app(m.services());
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(app.code_langue(), CString(u"XYZ"));
    EXPECT_EQ(m.hote.boxes.front().caption, CString(u"Error"));
    EXPECT_EQ(m.hote.boxes.front().icon(), unsigned(MB_ICONWARNING));
    EXPECT_EQ(resources().language(), "en");
    app.ferme_programme();
    app.ExitInstance();
}

// Time is advanced by hand, so the rest period is tested to the millisecond. A stopped TIMER_REPOS
// stands for the resting state, and `eclairages` counts how often the lighting is applied.
TEST(Configuration, K40RestsAfterItsPeriodAndWakesOnActivity)
{
    Machine m;
    LiensInstrument liens(5);
    int eclairages = 0;
    CZentApp::Services s = m.services();
    s.liens = &liens;
    // The lambda keeps a reference to `eclairages`, which must therefore outlive `app`.
    s.compteur.applique_eclairage = [&](CDocument&) { ++eclairages; };
    m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
    CZentApp app(std::move(s));
    ASSERT_TRUE(app.InitInstance());
    ASSERT_EQ(app.modele(), CString(u"K40"));
    QWidget* fenetre = app.cadre_principal()->main_window();
    appuie(fenetre, Qt::Key_A);
    ASSERT_TRUE(m.minuteries.running(TIMER_REPOS));
    m.minuteries.advance(PERIODE_REPOS_MS - 1);
    appuie(fenetre, Qt::Key_A); // restarts the period; awake, the lighting stays
    EXPECT_EQ(eclairages, 0);
    // With a period P, 2P - 2 ms have now passed since the first key but only P - 1 since the
    // second. The timer still runs only because the second key restarted it; one more millisecond
    // ends the period.
    m.minuteries.advance(PERIODE_REPOS_MS - 1);
    EXPECT_TRUE(m.minuteries.running(TIMER_REPOS)); // not resting yet
    m.minuteries.advance(1);
    EXPECT_FALSE(m.minuteries.running(TIMER_REPOS));
    // The next activity wakes it and re-applies the current set's lighting.
    appuie(fenetre, Qt::Key_A);
    EXPECT_EQ(eclairages, 1);
    EXPECT_TRUE(m.minuteries.running(TIMER_REPOS));
    // Awake again: further activity re-applies nothing.
    appuie(fenetre, Qt::Key_A);
    EXPECT_EQ(eclairages, 1);
    app.ferme_programme();
    app.ExitInstance();
}
