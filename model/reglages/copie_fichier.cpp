/*
 * Copies a file by reading it whole into memory and then writing it whole under the target name.
 * The write starts only after the read reached the end of the source, so a source that fails
 * midway leaves the target untouched. Read and write failures come back as an empty result or
 * false, with no cause given.
 */
#include "model/reglages/copie_fichier.h"

#include "platform/core/exceptions.h"
#include "platform/core/file.h"
#include "platform/core/paths.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

bool fichier_existe(const CString& chemin)
{
    // With an error code, a path that cannot be examined gives false, not an exception.
    std::error_code ec;
    return !chemin.IsEmpty() && fs::is_regular_file(to_fs_path(chemin), ec);
}

bool dossier_existe(const CString& chemin)
{
    std::error_code ec;
    return !chemin.IsEmpty() && fs::is_directory(to_fs_path(chemin), ec);
}

std::optional<std::vector<std::uint8_t>> lit_fichier_regulier(const CString& chemin, bool suit_lien)
{
    if (chemin.IsEmpty())
        return std::nullopt;
    // Non-blocking: opening a pipe for reading would otherwise wait for a writer.
    const int fd = ::open(chemin.ToUtf8().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (suit_lien ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    std::optional<std::vector<std::uint8_t>> contenu;
    // Checked on the open descriptor, so the file tested is the one read even if the name is
    // replaced meanwhile.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        std::vector<std::uint8_t> octets;
        octets.reserve(static_cast<std::size_t>(st.st_size));
        std::uint8_t tampon[65536];
        for (;;) {
            const ssize_t n = ::read(fd, tampon, sizeof tampon);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            if (n == 0) {
                // Set only at end of file; a read error leaves the result empty, not partial.
                contenu = std::move(octets);
                break;
            }
            octets.insert(octets.end(), tampon, tampon + n);
        }
    }
    ::close(fd);
    return contenu;
}

bool ecrit_fichier_entier(const CString& cible, const std::vector<std::uint8_t>& octets, bool remplace)
{
    std::error_code ec;
    // symlink_status does not follow links, so even a dangling link counts as an existing target.
    if (!remplace && fs::exists(fs::symlink_status(to_fs_path(cible), ec)))
        return false;
    try {
        atomic_write(cible, octets);
    } catch (const CException&) {
        return false;
    }
    return true;
}

bool copie_fichier(const CString& source, const CString& cible, bool remplace)
{
    const auto octets = lit_fichier_regulier(source);
    return octets && ecrit_fichier_entier(cible, *octets, remplace);
}
