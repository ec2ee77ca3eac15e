#include "reports/publication_classeur.h"
#include "platform/core/regular_file.h"

#include "reports/classeur.h"

#include "platform/core/message_box.h"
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

// Gives the written file its final name without ever replacing a file: a
// hard link fails on an existing name, and the next name is tried.
std::optional<fs::path> nomme_sans_remplacer(const fs::path& temporaire, const fs::path& dossier, int& erreur)
{
    for (int rang = 1; rang < 1000; ++rang) {
        const fs::path final_ = dossier / nom_fichier(rang);
        if (::link(temporaire.c_str(), final_.c_str()) == 0) {
            ::unlink(temporaire.c_str());
            return final_;
        }
        if (errno != EEXIST) {
            erreur = errno;
            return std::nullopt;
        }
    }
    erreur = EEXIST;
    return std::nullopt;
}

bool synchronise(const fs::path& chemin)
{
    const int fd = open_regular(chemin.string(), O_RDONLY);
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
    const fs::path dossier = racine / ("zent-workbooks-" + std::to_string(::getuid()));
    int erreur = 0;
    if (::mkdir(dossier.c_str(), 0700) != 0 && errno != EEXIST)
        erreur = errno;
    else {
        // A folder left by someone else, a link or one others can enter is
        // refused: the workbooks hold laboratory results.
        struct stat etat{};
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

std::optional<fs::path> publie_classeur(const CClasseur& classeur, const fs::path& dossier)
{
    const CString nom_prevu = from_fs_path(dossier / nom_fichier(1));
    std::string modele = (dossier / ".workbook-XXXXXX").string();
    const int fd = ::mkstemp(modele.data());
    if (fd < 0) {
        message_box(IDS_CLASSEUR_NON_ECRIT, MB_OK | MB_ICONERROR, {nom_prevu, message_systeme(errno)});
        return std::nullopt;
    }
    ::close(fd);
    const fs::path temporaire = modele;
    CString erreur;
    std::optional<fs::path> final_;
    bool ecrit = classeur.ecrit_xlsx(temporaire.string(), dossier.string(), erreur);
    if (ecrit && !synchronise(temporaire)) {
        erreur = message_systeme(errno);
        ecrit = false;
    }
    if (ecrit) {
        int code = 0;
        final_ = nomme_sans_remplacer(temporaire, dossier, code);
        if (!final_)
            erreur = message_systeme(code);
    }
    if (!final_) {
        ::unlink(temporaire.c_str());
        message_box(IDS_CLASSEUR_NON_ECRIT, MB_OK | MB_ICONERROR, {nom_prevu, erreur});
        return std::nullopt;
    }
    if (!ui_services().shell_open(from_fs_path(*final_)))
        message_box(IDS_CLASSEUR_NON_OUVERT, MB_OK | MB_ICONERROR, {from_fs_path(*final_)});
    return final_;
}

std::optional<fs::path> publie_classeur(const CClasseur& classeur)
{
    const auto dossier = prepare_dossier_classeurs();
    if (!dossier)
        return std::nullopt;
    return publie_classeur(classeur, *dossier);
}
