// A robot floods the built program, in its own process on a temporary
// machine, with each kind of message its protocol has, and with what lies
// outside it (unknown messages, fragments, a message that never ends),
// reading the answers or not, outside a robot session and inside one. Such
// floods once grew the program by hundreds of megabytes (each greeting and
// farewell queued a change of the window), kept its window busy for
// minutes, left the next cycle unanswered and SIGTERM unheeded.
// Now the program's memory stays within a bound of where it was, the cycle
// after each flood is answered and its messages have their own lines in
// the robot trace, and SIGTERM during a flood ends the program as the
// system's end does. The floods are bounded by their message counts.

#include "tests/app/chaine_robot.h"
#include "tests/app/programme_robot.h"

#include "tests/support/files.h"
#include "tests/support/image_files.h"
#include "tests/support/occurrences.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The program's resident memory and its peak so far, in kilobytes.
struct MemoireProgramme {
    long residente_ko = -1;
    long pic_ko = -1;
};

MemoireProgramme memoire_du_programme(const ProcessusProgramme& p)
{
    MemoireProgramme m;
    std::ifstream etat("/proc/" + std::to_string(p.pid()) + "/status");
    for (std::string ligne; std::getline(etat, ligne);) {
        if (ligne.rfind("VmRSS:", 0) == 0)
            m.residente_ko = std::stol(ligne.substr(6));
        else if (ligne.rfind("VmHWM:", 0) == 0)
            m.pic_ko = std::stol(ligne.substr(6));
    }
    return m;
}

// The picture the first session imports: a small one, quick to count.
struct PhotoRapide {
    PhotoRapide() { EXPECT_TRUE(synthetic::write_jpeg(chemin, synthetic::smooth_picture(320, 320), false)); }
    TempFolder dossier;
    fs::path chemin = dossier / "plate.jpg";
};

// The longest the program may take to end after SIGTERM.
constexpr auto DELAI_FIN_SYSTEME = 20s;

// The most a flood may add to the program's memory, peak included: less
// than the 200,000 greetings and farewells below cost when each queued a
// change of the window (90 MB), many times what each flood costs now.
constexpr long CROISSANCE_MAX_KO = 64 * 1024;

// A flood: `nombre` messages, the `i`th made by `message`.
struct FlotDuRobot {
    const char* nom;
    std::string (*message)(int i);
    int nombre;
    // The robot reads none of the answers while it floods (as many as the
    // link's send queue holds: it refuses what comes beyond, by design).
    bool sans_lecture = false;
};

std::string salut_et_adieu(int) { return "#HELLO$#BYE$"; }
std::string numero_distinct(int i) { return "#NUMBER,F" + std::to_string(i) + "$"; }
std::string numero_repete(int) { return "#NUMBER,S$"; }
std::string message_inconnu(int i) { return "#junk" + std::to_string(i % 1000) + "$"; }
std::string fragment(int) { return "#NUMBE"; }
std::string message_sans_fin(int i) { return i == 0 ? "#" : std::string(1000, 'x'); }
std::string plaque_placee(int) { return "#PLACE$"; }
std::string plaque_retiree(int) { return "#REMOVED$"; }

// The flood as the robot writes it: as fast as the link takes it.
std::string texte_du_flot(const FlotDuRobot& flot)
{
    std::string texte;
    for (int i = 0; i < flot.nombre; ++i)
        texte += flot.message(i);
    return texte;
}

// The times `motif` is in `texte` from its `depuis`th byte on.
int occurrences_depuis(const std::string& texte, const std::string& motif, size_t depuis)
{
    int n = 0;
    for (size_t i = texte.find(motif, depuis); i != std::string::npos; i = texte.find(motif, i + motif.size()))
        ++n;
    return n;
}

// Waits, within the bound, for the link to have sent `motif` `fois` times
// from the robot's `depuis`th received byte on, while the program runs.
bool attend_reponses(ProgrammeRobot& pr, const std::string& motif, int fois, size_t depuis)
{
    const auto assez = [&](const std::string& recu) { return occurrences_depuis(recu, motif, depuis) >= fois; };
    for (auto fin = std::chrono::steady_clock::now() + DELAI_PROCESSUS; std::chrono::steady_clock::now() < fin;)
        if (pr.robot.attend_que(assez) || !pr.p->en_cours())
            break;
    return assez(pr.robot.recu());
}

// Waits, within the bound, for the robot trace to hold `motif` after its
// `depuis`th byte, while the program runs; woken by the trace's writes.
bool attend_trace(ProgrammeRobot& pr, const std::string& motif, size_t depuis)
{
    return attend_ecriture(pr.sca, *pr.p, DELAI_PROCESSUS,
                           [&] { return journal_robot(pr.sca).find(motif, depuis) != std::string::npos; });
}

// A flood, then a plate's cycle as the robot runs it: outside a session
// the greeting right behind the flood, then, each once the answer to the
// one before has come, the number and the plate; inside a session the
// number right behind the flood. The flood's greetings and the cycle's are
// each answered, the number is acknowledged; with a picture in the session
// the plate is counted (DONE, then its code), without one it is answered
// with the failure code. Each message and answer of the cycle has its own
// line in the robot trace, after the flood's, in order, and the count's
// entry its exit.
void flot_puis_cycle(ProgrammeRobot& pr, const FlotDuRobot& flot, bool en_session, const std::string& numero,
                     bool avec_image)
{
    const std::string nombre = "#NUMBER," + numero + "$";
    std::string octets = en_session ? "" : "#BYE$";
    octets += texte_du_flot(flot);
    // A flood that ends with a farewell has left the session.
    if (en_session && octets.ends_with("#BYE$"))
        octets += "#HELLO$";
    octets += en_session ? nombre : "#HELLO$";
    const size_t recu = pr.robot.taille_recue();
    const size_t trace = journal_robot(pr.sca).size();
    pr.robot.suspend_lecture(flot.sans_lecture);
    const bool ecrit = pr.robot.ecrit(octets);
    pr.robot.suspend_lecture(false);
    ASSERT_TRUE(ecrit) << "the link stopped reading the flood";
    if (!en_session) {
        ASSERT_TRUE(attend_reponses(pr, "#HELLO$", occurrences(octets, "#HELLO$"), recu))
            << "the greeting after the flood was not answered";
        ASSERT_TRUE(pr.robot.ecrit(nombre));
    }
    ASSERT_TRUE(attend_reponse(pr.robot, *pr.p, "#ACKNUM," + numero + "$", recu));
    ASSERT_TRUE(pr.robot.ecrit("#PLACE$"));
    const std::string reponse = "#ACKNUM," + numero + "$" + (avec_image ? "#DONE$#COUNT," : "#COUNT,5$");
    ASSERT_TRUE(attend_reponse(pr.robot, *pr.p, reponse, recu)) << pr.robot.recu().substr(recu);
    // The count's exit is written once its answer has gone.
    ASSERT_TRUE(attend_trace(pr, " : On sort de la fonction comptage\r\n", trace));

    const std::string t = journal_robot(pr.sca);
    const size_t ligne_numero = t.find(" : reception : " + nombre + "\r\n", trace);
    ASSERT_NE(ligne_numero, std::string::npos) << "the cycle's number has no line:\n" << t.substr(trace);
    if (!en_session) {
        // The greeting's line and its answer's are the last of the robot's
        // messages before the number's (the flood's count lines aside).
        const size_t salut = t.rfind(" : reception : #HELLO$\r\n", ligne_numero);
        ASSERT_TRUE(salut != std::string::npos && salut >= trace) << t.substr(trace);
        const std::string entre = t.substr(salut + 1, ligne_numero - salut);
        EXPECT_EQ(occurrences(entre, " : reception : #"), 0) << entre;
        EXPECT_EQ(occurrences(entre, " : emission : HELLO\r\n"), 1) << entre;
    }
    size_t position = ligne_numero;
    for (const std::string& ligne :
         {" : emission : ACKNUM," + numero + "\r\n", std::string(" : reception : #PLACE$\r\n"),
          std::string(" : On entre dans la fonction comptage\r\n"),
          std::string(avec_image ? " : emission : DONE\r\n" : ""),
          std::string(avec_image ? " : emission : COUNT," : " : emission : COUNT,5\r\n"),
          std::string(" : On sort de la fonction comptage\r\n")}) {
        if (ligne.empty())
            continue;
        SCOPED_TRACE(ligne);
        EXPECT_EQ(occurrences_depuis(t, ligne, ligne_numero), 1) << t.substr(ligne_numero);
        position = t.find(ligne, position);
        ASSERT_NE(position, std::string::npos) << t.substr(ligne_numero);
    }
}

} // namespace

// Each flood, outside a robot session and inside one, then a plate's
// cycle: the cycle is answered and traced whole, and the program's memory,
// its peak included, stays within a bound of where it was before the
// first flood. The plates removed come last: they close the session that
// holds the picture, so their cycles have none to count.
TEST(FlotRobotProgramme, EveryFloodLeavesMemoryBoundedAndTheNextCycleAnsweredAndTraced)
{
    const FlotDuRobot flots[] = {
        {"greetings and farewells", salut_et_adieu, 200000},
        {"greetings and farewells, the answers unread", salut_et_adieu, 9000, true},
        {"distinct numbers", numero_distinct, 50000},
        {"distinct numbers, the answers unread", numero_distinct, 4000, true},
        {"one number again and again", numero_repete, 20000},
        {"unknown messages", message_inconnu, 50000},
        {"fragments", fragment, 50000},
        {"a message that never ends", message_sans_fin, 4000},
        {"plates placed", plaque_placee, 20000},
        {"plates removed", plaque_retiree, 20000},
    };
    const PhotoRapide photo;
    ProgrammeRobot pr(RobotFactice::Conduite::a_la_demande, photo.chemin);
    // Each cycle's sample has its LIMS row.
    for (size_t i = 0; i <= 2 * std::size(flots); ++i)
        pr.source.execute("INSERT INTO resultats (sample, medium, dilution) VALUES ('C" + std::to_string(i) +
                          "', 'PCA', '1/100')");
    ASSERT_NO_FATAL_FAILURE(pr.lance());
    // The program has started: its session holds the picture.
    ASSERT_NO_FATAL_FAILURE(flot_puis_cycle(pr, {"nothing", message_inconnu, 0}, false, "C0", true));
    const MemoireProgramme avant = memoire_du_programme(*pr.p);
    ASSERT_GT(avant.residente_ko, 0);

    int cycle = 0;
    for (const FlotDuRobot& flot : flots) {
        // Outside a session first: the cycle after it opens the session.
        for (const bool en_session : {false, true}) {
            SCOPED_TRACE(std::string(flot.nom) + (en_session ? ", in a session" : ", outside a session"));
            const bool avec_image = flot.message != plaque_retiree;
            ASSERT_NO_FATAL_FAILURE(
                flot_puis_cycle(pr, flot, en_session, "C" + std::to_string(++cycle), avec_image));
            const MemoireProgramme apres = memoire_du_programme(*pr.p);
            std::cout << "[ memory   ] " << flot.nom << (en_session ? ", in a session" : ", outside a session")
                      << ": " << apres.residente_ko / 1024 << " MB resident, peak " << apres.pic_ko / 1024
                      << " MB\n";
            EXPECT_LT(apres.pic_ko - avant.pic_ko, CROISSANCE_MAX_KO);
            EXPECT_LT(apres.residente_ko - avant.residente_ko, CROISSANCE_MAX_KO);
        }
    }
    const MemoireProgramme fin = memoire_du_programme(*pr.p);
    std::cout << "[ memory   ] before the floods " << avant.residente_ko / 1024 << " MB resident (peak "
              << avant.pic_ko / 1024 << " MB), after them " << fin.residente_ko / 1024 << " MB resident (peak "
              << fin.pic_ko / 1024 << " MB)\n";
    EXPECT_LT(journal_robot(pr.sca).size(), 4u << 20);
    pr.p->signale(SIGTERM);
    const std::optional<int> statut = pr.p->attend_fin(DELAI_FIN_SYSTEME);
    ASSERT_TRUE(statut.has_value()) << "still running after SIGTERM";
    EXPECT_TRUE(WIFEXITED(*statut)) << *statut;
    EXPECT_EQ(WEXITSTATUS(*statut), 0);
}

// SIGTERM sent while a robot floods the program inside its session, the
// flood going on: the program ends as the system's end asks, within a
// bound, though each number once queued a command that read a LIMS row of
// its own (no answer to the robot nor to the system for over half an
// hour), and each greeting a change of the window. A box about the robot
// may be open meanwhile (a number repeated, an unknown message).
TEST(FlotRobotProgramme, SigtermDuringAFloodEndsTheProgram)
{
    const PhotoRapide photo;
    const FlotDuRobot flots[] = {
        {"distinct numbers", numero_distinct, 400000},
        {"greetings and farewells", salut_et_adieu, 400000},
        {"one number again and again", numero_repete, 400000},
        {"unknown messages", message_inconnu, 400000},
    };
    constexpr int PAR_LOT = 1000, SIGNAL_APRES = 20;
    for (const FlotDuRobot& flot : flots) {
        SCOPED_TRACE(flot.nom);
        ProgrammeRobot pr(RobotFactice::Conduite::normale, photo.chemin);
        ASSERT_NO_FATAL_FAILURE(pr.lance());
        ASSERT_TRUE(pr.robot.ecrit("#HELLO$"));
        ASSERT_TRUE(attend_reponse(pr.robot, *pr.p, "#HELLO$"));
        ASSERT_TRUE(pr.robot.ecrit("#NUMBER,R0$"));
        ASSERT_TRUE(attend_reponse(pr.robot, *pr.p, "#ACKNUM,R0$"));

        int n = 0;
        std::chrono::steady_clock::time_point signal;
        for (int lot = 0; n < flot.nombre; ++lot) {
            std::string messages;
            for (int i = 0; i < PAR_LOT; ++i)
                messages += flot.message(n++);
            // The program ended: its link is closed.
            if (!pr.robot.ecrit(messages) || !pr.p->en_cours())
                break;
            if (lot == SIGNAL_APRES) {
                pr.p->signale(SIGTERM);
                signal = std::chrono::steady_clock::now();
            }
        }
        EXPECT_GT(n, (SIGNAL_APRES + 1) * PAR_LOT);
        const std::optional<int> statut = pr.p->attend_fin(DELAI_FIN_SYSTEME);
        ASSERT_TRUE(statut.has_value()) << "still running after SIGTERM";
        std::cout << "[ SIGTERM  ] " << flot.nom << ": ended "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - signal)
                         .count()
                  << " ms after the signal\n";
        // Its own end, not the end the program forces when its exit
        // sequence does not come back.
        EXPECT_TRUE(WIFEXITED(*statut)) << *statut;
        EXPECT_EQ(WEXITSTATUS(*statut), 0);
    }
}
