#pragma once
// The link to the plate-handling robot, a TCP server: a receiving thread
// connects (again after a failure or a lost connection), cuts the robot's
// messages, answers the greeting and the sample numbers, and turns every
// event into a numbered command posted to the main window. What changes the
// application's state (robot state, working mode, main window enabled) is
// posted as a call, in order with the commands; no window is touched from
// the thread. The thread stops on request: every wait and the connection
// attempt wake at once.
//
// Sends never wait: what the socket does not take at once is queued and the
// receiving thread writes it as the robot reads. A robot that leaves sent
// bytes waiting for DelaisRobot::envoi (those of the queue, and those the
// kernel took that the robot has not acknowledged: a robot that stopped
// reading fills its receive buffer, then ours) without acknowledging any
// byte in that time is taken as gone (the connection is lost); steady
// traffic that the robot reads is never taken so (SuiviLecture);
// a message that would make the queue longer than LIMITE_ENVOI is refused.
// A connection lost less than DelaisRobot::vie_minimale after it was made is
// retried after the pause of a failed attempt, not at once, so a robot that
// accepts and closes is not called in a tight loop.
//
// A flood of any message costs a bounded amount: each command waits in the
// main window's queue at most once (a "#PLACE$" whose count is already
// queued, or that finds no number waiting, is answered with the failure
// code at once: no plate is left without an answer), and the session's
// opening or end is one call, which a greeting or a farewell that follows
// with nothing posted between changes rather than queues again.

#include "links/robot/decoupeur_messages.h"
#include "links/robot/messages_robot.h"
#include "model/liens/liens_externes.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <netinet/in.h>

// Commands posted to the main window.
// Each is queued at most once (CConnectionTCPIP::ajoute_evenement).
enum : unsigned {
    WM_ROBOT_NUMERO_RECU = 32913,         // a sample number waits
    WM_ROBOT_MESSAGE_INCONNU = 32914,     // an unknown message
    WM_ROBOT_INJOIGNABLE = 32915,         // cannot connect, or the connection was lost
    WM_ROBOT_COMPTE = 32916,              // count and save the plate now
    WM_ROBOT_FIN_BOITE = 32917,           // plate removed, or the connection was lost
    WM_ROBOT_NUMERO_REPETE = 32918,       // the same number for the third time in a row
};

struct DelaisRobot {
    std::chrono::milliseconds depart{1000};        // before the first attempt
    std::chrono::milliseconds entre_essais{10000}; // after a failed attempt
    std::chrono::milliseconds connexion{10000};    // longest connection attempt
    std::chrono::milliseconds controle_lims{1000}; // how often the LIMS-open flag is looked at while idle
    std::chrono::milliseconds envoi{10000};        // longest time the robot may leave sent bytes unread
    std::chrono::milliseconds vie_minimale{1000};  // a connection lost sooner waits `entre_essais`
};

// What the link needs of the application.
struct EnvironnementRobot {
    // Posts a numbered command to the main window (any thread).
    std::function<void(unsigned id)> poste_commande;
    // Runs a call on the GUI thread, in order with the posted commands.
    std::function<void(std::function<void()>)> poste_appel;
    // The LIMS-open flag (read from the thread).
    std::function<bool()> lims_ouvert;
    // On the GUI thread: a robot session opened (robot state 1, working mode
    // 1, main window disabled) or ended (state 0, mode 3, window enabled).
    std::function<void(bool ouverte)> session;
    // On the GUI thread: the robot could not be reached (robot state 0).
    std::function<void()> injoignable;
    // Told of each step of the thread ("tentative": a connection attempt,
    // "attente lims": a wait for the LIMS link); tests follow the thread by it.
    // "connexion": a connection made; "pause": the wait after a failed
    // attempt or a connection lost at once; "file d'envoi": the socket took
    // a send only in part, the rest waits for the robot to read; "octets
    // non lus": sent bytes the robot has not acknowledged begin to wait
    // (both told with the send queue locked); "file videe": the socket took
    // the last of the queue (told likewise); "lecture": the messages of a
    // read are handled.
    std::function<void(const char* etape)> sur_etape;
    // Milliseconds of a monotonic clock (null: the program's clock service).
    std::function<std::int64_t()> horloge_ms;
    DelaisRobot delais;
};

class CConnectionTCPIP_Socket final : public CConnectionTCPIP {
public:
    explicit CConnectionTCPIP_Socket(EnvironnementRobot environnement);
    ~CConnectionTCPIP_Socket() override;

    bool initialise(const CString& hote, int port) override;
    bool demarre_reception() override;
    bool envoie_compte(int code) override;
    bool envoie_termine() override;
    void affiche_erreur() override;
    void arrete() override;

    static constexpr size_t LIMITE_ENVOI = 64 * 1024;

    // Sends "#" + texte + "$" whole, or queues what the socket does not take
    // at once; false when there is no connection, the robot has gone or the
    // queue is full. Never waits. Traced, unless `lignes_retenues` is given
    // (the reply to a message the trace only counts): its trace lines go
    // there then.
    bool envoie(const CString& texte, std::vector<CString>* lignes_retenues = nullptr);
    bool connecte() const { return m_connecte.load(); }
    // Nothing waits in the send queue (tests).
    bool file_envoi_vide() const;
    // Connection attempts made so far (tests).
    int tentatives() const { return m_tentatives.load(); }
    // What a message the trace only counts leaves for the trace to write
    // should the message have its line after all: its reply's lines, then
    // what follows them (a number's: the counter window's lines kept for it).
    struct ReponseRetenue {
        std::vector<CString> lignes;
        std::function<void()> puis;
    };
    // Handles one message the framer cut, of the kind sorte_message gives
    // (the receiving thread; the fuzz target); numeros holds the last two
    // sample numbers received; `reponse_retenue`: null when the message has
    // its trace line (its reply then has one too), otherwise filled for it.
    void traite(const std::string& message, SorteMessage sorte, CString numeros[2],
                ReponseRetenue* reponse_retenue = nullptr);

private:
    void boucle_reception();
    // Waits `duree` or until a stop request; false when stopped.
    bool attend(std::chrono::milliseconds duree);
    int cree_socket();
    // Writes what the queue holds as far as the socket takes it; false when
    // the robot has gone.
    bool vide_file_envoi();
    std::int64_t maintenant_ms() const;
    void poste(unsigned id);
    void poste_appel(std::function<void()> appel);
    // Posts command `id` of kind `c` unless one waits; true when posted.
    bool poste_commande(CommandeRobot c, unsigned id);
    // The robot session opened or ended (the window's state follows).
    void poste_session(bool ouverte);
    void ferme_socket();
    void etape(const char* nom);

    EnvironnementRobot m_env;
    sockaddr_in m_adresse{};
    bool m_adresse_valide = false;
    std::thread m_thread;
    std::atomic<bool> m_arret{false};
    int m_reveil = -1; // eventfd that wakes the thread's waits
    int m_reveil_envoi = -1; // eventfd: bytes wait in the queue
    mutable std::mutex m_mutex_envoi;
    int m_socket = -1;
    std::string m_file_envoi;           // under m_mutex_envoi
    std::atomic<size_t> m_en_file{0};   // its size, read without the lock
    std::uint64_t m_envoyes = 0;        // bytes the kernel took on this connection, under m_mutex_envoi
    std::atomic<bool> m_connecte{false};
    std::atomic<int> m_tentatives{0};
    // Posted calls check that the link still exists when they run.
    std::shared_ptr<bool> m_vivant = std::make_shared<bool>(true);
    // The receiving thread's: what it posted so far, and the last session
    // call with the count when it was posted. The call's state is taken
    // (SESSION_PRISE) as it runs; until then a greeting or farewell that
    // comes with nothing posted since changes it.
    static constexpr int SESSION_PRISE = -1;
    std::uint64_t m_postes = 0;
    std::uint64_t m_poste_session = 0;
    std::shared_ptr<std::atomic<int>> m_session;
};
