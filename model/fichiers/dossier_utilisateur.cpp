#include "model/fichiers/dossier_utilisateur.h"

#include "platform/core/paths.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Names taken by others before the user's first start are passed over;
// beyond these the user is told the folder cannot be had.
constexpr int NOMS_MAX = 8;

std::string nom_dossier(int rang)
{
    std::string nom = "user." + std::to_string(::geteuid());
    return rang == 1 ? nom : nom + "." + std::to_string(rang);
}

// 0 when `chemin` is a folder of this user's that no one else may enter
// (closed first when it was open to others), else the errno of the refusal.
int verifie(const std::string& chemin)
{
    const int fd = ::open(chemin.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ELOOP ? EACCES : errno;
    struct stat etat {};
    int erreur = 0;
    if (::fstat(fd, &etat) != 0)
        erreur = errno;
    else if (!S_ISDIR(etat.st_mode))
        erreur = ENOTDIR;
    else if (etat.st_uid != ::geteuid())
        erreur = EACCES;
    else if ((etat.st_mode & 07077) != 0 && ::fchmod(fd, S_IRWXU) != 0)
        erreur = errno;
    ::close(fd);
    return erreur;
}

} // namespace

CString dossier_utilisateur(const CString& partage, int* erreur)
{
    int premiere = ENOENT;
    if (partage.IsEmpty()) {
        if (erreur)
            *erreur = premiere;
        return {};
    }
    const std::string base = partage.ToUtf8();
    // A folder of the user's already there, at the first name that has one.
    for (int rang = 1; rang <= NOMS_MAX; ++rang) {
        const std::string chemin = base + "/" + nom_dossier(rang);
        struct stat etat {};
        if (::lstat(chemin.c_str(), &etat) != 0)
            continue;
        const int refus = verifie(chemin);
        if (refus == 0)
            return CString::FromUtf8(chemin);
        if (rang == 1)
            premiere = refus;
    }
    // Else made at the first free name.
    for (int rang = 1; rang <= NOMS_MAX; ++rang) {
        const std::string chemin = base + "/" + nom_dossier(rang);
        if (::mkdir(chemin.c_str(), S_IRWXU) != 0) {
            if (rang == 1 && errno != EEXIST)
                premiere = errno;
            if (errno != EEXIST)
                break;
            continue;
        }
        if (verifie(chemin) == 0)
            return CString::FromUtf8(chemin);
    }
    if (erreur)
        *erreur = premiere;
    return {};
}

bool est_nom_dossier_utilisateur(const std::string& nom)
{
    constexpr std::string_view debut = "user.";
    if (!nom.starts_with(debut) || nom.size() == debut.size())
        return false;
    return std::all_of(nom.begin() + static_cast<std::ptrdiff_t>(debut.size()), nom.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}
