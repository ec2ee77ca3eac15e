/*
 * Copies a file by holding its whole content in memory between a read and an atomic write, so the
 * target is not touched until the read has succeeded. A CException raised by the write comes back
 * as false.
 */
#include "model/fichiers/copie_fichier.h"

#include "platform/core/exceptions.h"
#include "platform/core/file.h"
#include "platform/core/paths.h"
#include "platform/core/regular_file.h"

#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <string>

namespace fs = std::filesystem;

bool fichier_existe(const CString& chemin)
{
    std::error_code ec;
    // The error_code overload turns a failed lookup into false instead of an exception.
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
    std::string octets;
    int erreur = 0;
    if (!read_regular_file(chemin, octets, erreur, std::numeric_limits<std::size_t>::max(), suit_lien ? 0 : O_NOFOLLOW))
        return std::nullopt;
    return std::vector<std::uint8_t>(octets.begin(), octets.end());
}

bool ecrit_fichier_entier(const CString& cible, const std::vector<std::uint8_t>& octets, bool remplace)
{
    std::error_code ec;
    // symlink_status looks at the name itself, so a link whose target is gone still counts as
    // existing and is kept.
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
    // An empty source yields an empty vector, not nullopt, so it is copied as an empty file.
    return octets && ecrit_fichier_entier(cible, *octets, remplace);
}
