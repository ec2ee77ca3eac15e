#include "model/reglages/copie_fichier.h"

#include "platform/core/exceptions.h"
#include "platform/core/file.h"
#include "platform/core/paths.h"
#include "platform/core/regular_file.h"

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

bool fichier_existe(const CString& chemin)
{
    std::error_code ec;
    return !chemin.IsEmpty() && fs::is_regular_file(to_fs_path(chemin), ec);
}

bool dossier_existe(const CString& chemin)
{
    std::error_code ec;
    return !chemin.IsEmpty() && fs::is_directory(to_fs_path(chemin), ec);
}

bool copie_fichier(const CString& source, const CString& cible, bool remplace)
{
    if (!fichier_existe(source))
        return false;
    std::error_code ec;
    if (!remplace && fs::exists(fs::symlink_status(to_fs_path(cible), ec)))
        return false;
    std::string octets;
    int erreur = 0;
    if (!read_regular_file(source, octets, erreur))
        return false;
    try {
        atomic_write(cible, octets);
    } catch (const CException&) {
        return false;
    }
    return true;
}
