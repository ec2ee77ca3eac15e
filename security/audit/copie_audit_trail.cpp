/*
 * Names the audit trail's backup in the common documents folder, switches to a per-user name when
 * another account owns that file, and copies the chosen one to the desktop.
 */
#include "security/audit/copie_audit_trail.h"

#include "platform/core/file.h"
#include "platform/core/paths.h"
#include "platform/core/regular_file.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <system_error>

CString chemin_sauvegarde_audit_trail()
{
    return join_path(paths().folder(Folder::common_documents), u"svg_at_vel.zip");
}

CString sauvegarde_audit_trail_utilisateur(const CString& commune)
{
    struct stat etat {};
    // lstat judges a link by its own owner, not its target's; a path that cannot be examined, such
    // as a missing file, keeps the common name.
    if (::lstat(commune.ToUtf8().c_str(), &etat) != 0 || etat.st_uid == ::geteuid())
        return commune;
    const CString suffixe = u".zip";
    const CString base =
        commune.Right(suffixe.GetLength()) == suffixe ? commune.Left(commune.GetLength() - suffixe.GetLength()) : commune;
    // For user id 1000, "svg_at_vel.zip" becomes "svg_at_vel.1000.zip".
    return base + CString::FromUtf8("." + std::to_string(::geteuid())) + suffixe;
}

bool copie_sauvegarde_audit_trail_bureau()
{
    const CString source = sauvegarde_audit_trail_utilisateur(chemin_sauvegarde_audit_trail());
    const CString cible = join_path(paths().folder(Folder::desktop), u"zent_audit_trail.zip");
    std::string octets;
    int erreur_lecture = 0;
    if (!read_regular_file(source, octets, erreur_lecture))
        return false;
    try {
        std::error_code erreur;
        // The error_code overload reports failure without throwing filesystem_error, which the
        // catch below would not take.
        std::filesystem::create_directories(to_fs_path(paths().folder(Folder::desktop)), erreur);
        atomic_write(cible, octets);
    } catch (const CFileException&) {
        return false;
    }
    return true;
}
