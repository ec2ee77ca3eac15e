#include "model/compteur/verrou_session.h"

#include "platform/core/file.h"

#include <cerrno>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr size_t TAILLE_MAX_NOM = 2000;

CString lit_detenteur(const std::string& chemin)
{
    const int fd = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC);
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

CVerrou_session::Resultat CVerrou_session::prend(const CString& chemin, const CString& utilisateur,
                                                 CString& detenteur)
{
    libere();
    const std::string nom = chemin.ToUtf8();
    int fd = ::open(nom.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    Resultat resultat = PRIS;
    if (fd < 0 && errno == EEXIST) {
        detenteur = lit_detenteur(nom);
        if (detenteur != utilisateur)
            return TENU;
        // This user's own lock, left by a run that ended without closing
        // the session: taken over, so that closing removes it.
        fd = ::open(nom.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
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

void CVerrou_session::libere()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_chemin.IsEmpty()) {
        ::unlink(m_chemin.ToUtf8().c_str());
        m_chemin.Empty();
    }
}
