// The robot link against a fake robot on 127.0.0.1: the plate cycle, the
// framing of the byte stream, connection losses and retries, stopping, and
// the robot trace log.

#include "links/robot/connexion_tcpip.h"
#include "links/robot/decoupeur_messages.h"
#include "links/robot/messages_robot.h"
#include "links/robot/suivi_lecture.h"
#include "platform/core/timestamp.h"
#include "platform/core/trace.h"
#include "tests/links/reglages_liens.h"
#include "tests/links/robot_factice.h"
#include "tests/support/files.h"
#include "tests/support/fake_services.h"
#include "tests/support/occurrences.h"

#include "platform/ui/dialog.h"
#include "platform/ui/qt_ui_services.h"
#include "platform/ui/wnd.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <dirent.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// What the link did to the application, in order: posted commands by
// number, session changes, unreachable reports.
class Evenements {
public:
    void ajoute(std::string e)
    {
        std::lock_guard lock(m_mutex);
        m_liste.push_back(std::move(e));
        m_cv.notify_all();
    }
    void etape(const char* e)
    {
        std::lock_guard lock(m_mutex);
        ++m_etapes[e];
        m_cv.notify_all();
    }
    // Waits until `e` has happened `n` times.
    bool attend(const std::string& e, int n = 1)
    {
        std::unique_lock lock(m_mutex);
        return m_cv.wait_for(lock, DELAI_TEST, [&] { return compte_sans_verrou(e) >= n; });
    }
    // Waits until `condition` holds, looked at after each step of the link.
    bool attend_que(const std::function<bool()>& condition)
    {
        std::unique_lock lock(m_mutex);
        return m_cv.wait_for(lock, DELAI_TEST, condition);
    }
    bool attend_etape(const std::string& e, int n)
    {
        std::unique_lock lock(m_mutex);
        return m_cv.wait_for(lock, DELAI_TEST, [&] { return m_etapes[e] >= n; });
    }
    int compte(const std::string& e)
    {
        std::lock_guard lock(m_mutex);
        return compte_sans_verrou(e);
    }
    int etapes(const std::string& e)
    {
        std::lock_guard lock(m_mutex);
        return m_etapes[e];
    }
    std::vector<std::string> liste()
    {
        std::lock_guard lock(m_mutex);
        return m_liste;
    }
    void efface()
    {
        std::lock_guard lock(m_mutex);
        m_liste.clear();
    }
    void efface_tout()
    {
        std::lock_guard lock(m_mutex);
        m_liste.clear();
        m_etapes.clear();
    }

private:
    int compte_sans_verrou(const std::string& e) const
    {
        return static_cast<int>(std::count(m_liste.begin(), m_liste.end(), e));
    }
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<std::string> m_liste;
    std::map<std::string, int> m_etapes;
};

const std::string NUMERO = "32913", INCONNU = "32914", INJOIGNABLE = "32915", COMPTE = "32916", FIN_BOITE = "32917",
                  REPETE = "32918", OUVERTE = "session opened", FERMEE = "session ended", ETAT_0 = "robot state 0",
                  FILE_ENVOI = "file d'envoi";

class Robot : public ::testing::Test {
protected:
    std::unique_ptr<CConnectionTCPIP_Socket> lien(int port, DelaisRobot delais = rapides())
    {
        EnvironnementRobot e;
        e.poste_commande = [this](unsigned id) { recoit_commande(id); };
        // The calls run at once, in order with the commands, unless the
        // window is busy (`tient`): they wait for lache().
        e.poste_appel = [this](std::function<void()> appel) {
            {
                std::lock_guard lock(m_mutex_appels);
                if (tient) {
                    m_appels_tenus.push_back(std::move(appel));
                    return;
                }
            }
            appel();
        };
        e.lims_ouvert = [this] { return lims.load(); };
        e.session = [this](bool ouverte) { ev.ajoute(ouverte ? OUVERTE : FERMEE); };
        e.injoignable = [this] { ev.ajoute(ETAT_0); };
        e.sur_etape = [this](const char* etape) { ev.etape(etape); };
        e.horloge_ms = [this] { return temps.load(); };
        e.delais = delais;
        auto l = std::make_unique<CConnectionTCPIP_Socket>(std::move(e));
        m_lien = l.get();
        EXPECT_TRUE(l->initialise(u"127.0.0.1", port));
        EXPECT_TRUE(l->demarre_reception());
        return l;
    }
    static DelaisRobot rapides()
    {
        return DelaisRobot{0ms, 20ms, 2000ms, 10ms};
    }
    // Writes `morceaux` one by one, then the number "FIN", and waits for its
    // acknowledgement and its 32913: the events and replies before them are
    // the pieces'.
    std::pair<std::vector<std::string>, std::string> envoie_puis_fin(RobotFactice& robot,
                                                                     const std::vector<std::string>& morceaux,
                                                                     int numeros_attendus)
    {
        ev.efface();
        for (const auto& m : morceaux)
            robot.ecrit(m);
        robot.ecrit("#NUMBER,FIN$");
        EXPECT_TRUE(robot.attend_recu("#ACKNUM,FIN$"));
        EXPECT_TRUE(ev.attend(NUMERO, numeros_attendus + 1));
        auto l = ev.liste();
        l.pop_back();
        std::string r = robot.recu();
        r.resize(r.size() - std::string("#ACKNUM,FIN$").size());
        return {l, r};
    }

    // Numbers whose acknowledgements a robot that does not read leaves
    // unread, until the link has to queue them.
    void remplit_jusqu_a_la_file(RobotFactice& robot)
    {
        const std::string long_numero(1000, '7');
        int envoyes = 0;
        while (ev.etapes(FILE_ENVOI) == 0 && envoyes < 20000) {
            std::string lot;
            for (int i = 0; i < 50; ++i)
                lot += "#NUMBER," + long_numero + std::to_string(envoyes++) + "$";
            ASSERT_TRUE(robot.ecrit(lot));
            ASSERT_TRUE(ev.attend(NUMERO, envoyes));
        }
        ASSERT_GT(ev.etapes(FILE_ENVOI), 0);
    }

    // A posted command, handled by the window at once unless `tient`: the
    // repeats are taken (each recorded as one event).
    void recoit_commande(unsigned id)
    {
        int fois = 1;
        if (CConnectionTCPIP* l = m_lien.load(); l && !tient && id == WM_ROBOT_NUMERO_REPETE)
            fois = l->prend_evenements(CommandeRobot::repete);
        for (int i = 0; i < fois; ++i)
            ev.ajoute(std::to_string(id));
    }
    // The busy window runs the calls that waited (the commands' turn comes)
    // and is no longer busy when `libre`.
    void lache(bool libre = false)
    {
        std::deque<std::function<void()>> appels;
        {
            std::lock_guard lock(m_mutex_appels);
            appels.swap(m_appels_tenus);
            if (libre)
                tient = false;
        }
        for (auto& a : appels)
            a();
    }
    size_t appels_tenus()
    {
        std::lock_guard lock(m_mutex_appels);
        return m_appels_tenus.size();
    }
    std::mutex m_mutex_appels;
    std::deque<std::function<void()>> m_appels_tenus;

    Evenements ev;
    std::atomic<CConnectionTCPIP*> m_lien{nullptr};
    // The window is busy: the commands posted wait.
    std::atomic<bool> tient{false};
    std::atomic<bool> lims{true};
    // The link's clock (milliseconds): moves only when the test moves it.
    std::atomic<std::int64_t> temps{0};
};

// The robot trace in a folder of its own while it lives; read whole.
struct TraceRobot {
    TraceRobot()
    {
        set_tcpip_log_version([] { return CString(u"1.2.3.4"); });
        set_tcpip_log_folder(CString::FromUtf8(dossier.path().string() + "/"));
    }
    ~TraceRobot()
    {
        set_tcpip_log_folder({});
        set_tcpip_log_version({});
    }
    TraceRobot(const TraceRobot&) = delete;
    TraceRobot& operator=(const TraceRobot&) = delete;
    std::string operator()() const
    {
        std::string tout;
        for (const auto& f : std::filesystem::directory_iterator(dossier.path()))
            tout += read_file(f.path());
        return tout;
    }
    TempFolder dossier;
};

int nombre_threads()
{
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/task")) {
        while (const dirent* e = ::readdir(d))
            n += e->d_name[0] != '.';
        ::closedir(d);
    }
    return n;
}

// ---------------------------------------------------------------- protocol

TEST_F(Robot, WholePlateCycle)
{
    RobotFactice robot;
    auto l = lien(robot.port());
    ASSERT_TRUE(robot.attend_connexion());

    robot.ecrit("#HELLO$");
    ASSERT_TRUE(ev.attend(OUVERTE));
    EXPECT_TRUE(robot.attend_recu("#HELLO$"));

    robot.ecrit("#NUMBER,4711$");
    ASSERT_TRUE(ev.attend(NUMERO));
    EXPECT_TRUE(robot.attend_recu("#HELLO$#ACKNUM,4711$"));
    EXPECT_EQ(l->numero_echantillon(), CString(u"4711"));
    EXPECT_TRUE(l->numero_en_attente());

    robot.ecrit("#PLACE$");
    ASSERT_TRUE(ev.attend(COMPTE));
    // The counter takes the picture, counts and records.
    EXPECT_TRUE(l->envoie_termine());
    EXPECT_EQ(l->prend_numero(), CString(u"4711"));
    EXPECT_TRUE(l->envoie_compte(3));
    EXPECT_TRUE(robot.attend_recu("#ACKNUM,4711$#DONE$#COUNT,3$"));
    EXPECT_EQ(l->numero_echantillon(), CString(u" "));
    EXPECT_FALSE(l->numero_en_attente());

    robot.ecrit("#REMOVED$");
    ASSERT_TRUE(ev.attend(FIN_BOITE));
    robot.ecrit("#BYE$");
    ASSERT_TRUE(ev.attend(FERMEE));
    EXPECT_EQ(ev.liste(), (std::vector<std::string>{OUVERTE, NUMERO, COMPTE, FIN_BOITE, FERMEE}));
    EXPECT_EQ(robot.recu(), "#HELLO$#ACKNUM,4711$#DONE$#COUNT,3$");
}

TEST_F(Robot, FramingAndMessageTable)
{
    struct Cas {
        const char* quoi;
        std::vector<std::string> morceaux;
        std::vector<std::string> evenements;
        std::string reponses;
    };
    const std::string big(DecoupeurMessages::TAILLE_MAX + 10, 'x');
    const std::vector<Cas> cas = {
        {"two messages in one write", {"#HELLO$#NUMBER,4711$"}, {OUVERTE, NUMERO}, "#HELLO$#ACKNUM,4711$"},
        {"three messages in one write", {"#NUMBER,8$#PLACE$#BYE$"}, {NUMERO, COMPTE, FERMEE}, "#ACKNUM,8$"},
        {"one message in three writes", {"#NUM", "BER,12", "34$"}, {NUMERO}, "#ACKNUM,1234$"},
        {"line ends between messages", {"#HELLO$\r\n", "  #BYE$\n"}, {OUVERTE, FERMEE}, "#HELLO$"},
        {"number prefix in any case", {"#number 17$"}, {NUMERO}, "#ACKNUM,17$"},
        {"greeting is case-sensitive", {"#hello$"}, {INCONNU}, ""},
        {"the same number three times",
         {"#NUMBER,A1$", "#NUMBER,A1$", "#NUMBER,A1$"},
         {NUMERO, NUMERO, REPETE, NUMERO},
         "#ACKNUM,A1$#ACKNUM,A1$#ACKNUM,A1$"},
        {"empty number first", {"#NUMBER$"}, {REPETE, NUMERO}, "#ACKNUM,$"},
        {"place without a waiting number answered as failed", {"#PLACE$"}, {}, "#COUNT,5$"},
        {"stray text then bye", {"HELLO", "#BYE$"}, {INCONNU, FERMEE}, ""},
        {"stray text before a message in one write", {"HELLO#BYE$"}, {INCONNU, FERMEE}, ""},
        {"overlong fragment", {"#" + big, big}, {INCONNU}, ""},
        {"empty message", {"#$"}, {INCONNU}, ""},
        {"message of 1,024 bytes acknowledged whole",
         {"#NUMBER," + std::string(1015, '9') + "$"},
         {NUMERO},
         "#ACKNUM," + std::string(1015, '9') + "$"},
        {"message over 1,024 bytes refused, not cut", {"#NUMBER," + std::string(1016, '9') + "$"}, {INCONNU}, ""},
        {"number without its end refused", {"#NUMBER," + std::string(3000, '9')}, {INCONNU}, ""},
        {"NUL inside a number refused, the next message kept apart",
         {std::string("#NUMBER,nul\0...$#NUMBER,after$", 30)},
         {INCONNU, NUMERO},
         "#ACKNUM,after$"},
        {"NUL inside a number split across writes", {std::string("#NUMBER,a\0", 10), "b$"}, {INCONNU}, ""},
        {"NULs between messages pad", {std::string("\0\0#HELLO$\0", 10)}, {OUVERTE}, "#HELLO$"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        RobotFactice robot;
        auto l = lien(robot.port());
        ASSERT_TRUE(robot.attend_connexion());
        const auto [evenements, reponses] = envoie_puis_fin(
            robot, c.morceaux, static_cast<int>(std::count(c.evenements.begin(), c.evenements.end(), NUMERO)));
        EXPECT_EQ(evenements, c.evenements);
        EXPECT_EQ(reponses, c.reponses);
        l.reset();
    }
}

// The trace of what came in: each message of the protocol on its own line,
// in order; anything else counted, a count line covering a second at least
// and written before the next message of the protocol (or at the end).
// The window busy while the robot floods numbers: one "number waiting"
// command stays queued, whatever the count, and reads the last number when
// it runs (each number once posted its own: millions of queued commands,
// each reading the LIMS row); once handled, the next number posts it again.
// A flood of one repeated number queues one warning that carries the count.
TEST_F(Robot, ANumberFloodQueuesOneCommandThatReadsTheLastNumber)
{
    RobotFactice robot;
    auto l = lien(robot.port());
    ASSERT_TRUE(robot.attend_connexion());
    tient = true;
    constexpr int FLOT = 20000;
    std::string flot;
    for (int i = 0; i < FLOT; ++i)
        flot += "#NUMBER," + std::to_string(i) + "$";
    ASSERT_TRUE(robot.ecrit(flot + "#NUMBER,FIN$"));
    ASSERT_TRUE(robot.attend_recu("#ACKNUM,FIN$"));
    EXPECT_EQ(ev.liste(), std::vector<std::string>{NUMERO});
    EXPECT_TRUE(l->numero_en_attente());
    EXPECT_EQ(l->numero_echantillon(), CString(u"FIN"));

    // Handled: the next number is posted again.
    lache();
    ev.efface();
    ASSERT_TRUE(robot.ecrit("#NUMBER,R7$"));
    ASSERT_TRUE(ev.attend(NUMERO));
    EXPECT_EQ(l->prend_numero(), CString(u"R7"));
    lache();

    // One number repeated: one warning queued, with every repeat counted.
    ev.efface();
    std::string meme;
    for (int i = 0; i < FLOT; ++i)
        meme += "#NUMBER,X$";
    ASSERT_TRUE(robot.ecrit(meme + "#NUMBER,FIN2$"));
    ASSERT_TRUE(robot.attend_recu("#ACKNUM,FIN2$"));
    EXPECT_EQ(ev.liste(), (std::vector<std::string>{NUMERO, REPETE}));
    lache();
    EXPECT_EQ(l->prend_evenements(CommandeRobot::repete), FLOT - 2);
    EXPECT_EQ(l->prend_evenements(CommandeRobot::repete), 0);
    EXPECT_EQ(l->numero_echantillon(), CString(u"FIN2"));
}

// A robot floods the link with each kind of message the protocol has, and
// with what it does not (unknown messages, fragments, stray bytes), or stops
// reading while it floods greetings, outside and inside a session, while
// the window is busy. Each message once posted its command or call (a
// HELLO/BYE flood queued hundreds of thousands of window changes): now the
// window's queue holds at most a command and its mark a kind, and the
// session calls between them. Once the window catches up, a plate cycle a
// second later is answered, and each of its messages and replies has its
// line in the trace.
TEST_F(Robot, AFloodOfAnyKindQueuesACommandAKindAndTheNextCycleIsAnsweredAndTraced)
{
    struct Flot {
        const char* quoi;
        std::function<std::string(int)> message;
        RobotFactice::Conduite conduite = RobotFactice::Conduite::normale;
    };
    const std::vector<Flot> flots = {
        {"greetings and farewells", [](int i) { return i % 2 ? std::string("#BYE$") : std::string("#HELLO$"); }},
        {"greetings", [](int) { return std::string("#HELLO$"); }},
        {"farewells", [](int) { return std::string("#BYE$"); }},
        {"distinct numbers", [](int i) { return "#NUMBER,D" + std::to_string(i) + "$"; }},
        {"one number", [](int) { return std::string("#NUMBER,X$"); }},
        {"plates placed", [](int) { return std::string("#PLACE$"); }},
        {"numbers and plates", [](int i) { return i % 2 ? std::string("#PLACE$") : "#NUMBER,P" + std::to_string(i) + "$"; }},
        {"plates removed", [](int) { return std::string("#REMOVED$"); }},
        {"unknown messages", [](int i) { return "#junk" + std::to_string(i) + "$"; }},
        {"fragments", [](int) { return std::string("#NUMB"); }},
        {"stray bytes", [](int) { return std::string("junk "); }},
        {"greetings to a robot that reads nothing", [](int) { return std::string("#HELLO$"); },
         RobotFactice::Conduite::a_la_demande},
    };
    TraceRobot trace;
    constexpr int FLOT = 20000;
    int cycle = 0;
    for (const Flot& f : flots)
        for (const bool en_session : {false, true}) {
            SCOPED_TRACE(std::string(f.quoi) + (en_session ? ", in a session" : ", outside a session"));
            RobotFactice robot(0, 4, f.conduite);
            auto l = lien(robot.port());
            ASSERT_TRUE(robot.attend_connexion());
            if (en_session) {
                robot.ecrit("#HELLO$");
                ASSERT_TRUE(ev.attend(OUVERTE));
            }
            // A number waits: the first plate placed is counted.
            ASSERT_TRUE(robot.ecrit("#NUMBER,P$"));
            ASSERT_TRUE(ev.attend(NUMERO));

            // The flood while the window is busy, then a number the test
            // knows the link has read once it is the link's.
            tient = true;
            ev.efface();
            if (f.conduite == RobotFactice::Conduite::a_la_demande)
                robot.suspend_lecture(true);
            std::string flot;
            for (int i = 0; i < FLOT; ++i)
                flot += f.message(i);
            ASSERT_TRUE(robot.ecrit(flot + "#NUMBER,FIN$"));
            ASSERT_TRUE(ev.attend_que([&] { return l->numero_echantillon() == CString(u"FIN"); }));
            // Commands 32913 to 32918 with their marks, and session calls
            // between them.
            const size_t en_attente = ev.liste().size() + appels_tenus();
            EXPECT_LE(en_attente, 2 * NOMBRE_COMMANDES_ROBOT + NOMBRE_COMMANDES_ROBOT + 1);
            EXPECT_GE(en_attente, 1u);
            // A robot that read nothing reads again: the replies the link
            // queued go out.
            robot.suspend_lecture(false);
            ASSERT_TRUE(ev.attend_que([&] { return l->file_envoi_vide(); }));
            lache(true);
            // The window handled the flood's plate, if any.
            if (ev.compte(COMPTE) > 0 && l->numero_en_attente())
                (void)l->prend_numero();

            // A second later, the plate cycle.
            temps += 1500;
            const size_t debut_trace = trace().size();
            const int ouvertes = ev.compte(OUVERTE), comptes = ev.compte(COMPTE), fins = ev.compte(FIN_BOITE),
                      fermees = ev.compte(FERMEE);
            const std::string numero = "C" + std::to_string(++cycle);
            ASSERT_TRUE(robot.ecrit("#HELLO$"));
            ASSERT_TRUE(ev.attend(OUVERTE, ouvertes + 1));
            ASSERT_TRUE(robot.ecrit("#NUMBER," + numero + "$"));
            ASSERT_TRUE(robot.attend_recu("#ACKNUM," + numero + "$"));
            ASSERT_TRUE(robot.ecrit("#PLACE$"));
            ASSERT_TRUE(ev.attend(COMPTE, comptes + 1));
            EXPECT_TRUE(l->envoie_termine());
            EXPECT_EQ(l->prend_numero(), CString::FromUtf8(numero));
            EXPECT_TRUE(l->envoie_compte(1));
            EXPECT_TRUE(robot.attend_recu("#ACKNUM," + numero + "$#DONE$#COUNT,1$"));
            ASSERT_TRUE(robot.ecrit("#REMOVED$"));
            ASSERT_TRUE(ev.attend(FIN_BOITE, fins + 1));
            ASSERT_TRUE(robot.ecrit("#BYE$"));
            ASSERT_TRUE(ev.attend(FERMEE, fermees + 1));
            l.reset();
            const std::string lignes = trace().substr(debut_trace);
            for (const std::string& ligne :
                 {std::string(" : reception : #HELLO$\r\n"), std::string(" : emission : HELLO\r\n"),
                  " : reception : #NUMBER," + numero + "$\r\n", " : emission : ACKNUM," + numero + "\r\n",
                  std::string(" : reception : #PLACE$\r\n"), std::string(" : emission : DONE\r\n"),
                  std::string(" : emission : COUNT,1\r\n"), std::string(" : reception : #REMOVED$\r\n"),
                  std::string(" : reception : #BYE$\r\n")})
                EXPECT_EQ(occurrences(lignes, ligne), 1) << ligne << lignes;
        }
    // The whole run's trace: a few lines a flood.
    EXPECT_LT(trace().size(), 256u * 1024u);
}

// A robot that sends half a message, pauses and sends a whole greeting: the
// fragment is out of protocol (counted, the robot's error command), the
// greeting opens the session and is answered, and the cycle that follows is
// the session's (the fragment once swallowed the greeting: no session, and
// the plate's SAVE ran outside it). A plate placed with no number waiting
// is answered with the failure code rather than left waiting.
TEST_F(Robot, AFragmentDoesNotSwallowTheNextMessageAndEveryPlateIsAnswered)
{
    RobotFactice robot;
    auto l = lien(robot.port());
    ASSERT_TRUE(robot.attend_connexion());
    ASSERT_TRUE(robot.ecrit("#NUMBE"));
    ASSERT_TRUE(ev.attend_etape("lecture", 1));
    ASSERT_TRUE(robot.ecrit("#HELLO$"));
    ASSERT_TRUE(robot.attend_recu("#HELLO$"));
    ASSERT_TRUE(ev.attend(OUVERTE));
    EXPECT_EQ(ev.liste(), (std::vector<std::string>{INCONNU, OUVERTE}));

    ASSERT_TRUE(robot.ecrit("#PLACE$"));
    ASSERT_TRUE(robot.attend_recu("#HELLO$#COUNT,5$"));
    EXPECT_EQ(ev.compte(COMPTE), 0);
    ASSERT_TRUE(robot.ecrit("#NUMBER,7$#PLACE$"));
    ASSERT_TRUE(ev.attend(COMPTE));
    ASSERT_TRUE(robot.attend_recu("#ACKNUM,7$"));
    EXPECT_EQ(robot.recu(), "#HELLO$#COUNT,5$#ACKNUM,7$");
}

// A robot sends numbers, or greetings, in bursts, each waiting for the
// answer to its last, then runs a plate cycle within the same second. The
// bursts' last messages, each alone in its read as a cycle's are, use up
// the lines such messages have a second; the cycle's greeting or number
// that comes after them is only counted then, yet once the message that
// follows it in the cycle comes, it has its line and its reply's, right
// before that message's: the trace tells which sample the plate was. No
// message is both on a line and in a count.
TEST_F(Robot, TheCycleAfterBurstsHasItsGreetingAndNumberBeforeThePlate)
{
    struct Salves {
        const char* quoi;
        std::function<std::string(int)> message;
        std::function<std::string(int)> reponse;
    };
    const std::vector<Salves> salves = {
        {"numbers", [](int i) { return "#NUMBER,S" + std::to_string(i) + "$"; },
         [](int i) { return "#ACKNUM,S" + std::to_string(i) + "$"; }},
        {"greetings", [](int) { return std::string("#HELLO$"); }, [](int) { return std::string("#HELLO$"); }},
    };
    constexpr int SALVES = 50, PAR_SALVE = 100;
    int cycle = 0;
    for (const Salves& s : salves) {
        SCOPED_TRACE(s.quoi);
        ev.efface();
        TraceRobot trace;
        RobotFactice robot;
        auto l = lien(robot.port());
        ASSERT_TRUE(robot.attend_connexion());
        int envoyes = 0;
        size_t attendu = 0;
        for (int salve = 0; salve < SALVES; ++salve) {
            std::string lot;
            for (int i = 0; i < PAR_SALVE; ++i, ++envoyes) {
                lot += s.message(envoyes);
                attendu += s.reponse(envoyes).size();
            }
            ASSERT_TRUE(robot.ecrit(lot));
            ASSERT_TRUE(robot.attend_taille(attendu));
        }
        const std::string numero = "C" + std::to_string(++cycle);
        ASSERT_TRUE(robot.ecrit("#HELLO$"));
        ASSERT_TRUE(robot.attend_taille(attendu + 7));
        ASSERT_TRUE(robot.ecrit("#NUMBER," + numero + "$"));
        ASSERT_TRUE(robot.attend_recu("#ACKNUM," + numero + "$", attendu));
        ASSERT_TRUE(robot.ecrit("#PLACE$"));
        ASSERT_TRUE(ev.attend(COMPTE));
        l.reset();

        std::vector<std::string> lignes;
        int messages = 0;
        std::istringstream flux(trace());
        for (std::string ligne; std::getline(flux, ligne);) {
            const size_t texte = ligne.find(" : ");
            ASSERT_NE(texte, std::string::npos) << ligne;
            lignes.push_back(ligne.substr(texte + 3, ligne.size() - texte - 4));
            const std::string& t = lignes.back();
            if (t.rfind("reception : #", 0) == 0)
                ++messages;
            else if (t.find(" message(s) du protocole") != std::string::npos)
                messages += std::stoi(t.substr(std::string("reception : ").size()));
        }
        const std::vector<std::string> cycle_trace = {"reception : #HELLO$", "emission : HELLO",
                                                      "reception : #NUMBER," + numero + "$",
                                                      "emission : ACKNUM," + numero, "reception : #PLACE$"};
        EXPECT_NE(std::search(lignes.begin(), lignes.end(), cycle_trace.begin(), cycle_trace.end()), lignes.end())
            << trace();
        EXPECT_EQ(messages, SALVES * PAR_SALVE + 3) << trace();
    }
}

TEST(JournalReception, MessagesOfTheProtocolAreLinesTheRestCounts)
{
    std::vector<std::string> lignes;
    {
        JournalReception j([&](const CString& l) { lignes.push_back(l.ToUtf8()); });
        const auto recoit = [&](const std::string& m, std::int64_t t) { j.recoit(m, sorte_message(m), t); };
        recoit("#HELLO$", 0);
        for (int i = 0; i < 500; ++i)
            recoit("#junk" + std::to_string(i) + "$", 10);
        j.fin_lecture(999);  // less than a second: nothing yet
        recoit(std::string("#NUMBER,a\0b$", 12), 20);
        recoit("#" + std::string(2000, 'x'), 30);
        j.fin_lecture(1010);
        for (int i = 0; i < 3; ++i)
            recoit("#junk$", 1100);
        recoit("#NUMBER,7$", 1200);
        recoit("#PLACE$", 1200);
        recoit("#what$", 1300);
    }
    const std::vector<std::string> attendu = {
        "reception : #HELLO$",
        "reception : 502 message(s) hors protocole, le premier : #junk0$",
        "reception : 3 message(s) hors protocole, le premier : #junk$",
        "reception : #NUMBER,7$",
        "reception : #PLACE$",
        "reception : 1 message(s) hors protocole, le premier : #what$",
    };
    EXPECT_EQ(lignes, attendu);
}

// Messages of the protocol that repeat the last one written within its
// second, that come after the lines a second may take, or that are longer
// than any message of a plate cycle once the day's trace is half full, are
// counted as junk is; the messages after them have their lines again.
TEST(JournalReception, RepeatedOverrunningOrLongMessagesAreCounted)
{
    std::vector<std::string> lignes;
    std::uint64_t taille = 0;
    std::vector<bool> tracees;
    {
        JournalReception j([&](const CString& l) { lignes.push_back(l.ToUtf8()); }, [&] { return taille; });
        const auto recoit = [&](const std::string& m, std::int64_t t) {
            tracees.push_back(j.recoit(m, sorte_message(m), t));
        };
        const std::string long_numero = "#NUMBER," + std::string(906, '9') + "$";  // 915 bytes
        recoit("#NUMBER,1$", 0);
        recoit("#NUMBER,1$", 10);  // the same within its second: counted
        recoit("#NUMBER,1$", 20);
        recoit("#PLACE$", 30);     // another: the count, then its line
        for (int i = 0; i < 30; ++i)
            recoit("#NUMBER," + std::to_string(100 + i) + "$", 40);  // 10 lines in this second at most
        j.fin_lecture(1040);
        recoit("#NUMBER,1$", 2000);   // a new second: a line again, even the same message
        recoit(long_numero, 2100);    // long, but the trace has room: a line
        taille = JournalReception::PART_TRACE;
        recoit(long_numero + "", 60000);  // the trace half full: a long message is counted
        recoit("#REMOVED$", 60010);       // a short one still has its line
        recoit(long_numero, 60020);
        j.fin_lecture(61020);  // a second: the count waits for a minute now
        recoit(long_numero, 62000);
        j.fin_lecture(120000);
        recoit("#BYE$", 120010);
    }
    const std::string apercu = "#NUMBER," + std::string(JournalReception::APERCU - 8, '9') + "...";
    const std::string surnombre = " message(s) du protocole repetes ou en surnombre, sans ligne ni reponse tracee, "
                                  "le premier : ";
    const std::vector<std::string> attendu = {
        "reception : #NUMBER,1$",
        "reception : 2" + surnombre + "#NUMBER,1$",
        "reception : #PLACE$",
        "reception : #NUMBER,100$", "reception : #NUMBER,101$", "reception : #NUMBER,102$",
        "reception : #NUMBER,103$", "reception : #NUMBER,104$", "reception : #NUMBER,105$",
        "reception : #NUMBER,106$", "reception : #NUMBER,107$",
        "reception : 22" + surnombre + "#NUMBER,108$",
        "reception : #NUMBER,1$",
        "reception : #NUMBER," + std::string(906, '9') + "$",
        "reception : 1" + surnombre + apercu,
        "reception : #REMOVED$",
        "reception : 2" + surnombre + apercu,
        "reception : #BYE$",
    };
    EXPECT_EQ(lignes, attendu);
    EXPECT_EQ(std::count(tracees.begin(), tracees.end(), true), 14);
}

// Once the day's trace is half full, a flood of short distinct numbers
// takes a few lines a minute: a whole day of it stays well within the half
// left, and the plate cycle after it has all its lines.
TEST(JournalReception, AFloodOnAHalfFullTraceLeavesRoomForTheNextCycle)
{
    std::uint64_t ecrits = 0;
    std::vector<std::string> fin;
    bool flot = true;
    {
        JournalReception j(
            [&](const CString& l) {
                // Each line as the trace writes it: its time and version
                // before it, its end of line after it.
                ecrits += l.ToUtf8().size() + 40;
                if (!flot)
                    fin.push_back(l.ToUtf8());
            },
            [] { return JournalReception::PART_TRACE; });
        const auto recoit = [&](const std::string& m, std::int64_t t) { j.recoit(m, sorte_message(m), t); };
        // An hour of 100 distinct numbers a second, each as long as a
        // short message may be.
        constexpr std::int64_t heure_ms = 3600 * 1000;
        for (std::int64_t t = 0; t < heure_ms; t += 10) {
            const std::string numero = std::to_string(t);
            recoit("#NUMBER," + numero + std::string(JournalReception::MESSAGE_COURT - 9 - numero.size(), '0') + "$",
                   t);
            if (t % 1000 == 0)
                j.fin_lecture(t);
        }
        // Each message written has its reply line too, and the counter window's.
        const std::uint64_t par_jour = ecrits * 3 * 24;
        EXPECT_LT(par_jour, DAILY_TRACE_LIMIT - JournalReception::PART_TRACE) << ecrits;
        flot = false;
        for (const char* m : {"#HELLO$", "#NUMBER,R7$", "#PLACE$", "#REMOVED$", "#BYE$"})
            recoit(m, heure_ms + 60000);
    }
    ASSERT_GE(fin.size(), 5u);
    const std::vector<std::string> cycle(fin.end() - 5, fin.end());
    EXPECT_EQ(cycle, (std::vector<std::string>{"reception : #HELLO$", "reception : #NUMBER,R7$", "reception : #PLACE$",
                                               "reception : #REMOVED$", "reception : #BYE$"}));
}

// A flood of distinct numbers takes its second's lines; the greeting glued
// to its end and the number and plate that follow, each the last of what
// came at once (the message a robot in a cycle waits on), still have their
// lines in that second, and the flood's count is written before them. Such
// last messages of one kind have FINS_PAR_PERIODE lines a period: a flood
// of greetings each alone in its read is counted beyond them.
TEST(JournalReception, TheLastMessageOfWhatCameAtOnceHasItsLineAFewAPeriodAKind)
{
    std::vector<std::string> lignes;
    {
        JournalReception j([&](const CString& l) { lignes.push_back(l.ToUtf8()); });
        const auto recoit = [&](const std::string& m, std::int64_t t, bool fin) {
            return j.recoit(m, sorte_message(m), t, fin);
        };
        for (int i = 0; i < 1000; ++i)
            EXPECT_EQ(recoit("#NUMBER,D" + std::to_string(i) + "$", 100, false), i < 10);
        EXPECT_TRUE(recoit("#HELLO$", 100, true));
        EXPECT_TRUE(recoit("#NUMBER,D138$", 200, true));
        EXPECT_TRUE(recoit("#PLACE$", 300, true));
        EXPECT_FALSE(recoit("#junk$", 300, true));
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(recoit("#HELLO$", 400, true), i < JournalReception::FINS_PAR_PERIODE - 1);
        EXPECT_TRUE(recoit("#HELLO$", 1500, true));
    }
    const std::string surnombre = " message(s) du protocole repetes ou en surnombre, sans ligne ni reponse tracee, "
                                  "le premier : ";
    std::vector<std::string> attendu;
    for (int i = 0; i < 10; ++i)
        attendu.push_back("reception : #NUMBER,D" + std::to_string(i) + "$");
    for (const std::string& l :
         {"reception : 990" + surnombre + "#NUMBER,D10$", std::string("reception : #HELLO$"),
          std::string("reception : #NUMBER,D138$"), std::string("reception : #PLACE$"),
          std::string("reception : 1 message(s) hors protocole, le premier : #junk$"),
          std::string("reception : #HELLO$"), "reception : 49" + surnombre + "#HELLO$",
          std::string("reception : #HELLO$")})
        attendu.push_back(l);
    EXPECT_EQ(lignes, attendu);
}

// Greetings and numbers each the last of what came at once, but counted
// once the ends of bursts have taken their kinds' lines, are held back: the
// message that follows them in a cycle, even seconds later (the count of
// what came before them written meanwhile), writes them and their replies
// first, out of the count, and what waits for a number's reply follows it;
// anything else that follows leaves them counted, their replies untraced.
TEST(JournalReception, AHeldBackGreetingOrNumberHasItsLineWhenTheCycleGoesOn)
{
    struct Cas {
        std::vector<std::string> cycle;  // counted, each alone in its read
        std::string suite;               // seconds later
        std::vector<std::string> fin;    // the lines from the flood's count on
    };
    const std::string surnombre = " message(s) du protocole repetes ou en surnombre, sans ligne ni reponse tracee, "
                                  "le premier : ";
    // Written a second after the flood's first message.
    const std::string flot = "reception : 20" + surnombre + "#HELLO$";
    const std::vector<Cas> cas = {
        {{"#NUMBER,C$"}, "#PLACE$",
         {flot, "reception : #NUMBER,C$", "emission : ACKNUM,C", "after C's reply", "reception : #PLACE$"}},
        {{"#HELLO$", "#NUMBER,C$"}, "#PLACE$",
         {flot, "reception : #HELLO$", "emission : HELLO", "reception : #NUMBER,C$", "emission : ACKNUM,C",
          "after C's reply", "reception : #PLACE$"}},
        {{"#HELLO$"}, "#NUMBER,C$", {flot, "reception : #HELLO$", "emission : HELLO", "reception : #NUMBER,C$"}},
        {{"#NUMBER,C$"}, "#NUMBER,D$", {flot, "reception : 1" + surnombre + "#NUMBER,C$", "reception : #NUMBER,D$"}},
        {{"#NUMBER,C$"}, "#BYE$", {flot, "reception : 1" + surnombre + "#NUMBER,C$", "reception : #BYE$"}},
        {{"#HELLO$"}, "#PLACE$", {flot, "reception : 1" + surnombre + "#HELLO$", "reception : #PLACE$"}},
        {{"#NUMBER,C$", "#junk$"}, "#PLACE$",  // the count written whole a second on
         {"reception : 1 message(s) hors protocole, le premier : #junk$", "reception : 21" + surnombre + "#HELLO$",
          "reception : #PLACE$"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.cycle.back() + " then " + c.suite);
        std::vector<std::string> lignes;
        {
            JournalReception j([&](const CString& l) { lignes.push_back(l.ToUtf8()); });
            const auto recoit = [&](const std::string& m, std::int64_t t, bool fin) {
                return j.recoit(m, sorte_message(m), t, fin);
            };
            // A second's lines, then bursts of greetings and numbers whose
            // ends take their kinds' lines.
            for (int i = 0; i < 10; ++i)
                EXPECT_TRUE(recoit("#NUMBER,A" + std::to_string(i) + "$", 0, false));
            for (int i = 0; i < 12; ++i) {
                EXPECT_EQ(recoit("#HELLO$", 0, true), i < 2);
                EXPECT_EQ(recoit("#NUMBER,B" + std::to_string(i) + "$", 0, true), i < 2);
            }
            for (const std::string& m : c.cycle) {
                EXPECT_FALSE(recoit(m, 10, true));
                if (m == "#HELLO$")
                    j.reponse({u"emission : HELLO"});
                else if (m == "#NUMBER,C$")
                    j.reponse({u"emission : ACKNUM,C"}, [&] { lignes.push_back("after C's reply"); });
            }
            j.fin_lecture(1000);
            j.fin_lecture(2500);
            EXPECT_TRUE(recoit(c.suite, 3000, true));
        }
        ASSERT_GE(lignes.size(), 14u);
        EXPECT_EQ(std::vector<std::string>(lignes.begin() + 14, lignes.end()), c.fin);
    }
}

TEST(JournalReception, AnOverlongMessageShowsItsStartOnly)
{
    std::vector<CString> lignes;
    {
        JournalReception j([&](const CString& l) { lignes.push_back(l); });
        const std::string long_message = "#" + std::string(2000, 'x') + "$";
        j.recoit(long_message, sorte_message(long_message), 0);
    }
    ASSERT_EQ(lignes.size(), 1u);
    EXPECT_EQ(lignes[0], u"reception : 1 message(s) hors protocole, le premier : #" +
                             CString(std::u16string(JournalReception::APERCU - 1, u'x')) + u"...");
}

TEST(DecoupeurMessages, CutsTheStream)
{
    DecoupeurMessages d;
    EXPECT_EQ(d.ajoute("#A$#B"), (std::vector<std::string>{"#A$"}));
    EXPECT_EQ(d.ajoute("C$ \r\n#D$"), (std::vector<std::string>{"#BC$", "#D$"}));
    EXPECT_EQ(d.ajoute(" junk \n#E$"), (std::vector<std::string>{"junk", "#E$"}));
    EXPECT_EQ(d.ajoute("\r\n  \n"), (std::vector<std::string>{}));
    // A "#" before the "$" ends a fragment: the message it starts is whole.
    EXPECT_EQ(d.ajoute("#F#G$"), (std::vector<std::string>{"#F", "#G$"}));
    EXPECT_EQ(d.ajoute("#NUMBE"), (std::vector<std::string>{}));
    EXPECT_FALSE(d.entre_messages());
    EXPECT_EQ(d.ajoute("#HELLO$"), (std::vector<std::string>{"#NUMBE", "#HELLO$"}));
    EXPECT_TRUE(d.entre_messages());
    // A NUL is a byte of the message it is in; between messages it pads.
    EXPECT_EQ(d.ajoute(std::string_view("#BYE$\0#HEL\0LO$\0\0", 16)),
              (std::vector<std::string>{"#BYE$", std::string("#HEL\0LO$", 8)}));
    EXPECT_EQ(d.ajoute("#H$"), (std::vector<std::string>{"#H$"}));
}

// ---------------------------------------------------------------- connection

TEST_F(Robot, NoServerAtStartIsReportedOnceThenALaterServerIsConnectedTo)
{
    const int port = port_libre();
    auto l = lien(port);
    ASSERT_TRUE(ev.attend(INJOIGNABLE));
    ASSERT_TRUE(ev.attend_etape("tentative", 5));
    EXPECT_EQ(ev.liste(), (std::vector<std::string>{ETAT_0, INJOIGNABLE}));

    RobotFactice robot(port);
    ASSERT_TRUE(robot.attend_connexion());
    robot.ecrit("#HELLO$");
    ASSERT_TRUE(ev.attend(OUVERTE));
    EXPECT_EQ(ev.compte(INJOIGNABLE), 1);
}

TEST_F(Robot, ServerThatClosesGivesEndOfPlateThenUnreachableOnceAndReconnects)
{
    RobotFactice robot;
    auto l = lien(robot.port());
    ASSERT_TRUE(robot.attend_connexion());
    robot.ecrit("#HELLO$");
    ASSERT_TRUE(ev.attend(OUVERTE));
    robot.ferme_client();
    ASSERT_TRUE(robot.attend_connexion(2));
    // The session ends before the events are handled.
    EXPECT_EQ(ev.liste(), (std::vector<std::string>{OUVERTE, FERMEE, FIN_BOITE, INJOIGNABLE}));
    robot.ecrit("#NUMBER,5$");
    ASSERT_TRUE(ev.attend(NUMERO));
    EXPECT_EQ(ev.compte(INJOIGNABLE), 1);
}

TEST_F(Robot, ClosedLimsLinkEndsTheConnectionOnceAndWaitsForIt)
{
    RobotFactice robot;
    auto l = lien(robot.port());
    ASSERT_TRUE(robot.attend_connexion());
    lims = false;
    ASSERT_TRUE(ev.attend(INJOIGNABLE));
    // Many retry periods with the LIMS link closed: no attempt, no report.
    ASSERT_TRUE(ev.attend_etape("attente lims", 20));
    EXPECT_EQ(ev.etapes("tentative"), 1);
    EXPECT_EQ(ev.liste(), (std::vector<std::string>{FERMEE, FIN_BOITE, INJOIGNABLE}));
    EXPECT_EQ(robot.connexions(), 1);

    lims = true;
    ASSERT_TRUE(robot.attend_connexion(2));
    EXPECT_EQ(ev.etapes("tentative"), 2);
}

TEST_F(Robot, StopsWithinASecondWhileConnectingWaitingOrReceiving)
{
    const int avant = nombre_threads();
    const auto arret_rapide = [](CConnectionTCPIP_Socket& l) {
        const auto debut = std::chrono::steady_clock::now();
        l.arrete();
        return std::chrono::steady_clock::now() - debut < 1s;
    };
    {
        // Connecting: a server whose queue is full leaves the attempt pending.
        RobotFactice plein(0, 0);
        std::vector<int> occupants;
        for (int i = 0; i < 8; ++i) {
            const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(static_cast<uint16_t>(plein.port()));
            ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
            occupants.push_back(s);
        }
        auto l = lien(plein.port(), DelaisRobot{0ms, 60s, 60s, 10ms});
        ASSERT_TRUE(ev.attend_etape("tentative", 1));
        EXPECT_TRUE(arret_rapide(*l));
        for (const int s : occupants)
            ::close(s);
    }
    {
        // Waiting between attempts.
        auto l = lien(port_libre(), DelaisRobot{0ms, 60s, 2s, 10ms});
        ASSERT_TRUE(ev.attend(INJOIGNABLE, 1));
        EXPECT_TRUE(arret_rapide(*l));
    }
    {
        // Waiting before the first attempt.
        auto l = lien(port_libre(), DelaisRobot{60s, 60s, 2s, 10ms});
        EXPECT_TRUE(arret_rapide(*l));
    }
    {
        // Receiving, with a long LIMS check period.
        RobotFactice robot;
        auto l = lien(robot.port(), DelaisRobot{0ms, 60s, 2s, 60s});
        ASSERT_TRUE(robot.attend_connexion());
        EXPECT_TRUE(arret_rapide(*l));
        EXPECT_FALSE(l->envoie_termine());
    }
    // A joined thread's task can stay listed for a moment after its join
    // returned (the kernel lets go of it just after): a bounded wait, then
    // every thread must be gone.
    const auto fin = std::chrono::steady_clock::now() + 2s;
    while (nombre_threads() != avant && std::chrono::steady_clock::now() < fin)
        std::this_thread::yield();
    EXPECT_EQ(nombre_threads(), avant);
}

// Stopping the link (the program's end on SIGTERM) while a robot floods it
// with greetings and farewells takes less than a second.
TEST_F(Robot, StopsWithinASecondDuringAFlood)
{
    RobotFactice robot;
    auto l = lien(robot.port());
    ASSERT_TRUE(robot.attend_connexion());
    std::string flot;
    for (int i = 0; i < 200000; ++i)
        flot += "#HELLO$#BYE$";
    std::thread ecrivain([&] { robot.ecrit(flot); });
    // The flood is coming in.
    EXPECT_TRUE(ev.attend_etape("lecture", 100));
    const auto debut = std::chrono::steady_clock::now();
    l->arrete();
    EXPECT_LT(std::chrono::steady_clock::now() - debut, 1s);
    l.reset();
    ecrivain.join();
}

// A robot that stops reading: the sends of the GUI thread queue and return
// at once, and stopping the link does not wait for the robot.
TEST_F(Robot, RobotThatStopsReadingHoldsNeitherTheSendsNorTheStop)
{
    RobotFactice robot(0, 4, RobotFactice::Conduite::sans_lecture);
    auto l = lien(robot.port(), DelaisRobot{0ms, 60s, 2s, 10ms});
    ASSERT_TRUE(robot.attend_connexion());
    remplit_jusqu_a_la_file(robot);

    const auto debut = std::chrono::steady_clock::now();
    EXPECT_TRUE(l->envoie_termine());
    EXPECT_TRUE(l->envoie_compte(3));
    const auto attente_gui = std::chrono::steady_clock::now() - debut;
    // Generous: a send that waited for the robot would take seconds.
    EXPECT_LT(attente_gui, 500ms);
    // The queue is bounded: once it holds LIMITE_ENVOI bytes, sends are refused.
    const size_t taille_compte = std::string("#COUNT,3$").size();
    size_t acceptes = 0;
    while (acceptes <= CConnectionTCPIP_Socket::LIMITE_ENVOI / taille_compte && l->envoie_compte(3))
        ++acceptes;
    EXPECT_LE(acceptes, CConnectionTCPIP_Socket::LIMITE_ENVOI / taille_compte);
    EXPECT_EQ(ev.compte(INJOIGNABLE), 0);

    const auto arret = std::chrono::steady_clock::now();
    l->arrete();
    EXPECT_LT(std::chrono::steady_clock::now() - arret, 1s);
}

// Bytes left unread for the send delay: the robot is taken as gone, and as
// the connection had lived, the link calls again at once.
TEST_F(Robot, RobotThatLeavesItsRepliesUnreadIsTakenAsGone)
{
    RobotFactice robot(0, 4, RobotFactice::Conduite::sans_lecture);
    auto l = lien(robot.port(), DelaisRobot{0ms, 60s, 2s, 10ms, 10s});
    ASSERT_TRUE(robot.attend_connexion());
    remplit_jusqu_a_la_file(robot);
    ev.efface();
    temps += 10000;
    ASSERT_TRUE(ev.attend(INJOIGNABLE));
    EXPECT_EQ(ev.liste(), (std::vector<std::string>{FERMEE, FIN_BOITE, INJOIGNABLE}));
    EXPECT_TRUE(robot.attend_connexion(2));
}

// A robot that stops reading while the kernel still takes the link's
// replies (nothing waits in the link's own queue): the bytes it leaves
// unacknowledged count as unread, and after the send delay it is taken as
// gone, not left "connected" without end.
TEST_F(Robot, RobotThatStopsReadingWhileTheKernelTakesTheRepliesIsTakenAsGone)
{
    RobotFactice robot(0, 4, RobotFactice::Conduite::sans_lecture);
    auto l = lien(robot.port(), DelaisRobot{0ms, 60s, 2s, 10ms, 10s});
    ASSERT_TRUE(robot.attend_connexion());
    // Numbers one by one, each acknowledged with about a kilobyte, until
    // the robot's receive buffer is full and the replies wait unacknowledged.
    const std::string long_numero(1000, '7');
    int envoyes = 0;
    while ((ev.etapes("octets non lus") == 0 || envoyes < 12) && envoyes < 150) {
        ASSERT_TRUE(robot.ecrit("#NUMBER," + long_numero + std::to_string(envoyes++) + "$"));
        ASSERT_TRUE(ev.attend(NUMERO, envoyes));
    }
    ASSERT_TRUE(ev.attend_etape("octets non lus", 1));
    // The kernel took every reply: the link's own queue never formed.
    ASSERT_EQ(ev.etapes(FILE_ENVOI), 0);
    EXPECT_EQ(ev.compte(INJOIGNABLE), 0);
    ev.efface();
    temps += 10000;
    ASSERT_TRUE(ev.attend(INJOIGNABLE));
    EXPECT_EQ(ev.liste(), (std::vector<std::string>{FERMEE, FIN_BOITE, INJOIGNABLE}));
    EXPECT_TRUE(robot.attend_connexion(2));
}

// Five minutes of the link's clock under steady traffic, every reply read:
// numbers of a kilobyte, then of 24 bytes, one every 100 ms. The replies
// the robot's side has not acknowledged yet stay in the link's socket at
// every look (the robot's acknowledgement rides on its next message), a count
// that never falls below its last sample; the robot reads all the same, and
// the link keeps it.
TEST_F(Robot, SteadyTrafficThatTheRobotReadsKeepsTheLinkForFiveMinutes)
{
    RobotFactice robot;
    auto l = lien(robot.port(), DelaisRobot{0ms, 60s, 2s, 10ms, 10s});
    ASSERT_TRUE(robot.attend_connexion());
    size_t attendu = 0;
    for (int i = 0; temps.load() < 5 * 60 * 1000; ++i) {
        // Numbers of one length, then of another: about a kilobyte for the
        // first half, 24 bytes for the second.
        const bool long_ = temps.load() < 150 * 1000;
        const std::string numero = std::string(long_ ? 1000 : 10, '4') + CString::Formatted(u"%06d", i).ToUtf8();
        ASSERT_TRUE(robot.ecrit("#NUMBER," + numero + "$"));
        attendu += ("#ACKNUM," + numero + "$").size();
        ASSERT_TRUE(robot.attend_taille(attendu)) << "message " << i;
        ASSERT_TRUE(ev.attend(NUMERO, i + 1));
        temps += 100;
    }
    EXPECT_EQ(ev.compte(INJOIGNABLE), 0);
    EXPECT_EQ(ev.compte(FIN_BOITE), 0);
    EXPECT_TRUE(l->connecte());
    EXPECT_EQ(robot.connexions(), 1);
}

// Each look at the socket: bytes waiting, bytes acknowledged so far, the
// clock. The robot is taken as gone only when bytes wait through the delay
// with none acknowledged.
TEST(SuiviLecture, BytesThatWaitWithNoneAcknowledgedForTheDelay)
{
    struct Regard {
        std::uint64_t en_attente, acquittes;
        std::int64_t ms;
    };
    struct Cas {
        const char* nom;
        std::vector<Regard> regards;
        bool ne_lit_plus;
    };
    const std::vector<Cas> cas = {
        {"the same count waits at every look while bytes are acknowledged",
         {{24, 0, 0}, {24, 24, 4000}, {24, 48, 8000}, {24, 72, 12000}, {24, 96, 16000}},
         false},
        {"the count grows while bytes are acknowledged",
         {{24, 0, 0}, {1000, 24, 6000}, {2000, 1024, 12000}, {3000, 2024, 18000}},
         false},
        {"nothing acknowledged for the delay", {{24, 0, 0}, {24, 0, 5000}, {24, 0, 10000}}, true},
        {"the count grows, nothing acknowledged", {{24, 0, 0}, {1024, 0, 5000}, {2024, 0, 10000}}, true},
        {"the count falls to nothing between", {{24, 0, 0}, {0, 24, 5000}, {24, 24, 9000}, {24, 24, 18000}}, false},
        {"acknowledged, then nothing for the delay", {{24, 0, 0}, {24, 24, 5000}, {24, 24, 15000}}, true},
        {"nothing waits", {{0, 0, 0}, {0, 0, 60000}}, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        SuiviLecture suivi;
        for (const Regard& r : c.regards)
            suivi.observe(r.en_attente, r.acquittes, r.ms);
        EXPECT_EQ(suivi.ne_lit_plus(c.regards.back().ms, 10000), c.ne_lit_plus);
    }
    SuiviLecture suivi;
    EXPECT_TRUE(suivi.observe(24, 0, 0));
    EXPECT_FALSE(suivi.observe(48, 0, 10));
    EXPECT_FALSE(suivi.observe(0, 48, 20));
    EXPECT_TRUE(suivi.observe(24, 48, 30));
}

// After a lost connection the link calls again at once only when the
// connection had lived a second; otherwise it pauses as after a failed
// attempt (here 60 s: the test never sees the next attempt).
TEST_F(Robot, ConnectionLostAtOnceIsRetriedAfterThePauseOnly)
{
    {
        SCOPED_TRACE("a robot that accepts and closes");
        RobotFactice robot(0, 4, RobotFactice::Conduite::ferme_aussitot);
        auto l = lien(robot.port(), DelaisRobot{0ms, 60s, 2s, 10ms});
        ASSERT_TRUE(ev.attend_etape("pause", 1));
        EXPECT_EQ(l->tentatives(), 1);
        EXPECT_EQ(robot.connexions(), 1);
        EXPECT_EQ(ev.liste(), (std::vector<std::string>{FERMEE, FIN_BOITE, INJOIGNABLE}));
        const auto arret = std::chrono::steady_clock::now();
        l->arrete();
        EXPECT_LT(std::chrono::steady_clock::now() - arret, 1s);
    }
    struct Cas {
        int vie_ms;
        bool pause;
    };
    for (const Cas c : {Cas{0, true}, Cas{999, true}, Cas{1000, false}, Cas{60000, false}}) {
        SCOPED_TRACE(c.vie_ms);
        ev.efface_tout();
        RobotFactice robot;
        auto l = lien(robot.port(), DelaisRobot{0ms, 60s, 2s, 10ms});
        ASSERT_TRUE(robot.attend_connexion());
        ASSERT_TRUE(ev.attend_etape("connexion", 1));
        temps += c.vie_ms;
        robot.ferme_client();
        if (c.pause) {
            ASSERT_TRUE(ev.attend_etape("pause", 1));
            EXPECT_EQ(robot.connexions(), 1);
            EXPECT_EQ(l->tentatives(), 1);
        } else {
            EXPECT_TRUE(robot.attend_connexion(2));
            EXPECT_EQ(ev.etapes("pause"), 0);
        }
        l.reset();
    }
}

TEST_F(Robot, SendToAClosedRobotReturnsFalse)
{
    auto robot = std::make_unique<RobotFactice>();
    auto l = lien(robot->port(), DelaisRobot{0ms, 60s, 2s, 60s});
    ASSERT_TRUE(robot->attend_connexion());
    // The robot goes away (and does not come back).
    robot.reset();
    // Until the link notices, the first sends may still be buffered; none
    // kills the process.
    bool refuse = false;
    for (int i = 0; i < 10000 && !refuse; ++i)
        refuse = !l->envoie_compte(1);
    EXPECT_TRUE(refuse);
}

TEST_F(Robot, UnresolvableHostIsNotStarted)
{
    EnvironnementRobot e;
    CConnectionTCPIP_Socket l(std::move(e));
    EXPECT_FALSE(l.initialise(u"no-such-host.invalid", 4000));
    EXPECT_FALSE(l.initialise(u"127.0.0.1", 70000));
    EXPECT_FALSE(l.demarre_reception());
    EXPECT_TRUE(l.initialise(u"localhost", 4000));
}

// ---------------------------------------------------------------- the program's windows

// The robot's greeting disables the main window for the chain; a box that
// was on the screen before it (the start-up hint) is still answered, by
// Return, and the main window stays disabled after it.
TEST(RobotFenetres, ABoxOpenWhenTheRobotGreetsIsStillAnswered)
{
    ReglagesLiens r;
    r.regle(CONFIGURATION_COMPTEUR);
    r.reglages->lit_configuration();
    ASSERT_TRUE(r.reglages->bdd_valide());
    QMainWindow principale;
    CWnd cadre(&principale);
    set_main_wnd(&cadre);
    struct Fin {
        ~Fin() { set_main_wnd(nullptr); }
    } fin;
    principale.show();
    RobotFactice robot;
    r.liens.m_delais_robot = DelaisRobot{0ms, 50ms, 2s, 20ms};
    std::unique_ptr<CConnectionTCPIP> lien = r.liens.cree_robot();
    ASSERT_TRUE(lien->initialise(u"127.0.0.1", robot.port()));
    ASSERT_TRUE(lien->demarre_reception());
    ASSERT_TRUE(robot.attend_connexion());

    bool boite_active = false;
    QTimer::singleShot(0, [&] {
        auto* boite = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(boite, nullptr);
        robot.ecrit("#HELLO$");
        // The session change is posted before the reply is sent.
        EXPECT_TRUE(robot.attend_recu("#HELLO$"));
        QCoreApplication::processEvents();
        EXPECT_FALSE(principale.isEnabled());
        boite_active = boite->isEnabled();
        QTest::keyClick(boite->focusWidget() ? boite->focusWidget() : boite, Qt::Key_Return);
        if (boite->isVisible()) {
            ADD_FAILURE() << "Return left the box open";
            boite->done(QMessageBox::Cancel);
        }
    });
    QtUiServices boites;
    EXPECT_EQ(boites.message_box(u"Hint", MB_OK | MB_ICONINFORMATION, 0, u""), IDOK);
    EXPECT_TRUE(boite_active);
    EXPECT_FALSE(principale.isEnabled());
    EXPECT_EQ(r.reglages->mode_robot(), 1);

    // Whatever the link still posts runs while the settings live.
    lien.reset();
    QCoreApplication::processEvents();
}

// ---------------------------------------------------------------- trace log

class JournalTcpip : public ::testing::Test {
protected:
    JournalTcpip()
    {
        set_tcpip_log_version([] { return CString(u"1.2.3.4"); });
        set_tcpip_log_folder(CString::FromUtf8(dossier.path().string() + "/"));
    }
    ~JournalTcpip() override
    {
        set_tcpip_log_folder({});
        set_tcpip_log_version({});
    }
    std::string lit(const std::string& nom)
    {
        std::ifstream f(dossier / nom, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    TempFolder dossier;
    ManualClock horloge{local_time_point(2026, 12, 9, 14, 5, 9)};
};

TEST_F(JournalTcpip, DailyFileAndLineForm)
{
    CConnectionTCPIP::ecrit_log(u"reception : #HELLO$");
    const std::string contenu = lit("12-09-2026_tcpip.log");
    const std::string heure = CHorodatage().heure_texte().ToUtf8();
    EXPECT_EQ(contenu, "1.2.3.4" + heure + " : reception : #HELLO$\r\n");
}

TEST_F(JournalTcpip, TwoThreadsLeaveWholeLines)
{
    const auto ecrit = [](const char16_t* qui) {
        for (int i = 0; i < 1000; ++i)
            CConnectionTCPIP::ecrit_log(CString::Formatted(u"%s line %d", qui, i));
    };
    std::thread a(ecrit, u"robot");
    std::thread b(ecrit, u"gui");
    a.join();
    b.join();
    std::istringstream lignes(lit("12-09-2026_tcpip.log"));
    std::string ligne;
    int robot = 0, gui = 0;
    const std::string debut = "1.2.3.4" + CHorodatage().heure_texte().ToUtf8() + " : ";
    while (std::getline(lignes, ligne)) {
        ASSERT_EQ(ligne.compare(0, debut.size(), debut), 0) << ligne;
        ASSERT_EQ(ligne.back(), '\r');
        const std::string texte = ligne.substr(debut.size(), ligne.size() - debut.size() - 1);
        robot += texte.rfind("robot line ", 0) == 0;
        gui += texte.rfind("gui line ", 0) == 0;
    }
    EXPECT_EQ(robot, 1000);
    EXPECT_EQ(gui, 1000);
}

// A robot that floods the link with well-formed 915-byte numbers, then runs
// a real plate cycle a second later: the
// flood costs a few lines (ten numbers of its second, then counts), every
// message of the cycle and its reply is in the trace, and the trace stays far
// below the day's limit (the flood once filled the 16 MB in seconds and the
// cycle was not traced).
TEST_F(JournalTcpip, AFloodOfLongNumbersLeavesRoomForThePlateCycleThatFollows)
{
    Evenements ev;
    RobotFactice robot;
    std::atomic<std::int64_t> temps{0};
    EnvironnementRobot e;
    // Handled at once: the next number posts its command again.
    e.poste_commande = [&](unsigned id) { ev.ajoute(std::to_string(id)); };
    e.poste_appel = [](std::function<void()> f) { f(); };
    e.horloge_ms = [&] { return temps.load(); };
    e.delais = DelaisRobot{0ms, 20ms, 2s, 10ms};
    constexpr int FLOT = 20000;  // 18 MB
    {
        CConnectionTCPIP_Socket l(std::move(e));
        ASSERT_TRUE(l.initialise(u"127.0.0.1", robot.port()));
        ASSERT_TRUE(l.demarre_reception());
        ASSERT_TRUE(robot.attend_connexion());
        const std::string numero = "#NUMBER," + std::string(906, '5') + "$";
        ASSERT_EQ(numero.size(), 915u);
        std::string lot;
        for (int i = 0; i < 100; ++i)
            lot += numero;
        for (int envoyes = 0; envoyes < FLOT; envoyes += 100) {
            ASSERT_TRUE(robot.ecrit(lot));
            ASSERT_TRUE(ev.attend(NUMERO, envoyes + 100));
        }
        // A second later, the plate cycle.
        temps += 1500;
        robot.ecrit("#HELLO$");
        ASSERT_TRUE(robot.attend_recu("#HELLO$"));
        robot.ecrit("#NUMBER,4711$");
        ASSERT_TRUE(ev.attend(NUMERO, FLOT + 1));
        robot.ecrit("#PLACE$");
        ASSERT_TRUE(ev.attend(COMPTE));
        EXPECT_TRUE(l.envoie_termine());
        EXPECT_EQ(l.prend_numero(), CString(u"4711"));
        EXPECT_TRUE(l.envoie_compte(3));
        robot.ecrit("#REMOVED$");
        ASSERT_TRUE(ev.attend(FIN_BOITE));
    }
    const std::string contenu = lit("12-09-2026_tcpip.log");
    for (const char* attendu : {" : reception : #HELLO$\r\n", " : emission : HELLO\r\n",
                                " : reception : #NUMBER,4711$\r\n", " : emission : ACKNUM,4711\r\n",
                                " : reception : #PLACE$\r\n", " : emission : DONE\r\n", " : emission : COUNT,3\r\n",
                                " : reception : #REMOVED$\r\n"})
        EXPECT_NE(contenu.find(attendu), std::string::npos) << attendu;
    EXPECT_EQ(contenu.find(CString(DAILY_TRACE_FULL).ToUtf8()), std::string::npos);
    EXPECT_LT(contenu.size(), 64u * 1024u);
    // Every number of the flood is on a line of its own or in a count.
    int lignes = 0, comptes = 0;
    const std::string motif = " : reception : ";
    for (size_t i = contenu.find(motif); i != std::string::npos; i = contenu.find(motif, i + 1)) {
        const std::string reste = contenu.substr(i + motif.size(), 120);
        if (reste.rfind("#NUMBER,55555", 0) == 0)
            ++lignes;
        else if (reste.find(" message(s) du protocole repetes ou en surnombre") != std::string::npos)
            comptes += std::stoi(reste);
    }
    EXPECT_EQ(lignes + comptes, FLOT);
    EXPECT_LE(lignes, JournalReception::MESSAGES_PAR_SECONDE);
}

TEST_F(JournalTcpip, NoSessionFolderNoFile)
{
    set_tcpip_log_folder({});
    CConnectionTCPIP::ecrit_log(u"nowhere");
    EXPECT_TRUE(std::filesystem::is_empty(dossier.path()));
}

TEST_F(JournalTcpip, TheLinkTracesItsExchanges)
{
    Evenements ev;
    RobotFactice robot;
    EnvironnementRobot e;
    e.poste_commande = [&](unsigned id) { ev.ajoute(std::to_string(id)); };
    e.poste_appel = [](std::function<void()> f) { f(); };
    e.delais = DelaisRobot{0ms, 20ms, 2s, 10ms};
    {
        CConnectionTCPIP_Socket l(std::move(e));
        ASSERT_TRUE(l.initialise(u"127.0.0.1", robot.port()));
        ASSERT_TRUE(l.demarre_reception());
        ASSERT_TRUE(robot.attend_connexion());
        robot.ecrit("#NUMBER,9$\r\n");
        ASSERT_TRUE(ev.attend(NUMERO));
    }
    const std::string contenu = lit("12-09-2026_tcpip.log");
    for (const char* attendu : {" : Demarrage du Zent\r\n", " : Etablissement de la connexion\r\n",
                                " : reception : #NUMBER,9$\r\n", " : emission : ACKNUM,9\r\n"})
        EXPECT_NE(contenu.find(attendu), std::string::npos) << attendu << "\n" << contenu;
}

} // namespace
