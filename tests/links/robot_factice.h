#pragma once
// A fake plate-handling robot for the link tests: a TCP server on 127.0.0.1
// (an ephemeral port) that accepts the link, writes bytes in the pieces the
// test chooses and records what it receives. It runs its own thread, woken
// by an eventfd; every wait is bounded. It can also stop reading (with a
// small receive buffer, so the link's sends back up soon), from the start or
// while the test says, and close every connection as soon as it has
// accepted it.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

using namespace std::chrono_literals;

inline constexpr auto DELAI_TEST = 5s;

// A port of 127.0.0.1 on which nothing listens (bound once, then closed).
inline int port_libre()
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t l = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &l);
    ::close(s);
    return ntohs(a.sin_port);
}

class RobotFactice {
public:
    // port 0: an ephemeral one.
    // a_la_demande: reads unless suspend_lecture, with the small buffer.
    enum class Conduite { normale, sans_lecture, ferme_aussitot, a_la_demande };
    explicit RobotFactice(int port = 0, int file_attente = 4, Conduite conduite = Conduite::normale)
        : m_conduite(conduite)
    {
        m_ecoute = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int oui = 1;
        ::setsockopt(m_ecoute, SOL_SOCKET, SO_REUSEADDR, &oui, sizeof oui);
        if (conduite == Conduite::sans_lecture || conduite == Conduite::a_la_demande) {
            // Inherited by the accepted connection: the link's sends back up
            // after a few kilobytes.
            const int petit = 4096;
            ::setsockopt(m_ecoute, SOL_SOCKET, SO_RCVBUF, &petit, sizeof petit);
        }
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        if (::bind(m_ecoute, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_ecoute, file_attente) != 0)
            throw std::runtime_error("fake robot: cannot listen");
        socklen_t l = sizeof a;
        ::getsockname(m_ecoute, reinterpret_cast<sockaddr*>(&a), &l);
        m_port = ntohs(a.sin_port);
        m_reveil = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (file_attente > 0)
            m_thread = std::thread([this] { boucle(); });
    }
    ~RobotFactice()
    {
        m_fin = true;
        reveille();
        if (m_thread.joinable())
            m_thread.join();
        ferme_client();
        ::close(m_ecoute);
        ::close(m_reveil);
    }

    int port() const { return m_port; }
    int connexions() const { return m_connexions.load(); }

    // Waits until the link has connected `n` times.
    bool attend_connexion(int n = 1)
    {
        std::unique_lock lock(m_mutex);
        return m_cv.wait_for(lock, DELAI_TEST, [&] { return m_connexions >= n; });
    }
    // Writes to the link as one piece; false when the link did not take it
    // all within DELAI_TEST. The robot reads the link's answers meanwhile
    // (unless told not to): the connection is closed or replaced only
    // between writes.
    bool ecrit(std::string_view octets)
    {
        std::lock_guard ecriture(m_ecriture);
        int client;
        {
            std::lock_guard lock(m_mutex);
            client = m_client;
        }
        size_t fait = 0;
        while (client >= 0 && fait < octets.size()) {
            const ssize_t n =
                ::send(client, octets.data() + fait, octets.size() - fait, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                fait += static_cast<size_t>(n);
                continue;
            }
            pollfd p{client, POLLOUT, 0};
            if (n == 0 || (errno != EAGAIN && errno != EINTR) ||
                ::poll(&p, 1, static_cast<int>(std::chrono::milliseconds(DELAI_TEST).count())) <= 0)
                break;
        }
        return fait == octets.size();
    }
    // Waits until what the link sent meets `condition`.
    bool attend_que(const std::function<bool(const std::string& recu)>& condition)
    {
        std::unique_lock lock(m_mutex);
        return m_cv.wait_for(lock, DELAI_TEST, [&] { return condition(m_recu); });
    }
    // Waits until what the link sent, from its `depuis`th byte on, holds
    // `attendu`.
    bool attend_recu(const std::string& attendu, size_t depuis = 0)
    {
        std::unique_lock lock(m_mutex);
        return m_cv.wait_for(lock, DELAI_TEST, [&] { return m_recu.find(attendu, depuis) != std::string::npos; });
    }
    // Bytes the link sent so far.
    size_t taille_recue()
    {
        std::lock_guard lock(m_mutex);
        return m_recu.size();
    }
    // Waits until the link has sent `n` bytes in all.
    bool attend_taille(size_t n)
    {
        std::unique_lock lock(m_mutex);
        return m_cv.wait_for(lock, DELAI_TEST, [&] { return m_recu.size() >= n; });
    }
    std::string recu()
    {
        std::lock_guard lock(m_mutex);
        return m_recu;
    }
    // Stops reading what the link sends, or reads again (Conduite::a_la_demande).
    void suspend_lecture(bool suspendue)
    {
        m_suspendue = suspendue;
        reveille();
    }
    // Closes the connection with the link (the robot goes away).
    void ferme_client()
    {
        std::scoped_lock lock(m_ecriture, m_mutex);
        if (m_client >= 0)
            ::close(m_client);
        m_client = -1;
    }

private:
    void reveille()
    {
        const std::uint64_t un = 1;
        const ssize_t r = ::write(m_reveil, &un, sizeof un);
        (void)r;
    }
    void boucle()
    {
        while (!m_fin) {
            int client;
            {
                std::lock_guard lock(m_mutex);
                client = m_client;
            }
            pollfd p[3] = {{m_reveil, POLLIN, 0}, {m_ecoute, POLLIN, 0}, {client, POLLIN, 0}};
            const bool lit = client >= 0 && m_conduite != Conduite::sans_lecture && !m_suspendue;
            if (::poll(p, lit ? 3 : 2, 100) <= 0)
                continue;
            if (p[0].revents & POLLIN) {
                std::uint64_t n = 0;
                const ssize_t r = ::read(m_reveil, &n, sizeof n);
                (void)r;
            }
            if (p[1].revents & POLLIN) {
                const int c = ::accept4(m_ecoute, nullptr, nullptr, SOCK_CLOEXEC);
                if (c >= 0 && m_conduite == Conduite::ferme_aussitot) {
                    // Counted before the close: the link may see the close first.
                    ++m_connexions;
                    ::close(c);
                    m_cv.notify_all();
                } else if (c >= 0) {
                    std::scoped_lock lock(m_ecriture, m_mutex);
                    if (m_client >= 0)
                        ::close(m_client);
                    m_client = c;
                    ++m_connexions;
                    m_cv.notify_all();
                }
            }
            if (lit && (p[2].revents & (POLLIN | POLLHUP | POLLERR))) {
                char tampon[512];
                const ssize_t n = ::recv(client, tampon, sizeof tampon, MSG_DONTWAIT);
                if (n > 0) {
                    std::lock_guard lock(m_mutex);
                    m_recu.append(tampon, static_cast<size_t>(n));
                    m_cv.notify_all();
                } else if (n == 0) {
                    std::scoped_lock lock(m_ecriture, m_mutex);
                    if (m_client == client) {
                        ::close(m_client);
                        m_client = -1;
                    }
                }
            }
        }
    }

    Conduite m_conduite;
    int m_ecoute = -1;
    int m_reveil = -1;
    int m_port = 0;
    int m_client = -1;
    std::atomic<int> m_connexions{0};
    std::atomic<bool> m_fin{false};
    std::atomic<bool> m_suspendue{false};
    std::mutex m_ecriture; // held by a write, taken before m_mutex
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::string m_recu;
    std::thread m_thread;
};
