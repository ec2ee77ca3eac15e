// The application with its real links: a configured LIMS (a SQLite database
// through the SQLite ODBC driver) opens at start-up and the robot link starts
// against a fake robot; the robot's session changes the application's state
// on the GUI thread, an unknown message shows the robot's error box, and the
// exit stops the link's thread.

#include "tests/app/machine.h"

#include "app/main_window.h"
#include "links/liens_reels.h"
#include "tests/links/robot_factice.h"
#include "tests/links/source_odbc.h"

#include <QMainWindow>

namespace fs = std::filesystem;

TEST(LiensApplication, StartUpOpensTheLimsAndRunsTheRobotLink)
{
    SourceOdbc source;
    source.tables_lims();
    RobotFactice robot;
    Machine m;
    fs::create_directories(m.racine() / "etc");
    write_file(m.racine() / "etc/ZENT_VELMORANTICS.INI",
                  "[ColonyCounter]\nIPRobot=127.0.0.1\nportRobot=" + std::to_string(robot.port()) +
                      "\nBDDTableName=resultats\nSCAPath=" + (m.racine() / "sca").string() +
                      "\nBDDDriver=" + source.nom() +
                      "\nSampleNumberField=sample\nAgarCodeField=medium\nDilutionRateField=dilution\n");
    fs::create_directories(m.ini().parent_path());
    write_file(m.ini(), "[ColonyCounter]\nRecord image option=0\n");

    LiensReels liens;
    liens.m_delais_robot = DelaisRobot{0ms, 50ms, 2s, 20ms};
    CZentApp::Services s = m.services();
    s.liens = &liens;
    m.hote.expect_box(57750, IDOK).expect_box(57239, IDOK);
    CZentApp app(std::move(s));
    liens.attache(app.m_reglages);
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(app.m_reglages.m_bdd_valide.load());
    ASSERT_NE(app.m_reglages.m_lien_bdd, nullptr);
    EXPECT_TRUE(app.m_reglages.m_lien_bdd->IsOpen());
    ASSERT_NE(app.m_reglages.m_robot, nullptr);
    ASSERT_TRUE(robot.attend_connexion());
    QMainWindow* fenetre = app.cadre_principal()->main_window();

    // The greeting: the state changes are posted before the reply is sent.
    robot.ecrit("#HELLO$");
    ASSERT_TRUE(robot.attend_recu("#HELLO$"));
    traite_evenements();
    EXPECT_EQ(app.m_reglages.m_mode_robot, 1);
    EXPECT_EQ(app.m_reglages.m_mode_fonctionnement, 1);
    EXPECT_FALSE(fenetre->isEnabled());

    robot.ecrit("#BYE$#NUMBER,1$");
    ASSERT_TRUE(robot.attend_recu("#ACKNUM,1$"));
    traite_evenements();
    EXPECT_EQ(app.m_reglages.m_mode_robot, 0);
    EXPECT_EQ(app.m_reglages.m_mode_fonctionnement, 3);
    EXPECT_TRUE(fenetre->isEnabled());
    EXPECT_EQ(app.m_reglages.m_robot->numero_echantillon(), CString(u"1"));

    // An unknown message: the robot link's box.
    m.hote.expect_box_text(u"Erreur", IDOK);
    robot.ecrit("#what$#NUMBER,2$");
    ASSERT_TRUE(robot.attend_recu("#ACKNUM,2$"));
    traite_evenements();
    EXPECT_TRUE(m.hote.done());
    ASSERT_FALSE(m.hote.boxes.empty());
    EXPECT_EQ(m.hote.boxes.back().text, CString(u"Erreur"));
    EXPECT_EQ(m.hote.boxes.back().icon(), unsigned(MB_ICONWARNING));
    EXPECT_EQ(m.hote.boxes.back().buttons(), unsigned(MB_OK));

    app.ferme_programme();
    app.ExitInstance();
    EXPECT_EQ(app.m_reglages.m_robot, nullptr);
    // Events the thread posted before it stopped change nothing any more.
    traite_evenements();
}
