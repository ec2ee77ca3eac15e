#pragma once
// The link to the plate-handling robot, a TCP server: a receiving thread
// connects (again after a failure or a lost connection), cuts the robot's
// messages, answers the greeting and the sample numbers, and turns every
// event into a numbered command posted to the main window. What changes the
// application's state (robot state, working mode, main window enabled) is
// posted as a call, in order with the commands; no window is touched from
// the thread. The thread stops on request: every wait and the connection
// attempt wake at once.

#include "links/robot/decoupeur_messages.h"
#include "model/reglages/liens_externes.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <netinet/in.h>

// Commands posted to the main window.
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
    std::function<void(const char* etape)> sur_etape;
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

    // Sends "#" + texte + "$" whole; false when there is no connection or
    // the robot has gone.
    bool envoie(const CString& texte);
    bool connecte() const { return m_connecte.load(); }
    // Connection attempts made so far (tests).
    int tentatives() const { return m_tentatives.load(); }
    // Handles one message the framer cut (the receiving thread; the fuzz
    // target); numeros holds the last two sample numbers received.
    void traite(const std::string& message, CString numeros[2]);

private:
    void boucle_reception();
    // Waits `duree` or until a stop request; false when stopped.
    bool attend(std::chrono::milliseconds duree);
    int cree_socket();
    void poste(unsigned id);
    void poste_appel(std::function<void()> appel);
    void ferme_socket();
    void etape(const char* nom);

    EnvironnementRobot m_env;
    sockaddr_in m_adresse{};
    bool m_adresse_valide = false;
    std::thread m_thread;
    std::atomic<bool> m_arret{false};
    int m_reveil = -1; // eventfd that wakes the thread's waits
    std::mutex m_mutex_envoi;
    int m_socket = -1;
    std::atomic<bool> m_connecte{false};
    std::atomic<int> m_tentatives{0};
    // Posted calls check that the link still exists when they run.
    std::shared_ptr<bool> m_vivant = std::make_shared<bool>(true);
};
