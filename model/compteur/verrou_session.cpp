#include "model/compteur/verrou_session.h"
#include "platform/core/regular_file.h"

#include "platform/core/file.h"
#include "platform/core/file_lock.h"
#include "platform/core/shared_access.h"

#include <cerrno>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t TAILLE_MAX_NOM = 2000;

CString lit_detenteur(const std::string& chemin)
{
    const int fd = open_regular(chemin, O_RDONLY);
    if (fd < 0)
        return {};
    std::vector<std::uint8_t> octets(TAILLE_MAX_NOM);
    size_t lus = 0;
    while (lus < octets.size()) {
        const ssize_t n = ::read(fd, octets.data() + lus, octets.size() - lus);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        lus += static_cast<size_t>(n);
    }
    ::close(fd);
    octets.resize(lus);
    return detenteur_verrou(octets);
}

} // namespace

CString chemin_verrou_session(const CString& chemin_session)
{
    const int n = chemin_session.GetLength();
    return (n >= 3 ? chemin_session.Left(n - 3) : CString()) + u"loc";
}

CString detenteur_verrou(std::span<const std::uint8_t> octets)
{
    const size_t n = std::min(octets.size(), TAILLE_MAX_NOM) & ~size_t{1};
    std::u16string nom = from_utf16le(std::string_view(reinterpret_cast<const char*>(octets.data()), n));
    if (const size_t fin = nom.find(u'\0'); fin != std::u16string::npos)
        nom.resize(fin);
    return CString(nom);
}

CVerrou_session::~CVerrou_session() { libere(); }

namespace {

bool meme_fichier(int fd, const std::string& chemin)
{
    struct stat ouvert {}, nomme {};
    return ::fstat(fd, &ouvert) == 0 && ::stat(chemin.c_str(), &nomme) == 0 && ouvert.st_dev == nomme.st_dev &&
           ouvert.st_ino == nomme.st_ino;
}

} // namespace

CVerrou_session::Resultat CVerrou_session::prend(const CString& chemin, const CString& utilisateur,
                                                 CString& detenteur)
{
    libere();
    const std::string nom = chemin.ToUtf8();
    // The holder keeps its lock file open and locked (hold_open_file_lock)
    // for as long as the session is open: a copy of the program that died
    // lets it go with its process, one that runs does not.
    for (int essai = 0; essai < 10; ++essai) {
        // Read by the other users of the folder, who are told its holder.
        int fd = create_new_file(chemin, O_RDWR | O_CLOEXEC);
        Resultat resultat = PRIS;
        if (fd >= 0 && !hold_open_file_lock(fd)) {
            ::close(fd);
            fd = -1;
        }
        if (fd < 0 && errno == EEXIST) {
            detenteur = lit_detenteur(nom);
            if (detenteur != utilisateur)
                return TENU;
            // This user's own lock: taken over when the copy that made it
            // ended without closing the session, refused while that copy
            // (this user's, on this machine or another) still has it open.
            fd = open_regular(nom, O_RDWR | O_NOFOLLOW);
            if (fd < 0 && errno == ENOENT)
                continue; // removed meanwhile by its holder: made anew
            if (fd >= 0 && !hold_open_file_lock(fd)) {
                ::close(fd);
                return TENU;
            }
            // Locked, but maybe after its holder removed it and another
            // made a new one: only the file at the name counts.
            if (fd >= 0 && !meme_fichier(fd, nom)) {
                ::close(fd);
                continue;
            }
            if (fd >= 0 && ::ftruncate(fd, 0) != 0) {
                ::close(fd);
                fd = -1;
            }
            resultat = REPRIS;
        }
        if (fd < 0)
            return SANS_VERROU;
        m_fd = fd;
        m_chemin = chemin;
        // UTF-16LE with its NUL, no byte-order mark.
        (void)write_all(m_fd, to_utf16le(utilisateur.view()) + std::string(2, '\0'));
        return resultat;
    }
    return SANS_VERROU;
}

void CVerrou_session::libere()
{
    // Only the lock file this object holds is removed: one another copy
    // made at the name since is left alone. The name goes while still
    // locked, so no copy takes over a file about to disappear.
    if (m_fd >= 0 && !m_chemin.IsEmpty() && meme_fichier(m_fd, m_chemin.ToUtf8()))
        ::unlink(m_chemin.ToUtf8().c_str());
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_chemin.Empty();
}
