// The data folder: its choice and creation, the first-use copies into it,
// the deletion of working pictures and the lookup of shipped files.

#include "model/echantillons/nom_image_echantillon.h"
#include "model/fichiers/copie_fichier.h"
#include "model/fichiers/images_notees.h"
#include "model/recuperation/recuperation.h"
#include "model/reglages/reglages_application.h"
#include "model/session/copies_de_cote.h"

#include "platform/core/identity.h"
#include "platform/core/message_format.h"
#include "platform/core/profile.h"
#include "platform/core/regular_file.h"
#include "platform/core/resources.h"
#include "platform/core/shared_access.h"
#include "resource_ids.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool sous_dossier(const CString& chemin, const CString& dossier)
{
    const CString prefixe = join_path(dossier, u"");
    return !dossier.IsEmpty() && chemin.Left(prefixe.GetLength()) == prefixe;
}

// A name the program itself puts in its data folder: its settings file,
// parameter sets, wisdom and batch lanes, the recovery lists and copies, the
// working pictures it noted as it wrote them (`images`: their names), the
// list of them, the list of the former files its saves set aside, the folder of pictures a loss kept, and the locks and
// temporaries beside them (".<name>...").
bool fichier_du_programme(const std::string& nom, const std::string& nom_ini, const std::set<std::string>& images)
{
    static const std::string noms[] = {"wisdom.dat",        "parameters_V6.dat", "parameters_V4.dat",
                                       "parameters.dat",    "parameters_V3.dat", "recovery.lst",
                                       "Recovered pictures", "lanes.dat"};
    const auto connu = [&](const std::string& n) {
        return n == nom_ini || std::find(std::begin(noms), std::end(noms), n) != std::end(noms) ||
               n.ends_with(".recovery") || images.count(n) != 0;
    };
    if (connu(nom) || est_nom_liste_images(nom) || est_nom_liste_recuperation(nom) || est_nom_liste_copies_de_cote(nom) ||
        est_nom_dossier_utilisateur(nom))
        return true;
    if (nom.size() < 2 || nom[0] != '.')
        return false;
    const std::string reste = nom.substr(1);
    if (const size_t fin = reste.find(".lst."); fin != std::string::npos && est_nom_liste_recuperation(reste.substr(0, fin + 4)))
        return true;
    return std::any_of(std::begin(noms), std::end(noms),
                       [&](const std::string& n) { return reste.starts_with(n + "."); }) ||
           reste.starts_with(nom_ini + ".");
}

// A link at the data folder's name is used only where the program cannot
// lose anything through it: it leads to a folder this user owns that holds
// nothing but the program's own files. 0 when so, else the error to report.
std::errc refus_lien_dossier(const fs::path& dossier, const std::string& nom_ini, CString& cause)
{
    struct stat etat {};
    if (::stat(dossier.c_str(), &etat) != 0 || !S_ISDIR(etat.st_mode)) {
        cause = u"it is a link that does not lead to a folder";
        return std::errc::not_a_directory;
    }
    if (etat.st_uid != ::geteuid()) {
        cause = u"it is a link to a folder another user owns";
        return std::errc::permission_denied;
    }
    std::set<std::string> images;
    for (const CString& image : images_notees(from_fs_path(dossier)))
        images.insert(to_fs_path(image).filename().string());
    std::error_code ec;
    for (fs::directory_iterator it(dossier, ec), fin; !ec && it != fin; it.increment(ec)) {
        const std::string nom = it->path().filename().string();
        if (!fichier_du_programme(nom, nom_ini, images)) {
            cause = u"it is a link to a folder that holds files of its own, such as \"" + CString::FromUtf8(nom) + u"\"";
            return std::errc::directory_not_empty;
        }
    }
    if (ec) {
        cause = CString::FromUtf8(ec.message());
        return std::errc::permission_denied;
    }
    return std::errc{};
}

} // namespace

CString CReglages_application::dossier_commun() const
{
    return join_path(paths().folder(Folder::common_app_data), u"Zent_Velmorantics");
}

// On the machine's data folder (an administrator's, or everyone's once
// application accounts exist) the settings are the machine's: one file, in
// the common folder where the import of a user's settings puts them, so that
// every run reads and writes that one copy. A copy an earlier run left in the
// data folder moves there, unless the common folder holds one already.
void CReglages_application::chemin_fichier_ini_donnees()
{
    // Changes still held for the file it was go there before it moves.
    flush_profile_writes();
    const CString fichier = join_path(m_dossier_donnees, nom_fichier_ini());
    if (!sous_dossier(m_dossier_donnees, paths().folder(Folder::common_app_data))) {
        m_chemin_ini = fichier;
        return;
    }
    m_chemin_ini = join_path(dossier_commun(), nom_fichier_ini());
    if (fichier == m_chemin_ini || !fichier_existe(fichier) || fichier_existe(m_chemin_ini))
        return;
    make_shared_folder(dossier_commun());
    std::error_code ec;
    fs::rename(to_fs_path(fichier), to_fs_path(m_chemin_ini), ec);
    autorise_acces_tous(m_chemin_ini);
}

void CReglages_application::autorise_acces_tous(const CString& chemin) const
{
    if (sous_dossier(chemin, paths().folder(Folder::common_app_data)) && fichier_existe(chemin))
        share_with_program_group(chemin);
}

bool CReglages_application::choisit_dossier_donnees()
{
    const Folder base = (est_administrateur() || m_nb_comptes > 1) ? Folder::common_app_data : Folder::user_app_data;
    const int r = cree_dossier_donnees(base);
    m_dossier_donnees_refuse = r != 0;
    if (r == 0)
        return true;
    const CString texte = format_message(load_string(r == 1 ? IDS_DOSSIER_INACCESSIBLE : IDS_DOSSIER_NON_CREE),
                                         {m_dossier_donnees});
    CString message;
    message.Format(u"%s\n%s\n",
                   m_cause_refus_dossier.IsEmpty() ? CString::FromUtf8(m_erreur_systeme.message())
                                                   : m_dossier_donnees + u": " + m_cause_refus_dossier,
                   texte);
    ui_services().message_box(message, MB_OK | MB_ICONINFORMATION, r == 1 ? IDS_DOSSIER_INACCESSIBLE : IDS_DOSSIER_NON_CREE,
                              load_string(IDS_ERREUR_SYSTEME));
    return false;
}

CString CReglages_application::cause_dossier_donnees_invalide() const
{
    if (m_dossier_donnees_valide)
        return {};
    if (!m_cause_refus_dossier.IsEmpty())
        return m_cause_refus_dossier;
    return CString::FromUtf8(m_erreur_systeme ? m_erreur_systeme.message() : std::string("it could not be made"));
}

bool CReglages_application::etablit_dossier_donnees()
{
    m_dossier_donnees_valide = choisit_dossier_donnees();
    return m_dossier_donnees_valide;
}

int CReglages_application::cree_dossier_donnees(Folder base)
{
    const CString dossier_base = paths().folder(base);
    m_dossier_donnees = join_path(dossier_base, NOM_DOSSIER_DONNEES);
    const fs::path dossier = to_fs_path(m_dossier_donnees);
    m_erreur_systeme.clear();
    // Whatever else has the folder's name (a file, a link, a device) is not
    // the program's to delete: the name is refused and left as it is. A link
    // is followed to a folder only where no one else could have planted it.
    m_cause_refus_dossier.Empty();
    const fs::file_status nomme = fs::symlink_status(dossier, m_erreur_systeme);
    if (fs::exists(nomme)) {
        const bool lien = fs::is_symlink(nomme);
        std::errc refus{};
        if (lien && folder_writable_by_others(folder_of_path(dossier.string()))) {
            refus = std::errc::permission_denied;
            m_cause_refus_dossier = u"it is a link in a folder other users can write to";
        } else if (lien) {
            refus = refus_lien_dossier(dossier, nom_fichier_ini().ToUtf8(), m_cause_refus_dossier);
        }
        if (refus == std::errc{} && fs::is_directory(dossier, m_erreur_systeme)) {
            // A shared data folder made before keeps each user's files their
            // own from now on (done by its owner, the one who may).
            struct stat etat {};
            if (base == Folder::common_app_data && !lien && ::stat(dossier.c_str(), &etat) == 0 &&
                etat.st_uid == ::geteuid() && !(etat.st_mode & S_ISVTX))
                share_with_program_group(m_dossier_donnees, true);
            migre_fichiers_parametres();
            return 0;
        }
        m_erreur_systeme = std::make_error_code(refus != std::errc{} ? refus : std::errc::not_a_directory);
        return 1;
    }
    // Folders under the common data are shared with the program's group;
    // a user's own folder stays private to that user.
    if (base == Folder::common_app_data) {
        // Each user's working pictures and copies there are that user's alone.
        if (!make_shared_folder(m_dossier_donnees, true)) {
            if (!fs::is_directory(dossier, m_erreur_systeme)) {
                m_erreur_systeme = std::make_error_code(std::errc::permission_denied);
                return 2;
            }
        }
    } else {
        fs::create_directories(dossier, m_erreur_systeme);
        if (!fs::is_directory(dossier))
            return 2;
        fs::permissions(dossier, fs::perms::owner_all, fs::perm_options::replace, m_erreur_systeme);
    }
    m_erreur_systeme.clear();
    migre_fichiers_parametres();
    return 0;
}

void CReglages_application::migre_fichiers_parametres()
{
    const CString wisdom = join_path(m_dossier_donnees, u"wisdom.dat");
    if (!fichier_existe(wisdom))
        copie_fichier(join_path(m_dossier_programme, u"wisdom.dat"), wisdom, false);

    CString v6, v4;
    if (m_nb_comptes < 2) {
        v6 = join_path(m_dossier_donnees, u"parameters_V6.dat");
        v4 = join_path(m_dossier_donnees, u"parameters_V4.dat");
    } else {
        make_shared_folder(dossier_commun());
        v6 = join_path(dossier_commun(), u"parameters_V6.dat");
        v4 = join_path(dossier_commun(), u"parameters_V4.dat");
    }
    if (fichier_existe(v6))
        return;

    const CString ancien = join_path(m_dossier_donnees, u"parameters.dat");
    const CString ancien_v3 = join_path(m_dossier_donnees, u"parameters_V3.dat");
    if (fichier_existe(ancien)) {
        copie_fichier(ancien, v6, false);
    } else if (fichier_existe(ancien_v3)) {
        copie_fichier(ancien_v3, v6, false);
    } else {
        copie_fichier(fichier_usine_parametres(), v6, false);
        const CString usine_antibio = fichier_usine_parametres_antibio();
        if (fichier_existe(usine_antibio))
            copie_fichier(usine_antibio, v4, false);
    }
    autorise_acces_tous(v6);
    autorise_acces_tous(v4);
}

void CReglages_application::efface_images_temporaires(CString dossier, const std::vector<CString>& garder)
{
    // Only the pictures the program noted as it wrote them for this user,
    // still in this folder as the regular files it wrote: a photo of the
    // user's with a name of the same shape, a link and another user's
    // picture stay. What is kept (a loss's pictures) stays noted.
    const uid_t moi = geteuid();
    const fs::path lieu = to_fs_path(dossier).lexically_normal();
    std::vector<CString> restantes;
    for (const CString& image : images_notees(dossier)) {
        const fs::path chemin = to_fs_path(image);
        struct stat etat {};
        if (lstat(chemin.c_str(), &etat) != 0)
            continue;  // gone: forgotten
        if (std::find(garder.begin(), garder.end(), image) != garder.end()) {
            restantes.push_back(image);
            continue;
        }
        // No longer what the program wrote there: forgotten, left as it is.
        if (chemin.parent_path() != lieu || !est_nom_image_travail(from_fs_path(chemin.filename()), m_nom_utilisateur) ||
            !S_ISREG(etat.st_mode) || etat.st_uid != moi)
            continue;
        if (remove_replaceable(chemin.string(), OwnLink::keep) != 0)
            restantes.push_back(image);
    }
    reecrit_images_notees(dossier, restantes);
}

CString CReglages_application::fichier_usine_parametres() const
{
    const char16_t* nom = m_modele == u"K40"   ? u"parameters_K40.dat"
                          : m_modele == u"K12" ? u"parameters.dat"
                                               : u"parameters_K3_K5.dat";
    const CString usine = join_path(m_dossier_programme, nom);
    return fichier_existe(usine) ? usine : join_path(m_dossier_programme, u"parametres.dat");
}

CString CReglages_application::fichier_usine_parametres_antibio() const
{
    return join_path(m_dossier_programme,
                     m_modele == u"K40" ? u"parameters_antibio_K40.dat" : u"parameters_antibio.dat");
}

bool CReglages_application::cherche_fichier_programme(const CString& nom, CString& chemin) const
{
    const std::string prefixe = (nom + u".").ToUtf8();
    std::error_code ec;
    std::optional<std::string> premier;
    for (fs::directory_iterator it(to_fs_path(m_dossier_programme), ec), fin; !ec && it != fin; it.increment(ec)) {
        const std::string entree = it->path().filename().string();
        std::error_code e2;
        if (entree.compare(0, prefixe.size(), prefixe) != 0 || it->is_directory(e2))
            continue;
        if (!premier || entree < *premier)
            premier = entree;
    }
    if (!premier)
        return false;
    chemin = join_path(m_dossier_programme, CString::FromUtf8(*premier));
    return true;
}
