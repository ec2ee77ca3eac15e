/*
 * Finds or makes the user's folder in two passes over the same ranked names: the first looks for
 * one that already stands and passes verifie, the second makes one where mkdir succeeds. Nothing
 * is remembered between calls, so the state on disk decides each time. The functions that word the
 * refusal rebuild the same names through nom_dossier, which keeps message and search in step.
 */
#include "model/fichiers/dossier_utilisateur.h"

#include "platform/core/error_report.h"
#include "platform/core/message_format.h"
#include "platform/core/paths.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Names taken by others before the user's first start are passed over;
// beyond these the user is told the folder cannot be had.
constexpr int NOMS_MAX = 8;

// For uid 1000, ranks 1, 2 and 3 give "user.1000", "user.1000.2" and "user.1000.3".
std::string nom_dossier(int rang)
{
    std::string nom = "user." + std::to_string(::geteuid());
    return rang == 1 ? nom : nom + "." + std::to_string(rang);
}

// 0 when `chemin` is a folder of this user's that no one else may enter
// (closed first when it was open to others), else the errno of the refusal.
int verifie(const std::string& chemin)
{
    // The checks and the mode change go through this descriptor, so they concern the one folder
    // opened even if its name is moved or replaced meanwhile.
    const int fd = ::open(chemin.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ELOOP ? EACCES : errno;
    struct stat etat {};
    int erreur = 0;
    // Ownership is tested before the mode, so fchmod is reached only for the user's own folder.
    // Mode 0755 masked with 07077 leaves 0055 and is reset to 0700; mode 0700 leaves 0 and is not
    // touched.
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
    // Only a refusal at rank 1 changes this, so the errno handed back belongs to the path
    // chemin_dossier_utilisateur_tente gives.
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
        // A missing name does not end the pass: "user.1000" may be absent while "user.1000.2" is
        // the user's folder.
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
            // A taken name leads to the next rank; another failure, such as a full disk or a
            // shared folder closed to writing, ends the attempts.
            if (errno != EEXIST)
                break;
            continue;
        }
        // On Linux a setgid parent passes that bit to the new folder; it falls under the 07077
        // mask, so verifie clears it.
        if (verifie(chemin) == 0)
            return CString::FromUtf8(chemin);
    }
    if (erreur)
        *erreur = premiere;
    return {};
}

CString chemin_dossier_utilisateur_tente(const CString& partage)
{
    return partage.IsEmpty() ? CString() : CString::FromUtf8(partage.ToUtf8() + "/" + nom_dossier(1));
}

std::vector<CString> noms_dossier_utilisateur_tenus(const CString& partage)
{
    std::vector<CString> tenus;
    if (partage.IsEmpty())
        return tenus;
    for (int rang = 1; rang <= NOMS_MAX; ++rang) {
        const std::string chemin = partage.ToUtf8() + "/" + nom_dossier(rang);
        struct stat etat {};
        // lstat judges a link as the link itself. A plain file or link of the user's own is listed
        // too, since it keeps the folder from being made there.
        if (::lstat(chemin.c_str(), &etat) == 0 && (etat.st_uid != ::geteuid() || !S_ISDIR(etat.st_mode)))
            tenus.push_back(CString::FromUtf8(nom_dossier(rang)));
    }
    return tenus;
}

CString dossier_utilisateur_introuvable(const CString& partage)
{
    int erreur = 0;
    // This runs the real search, so asking for the message makes the folder when it can be made.
    if (partage.IsEmpty() || !dossier_utilisateur(partage, &erreur).IsEmpty())
        return {};
    const std::vector<CString> tenus = noms_dossier_utilisateur_tenus(partage);
    if (tenus.empty())
        return format_message(load_string(IDS_DOSSIER_PROPRE_REFUSE),
                              {chemin_dossier_utilisateur_tente(partage), system_error_text(erreur)});
    CString noms;
    for (const CString& nom : tenus)
        noms += (noms.IsEmpty() ? CString() : CString(u", ")) + u"\"" + nom + u"\"";
    return format_message(load_string(IDS_DOSSIER_PROPRE_TENU), {partage, noms});
}

CString detenteur_autre(const CString& chemin)
{
    struct stat etat {};
    if (chemin.IsEmpty() || ::lstat(chemin.ToUtf8().c_str(), &etat) != 0 || etat.st_uid == ::geteuid())
        return {};
    // pw_name points into this buffer, which must live until the name is converted. A uid without
    // an account leaves trouve null, and the number is returned instead.
    std::vector<char> tampon(16384);
    passwd pw{};
    passwd* trouve = nullptr;
    if (::getpwuid_r(etat.st_uid, &pw, tampon.data(), tampon.size(), &trouve) == 0 && trouve && trouve->pw_name)
        return CString::FromUtf8(trouve->pw_name);
    return CString::FromUtf8(std::to_string(etat.st_uid));
}

bool est_nom_dossier_utilisateur(const std::string& nom)
{
    constexpr std::string_view debut = "user.";
    if (!nom.starts_with(debut) || nom.size() == debut.size())
        return false;
    // Only the characters are checked: "user.1000.2" passes, "user.bob" does not.
    return std::all_of(nom.begin() + static_cast<std::ptrdiff_t>(debut.size()), nom.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}
