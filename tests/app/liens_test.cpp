// The application with its real links: a configured LIMS (a SQLite database
// through the SQLite ODBC driver) opens at start-up and the robot link starts
// against a fake robot; the robot's session changes the application's state
// on the GUI thread, an unknown message shows the robot's error box, and the
// exit stops the link's thread.

#include "tests/app/application_liens.h"
#include "tests/app/boites_modales.h"
#include "tests/app/chaine_robot.h"
#include "tests/app/compteur_lims.h"

#include "app/main_window.h"
#include "counter/compteur_doc.h"
#include "counter/reglages_compteur_view.h"
#include "links/liens_reels.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/liste_parametre.h"
#include "platform/ui/controls.h"
#include "resource_ids.h"
#include "tests/links/robot_factice.h"
#include "tests/links/source_odbc.h"
#include "tests/counter/working_sample.h"
#include "tests/links/valeur_sqlite.h"

#include "links/robot/messages_robot.h"
#include "platform/core/line_counter.h"
#include "platform/core/trace.h"
#include "tests/support/fake_services.h"
#include "tests/support/photographies.h"
#include "tests/support/synthetic_plate.h"
#include "analysis/image/regles_fichiers_image.h"
#include "platform/core/paths.h"

#include <QMainWindow>
#include <QTest>

#include <algorithm>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;

TEST(LiensApplication, StartUpOpensTheLimsAndRunsTheRobotLink)
{
    SourceOdbc source;
    source.tables_lims();
    RobotFactice robot;
    Machine m;
    ApplicationLiens a(m,
                       "[ColonyCounter]\nIPRobot=127.0.0.1\nportRobot=" + std::to_string(robot.port()) +
                           "\nBDDTableName=resultats\nSCAPath=" + (m.racine() / "sca").string() +
                           "\nBDDDriver=" + source.nom() +
                           "\nSampleNumberField=sample\nAgarCodeField=medium\nDilutionRateField=dilution\n",
                       DelaisRobot{0ms, 50ms, 2s, 20ms});
    CZentApp& app = a.app;
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(app.reglages().bdd_valide());
    ASSERT_NE(app.reglages().lien_bdd(), nullptr);
    EXPECT_TRUE(app.reglages().lien_bdd()->IsOpen());
    ASSERT_NE(app.reglages().robot(), nullptr);
    ASSERT_TRUE(robot.attend_connexion());
    QMainWindow* fenetre = app.cadre_principal()->main_window();

    // The greeting: the state changes are posted before the reply is sent.
    robot.ecrit("#HELLO$");
    ASSERT_TRUE(robot.attend_recu("#HELLO$"));
    traite_evenements();
    EXPECT_EQ(app.reglages().mode_robot(), 1);
    EXPECT_EQ(app.reglages().mode_fonctionnement(), 1);
    EXPECT_FALSE(fenetre->isEnabled());

    robot.ecrit("#BYE$#NUMBER,1$");
    ASSERT_TRUE(robot.attend_recu("#ACKNUM,1$"));
    traite_evenements();
    EXPECT_EQ(app.reglages().mode_robot(), 0);
    EXPECT_EQ(app.reglages().mode_fonctionnement(), 3);
    EXPECT_TRUE(fenetre->isEnabled());
    EXPECT_EQ(app.reglages().robot()->numero_echantillon(), CString(u"1"));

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
    EXPECT_EQ(app.reglages().robot(), nullptr);
    // Events the thread posted before it stopped change nothing any more.
    traite_evenements();
}

namespace {

// The chain started and greeted by the robot; the boxes are watched from
// then on.
class LiensApplicationSaluee : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(c.demarre());
        ASSERT_NO_FATAL_FAILURE(c.salue());
        boites.emplace(m.hote);
        boites_avant = m.hote.boxes.size();
    }

    ChaineRobot c;
    Machine& m = c.m;
    RobotFactice& robot = c.robot;
    CZentApp& app = c.app;
    std::optional<BoitesModales> boites;
    size_t boites_avant = 0;
};

} // namespace

// A robot floods the program with unknown messages and drops the connection
// while the link's box is open: the open box stays the only one, the others
// are counted in the robot trace. With no box open, a lost connection shows
// its box.
TEST_F(LiensApplicationSaluee, ARobotFloodShowsOneBoxAtATime)
{
    std::string flot;
    for (int i = 0; i < 30; ++i)
        flot += "#junk" + std::to_string(i) + "$";
    ASSERT_TRUE(robot.ecrit(flot + "#NUMBER,FIN$"));
    ASSERT_TRUE(robot.attend_recu("#ACKNUM,FIN$"));
    boites->pendant = [&] {
        // What comes while the first box is open: the rest of the flood,
        // then the lost connection (posted before the link calls again).
        robot.ferme_client();
        ASSERT_TRUE(robot.attend_connexion(2));
    };
    m.hote.expect_box_text(u"Erreur", IDOK);
    traite_evenements();
    EXPECT_TRUE(m.hote.done());
    EXPECT_EQ(boites->ouvertes_au_plus, 1);
    EXPECT_EQ(m.hote.boxes.size() - boites_avant, 1u);
    const std::string journal = journal_robot(c.sca);
    // One line per text, with its count, once the box is closed.
    EXPECT_EQ(occurrences(journal, " : Erreur (non affiche : une boite du robot etait ouverte) : 29 fois\r\n"), 1)
        << journal;
    EXPECT_EQ(occurrences(journal, " : Connection to robot failed (non affiche : une boite du robot etait ouverte) : "
                                   "1 fois\r\n"),
              1)
        << journal;

    // No box open: a lost connection shows its box, once.
    m.hote.expect_box(IDS_ROBOT_ECHEC, IDOK);
    robot.ferme_client();
    ASSERT_TRUE(robot.attend_connexion(3));
    traite_evenements();
    EXPECT_TRUE(m.hote.done());
    EXPECT_EQ(m.hote.boxes.size() - boites_avant, 2u);

    app.ferme_programme();
    app.ExitInstance();
}

// The same number 30 times in a row: the repeated-number box comes from the
// third on, one at a time; those that come while it is open are counted in
// the robot trace, where the number has one line and the 29 repeats of the
// same second a count (each once had its own line).
TEST_F(LiensApplicationSaluee, RepeatedNumbersShowOneBoxAtATime)
{
    std::string numeros;
    for (int i = 0; i < 30; ++i)
        numeros += "#NUMBER,X$";
    // Every number is handled before the first box opens.
    ASSERT_TRUE(robot.ecrit(numeros + "#NUMBER,FIN$"));
    ASSERT_TRUE(robot.attend_recu("#ACKNUM,FIN$"));
    m.hote.expect_box(IDS_ROBOT_MEME_NUMERO, IDOK);
    traite_evenements();
    EXPECT_TRUE(m.hote.done());
    EXPECT_EQ(boites->ouvertes_au_plus, 1);
    EXPECT_EQ(m.hote.boxes.size() - boites_avant, 1u);
    const std::string journal = journal_robot(c.sca);
    EXPECT_EQ(occurrences(journal, " : Same sample number processed 3 times in a row (non affiche : une boite du robot "
                                   "etait ouverte) : 27 fois\r\n"),
              1)
        << journal;
    EXPECT_EQ(occurrences(journal, " : reception : #NUMBER,X$\r\n"), 1);
    EXPECT_EQ(occurrences(journal, " : reception : 29 message(s) du protocole repetes ou en surnombre, sans ligne ni "
                                   "reponse tracee, le premier : #NUMBER,X$\r\n"),
              1)
        << journal;

    // The box closed, the next third number shows it again.
    m.hote.expect_box(IDS_ROBOT_MEME_NUMERO, IDOK);
    ASSERT_TRUE(robot.ecrit("#NUMBER,Y$#NUMBER,Y$#NUMBER,Y$#NUMBER,FIN2$"));
    ASSERT_TRUE(robot.attend_recu("#ACKNUM,FIN2$"));
    traite_evenements();
    EXPECT_TRUE(m.hote.done());
    EXPECT_EQ(m.hote.boxes.size() - boites_avant, 2u);

    app.ferme_programme();
    app.ExitInstance();
}

// Repeated numbers that come while another robot box is open ("Connection
// to robot failed"): once that box closes, the repeated-number box comes,
// once, with the times it was not shown.
TEST_F(LiensApplicationSaluee, ARepeatedNumberBehindAnotherBoxIsShownWhenItCloses)
{
    boites->pendant = [&] {
        // While the failure's box is open the robot sends one number five
        // times: three warnings.
        ASSERT_TRUE(robot.ecrit("#HELLO$#NUMBER,Z$#NUMBER,Z$#NUMBER,Z$#NUMBER,Z$#NUMBER,Z$#NUMBER,FIN$"));
        ASSERT_TRUE(robot.attend_recu("#ACKNUM,FIN$"));
    };
    m.hote.expect_box(IDS_ROBOT_ECHEC, IDOK);
    m.hote.expect_box(IDS_ROBOT_MEME_NUMERO_NON_AFFICHE, IDOK);
    // The robot goes away and comes back: the link posts the lost
    // connection before it calls again, so its box is pending once the
    // robot is connected again.
    robot.ferme_client();
    ASSERT_TRUE(robot.attend_connexion(2));
    traite_evenements();
    EXPECT_TRUE(m.hote.done());
    EXPECT_EQ(boites->ouvertes_au_plus, 1);
    ASSERT_EQ(m.hote.boxes.size() - boites_avant, 2u);
    EXPECT_EQ(m.hote.boxes.back().text,
              CString(u"Same sample number processed 3 times in a row: told 3 time(s) while another robot box was "
                      u"open."));
    const std::string journal = journal_robot(c.sca);
    EXPECT_EQ(occurrences(journal, " : Same sample number processed 3 times in a row (non affiche : une boite du robot "
                                   "etait ouverte) : 3 fois\r\n"),
              1)
        << journal;

    app.ferme_programme();
    app.ExitInstance();
}

// A peer floods the link with 200,000 messages outside the protocol (more
// than the day's trace could hold a line each), then the robot runs a plate
// cycle. The junk is traced as counts and one box; every message of the
// cycle has its line. The sample's LIMS row holds a dilution that is no
// rate: the chain's journal and the record say it was replaced by 1, and the
// row gets the count and no concentration.
TEST(LiensApplication, AJunkFloodLeavesEveryMessageOfThePlateCycleInTheTrace)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    ChaineRobot c("UFCAutoField=ufc_auto\nUFCPermLAutoField=ufcml_auto\n");
    c.source.execute("INSERT INTO resultats (sample, medium, dilution) VALUES ('R7', 'PCA', '-1/100')");
    c.demarre();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    Machine& m = c.m;
    RobotFactice& robot = c.robot;
    CZentApp& app = c.app;
    const fs::path& sca = c.sca;
    const SourceOdbc& source = c.source;
    auto* doc = dynamic_cast<CCompteurDoc*>(app.document_actif());
    ASSERT_NE(doc, nullptr);
    auto* vue = dynamic_cast<CReglagesCompteurView*>(doc->vue_reglages());
    ASSERT_NE(vue, nullptr);
    // The set the row's medium names: brown colonies on a pale agar.
    Cparametre pca = jeu(u"PCA");
    pca.m_milieu = MILIEU_PCA_TSA_FOND_BLANC;
    liste_parametres_compteur().ajoute(std::make_unique<Cparametre>(pca));
    vue->remplit_liste_parametres();
    doc->importe_fichier_image(CString::FromUtf8(std::string(ZENT_TESTDATA_DIR) + "/plates/plate-H.tif"));

    constexpr int JUNK = 200000;
    std::string flot;
    for (int i = 0; i < JUNK; ++i)
        flot += "#junk" + std::to_string(i % 1000) + "$";
    ASSERT_TRUE(robot.ecrit(flot));
    BoitesModales boites(m.hote);
    m.hote.expect_box_text(u"Erreur", IDOK);
    // The cycle: the greeting comes after the whole flood.
    robot.ecrit("#HELLO$");
    ASSERT_TRUE(robot.attend_recu("#HELLO$"));
    traite_evenements();
    EXPECT_TRUE(m.hote.done());
    EXPECT_EQ(boites.ouvertes_au_plus, 1);
    ASSERT_EQ(app.reglages().mode_fonctionnement(), 1);
    robot.ecrit("#NUMBER,R7$");
    ASSERT_TRUE(robot.attend_recu("#ACKNUM,R7$"));
    traite_evenements();
    robot.ecrit("#PLACE$");
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc->nombre_echantillons() == 1; }, 5000));
    ASSERT_TRUE(robot.attend_recu("#DONE$"));
    ASSERT_TRUE(robot.attend_recu("#COUNT,"));
    const CEchantillon_compteur& e = *doc->echantillons().front();
    EXPECT_EQ(e.m_numero, CString(u"R7"));

    const std::string journal = journal_robot(sca);
    for (const char* ligne : {" : reception : #HELLO$\r\n", " : emission : HELLO\r\n",
                              " : reception : #NUMBER,R7$\r\n", " : emission : ACKNUM,R7\r\n",
                              " : reception : #PLACE$\r\n", " : emission : DONE\r\n", " : emission : COUNT,"})
        EXPECT_EQ(occurrences(journal, ligne), 1) << ligne;
    EXPECT_EQ(journal.find(CString(DAILY_TRACE_FULL).ToUtf8()), std::string::npos);
    // Every junk message is in a count, none on a line of its own.
    int comptes = 0;
    const std::string motif = " : reception : ";
    for (size_t i = journal.find(motif); i != std::string::npos; i = journal.find(motif, i + 1)) {
        const std::string reste = journal.substr(i + motif.size(), 80);
        if (reste.find(" message(s) hors protocole, le premier : #junk") != std::string::npos)
            comptes += std::stoi(reste);
    }
    EXPECT_EQ(comptes, JUNK);
    EXPECT_EQ(occurrences(journal, " : reception : #junk"), 0);
    EXPECT_LT(journal.size(), 1u << 20);

    // The row's dilution was no rate: the count goes, no concentration; the
    // chain's journal and the record say the dilution was replaced.
    const CString refus =
        u"The LIMS sent the dilution \"-1/100\" for sample = R7: it is not a dilution rate. The dilution 1 is used.";
    EXPECT_TRUE(std::any_of(e.m_historique.begin(), e.m_historique.end(),
                            [&](const CEntree_historique& h) { return h.m_texte == refus; }));
    EXPECT_EQ(valeur_sqlite(source.base(), "SELECT ufc_auto FROM resultats WHERE sample = 'R7'"),
              std::to_string(e.m_nombre_ufc));
    EXPECT_EQ(valeur_sqlite(source.base(), "SELECT ufcml_auto FROM resultats WHERE sample = 'R7'"), "NULL");
    std::string journal_lims;
    for (const auto& f : fs::directory_iterator(sca))
        if (f.path().extension() == ".log" && !f.path().string().ends_with("_tcpip.log"))
            journal_lims += read_file(f.path());
    EXPECT_NE(journal_lims.find(refus.ToUtf8()), std::string::npos) << journal_lims;

    m.hote.expect_box(61709, IDNO);
    app.ferme_programme();
    app.ExitInstance();
}

// A robot floods the chain with 3,000 distinct short numbers over ten
// seconds of the program's clock, none in the LIMS, then runs a real plate
// cycle. Each number once cost a line of the counter window in the robot
// trace and a "Database reading error" line in the LIMS journal: now the
// counter window writes its line only for a number the trace has a line
// for, the LIMS row is read once for each batch the window takes (the last
// number of it), and the journal counts its lines by the trace's rule. The
// cycle's lines are all in the trace; both files stay small.
TEST(LiensApplication, AFloodOfShortNumbersLeavesThePlateCycleInTheTraceAndTheJournalSmall)
{
    ManualClock horloge(local_time_point(2026, 12, 9, 14, 5, 9));
    ChaineRobot c;
    c.source.execute("INSERT INTO resultats (sample, medium, dilution) VALUES ('R7', 'PCA', '1/100')");
    ASSERT_NO_FATAL_FAILURE(c.demarre());
    ASSERT_NO_FATAL_FAILURE(c.salue());
    CZentApp& app = c.app;
    CCompteurDoc* doc = plaque_pca_importee(c);
    ASSERT_NE(doc, nullptr);

    constexpr int SECONDES = 10, PAR_SECONDE = 300;
    int n = 0;
    for (int s = 0; s < SECONDES; ++s) {
        std::string lot;
        for (int i = 0; i < PAR_SECONDE; ++i)
            lot += "#NUMBER," + std::to_string(n++) + "$";
        ASSERT_TRUE(c.robot.ecrit(lot));
        ASSERT_TRUE(c.robot.attend_recu("#ACKNUM," + std::to_string(n - 1) + "$"));
        traite_evenements();
        horloge.advance(1000ms);
    }
    horloge.advance(500ms);
    c.robot.ecrit("#NUMBER,R7$");
    ASSERT_TRUE(c.robot.attend_recu("#ACKNUM,R7$"));
    traite_evenements();
    c.robot.ecrit("#PLACE$");
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc->nombre_echantillons() == 1; }, 5000));
    ASSERT_TRUE(c.robot.attend_recu("#COUNT,"));
    EXPECT_EQ(doc->echantillons().front()->m_numero, CString(u"R7"));
    c.robot.ecrit("#REMOVED$");
    traite_evenements();
    app.ferme_programme();
    app.ExitInstance();

    const std::string trace = journal_robot(c.sca);
    for (const char* ligne : {" : reception : #NUMBER,R7$\r\n", " : emission : ACKNUM,R7\r\n",
                              " : reception : #PLACE$\r\n", " : emission : DONE\r\n", " : emission : COUNT,"})
        EXPECT_EQ(occurrences(trace, ligne), 1) << ligne;
    // The counter window's lines: at most those of the numbers with a line.
    const int numeros_traces = occurrences(trace, " : reception : #NUMBER,");
    EXPECT_LE(numeros_traces, (SECONDES + 1) * JournalReception::MESSAGES_PAR_SECONDE + 1);
    EXPECT_GE(occurrences(trace, " : On entre dans la fonction de reglage\r\n"), 1);
    EXPECT_LE(occurrences(trace, " : On entre dans la fonction de reglage\r\n"), numeros_traces);
    EXPECT_LT(trace.size(), 64u * 1024u);

    std::string journal_lims;
    for (const auto& f : fs::directory_iterator(c.sca))
        if (f.path().extension() == ".log" && !f.path().string().ends_with("_tcpip.log"))
            journal_lims += read_file(f.path());
    // Every number the window read is on a line of its own or in a count.
    const int lignes = occurrences(journal_lims, " : Database reading error : sample = ");
    int comptes = 0;
    const std::string motif = " ligne(s) repetee(s) ou en surnombre, non ecrite(s), la premiere : ";
    for (size_t i = journal_lims.find(motif); i != std::string::npos; i = journal_lims.find(motif, i + 1))
        comptes += std::stoi(journal_lims.substr(journal_lims.rfind(" : ", i) + 3));
    // About one read a second: a loaded machine was seen to give one more;
    // a line per number would be thousands.
    EXPECT_GE(lignes + comptes, 1);
    EXPECT_LE(lignes + comptes, 2 * SECONDES);
    EXPECT_LE(lignes, (SECONDES + 1) * LineCounter::LINES_PER_SECOND);
    EXPECT_LT(journal_lims.size(), 16u * 1024u) << journal_lims.substr(0, 2000);
}

namespace {

// Lines of the LIMS journal (the counter's daily .log files) that hold
// `texte`, each on a line of its own or in a count of lines not written.
int lignes_journal_lims(const fs::path& sca, const std::string& texte)
{
    std::string journal;
    for (const auto& f : fs::directory_iterator(sca))
        if (f.path().extension() == ".log" && !f.path().string().ends_with("_tcpip.log"))
            journal += read_file(f.path());
    int n = occurrences(journal, " : " + texte);
    const std::string motif = " ligne(s) repetee(s) ou en surnombre, non ecrite(s), la premiere : ";
    for (size_t i = journal.find(motif); i != std::string::npos; i = journal.find(motif, i + 1))
        if (journal.compare(i + motif.size(), texte.size(), texte) == 0)
            n += std::stoi(journal.substr(journal.rfind(" : ", i) + 3));
    return n;
}

} // namespace

// A robot floods numbers in three shapes (distinct ones, one number
// repeated, distinct ones while it reads none of the replies), outside a
// robot session, then inside one; after each flood it runs a plate cycle.
// The flood queues one "number waiting" command, which reads the LIMS row
// of the last number once (each number once posted its own, each reading
// the row and applying the set: the program stayed busy half an hour), and
// one repeated-number box; the counter window's lines follow the trace's
// rule outside a session too (each number once wrote its line there: 16 MB
// in 9 s, and the next cycle had no line). Each cycle is answered, every
// message of it has its line, and the trace stays small.
TEST(LiensApplication, ANumberFloodOfAnyShapeCostsOneCommandAndTheNextCycleHasItsLines)
{
    enum class Forme { distincts, repete, sans_lecture };
    constexpr int FLOT = 20000;
    for (const Forme forme : {Forme::distincts, Forme::repete, Forme::sans_lecture}) {
        SCOPED_TRACE(forme == Forme::distincts ? "distinct numbers"
                     : forme == Forme::repete  ? "one number repeated"
                                               : "a robot that reads nothing");
        ManualClock horloge(local_time_point(2026, 12, 9, 14, 5, 9));
        ChaineRobot c({}, forme == Forme::sans_lecture ? RobotFactice::Conduite::a_la_demande
                                                       : RobotFactice::Conduite::normale);
        c.source.execute("INSERT INTO resultats (sample, medium, dilution) VALUES ('R7', 'PCA', '1/100'),"
                         " ('R8', 'PCA', '1/10')");
        ASSERT_NO_FATAL_FAILURE(c.demarre());
        CZentApp& app = c.app;
        CCompteurDoc* doc = plaque_pca_importee(c);
        ASSERT_NE(doc, nullptr);

        // The flood, then the link has handled it all (its last number
        // acknowledged: a robot that read nothing reads again first).
        const auto inonde = [&](const std::string& nom) {
            std::string flot;
            for (int i = 0; i < FLOT; ++i)
                flot += forme == Forme::repete ? "#NUMBER," + nom + "$" : "#NUMBER," + nom + std::to_string(i) + "$";
            if (forme == Forme::sans_lecture)
                c.robot.suspend_lecture(true);
            ASSERT_TRUE(c.robot.ecrit(flot));
            c.robot.suspend_lecture(false);
            ASSERT_TRUE(c.robot.ecrit("#NUMBER,FIN" + nom + "$"));
            ASSERT_TRUE(c.robot.attend_recu("#ACKNUM,FIN" + nom + "$"));
            // The one box of a repeated number.
            if (forme == Forme::repete)
                c.m.hote.expect_box(IDS_ROBOT_MEME_NUMERO, IDOK);
            traite_evenements();
            EXPECT_TRUE(c.m.hote.done());
            horloge.advance(1500ms);
        };
        // A plate cycle, answered at once: the sample recorded under its
        // number (the plate is not removed: that would save the session and
        // open the next).
        const auto cycle = [&](const std::string& numero, int echantillons) {
            c.robot.ecrit("#NUMBER," + numero + "$");
            ASSERT_TRUE(c.robot.attend_recu("#ACKNUM," + numero + "$"));
            traite_evenements();
            c.robot.ecrit("#PLACE$");
            ASSERT_TRUE(QTest::qWaitFor([&] { return doc->nombre_echantillons() == echantillons; }, 5000));
            ASSERT_TRUE(c.robot.attend_recu("#COUNT,"));
            EXPECT_EQ(doc->echantillons().back()->m_numero, CString::FromUtf8(numero));
            horloge.advance(1500ms);
        };

        // Outside a session: the counter window writes its line only for a
        // number the trace has a line for.
        ASSERT_NO_FATAL_FAILURE(inonde("A"));
        {
            const std::string trace = journal_robot(c.sca);
            EXPECT_LE(occurrences(trace, " : On entre dans la fonction de reglage\r\n"),
                      occurrences(trace, " : reception : #NUMBER,"));
            EXPECT_LT(trace.size(), 64u * 1024u);
        }
        ASSERT_NO_FATAL_FAILURE(c.salue());
        ASSERT_NO_FATAL_FAILURE(cycle("R7", 1));

        // Inside the session: one LIMS reading for the whole flood.
        ASSERT_NO_FATAL_FAILURE(inonde("B"));
        EXPECT_LE(lignes_journal_lims(c.sca, "Database reading error : sample = "), 1);
        ASSERT_NO_FATAL_FAILURE(cycle("R8", 2));
        c.robot.ecrit("#BYE$");
        // The link has read the farewell before the program ends: one that
        // ends first closes the link with the farewell still unread.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return occurrences(journal_robot(c.sca), " : reception : #BYE$\r\n") > 0; }, 5000));
        traite_evenements();

        c.m.hote.expect_box(61709, IDNO);
        app.ferme_programme();
        app.ExitInstance();

        const std::string trace = journal_robot(c.sca);
        for (const char* ligne : {" : reception : #HELLO$\r\n", " : emission : HELLO\r\n",
                                  " : reception : #NUMBER,R7$\r\n", " : emission : ACKNUM,R7\r\n",
                                  " : reception : #NUMBER,R8$\r\n", " : emission : ACKNUM,R8\r\n",
                                  " : reception : #BYE$\r\n"})
            EXPECT_EQ(occurrences(trace, ligne), 1) << ligne;
        for (const char* ligne : {" : reception : #PLACE$\r\n", " : emission : DONE\r\n", " : emission : COUNT,"})
            EXPECT_EQ(occurrences(trace, ligne), 2) << ligne;
        EXPECT_LE(occurrences(trace, " : On entre dans la fonction de reglage\r\n"),
                  occurrences(trace, " : reception : #NUMBER,"));
        EXPECT_EQ(trace.find(CString(DAILY_TRACE_FULL).ToUtf8()), std::string::npos);
        EXPECT_LT(trace.size(), 64u * 1024u);
    }
}

// In a robot session, a flood of messages, each alone in its read as a
// cycle's are, takes the second's lines and those of the messages that end
// what came at once; the plate cycle that follows within that second has
// its number (and its greeting) held back by the trace until its plate
// comes. The counter window reads the number's LIMS settings meanwhile: its
// lines come with the number's, right after its reply and before the
// plate's, once (they once never came: the number was taken as counted).
TEST(LiensApplication, ACycleNumberTheTraceHeldBackHasTheCounterWindowsLinesWithItsOwn)
{
    struct Cas {
        const char* quoi;
        // The flood's messages and their replies, each message alone.
        std::vector<std::pair<std::string, std::string>> flot;
        bool salue;  // the cycle begins with a greeting
    };
    std::vector<std::pair<std::string, std::string>> numeros, paires;
    for (int i = 0; i < JournalReception::MESSAGES_PAR_SECONDE + JournalReception::FINS_PAR_PERIODE; ++i) {
        const std::string n = "F" + std::to_string(i);
        numeros.emplace_back("#NUMBER," + n + "$", "#ACKNUM," + n + "$");
        if (i % 2 == 0) {
            paires.emplace_back("#HELLO$", "#HELLO$");
            paires.emplace_back("#NUMBER," + n + "$", "#ACKNUM," + n + "$");
        }
    }
    paires.emplace_back("#HELLO$", "#HELLO$");
    paires.emplace_back("#NUMBER,G$", "#ACKNUM,G$");
    const Cas cas[] = {{"numbers", numeros, false}, {"greetings and numbers", paires, true}};
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.quoi);
        ManualClock horloge(local_time_point(2026, 12, 9, 14, 5, 9));
        ChaineRobot c;
        c.source.execute("INSERT INTO resultats (sample, medium, dilution) VALUES ('R7', 'PCA', '1/100')");
        ASSERT_NO_FATAL_FAILURE(c.demarre());
        CCompteurDoc* doc = plaque_pca_importee(c);
        ASSERT_NE(doc, nullptr);
        ASSERT_NO_FATAL_FAILURE(c.salue());
        const auto echange = [&](const std::string& message, const std::string& reponse) {
            const size_t avant = c.robot.taille_recue();
            ASSERT_TRUE(c.robot.ecrit(message));
            ASSERT_TRUE(c.robot.attend_recu(reponse, avant));
        };
        for (const auto& [message, reponse] : k.flot)
            ASSERT_NO_FATAL_FAILURE(echange(message, reponse));
        traite_evenements();
        // The cycle, its number's command run before the plate comes (the
        // command clears the LIMS error first).
        doc->note_erreur_bdd(true);
        if (k.salue) {
            ASSERT_NO_FATAL_FAILURE(echange("#HELLO$", "#HELLO$"));
        }
        ASSERT_NO_FATAL_FAILURE(echange("#NUMBER,R7$", "#ACKNUM,R7$"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !doc->erreur_bdd(); }, 5000));
        c.robot.ecrit("#PLACE$");
        ASSERT_TRUE(QTest::qWaitFor([&] { return doc->nombre_echantillons() == 1; }, 5000));
        ASSERT_TRUE(c.robot.attend_recu("#COUNT,"));
        EXPECT_EQ(doc->echantillons().back()->m_numero, CString(u"R7"));
        c.m.hote.expect_box(61709, IDNO);
        c.app.ferme_programme();
        c.app.ExitInstance();

        std::vector<std::string> lignes;
        std::istringstream flux(journal_robot(c.sca));
        for (std::string ligne; std::getline(flux, ligne);)
            if (const size_t texte = ligne.find(" : "); texte != std::string::npos)
                lignes.push_back(ligne.substr(texte + 3, ligne.size() - texte - 4));
        std::vector<std::string> cycle;
        if (k.salue)
            cycle = {"reception : #HELLO$", "emission : HELLO"};
        for (const char* l : {"reception : #NUMBER,R7$", "emission : ACKNUM,R7", "On entre dans la fonction de reglage",
                              "On sort de la fonction de reglage", "reception : #PLACE$"})
            cycle.emplace_back(l);
        const auto debut = std::search(lignes.begin(), lignes.end(), cycle.begin(), cycle.end());
        EXPECT_NE(debut, lignes.end()) << journal_robot(c.sca);
        EXPECT_EQ(std::count(debut, lignes.end(), "On entre dans la fonction de reglage"), 1)
            << journal_robot(c.sca);
    }
}

TEST(LiensApplication, TheRobotsPlateIsCountedAndRecordedUnderItsNumber)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    SourceOdbc source;
    source.tables_lims();
    source.execute("INSERT INTO resultats (sample, medium, germ) VALUES ('R7', 'PCA', 'E.coli')");
    RobotFactice robot;
    Machine m;
    fs::create_directories(m.racine() / "sca");
    ApplicationLiens a(m,
                       "[ColonyCounter]\nIPRobot=127.0.0.1\nportRobot=" + std::to_string(robot.port()) +
                           "\nBDDTableName=resultats\nSCAPath=" + (m.racine() / "sca").string() + "\nBDDDriver=" +
                           source.nom() +
                           "\nSampleNumberField=sample\nAgarCodeField=medium\nGermeCodeField=germ"
                           "\nDilutionRateField=dilution"
                           "\nUFCAutoField=ufc_auto\nUFCPermLAutoField=ufcml_auto\nCommentsField=comments\n"
                           // PCA plates are kept: the robot is told so with the count.
                           "Conserver=PCA\n",
                       DelaisRobot{0ms, 50ms, 2s, 20ms});
    CZentApp& app = a.app;
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(robot.attend_connexion());
    struct {
        CCompteurDoc* doc;
    } s{dynamic_cast<CCompteurDoc*>(app.document_actif())};
    ASSERT_NE(s.doc, nullptr);
    ASSERT_NE(s.doc->vue_reglages(), nullptr);
    // The plate under the camera (the null camera: an imported picture):
    // brown colonies on a pale agar.
    current_set(*s.doc).m_milieu = MILIEU_PCA_TSA_FOND_BLANC;
    working_sample(*s.doc).m_parametre.m_milieu = MILIEU_PCA_TSA_FOND_BLANC;
    s.doc->importe_fichier_image(CString::FromUtf8(std::string(ZENT_TESTDATA_DIR) + "/plates/plate-H.tif"));

    robot.ecrit("#HELLO$");
    ASSERT_TRUE(robot.attend_recu("#HELLO$"));
    traite_evenements();
    ASSERT_EQ(app.reglages().mode_fonctionnement(), 1);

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
    EXPECT_FALSE(app.reglages().robot()->numero_en_attente());
    // A ready camera: the pause only, never slept in a test.
    EXPECT_EQ(m.attentes, std::vector<int>{500});

    // The LIMS row could not be read for the next number: its counts are
    // recorded as 0 and the robot gets code 5.
    s.doc->set_preview(false);
    s.doc->note_erreur_bdd(true);
    robot.ecrit("#NUMBER,R8$");
    ASSERT_TRUE(robot.attend_recu("#ACKNUM,R8$"));
    traite_evenements();
    s.doc->note_erreur_bdd(true);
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

// A new sample number in the semi-automatic mode reads the sample's LIMS
// row: the agar code names the set (the germ code next), the volume and the
// dilution follow; what cannot be used is told in a box, or in the robot
// chain written to the daily trace file.
TEST(LiensApplication, ANewNumberTakesItsSettingsFromTheLimsRow)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    SourceOdbc source;
    source.tables_lims();
    source.execute("INSERT INTO resultats (sample, medium, germ, volume, dilution) VALUES"
                   " ('S1', 'Agar set  ', 'x', 0.5, '1/100'),"
                   " ('S2', 'none', 'Germ set', 0.25, '1e-3'),"
                   " ('S3', 'none', 'nothing', 1, '1/10'),"
                   " ('S4', 'Agar set', 'x', 1, NULL)");
    Machine m;
    CompteurLims lims(m, source,
                      "SampleNumberField=sample\nAgarCodeField=medium\nGermeCodeField=germ\nVolField=volume"
                      "\nDilutionRateField=dilution\nUFCAutoField=ufc_auto\n");
    lims.demarre({jeu(u"Germ set"), jeu(u"Agar set")});
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    CZentApp& app = lims.app;
    CCompteurDoc* doc = lims.doc;
    CReglagesCompteurView* vue = lims.vue;
    Cliste_parametre& liste = liste_parametres_compteur();
    const auto numero = [&](const char16_t* texte) {
        QWidget* w = vue->control(IDC_NUMERO_ECHANTILLON);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isEnabled());
        ASSERT_TRUE(w->isVisibleTo(w->window()));
        ASSERT_TRUE(type_into(*vue, IDC_NUMERO_ECHANTILLON, texte));
        vue->sur_numero_quitte();  // the focus leaves the field
    };

    numero(u"S1");
    EXPECT_FALSE(doc->erreur_bdd());
    EXPECT_EQ(doc->parametre_courant()->m_nom, CString(u"Agar set"));
    EXPECT_EQ(vue->item<CComboBox>(IDC_LISTE_PRESETS)->GetCurSel(), liste.cherche_nom(u"Agar set") + 1);
    EXPECT_FLOAT_EQ(doc->echantillon().m_parametre.m_volume_inocule, 0.5f);
    EXPECT_NEAR(static_cast<double>(doc->echantillon().m_taux_dilution.applique(1.0f)), 1e-2, 1e-9);

    numero(u"S2");
    EXPECT_EQ(doc->parametre_courant()->m_nom, CString(u"Germ set"));
    EXPECT_FLOAT_EQ(doc->echantillon().m_parametre.m_volume_inocule, 0.25f);
    EXPECT_NEAR(static_cast<double>(doc->echantillon().m_taux_dilution.applique(1.0f)), 1e-3, 1e-9);

    m.hote.expect_box_text(u"No parameter set matching field database : germ = nothing", IDOK);
    numero(u"S3");
    EXPECT_FALSE(doc->erreur_bdd());
    EXPECT_EQ(doc->parametre_courant()->m_nom, CString(u"Germ set"));

    m.hote.expect_box_text(u"Dilution rate error in database for number sample = S4", IDOK);
    numero(u"S4");
    EXPECT_EQ(doc->parametre_courant()->m_nom, CString(u"Agar set"));
    EXPECT_TRUE(doc->echantillon().m_taux_dilution.est_egal(CTauxDilution(1, 1)));

    m.hote.expect_box_text(u"Database reading error : sample = S9", IDOK);
    numero(u"S9");
    EXPECT_TRUE(doc->erreur_bdd());

    // The robot chain: nothing on screen, the daily trace file keeps it.
    app.reglages().definit_mode_fonctionnement(MODE_CHAINE_ROBOT);
    vue->reglage_depuis_bdd();
    EXPECT_TRUE(doc->erreur_bdd());
    std::string traces;
    for (const auto& e : fs::directory_iterator(m.racine() / "sca"))
        if (e.path().extension() == ".log")
            traces += read_file(e.path());
    EXPECT_NE(traces.find("Database reading error : sample = "), std::string::npos) << traces;
    app.reglages().definit_mode_fonctionnement(MODE_SEMI_AUTOMATIQUE);
}
