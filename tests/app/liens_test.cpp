// The application with its real links: a configured LIMS (a SQLite database
// through the SQLite ODBC driver) opens at start-up and the robot link starts
// against a fake robot; the robot's session changes the application's state
// on the GUI thread, an unknown message shows the robot's error box, and the
// exit stops the link's thread.

#include "tests/app/machine.h"

#include "app/main_window.h"
#include "counter/compteur_doc.h"
#include "counter/reglages_compteur_view.h"
#include "links/liens_reels.h"
#include "tests/links/robot_factice.h"
#include "tests/links/source_odbc.h"

#include <QMainWindow>
#include <QTest>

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

TEST(LiensApplication, TheRobotsPlateIsCountedAndRecordedUnderItsNumber)
{
    SourceOdbc source;
    source.tables_lims();
    source.execute("INSERT INTO resultats (sample, medium, germ) VALUES ('R7', 'PCA', 'E.coli')");
    RobotFactice robot;
    Machine m;
    fs::create_directories(m.racine() / "etc");
    write_file(m.racine() / "etc/ZENT_VELMORANTICS.INI",
               "[ColonyCounter]\nIPRobot=127.0.0.1\nportRobot=" + std::to_string(robot.port()) +
                   "\nBDDTableName=resultats\nSCAPath=" + (m.racine() / "sca").string() + "\nBDDDriver=" +
                   source.nom() +
                   "\nSampleNumberField=sample\nAgarCodeField=medium\nGermeCodeField=germ\nDilutionRateField=dilution"
                   "\nUFCAutoField=ufc_auto\nUFCPermLAutoField=ufcml_auto\nCommentsField=comments\n");
    fs::create_directories(m.racine() / "sca");
    fs::create_directories(m.ini().parent_path());
    write_file(m.ini(), "[ColonyCounter]\nRecord image option=0\n");
    LiensReels liens;
    liens.m_delais_robot = DelaisRobot{0ms, 50ms, 2s, 20ms};
    CZentApp::Services services = m.services();
    services.liens = &liens;
    m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
    CZentApp app(std::move(services));
    liens.attache(app.m_reglages);
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(robot.attend_connexion());
    struct {
        CCompteurDoc* doc;
    } s{dynamic_cast<CCompteurDoc*>(app.document_actif())};
    ASSERT_NE(s.doc, nullptr);
    ASSERT_NE(s.doc->m_vue_reglages, nullptr);
    // The plate under the camera (the null camera: an imported picture):
    // brown colonies on a pale agar.
    s.doc->parametre_courant()->m_milieu = MILIEU_PCA_TSA_FOND_BLANC;
    s.doc->m_echantillon.m_parametre.m_milieu = MILIEU_PCA_TSA_FOND_BLANC;
    s.doc->importe_fichier_image(CString::FromUtf8(std::string(ZENT_TESTDATA_DIR) + "/plates/plate-H.tif"));

    robot.ecrit("#HELLO$");
    ASSERT_TRUE(robot.attend_recu("#HELLO$"));
    traite_evenements();
    ASSERT_EQ(app.m_reglages.m_mode_fonctionnement, 1);

    // A number, then the plate placed: SAVE under the robot's number.
    robot.ecrit("#NUMBER,R7$");
    ASSERT_TRUE(robot.attend_recu("#ACKNUM,R7$"));
    traite_evenements();
    robot.ecrit("#PLACE$");
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.doc->nombre_echantillons() == 1; }, 5000));
    ASSERT_TRUE(robot.attend_recu("#DONE$"));
    ASSERT_TRUE(robot.attend_recu("#COUNT,3$"));
    ASSERT_EQ(s.doc->nombre_echantillons(), 1);
    EXPECT_EQ(s.doc->echantillons().front()->m_numero, CString(u"R7"));
    EXPECT_GT(s.doc->echantillons().front()->m_nombre_ufc, 0);
    EXPECT_FALSE(app.m_reglages.m_robot->numero_en_attente());
    // A ready camera: the pause only, never slept in a test.
    EXPECT_EQ(m.attentes, std::vector<int>{500});

    // The LIMS row could not be read for the next number: its counts are
    // recorded as 0 and the robot gets code 5.
    s.doc->set_preview(false);
    s.doc->m_erreur_bdd = true;
    robot.ecrit("#NUMBER,R8$");
    ASSERT_TRUE(robot.attend_recu("#ACKNUM,R8$"));
    traite_evenements();
    s.doc->m_erreur_bdd = true;
    robot.ecrit("#PLACE$");
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.doc->nombre_echantillons() == 2; }, 5000));
    ASSERT_TRUE(robot.attend_recu("#COUNT,5$"));
    ASSERT_EQ(s.doc->nombre_echantillons(), 2);
    EXPECT_EQ(s.doc->echantillons().back()->m_numero, CString(u"R8"));
    EXPECT_EQ(s.doc->echantillons().back()->m_nombre_ufc, 0);

    // Recorded without saving (no automatic saving): the close asks.
    m.hote.expect_box(61709, IDNO);
    app.ferme_programme();
    app.ExitInstance();
}
