/*
 * Turns a workbook in memory into an .xlsx file in a private folder and opens it on the desktop.
 * The folder is made or checked first, then a free name is chosen, and the writing itself is a
 * callback handed to the trail, so that the file and its line form one unit. Inside that callback
 * the data goes to a temporary file, is flushed to disk, and only then gets its final name. The
 * root folder is the one state kept between calls.
 */
#include "reports/publication_classeur.h"
#include "platform/core/regular_file.h"

#include "reports/classeur.h"

#include "model/session/stockage_session.h"
#include "platform/core/message_box.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "platform/core/paths.h"
#include "platform/core/services.h"
#include "resource_ids.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> g_racine;

CString message_systeme(int erreur) { return CString(std::strerror(erreur)); }

// "Workbook_20261213_031551.xlsx", then "_2", "_3"... when taken.
std::string nom_fichier(int rang)
{
    const std::time_t t = std::chrono::system_clock::to_time_t(clock_service().now());
    std::tm local{};
    localtime_r(&t, &local);
    char nom[64];
    std::strftime(nom, sizeof nom, "Workbook_%Y%m%d_%H%M%S", &local);
    std::string resultat = nom;
    if (rang > 1)
        resultat += "_" + std::to_string(rang);
    return resultat + ".xlsx";
}

// The writer has already closed the file, so it is opened again: fsync flushes the file's data
// whichever descriptor wrote it.
bool synchronise(const std::string& chemin)
{
    const int fd = open_regular(chemin, O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

bool tableur_disponible() { return !ui_services().default_application(type_mime_xlsx).Trim().IsEmpty(); }

void fixe_racine_classeurs(std::optional<fs::path> racine) { g_racine = std::move(racine); }

std::optional<fs::path> prepare_dossier_classeurs()
{
    std::error_code ec;
    fs::path racine = g_racine ? *g_racine : fs::temp_directory_path(ec);
    if (ec)
        racine = "/tmp";
    // The user id keeps users apart in a shared temporary folder: user 1000 gets
    // zent-workbooks-1000.
    const fs::path dossier = racine / ("zent-workbooks-" + std::to_string(::getuid()));
    int erreur = 0;
    if (::mkdir(dossier.c_str(), 0700) != 0 && errno != EEXIST)
        erreur = errno;
    else {
        // A folder left by someone else, a link or one others can enter is
        // refused: the workbooks hold laboratory results.
        struct stat etat{};
        // lstat looks at a link itself, not at its target, so a link fails the directory test. A
        // mode of 0700 gives 0 under the mask 077 and passes; 0750 gives 050 and is refused.
        if (::lstat(dossier.c_str(), &etat) != 0)
            erreur = errno;
        else if (!S_ISDIR(etat.st_mode) || etat.st_uid != ::getuid() || (etat.st_mode & 077) != 0)
            erreur = EACCES;
    }
    if (erreur != 0) {
        message_box(IDS_DOSSIER_CLASSEURS_INUTILISABLE, MB_OK | MB_ICONERROR,
                    {from_fs_path(dossier), message_systeme(erreur)});
        return std::nullopt;
    }
    return dossier;
}

std::optional<fs::path> publie_classeur(const CClasseur& classeur, const fs::path& dossier, const TraceExport& trace)
{
    // The first free name: the line names the file the unit leaves.
    std::optional<fs::path> final_;
    for (int rang = 1; rang < 1000 && !final_; ++rang) {
        struct stat etat{};
        // Only ENOENT shows that a name is free; a link whose target is gone still counts as
        // taken.
        if (::lstat((dossier / nom_fichier(rang)).c_str(), &etat) != 0 && errno == ENOENT)
            final_ = dossier / nom_fichier(rang);
    }
    const CString nom = from_fs_path(final_ ? *final_ : dossier / nom_fichier(1));
    if (!final_ || !trace.audit) {
        message_box(IDS_CLASSEUR_NON_ECRIT, MB_OK | MB_ICONERROR, {nom, message_systeme(final_ ? EACCES : EEXIST)});
        return std::nullopt;
    }
    CString erreur;
    // Written whole beside, then given the name without replacing anything.
    const auto ecrit = [&] {
        // The temporary file sits in the same folder because a hard link cannot cross file
        // systems.
        std::string modele = (dossier / ".workbook-XXXXXX").string();
        const int fd = ::mkstemp(modele.data());
        if (fd < 0) {
            erreur = message_systeme(errno);
            return false;
        }
        ::close(fd);
        bool ecrit = classeur.ecrit_xlsx(modele, dossier.string(), erreur);
        if (ecrit && !synchronise(modele)) {
            erreur = message_systeme(errno);
            ecrit = false;
        }
        // link fails with EEXIST if the name was taken since the search, where rename would
        // replace that file. The unlink below then drops only the temporary name.
        if (ecrit && ::link(modele.c_str(), final_->c_str()) != 0) {
            erreur = message_systeme(errno);
            ecrit = false;
        }
        ::unlink(modele.c_str());
        return ecrit;
    };
    const IssueModification issue = ecrit_fichier_trace(
        *trace.audit, nom, ecrit, {{trace.utilisateur, format_message(load_string(IDS_AUDIT_EXPORT_CLASSEUR), {nom})}});
    if (issue == IssueModification::refusee)
        message_box(IDS_CLASSEUR_NON_ECRIT, MB_OK | MB_ICONERROR, {nom, erreur});
    if (issue != IssueModification::faite)
        return std::nullopt;
    // A failed opening leaves the file in place, and its path is still returned.
    if (!ui_services().shell_open(nom))
        message_box(IDS_CLASSEUR_NON_OUVERT, MB_OK | MB_ICONERROR, {nom});
    return final_;
}

std::optional<fs::path> publie_classeur(const CClasseur& classeur, const TraceExport& trace)
{
    const auto dossier = prepare_dossier_classeurs();
    if (!dossier)
        return std::nullopt;
    return publie_classeur(classeur, *dossier, trace);
}
