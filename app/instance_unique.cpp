#include "app/instance_unique.h"

#include "platform/core/paths.h"
#include "platform/core/regular_file.h"
#include "platform/ui/qt_convert.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr int ATTENTE_MS = 5000;

} // namespace

InstanceUnique::InstanceUnique(CString dossier, CString nom, Reception reception)
    : m_dossier(std::move(dossier)), m_nom(std::move(nom)), m_reception(std::move(reception))
{
}

InstanceUnique::~InstanceUnique()
{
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
    if (m_verrou >= 0) {
        if (::flock(m_verrou, LOCK_EX | LOCK_NB) != 0) {
            ::close(m_verrou);
            m_verrou = -1;
            if (errno == EWOULDBLOCK) {
                // Another copy runs: hand it the path and leave.
                QLocalSocket socket;
                socket.connectToServer(to_qt(chemin(u".sock")));
                if (socket.waitForConnected(ATTENTE_MS)) {
                    socket.write(to_qt(chemin_session).toUtf8() + '\n');
                    socket.waitForBytesWritten(ATTENTE_MS);
                    socket.disconnectFromServer();
                }
                return false;
            }
        }
    }
    // First copy (or a folder nobody can lock: then nothing can be shared
    // and this copy runs alone).
    const QString nom_socket = to_qt(chemin(u".sock"));
    QLocalServer::removeServer(nom_socket); // a socket left by a copy that crashed
    m_serveur = new QLocalServer(this);
    m_serveur->setSocketOptions(QLocalServer::UserAccessOption);
    if (m_serveur->listen(nom_socket))
        connect(m_serveur, &QLocalServer::newConnection, this, [this] { connexion_entrante(); });
    return true;
}

void InstanceUnique::connexion_entrante()
{
    while (QLocalSocket* socket = m_serveur->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto lit = [this, socket] {
            if (!socket->canReadLine())
                return;
            const QByteArray ligne = socket->readLine().trimmed();
            socket->disconnectFromServer();
            if (m_reception)
                m_reception(from_qt(QString::fromUtf8(ligne)));
        };
        connect(socket, &QLocalSocket::readyRead, this, lit);
        lit();
    }
}
