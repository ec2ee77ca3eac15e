/*
 * Runs the robot link over one non-blocking IPv4 socket. initialise resolves the address, which
 * demarre_reception requires before it starts the thread; that thread then loops through
 * connecting, polling, reading and handing each framed message to traite. Replies and counts leave
 * through envoie, where the socket, the queue and the sent-byte counter are guarded by
 * m_mutex_envoi. Two eventfds interrupt the polls: one asks for a stop, the other says that bytes
 * were queued. Events for the window go out through the hooks of m_env, in posting order.
 */
#include "links/robot/connexion_tcpip.h"

#include "links/robot/suivi_lecture.h"

#include "platform/core/codepage.h"
#include "platform/core/services.h"
#include "platform/core/trace.h"

#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <linux/sockios.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr size_t TAILLE_RECEPTION = 1024;

// poll takes an int and reads a negative time-out as "wait forever", hence both bounds: -5 ms
// becomes 0, and 30 hours becomes 86,400,000 ms (24 hours).
int millisecondes(std::chrono::milliseconds d)
{
    return static_cast<int>(std::clamp<long long>(d.count(), 0, 24LL * 3600 * 1000));
}

// The result can be dropped: an eventfd whose counter is too full to accept the write is already
// readable, so the waiting poll wakes anyway.
void reveille(int evenement)
{
    const std::uint64_t un = 1;
    const ssize_t r = ::write(evenement, &un, sizeof un);
    (void)r;
}

// A count of bytes the socket gives (0 when unknown).
size_t octets_socket(int socket, unsigned long demande)
{
    int n = 0;
    return ::ioctl(socket, demande, &n) == 0 && n > 0 ? static_cast<size_t>(n) : 0;
}

// Bytes the socket holds that the peer has not acknowledged yet: once a
// robot that stopped reading has filled its own receive buffer, what is
// sent stays here.
size_t non_acquittes(int socket) { return octets_socket(socket, SIOCOUTQ); }

// Bytes received that wait to be read.
size_t octets_a_lire(int socket) { return octets_socket(socket, FIONREAD); }

// A code of 42 gives "COUNT,42", which envoie frames as "#COUNT,42$".
CString texte_compte(int code) { return CString::Formatted(u"COUNT,%d", code); }

// One read resets the counter to zero however many wakes were written. Without it the poll would
// keep returning at once; with EFD_NONBLOCK, reading an empty counter does not block.
void vide_evenement(int evenement)
{
    std::uint64_t n = 0;
    const ssize_t r = ::read(evenement, &n, sizeof n);
    (void)r;
}

} // namespace

CConnectionTCPIP_Socket::CConnectionTCPIP_Socket(EnvironnementRobot environnement)
    : m_env(std::move(environnement)), m_reveil(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      m_reveil_envoi(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

CConnectionTCPIP_Socket::~CConnectionTCPIP_Socket()
{
    // The thread must be joined first, because it polls the socket and both eventfds; closed under
    // it, their numbers could be reused for other descriptors.
    arrete();
    ferme_socket();
    if (m_reveil >= 0)
        ::close(m_reveil);
    if (m_reveil_envoi >= 0)
        ::close(m_reveil_envoi);
}

bool CConnectionTCPIP_Socket::initialise(const CString& hote, int port)
{
    // Cleared before the lookup, so a failed call after a successful one leaves no old address for
    // demarre_reception to use.
    m_adresse_valide = false;
    addrinfo indices{};
    indices.ai_family = AF_INET;
    indices.ai_socktype = SOCK_STREAM;
    addrinfo* resultat = nullptr;
    const std::string nom = encode_codepage(hote.view(), codepage_windows_1252);
    // The port is tested before the lookup, which also makes the later cast to 16 bits lossless.
    if (port >= 0 && port <= 65535 && ::getaddrinfo(nom.c_str(), nullptr, &indices, &resultat) == 0 && resultat) {
        // The AF_INET hint makes this cast valid. The first result is copied because the list is
        // freed below.
        m_adresse = *reinterpret_cast<const sockaddr_in*>(resultat->ai_addr);
        m_adresse.sin_port = htons(static_cast<uint16_t>(port));
        m_adresse_valide = true;
    }
    if (resultat)
        ::freeaddrinfo(resultat);
    ecrit_log(u"Demarrage du Zent");
    return m_adresse_valide;
}

bool CConnectionTCPIP_Socket::demarre_reception()
{
    // A thread already running counts as success and no second one is started; without a valid
    // address the answer is false.
    if (m_thread.joinable() || !m_adresse_valide)
        return m_thread.joinable();
    m_arret = false;
    m_thread = std::thread([this] { boucle_reception(); });
    return true;
}

void CConnectionTCPIP_Socket::arrete()
{
    // The flag is set before the event: woken first, attend could still read false and return as
    // if its time had simply run out.
    m_arret = true;
    if (m_reveil >= 0)
        reveille(m_reveil);
    if (m_thread.joinable())
        m_thread.join();
}

bool CConnectionTCPIP_Socket::attend(std::chrono::milliseconds duree)
{
    if (m_arret)
        return false;
    pollfd p{m_reveil, POLLIN, 0};
    while (::poll(&p, 1, millisecondes(duree)) < 0 && errno == EINTR) {
    }
    return !m_arret;
}

int CConnectionTCPIP_Socket::cree_socket()
{
    // Non-blocking from creation, so connect returns EINPROGRESS and the loop can poll the attempt
    // together with the stop event.
    return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

void CConnectionTCPIP_Socket::ferme_socket()
{
    // The lock keeps envoie, on another thread, from writing to a descriptor being closed. The
    // queue goes with the connection, since its remainder may begin in the middle of a message and
    // would garble the next stream.
    std::lock_guard lock(m_mutex_envoi);
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
    m_file_envoi.clear();
    m_en_file = 0;
    m_connecte = false;
}

std::int64_t CConnectionTCPIP_Socket::maintenant_ms() const
{
    return m_env.horloge_ms ? m_env.horloge_ms() : clock_service().ticks_ms();
}

// Some steps are told while m_mutex_envoi is held; the mutex is not recursive, so the hook must
// not call envoie from there.
void CConnectionTCPIP_Socket::etape(const char* nom)
{
    if (m_env.sur_etape)
        m_env.sur_etape(nom);
}

void CConnectionTCPIP_Socket::poste(unsigned id)
{
    // Counting each post lets poste_session see whether anything was queued after its last call.
    ++m_postes;
    if (m_env.poste_commande)
        m_env.poste_commande(id);
}

void CConnectionTCPIP_Socket::poste_appel(std::function<void()> appel)
{
    if (!m_env.poste_appel || !appel)
        return;
    ++m_postes;
    // The weak pointer turns a call that outlives the link into a no-op. It is tested, not held,
    // during the call, so the link must be destroyed on the thread that runs these calls.
    m_env.poste_appel([vivant = std::weak_ptr<bool>(m_vivant), appel = std::move(appel)] {
        if (vivant.lock())
            appel();
    });
}

bool CConnectionTCPIP_Socket::poste_commande(CommandeRobot c, unsigned id)
{
    if (!ajoute_evenement(c))
        return false;
    // Runs as the command's turn comes: an event from then on posts it again.
    if (m_env.poste_appel)
        poste_appel([this, c] { commande_partie(c); });
    else
        commande_partie(c);
    // Posted after the call that releases its slot. In the reverse order, an event arriving while
    // the command is handled would find the slot still taken and post nothing.
    poste(id);
    return true;
}

void CConnectionTCPIP_Socket::poste_session(bool ouverte)
{
    const int voulue = ouverte ? 1 : 0;
    // The last thing posted is a session call not run yet: it takes this
    // state instead, so greetings and farewells with nothing between them
    // cost one call, and the window changes once.
    if (m_session && m_poste_session == m_postes) {
        // Either the swap lands before the queued call takes its state, or the loop sees
        // SESSION_PRISE and a new call is posted below. Example: a greeting queues state 1 and a
        // farewell right after makes it 0, so the window gets a single "ended"; with a command
        // posted between them, it gets both calls.
        int etat = m_session->load();
        while (etat != SESSION_PRISE && !m_session->compare_exchange_weak(etat, voulue)) {
        }
        if (etat != SESSION_PRISE)
            return;
    }
    if (!m_env.session)
        return;
    auto session = std::make_shared<std::atomic<int>>(voulue);
    poste_appel([session, f = m_env.session] {
        // Taking the state and marking it taken is one atomic step, so a change cannot slip in
        // between and be lost.
        const int etat = session->exchange(SESSION_PRISE);
        if (etat != SESSION_PRISE)
            f(etat == 1);
    });
    m_session = std::move(session);
    // Read after poste_appel has counted this call; recorded earlier, the call's own increment
    // would prevent the match above.
    m_poste_session = m_postes;
}

bool CConnectionTCPIP_Socket::envoie(const CString& texte, std::vector<CString>* lignes_retenues)
{
    const auto trace = [lignes_retenues](const CString& ligne) {
        if (lignes_retenues)
            lignes_retenues->push_back(ligne);
        else
            ecrit_log(ligne);
    };
    trace(u"emission : " + texte);
    const std::string octets = encode_codepage((u"#" + texte + u"$").view(), codepage_windows_1252);
    std::lock_guard lock(m_mutex_envoi);
    if (m_socket < 0)
        return false;
    // Sizes are in encoded bytes, frame marks included: "ACKNUM,123" takes 12. With 65,524 bytes
    // queued it just fits the 65,536 limit; with 65,525 it is refused whole, never cut.
    if (m_file_envoi.size() + octets.size() > LIMITE_ENVOI) {
        trace(u"emission refusee : le robot ne lit plus");
        return false;
    }
    // Noted before appending. When older bytes already wait, the new ones only join the end, which
    // keeps messages in order, and the receiving thread sends them.
    const bool vide = m_file_envoi.empty();
    m_file_envoi += octets;
    m_en_file = m_file_envoi.size();
    if (vide) {
        if (!vide_file_envoi())
            return false;
        // The rest goes out from the receiving thread as the robot reads.
        if (!m_file_envoi.empty()) {
            etape("file d'envoi");
            // The thread may be in a poll that did not ask for POLLOUT; the wake sends it round
            // the loop to ask for it.
            reveille(m_reveil_envoi);
        }
    }
    return true;
}

// The caller holds m_mutex_envoi. True means the connection still stands, not that the queue is
// empty: a full socket buffer also gives true, with the rest kept.
bool CConnectionTCPIP_Socket::vide_file_envoi()
{
    while (!m_file_envoi.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
        // SIGPIPE, which by default would end the process.
        const ssize_t n = ::send(m_socket, m_file_envoi.data(), m_file_envoi.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            m_file_envoi.erase(0, static_cast<size_t>(n));
            m_en_file = m_file_envoi.size();
            m_envoyes += static_cast<std::uint64_t>(n);
            if (m_file_envoi.empty())
                etape("file videe");
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        // The socket is not closed here; that is left to the receiving loop.
        m_file_envoi.clear();
        m_en_file = 0;
        return false;
    }
    return true;
}

bool CConnectionTCPIP_Socket::file_envoi_vide() const { return m_en_file.load() == 0; }

bool CConnectionTCPIP_Socket::envoie_compte(int code) { return envoie(texte_compte(code)); }

bool CConnectionTCPIP_Socket::envoie_termine()
{
    debug_output(u"boite dispo");
    return envoie(u"DONE");
}

void CConnectionTCPIP_Socket::affiche_erreur() { ui_services().message_box(u"Erreur", MB_OK | MB_ICONWARNING); }

void CConnectionTCPIP_Socket::boucle_reception()
{
    if (!attend(m_env.delais.depart))
        return;
    // Limits the notice to one per run of failures: cleared once told, or after a loss that has
    // posted it already, and set again by a working connection.
    bool signale_echec = true;
    // Declared outside the connection loop, so a repeated number is still recognised after a
    // reconnection.
    CString numeros[2];
    const auto lims_ouvert = [this] { return !m_env.lims_ouvert || m_env.lims_ouvert(); };

    while (!m_arret) {
        // While the LIMS link is closed nothing is received: wait for it
        // rather than connect.
        if (!lims_ouvert()) {
            etape("attente lims");
            if (!attend(m_env.delais.controle_lims))
                return;
            continue;
        }

        ++m_tentatives;
        etape("tentative");
        int s = cree_socket();
        bool etabli = false;
        if (s >= 0) {
            const int r = ::connect(s, reinterpret_cast<const sockaddr*>(&m_adresse), sizeof m_adresse);
            if (r == 0) {
                etabli = true;
            } else if (errno == EINPROGRESS) {
                pollfd p[2] = {{s, POLLOUT, 0}, {m_reveil, POLLIN, 0}};
                int n;
                while ((n = ::poll(p, 2, millisecondes(m_env.delais.connexion))) < 0 && errno == EINTR) {
                }
                int erreur = 0;
                socklen_t l = sizeof erreur;
                // Writability alone proves nothing, since a failed attempt also wakes the poll;
                // SO_ERROR at 0 confirms the connection. A time-out or a stop leaves etabli false.
                if (n > 0 && (p[0].revents & (POLLOUT | POLLERR | POLLHUP)) &&
                    ::getsockopt(s, SOL_SOCKET, SO_ERROR, &erreur, &l) == 0 && erreur == 0)
                    etabli = true;
            }
        }
        if (m_arret) {
            // The descriptor is still local at this point, so ferme_socket would not close it.
            if (s >= 0)
                ::close(s);
            return;
        }
        if (!etabli) {
            if (s >= 0)
                ::close(s);
            if (signale_echec) {
                poste_appel(m_env.injoignable);
                ecrit_log(u"Erreur de connection");
                poste_commande(CommandeRobot::injoignable, WM_ROBOT_INJOIGNABLE);
                signale_echec = false;
            }
            etape("pause");
            if (!attend(m_env.delais.entre_essais))
                return;
            continue;
        }

        const std::int64_t etablie = maintenant_ms();
        {
            // From here other threads can send. The byte counter restarts with the socket because
            // the check for a robot that stopped reading subtracts this socket's unacknowledged
            // bytes from it.
            std::lock_guard lock(m_mutex_envoi);
            m_socket = s;
            m_envoyes = 0;
            m_connecte = true;
        }
        ecrit_log(u"Etablissement de la connexion");
        etape("connexion");
        // The framer, journal and reading watch are new for each connection, so half a message
        // from a lost one cannot join the first bytes of the next.
        DecoupeurMessages decoupeur;
        JournalReception journal([](const CString& ligne) { ecrit_log(ligne); });
        bool perdu = false;
        SuiviLecture suivi;
        while (!m_arret) {
            signale_echec = true;
            // A closed LIMS link is treated like a lost connection: the robot is disconnected, and
            // the outer loop then waits for the link to open.
            if (!lims_ouvert()) {
                perdu = true;
                break;
            }
            bool a_envoyer;
            {
                // Queue, counter and unacknowledged bytes are sampled under one lock so that they
                // agree.
                std::lock_guard lock(m_mutex_envoi);
                a_envoyer = !m_file_envoi.empty();
                // Bytes the kernel took and the robot has not acknowledged.
                const size_t en_vol = non_acquittes(s);
                const std::int64_t maintenant = maintenant_ms();
                // With 500 bytes sent, 200 of them unacknowledged and 100 queued, 300 bytes are
                // waiting and 300 are acknowledged.
                if (suivi.observe(m_file_envoi.size() + en_vol, m_envoyes - en_vol, maintenant))
                    etape("octets non lus");
                if (suivi.ne_lit_plus(maintenant, m_env.delais.envoi.count())) {
                    ecrit_log(u"Le robot ne lit plus");
                    perdu = true;
                    break;
                }
            }
            // POLLOUT is asked for only when bytes wait: an idle socket is nearly always writable,
            // and the poll would spin.
            pollfd p[3] = {{s, static_cast<short>(POLLIN | (a_envoyer ? POLLOUT : 0)), 0},
                           {m_reveil, POLLIN, 0},
                           {m_reveil_envoi, POLLIN, 0}};
            // The time-out also sets how often a quiet connection rechecks the LIMS flag and the
            // unread bytes.
            const int n = ::poll(p, 3, millisecondes(m_env.delais.controle_lims));
            journal.fin_lecture(maintenant_ms());
            if (n < 0 && errno == EINTR)
                continue;
            if (m_arret)
                break;
            if (n <= 0)
                continue;
            if (p[2].revents & POLLIN)
                vide_evenement(m_reveil_envoi);
            if (p[0].revents & POLLOUT) {
                std::lock_guard lock(m_mutex_envoi);
                if (!vide_file_envoi()) {
                    perdu = true;
                    break;
                }
            }
            // Hang-ups and errors go on to recv as well, which first delivers any bytes still
            // buffered and then reports the end.
            if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char tampon[TAILLE_RECEPTION];
            const ssize_t recu = ::recv(s, tampon, sizeof tampon, 0);
            if (recu < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
                continue;
            // Zero is the robot's orderly close, a negative value a real error; both end the
            // connection.
            if (recu <= 0) {
                perdu = true;
                break;
            }
            const std::vector<std::string> messages =
                decoupeur.ajoute(std::string_view(tampon, static_cast<size_t>(recu)));
            // The last message, with nothing more to read and no message
            // begun, is one the robot waits on.
            const bool salve_finie = decoupeur.entre_messages() && octets_a_lire(s) == 0;
            for (size_t i = 0; i < messages.size(); ++i) {
                const SorteMessage sorte = sorte_message(messages[i]);
                if (journal.recoit(messages[i], sorte, maintenant_ms(), salve_finie && i + 1 == messages.size())) {
                    traite(messages[i], sorte, numeros);
                } else {
                    // The reply is still sent, but its trace lines are collected here and handed
                    // to the journal instead of being written.
                    ReponseRetenue reponse;
                    traite(messages[i], sorte, numeros, &reponse);
                    journal.reponse(std::move(reponse.lignes), std::move(reponse.puis));
                }
            }
            etape("lecture");
        }
        journal.ecrit_comptes();
        ferme_socket();
        if (m_arret)
            return;
        if (perdu) {
            // The session ends before its events are handled.
            poste_session(false);
            poste_commande(CommandeRobot::fin_boite, WM_ROBOT_FIN_BOITE);
            poste_commande(CommandeRobot::injoignable, WM_ROBOT_INJOIGNABLE);
            signale_echec = false;
            // A robot that closes at once is not called again at once.
            if (maintenant_ms() - etablie < m_env.delais.vie_minimale.count()) {
                etape("pause");
                if (!attend(m_env.delais.entre_essais))
                    return;
            }
        }
    }
}

void CConnectionTCPIP_Socket::traite(const std::string& octets, SorteMessage sorte, CString numeros[2],
                                     ReponseRetenue* retenue)
{
    std::vector<CString>* reponse_retenue = retenue ? &retenue->lignes : nullptr;
    switch (sorte) {
    case SorteMessage::numero: {
        const CString message = texte_message(octets);
        const int longueur = message.GetLength();
        // Drops the first 8 characters and the last one: a 14-character message gives the 5
        // characters at positions 8 to 12. Below 9 characters the number is empty.
        const CString numero = longueur >= 9 ? message.Mid(8, longueur - 9) : CString();
        // Compared before the shift below: on the third A of A, A, A both slots hold A and the
        // repeat is posted; A, B, A posts none.
        if (numero == numeros[0] && numero == numeros[1])
            poste_commande(CommandeRobot::repete, WM_ROBOT_NUMERO_REPETE);
        numeros[1] = numeros[0];
        numeros[0] = numero;
        envoie(u"ACKNUM," + numero, reponse_retenue);
        // Replaces a number still waiting; its command, when one is queued,
        // reads this one.
        const std::uint64_t rang = recoit_numero(numero, !retenue);
        if (retenue)
            retenue->puis = [this, rang] { libere_numero(rang); };
        poste_commande(CommandeRobot::numero, WM_ROBOT_NUMERO_RECU);
        break;
    }
    case SorteMessage::bonjour:
        poste_session(true);
        envoie(u"HELLO", reponse_retenue);
        break;
    case SorteMessage::au_revoir:
        poste_session(false);
        break;
    case SorteMessage::place:
        // No number to count under, or the plate's count already queued
        // (it reads the last number): this plate cannot be counted; the
        // robot is told so rather than left waiting.
        if (!numero_en_attente() || !poste_commande(CommandeRobot::compte, WM_ROBOT_COMPTE))
            envoie(texte_compte(CODE_ROBOT_ECHEC), reponse_retenue);
        break;
    case SorteMessage::retiree:
        // The same command as after a lost connection, so one still waiting serves for both.
        poste_commande(CommandeRobot::fin_boite, WM_ROBOT_FIN_BOITE);
        break;
    case SorteMessage::inconnu:
        poste_commande(CommandeRobot::inconnu, WM_ROBOT_MESSAGE_INCONNU);
        break;
    }
}
