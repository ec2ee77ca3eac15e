/*
 * Lets one copy of the program run per runtime folder and name, and passes later starts' session
 * paths to it. The file lock alone decides who is first; the local socket just carries the path.
 * prend() either takes the lock and starts listening through ecoute(), or connects to the holder
 * and sends one line, which connexion_entrante() there hands to the m_reception callback.
 */
#include "app/instance_unique.h"

#include "platform/core/file_lock.h"
#include "platform/core/paths.h"
#include "platform/core/regular_file.h"
#include "platform/ui/qt_convert.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Bounds the connection and the write separately, so a silent holder can delay the start by about
// twice this.
constexpr int ATTENTE_MS = 5000;

} // namespace

InstanceUnique::InstanceUnique(CString dossier, CString nom, Reception reception)
    : m_dossier(std::move(dossier)), m_nom(std::move(nom)), m_reception(std::move(reception))
{
}

InstanceUnique::~InstanceUnique()
{
    // The server closes while the lock is still held: a new copy could otherwise take the lock and
    // create its socket just before this one removes that name.
    if (m_serveur)
        m_serveur->close();
    if (m_verrou >= 0)
        ::close(m_verrou); // releases the lock
}

CString InstanceUnique::chemin(const char16_t* extension) const
{
    return join_path(m_dossier, u"." + m_nom + extension);
}

bool InstanceUnique::prend(const CString& chemin_session)
{
    if (m_dossier.IsEmpty())
        return true;
    const std::string verrou = chemin(u".lock").ToUtf8();
    m_verrou = open_regular(verrou, O_RDWR | O_CREAT | O_NOFOLLOW, 0600);
    if (m_verrou < 0) {
        // A link, a folder or a pipe at the lock's name: without the lock a
        // second copy could not be told from the first.
        const std::string genre = name_kind_refusal(verrou);
        return refuse(verrou, genre.empty() ? std::string(std::strerror(errno)) : genre);
    }
    if (::flock(m_verrou, LOCK_EX | LOCK_NB) == 0) {
        ecoute();
        return true;
    }
    // Saved at once, because the calls below may change errno. The holder is looked up while the
    // descriptor is still open.
    const int erreur = errno;
    const std::string detenteur = erreur == EWOULDBLOCK ? lock_holder(m_verrou) : std::string();
    ::close(m_verrou);
    // Keeps the destructor from closing a descriptor number that may since have been reused.
    m_verrou = -1;
    if (erreur != EWOULDBLOCK)
        return refuse(verrou, std::strerror(erreur));
    // Another copy runs: hand it the path and leave.
    QLocalSocket socket;
    socket.connectToServer(to_qt(chemin(u".sock")));
    if (socket.waitForConnected(ATTENTE_MS)) {
        // The line feed marks the end of the message for the receiver's canReadLine(); an empty
        // path travels as a line feed alone.
        socket.write(to_qt(chemin_session).toUtf8() + '\n');
        if (socket.waitForBytesWritten(ATTENTE_MS)) {
            socket.disconnectFromServer();
            return false;
        }
    }
    // The lock is held by something that does not answer as a running copy.
    return refuse(verrou, "it is held by " + (detenteur.empty() ? std::string("another process") : detenteur) +
                              ", which does not answer as a running copy of ZENT");
}

bool InstanceUnique::refuse(const std::string& verrou, const std::string& cause)
{
    m_verrou_chemin = CString::FromUtf8(verrou);
    m_refus = CString::FromUtf8(cause);
    return false;
}

// Call it with the lock held: that is what shows a socket already there to be a leftover and not a
// running copy's. The access option must be set before listen() to take effect.
void InstanceUnique::ecoute()
{
    const QString nom_socket = to_qt(chemin(u".sock"));
    QLocalServer::removeServer(nom_socket); // a socket left by a copy that crashed
    m_serveur = new QLocalServer(this);
    m_serveur->setSocketOptions(QLocalServer::UserAccessOption);
    if (m_serveur->listen(nom_socket))
        connect(m_serveur, &QLocalServer::newConnection, this, [this] { connexion_entrante(); });
}

void InstanceUnique::connexion_entrante()
{
    while (QLocalSocket* socket = m_serveur->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto lit = [this, socket] {
            // A path may arrive in pieces; nothing is consumed until the line is whole, and the
            // next readyRead tries again.
            if (!socket->canReadLine())
                return;
            const QByteArray ligne = socket->readLine().trimmed();
            socket->disconnectFromServer();
            if (m_reception)
                m_reception(from_qt(QString::fromUtf8(ligne)));
        };
        connect(socket, &QLocalSocket::readyRead, this, lit);
        // Data may have arrived before readyRead was connected, and no further signal would
        // announce it.
        lit();
    }
}
