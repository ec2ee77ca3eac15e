// The robot chain's session against what a robot may do at any moment: the
// plate removed, the farewell or the connection lost while a plate's count
// waits for the camera, also when that plate fills its session; a plate
// placed with no picture to count; a flood of greetings and farewells. The
// program does not crash, nothing runs on a session that was closed, every
// plate is answered and the window's queue stays small.

#include "tests/app/chaine_robot.h"

#include "app/main_window.h"
#include "platform/core/trace.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/event_wait.h"
#include "tests/links/valeur_sqlite.h"
#include "tests/support/fake_services.h"

#include <QEvent>
#include <QMainWindow>
#include <QTest>

namespace {

// What closes the robot's session while a plate's count waits.
enum class Fin { retiree, au_revoir, perte };

// The chain started, greeted, with a plate under the camera whose LIMS rows
// R7, R8 and R9 take the count; `reglages`: more counter settings.
struct ChainePrete {
    explicit ChainePrete(const std::string& reglages = {}) : c("UFCAutoField=ufc_auto\n" + reglages)
    {
        c.source.execute("INSERT INTO resultats (sample, medium, dilution) VALUES ('R7', 'PCA', '1/100'),"
                         " ('R8', 'PCA', '1/10'), ('R9', 'PCA', '1/10')");
    }
    void demarre(bool avec_plaque = true)
    {
        ASSERT_NO_FATAL_FAILURE(c.demarre());
        ASSERT_NO_FATAL_FAILURE(c.salue());
        if (avec_plaque) {
            ASSERT_NE(plaque_pca_importee(c), nullptr);
        }
    }
    // The number acknowledged and its command handled.
    void numero(const std::string& n)
    {
        c.robot.ecrit("#NUMBER," + n + "$");
        ASSERT_TRUE(c.robot.attend_recu("#ACKNUM," + n + "$"));
        traite_evenements();
    }
    // At the first wait of the next count (the camera settling, a wait that
    // serves the window's events), the robot removes the plate (and stays,
    // or says goodbye), or goes away; `puis` runs once the link has read it.
    void fin_pendant_attente(Fin fin, std::function<void()> puis = {})
    {
        c.m.pendant_attente = [this, fin, puis = std::move(puis)](int) {
            if (attentes++ > 0)
                return;
            if (fin == Fin::perte) {
                c.robot.ferme_client();
                ASSERT_TRUE(c.robot.attend_connexion(2));
            } else {
                // The number after them tells that the link has read them.
                c.robot.ecrit(fin == Fin::retiree ? "#REMOVED$#NUMBER,S$" : "#REMOVED$#BYE$#NUMBER,S$");
                ASSERT_TRUE(c.robot.attend_recu("#ACKNUM,S$"));
            }
            if (puis)
                puis();
            // What a real wait serves meanwhile.
            wait_handling_events(0);
            traite_evenements();
        };
        if (fin == Fin::perte)
            c.m.hote.expect_box(IDS_ROBOT_ECHEC, IDOK);
    }
    // The next cycle (greeted again after the farewell or the new
    // connection) answered and recorded in `session` as its sample
    // `echantillons`, with its lines in the trace.
    void cycle_suivant(Fin fin, CCompteurDoc& session, int echantillons)
    {
        if (fin != Fin::retiree) {
            ASSERT_NO_FATAL_FAILURE(c.salue());
        }
        ASSERT_TRUE(plaque_importee(c, session));
        ASSERT_NO_FATAL_FAILURE(numero("R9"));
        c.robot.ecrit("#PLACE$");
        ASSERT_TRUE(QTest::qWaitFor([&] { return session.nombre_echantillons() == echantillons; }, 5000));
        ASSERT_TRUE(c.robot.attend_recu("#ACKNUM,R9$#DONE$#COUNT,"));
        traite_evenements();
        EXPECT_EQ(session.echantillons().back()->m_numero, CString(u"R9"));
        EXPECT_NE(valeur_sqlite(c.source.base(), "SELECT ufc_auto FROM resultats WHERE sample = 'R9'"), "NULL");
        const std::string trace = journal_robot(c.sca);
        EXPECT_EQ(occurrences(trace, " : reception : #NUMBER,R9$\r\n"), 1) << trace;
        EXPECT_EQ(occurrences(trace, " : On sort de la fonction comptage\r\n"), 3);
    }
    ChaineRobot c;
    int attentes = 0;
};

std::vector<fs::path> sessions_enregistrees(const fs::path& dossier)
{
    std::vector<fs::path> sca;
    for (const auto& f : fs::directory_iterator(dossier))
        if (f.path().extension() == ".sca")
            sca.push_back(f.path());
    return sca;
}

} // namespace

// While the second plate's count waits for the camera to settle (a wait
// that serves the window's events), the robot removes the plate (and stays,
// or says goodbye), or goes away. Those events once ran inside the wait: the
// plate removed saved and closed the session, and the count then ran on its
// destroyed settings form (a crash). Now they wait for the plate's command:
// the plate is counted and recorded in its session (its LIMS row has the
// count), then the session is saved and closed and a new empty one is the
// active session, also while the robot's session keeps the window disabled
// (it once had none active, and the next cycle found no session). The next
// cycle is answered and recorded there.
TEST(SessionRobot, ThePlateRemovedOrTheRobotGoneDuringACountWaitsForTheRecord)
{
    const struct {
        Fin fin;
        const char* nom;
    } cas[] = {
        {Fin::retiree, "the plate removed, the robot staying"},
        {Fin::au_revoir, "the plate removed and the farewell"},
        {Fin::perte, "the connection lost"},
    };
    for (const auto& [fin, nom] : cas) {
        SCOPED_TRACE(nom);
        ChainePrete p;
        ASSERT_NO_FATAL_FAILURE(p.demarre());
        ChaineRobot& c = p.c;
        auto* doc = dynamic_cast<CCompteurDoc*>(c.app.document_actif());
        ASSERT_NE(doc, nullptr);
        ASSERT_NO_FATAL_FAILURE(p.numero("R7"));
        c.robot.ecrit("#PLACE$");
        ASSERT_TRUE(QTest::qWaitFor([&] { return doc->nombre_echantillons() == 1; }, 5000));
        ASSERT_TRUE(c.robot.attend_recu("#COUNT,"));

        ASSERT_NO_FATAL_FAILURE(p.numero("R8"));
        p.fin_pendant_attente(fin);
        c.robot.ecrit("#PLACE$");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !sessions_enregistrees(c.sca).empty(); }, 5000));
        traite_evenements();
        c.m.pendant_attente = {};
        EXPECT_TRUE(c.m.hote.done());
        EXPECT_EQ(p.attentes, 1);
        EXPECT_EQ(c.app.cadre_principal()->main_window()->isEnabled(), fin != Fin::retiree);

        // The plate was recorded before its session closed: its row has the
        // count, and the session was saved once, after it; the new session
        // is the active one, empty.
        EXPECT_NE(valeur_sqlite(c.source.base(), "SELECT ufc_auto FROM resultats WHERE sample = 'R8'"), "NULL");
        ASSERT_EQ(sessions_enregistrees(c.sca).size(), 1u);
        ASSERT_EQ(c.app.modele_compteur()->documents().size(), 1u);
        auto* nouveau = dynamic_cast<CCompteurDoc*>(c.app.document_actif());
        ASSERT_NE(nouveau, nullptr);
        EXPECT_EQ(nouveau, c.app.modele_compteur()->documents().front().get());
        EXPECT_EQ(nouveau->nombre_echantillons(), 0);
        EXPECT_TRUE(nouveau->GetPathName().IsEmpty());
        const std::string trace = journal_robot(c.sca);
        EXPECT_EQ(occurrences(trace, " : On entre dans la fonction comptage\r\n"), 2);
        EXPECT_EQ(occurrences(trace, " : On sort de la fonction comptage\r\n"), 2);

        // The next cycle is answered and recorded in the new session.
        ASSERT_NO_FATAL_FAILURE(p.cycle_suivant(fin, *nouveau, 1));

        c.m.hote.expect_box(61709, IDNO);
        c.app.ferme_programme();
        c.app.ExitInstance();
    }
}

// The second plate fills its session (of two): its SAVE queues the
// session's roll-over. The plate removed, the farewell or the connection
// lost came while that plate's count waited, and close the session first
// (saved under a date name, a new one active). The roll-over was once a bare
// command that ran on whichever session was active at its turn: a session
// the user opened meanwhile was saved over the date name and closed. Now it
// belongs to its session: that one closed, it is dropped with its line in
// the trace and runs on no other; the closed session's file stays as it was
// saved, and the next cycle is answered and recorded.
TEST(SessionRobot, AFullSessionsRollOverDoesNotOutliveTheSessionClosedWhileItsLastPlateWasCounted)
{
    const struct {
        Fin fin;
        bool rouverte;
        const char* nom;
    } cas[] = {
        {Fin::retiree, false, "the plate removed, the robot staying"},
        {Fin::au_revoir, false, "the plate removed and the farewell"},
        {Fin::perte, false, "the connection lost"},
        {Fin::retiree, true, "the plate removed, then its saved session opened again"},
    };
    for (const auto& [fin, rouverte, nom] : cas) {
        SCOPED_TRACE(nom);
        ChainePrete p("NbreImagesSession=2\n");
        ASSERT_NO_FATAL_FAILURE(p.demarre());
        ChaineRobot& c = p.c;
        auto* doc = dynamic_cast<CCompteurDoc*>(c.app.document_actif());
        ASSERT_NE(doc, nullptr);
        ASSERT_NO_FATAL_FAILURE(p.numero("R7"));
        c.robot.ecrit("#PLACE$");
        ASSERT_TRUE(QTest::qWaitFor([&] { return doc->nombre_echantillons() == 1; }, 5000));
        ASSERT_TRUE(c.robot.attend_recu("#COUNT,"));

        ASSERT_NO_FATAL_FAILURE(p.numero("R8"));
        // Queued behind the event, so run once it closed the session: the
        // session's file as it was saved, and the user opening it again.
        std::string enregistree;
        CDocument* rouvert = nullptr;
        p.fin_pendant_attente(fin, [&] {
            post_call([&] {
                const std::vector<fs::path> sca = sessions_enregistrees(c.sca);
                ASSERT_EQ(sca.size(), 1u);
                enregistree = read_file(sca.front());
                if (rouverte)
                    rouvert = c.app.OpenDocumentFile(from_fs_path(sca.front()));
            });
        });
        c.robot.ecrit("#PLACE$");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !enregistree.empty(); }, 5000));
        traite_evenements();
        c.m.pendant_attente = {};
        EXPECT_TRUE(c.m.hote.done());
        EXPECT_EQ(p.attentes, 1);

        // Its plate recorded, the session was saved once, by the event; the
        // roll-over found it closed and ran on nothing else.
        EXPECT_NE(valeur_sqlite(c.source.base(), "SELECT ufc_auto FROM resultats WHERE sample = 'R8'"), "NULL");
        const std::vector<fs::path> sca = sessions_enregistrees(c.sca);
        ASSERT_EQ(sca.size(), 1u);
        EXPECT_EQ(read_file(sca.front()), enregistree);
        EXPECT_EQ(occurrences(journal_robot(c.sca), " : Fin de session abandonnee : la session etait deja fermee\r\n"),
                  1);
        auto* active = dynamic_cast<CCompteurDoc*>(c.app.document_actif());
        ASSERT_NE(active, nullptr);
        if (rouverte) {
            // The session opened again is open, active and as saved.
            EXPECT_EQ(active, rouvert);
            EXPECT_EQ(c.app.modele_compteur()->documents().size(), 2u);
            EXPECT_EQ(active->GetPathName(), from_fs_path(sca.front()));
            EXPECT_EQ(active->nombre_echantillons(), 2);
        } else {
            EXPECT_EQ(c.app.modele_compteur()->documents().size(), 1u);
            EXPECT_TRUE(active->GetPathName().IsEmpty());
            EXPECT_EQ(active->nombre_echantillons(), 0);
        }

        const int echantillons = active->nombre_echantillons() + 1;
        ASSERT_NO_FATAL_FAILURE(p.cycle_suivant(fin, *active, echantillons));

        // The session that took the next plate asks to be saved.
        c.m.hote.expect_box(61709, IDNO);
        c.app.ferme_programme();
        c.app.ExitInstance();
    }
}

// A plate placed while the session holds no picture: the robot gets the
// failure code with its line (it once got no answer and waited for ever),
// and each entry of the counter window's functions in the trace has its
// exit.
TEST(SessionRobot, APlatePlacedWithNoPictureIsAnsweredAsFailed)
{
    ChainePrete p;
    ASSERT_NO_FATAL_FAILURE(p.demarre(false));
    ChaineRobot& c = p.c;
    ASSERT_NO_FATAL_FAILURE(p.numero("R7"));
    c.robot.ecrit("#PLACE$");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return c.robot.recu().find("#ACKNUM,R7$#COUNT,5$") != std::string::npos; }, 5000));
    traite_evenements();
    const std::string trace = journal_robot(c.sca);
    EXPECT_EQ(occurrences(trace, " : Pas d'image a compter\r\n"), 1) << trace;
    EXPECT_EQ(occurrences(trace, " : emission : COUNT,5\r\n"), 1) << trace;
    for (const std::string nom : {"de reglage", "comptage"}) {
        EXPECT_EQ(occurrences(trace, " : On entre dans la fonction " + nom + "\r\n"), 1) << trace;
        EXPECT_EQ(occurrences(trace, " : On sort de la fonction " + nom + "\r\n"), 1) << trace;
    }
    c.app.ferme_programme();
    c.app.ExitInstance();
}

namespace {

// Counts the changes of a widget's enabled state.
class ChangementsEtat final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override
    {
        changements += e->type() == QEvent::EnabledChange;
        return false;
    }
    int changements = 0;
};

} // namespace

// Greetings and farewells as fast as a robot can send them, outside a
// session and inside one, while the window is busy: each once queued a
// change of the main window (hundreds of thousands, minutes of the GUI
// thread, gigabytes). Now the window's queue holds a few calls and the
// window changes once at most; the cycle that follows is answered and
// recorded under its number.
TEST(SessionRobot, AFloodOfGreetingsAndFarewellsCostsOneWindowChangeAndTheNextCycleIsAnswered)
{
    ManualClock horloge(local_time_point(2026, 12, 9, 14, 5, 9));
    ChainePrete p;
    ASSERT_NO_FATAL_FAILURE(p.demarre());
    ChaineRobot& c = p.c;
    auto* doc = dynamic_cast<CCompteurDoc*>(c.app.document_actif());
    ASSERT_NE(doc, nullptr);
    QMainWindow* fenetre = c.app.cadre_principal()->main_window();
    ChangementsEtat etat;
    fenetre->installEventFilter(&etat);
    constexpr int PAIRES = 10000;
    int echantillons = 0;
    for (const bool en_session : {false, true}) {
        SCOPED_TRACE(en_session ? "in a session" : "outside a session");
        if (!en_session) {
            c.robot.ecrit("#BYE$");
            ASSERT_TRUE(QTest::qWaitFor([&] { return fenetre->isEnabled(); }, 5000));
        }
        etat.changements = 0;
        std::string flot;
        for (int i = 0; i < PAIRES; ++i)
            flot += "#HELLO$#BYE$";
        // Inside a session the flood ends with a greeting: the session stays open.
        const std::string fin = en_session ? "#HELLO$" : "";
        const std::string repere = en_session ? "IN" : "OUT";
        ASSERT_TRUE(c.robot.ecrit(flot + fin + "#NUMBER," + repere + "$"));
        ASSERT_TRUE(c.robot.attend_recu("#ACKNUM," + repere + "$"));
        // The window did not run anything meanwhile: what waits is a few
        // calls and commands.
        EXPECT_LE(posted_commands_pending(), 2 * NOMBRE_COMMANDES_ROBOT + NOMBRE_COMMANDES_ROBOT + 1);
        traite_evenements();
        EXPECT_EQ(posted_commands_pending(), 0u);
        EXPECT_LE(etat.changements, 2);
        EXPECT_EQ(fenetre->isEnabled(), !en_session);
        horloge.advance(1500ms);

        // The next cycle, in a session.
        if (!en_session) {
            ASSERT_NO_FATAL_FAILURE(c.salue());
        }
        const std::string numero = en_session ? "R8" : "R7";
        ASSERT_NO_FATAL_FAILURE(p.numero(numero));
        c.robot.ecrit("#PLACE$");
        ++echantillons;
        ASSERT_TRUE(QTest::qWaitFor([&] { return doc->nombre_echantillons() == echantillons; }, 5000));
        ASSERT_TRUE(c.robot.attend_recu("#ACKNUM," + numero + "$#DONE$#COUNT,"));
        EXPECT_EQ(doc->echantillons().back()->m_numero, CString::FromUtf8(numero));
        horloge.advance(1500ms);
    }
    fenetre->removeEventFilter(&etat);
    const std::string trace = journal_robot(c.sca);
    for (const char* ligne : {" : reception : #NUMBER,R7$\r\n", " : emission : ACKNUM,R7\r\n",
                              " : reception : #NUMBER,R8$\r\n", " : emission : ACKNUM,R8\r\n"})
        EXPECT_EQ(occurrences(trace, ligne), 1) << ligne;
    EXPECT_EQ(occurrences(trace, " : emission : DONE\r\n"), 2);
    EXPECT_LT(trace.size(), 64u * 1024u);

    c.m.hote.expect_box(61709, IDNO);
    c.app.ferme_programme();
    c.app.ExitInstance();
}
