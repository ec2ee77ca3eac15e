// Import of the settings files kept by another user of this machine into the
// common folder, when the program starts working with application accounts.
//
// There is no logon of another user here: the user's home comes from the
// identity service (the passwd database) and the files are read with the
// current user's own rights, so only what the current user may read can be
// imported. Nothing is taken over unless every file that must be can be read;
// the user is told by name what could not be imported.

#include "model/fichiers/copie_fichier.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/identity.h"
#include "platform/core/message_box.h"
#include "platform/core/profile.h"
#include "resource_ids.h"

#include <filesystem>
#include <vector>

namespace {

// A user's application data, in that user's home.
constexpr const char16_t* DONNEES_APPLICATION = u".local/share";

// The domain names this machine: its host name, or that name's first label.
bool designe_cette_machine(const CString& domaine, const CString& machine)
{
    if (domaine.CompareNoCase(machine) == 0)
        return true;
    const int point = machine.Find(u'.');
    return point > 0 && domaine.CompareNoCase(machine.Left(point)) == 0;
}

// Without an account's files, the current user's sets go with the accounts
// too; a common file already there is never replaced, and the user is told
// where the sets stay, so that none disappears unnoticed.
void garde_parametres_utilisateur(const CReglages_application& app, const std::vector<CString>& fichiers)
{
    CString restes;
    for (const CString& source : fichiers) {
        const int barre = source.ReverseFind(u'/');
        const CString cible = join_path(app.dossier_commun(), source.Mid(barre + 1));
        if (source == cible || !fichier_existe(source))
            continue;
        if (!fichier_existe(cible) && copie_fichier(source, cible, false)) {
            app.autorise_acces_tous(cible);
            continue;
        }
        restes += (restes.IsEmpty() ? u"" : u"\n") + source;
    }
    if (!restes.IsEmpty())
        message_box(IDS_PARAMETRES_NON_IMPORTES, MB_OK | MB_ICONINFORMATION, {restes});
}

} // namespace

void CReglages_application::importe_reglages_compte_windows()
{
    // The files this user's sets were kept in before the accounts.
    const std::vector<CString> avant = {chemin_parametres(*this), chemin_parametres_antibio(*this)};
    if (m_environnement.dialogue_compte)
        m_environnement.dialogue_compte->demande(m_utilisateur_windows, m_domaine_windows);
    if (!migre_reglages_compte(m_utilisateur_windows, m_domaine_windows)) {
        migre_reglages_utilisateur();
        garde_parametres_utilisateur(*this, avant);
    }
}

bool CReglages_application::migre_reglages_compte(CString utilisateur, CString domaine)
{
    // The settings file is copied as a file: what is held for it first.
    flush_profile_writes();
    // No name typed: the user chose the own settings.
    utilisateur.Trim();
    if (utilisateur.IsEmpty())
        return false;
    const IdentitySource& systeme = identity();
    const CString machine = systeme.machine_name();
    domaine.Trim();
    if (domaine.IsEmpty())
        domaine = machine;
    const std::optional<CString> maison =
        designe_cette_machine(domaine, machine) ? systeme.home_folder(utilisateur) : std::nullopt;
    if (!maison) {
        message_box(IDS_UTILISATEUR_SYSTEME_INCONNU, MB_OK | MB_ICONINFORMATION, {utilisateur, domaine});
        return false;
    }
    const CString source = join_path(join_path(*maison, DONNEES_APPLICATION), NOM_DOSSIER_DONNEES);
    const auto refuse = [&utilisateur](const CString& fichier) {
        message_box(IDS_REGLAGES_UTILISATEUR_ILLISIBLES, MB_OK | MB_ICONINFORMATION, {utilisateur, fichier});
        return false;
    };

    // Everything is read first, so that a file that cannot be read leaves
    // the common folder as it was. The folder belongs to that user: a link
    // there could point at any file the current user may read, and is refused.
    struct Fichier {
        CString source, cible;
        std::vector<std::uint8_t> octets;
    };
    std::vector<Fichier> fichiers;
    for (const char16_t* nom : {u"parameters_V6.dat", u"parameters_V4.dat"}) {
        Fichier f{join_path(source, nom), join_path(dossier_commun(), nom), {}};
        auto octets = lit_fichier_regulier(f.source, false);
        if (!octets)
            return refuse(f.source);
        f.octets = std::move(*octets);
        fichiers.push_back(std::move(f));
    }
    const CString ini = join_path(source, nom_fichier_ini());
    const CString cible_ini = join_path(dossier_commun(), nom_fichier_ini());
    std::optional<std::vector<std::uint8_t>> octets_ini;
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(to_fs_path(ini), ec))) {
        octets_ini = lit_fichier_regulier(ini, false);
        if (!octets_ini)
            return refuse(ini);
        // The common settings file is never replaced.
        if (std::filesystem::exists(std::filesystem::symlink_status(to_fs_path(cible_ini), ec)))
            return refuse(cible_ini);
    }

    m_dossier_donnees = dossier_commun();
    for (const Fichier& f : fichiers) {
        if (!ecrit_fichier_entier(f.cible, f.octets, true))
            return refuse(f.cible);
        autorise_acces_tous(f.cible);
    }
    if (octets_ini && !ecrit_fichier_entier(cible_ini, *octets_ini, false))
        return refuse(cible_ini);
    autorise_acces_tous(cible_ini);
    m_chemin_ini = cible_ini;
    return true;
}

bool CReglages_application::migre_reglages_utilisateur()
{
    // The settings file is copied as a file: what is held for it first.
    flush_profile_writes();
    m_dossier_donnees_valide = choisit_dossier_donnees();
    if (!m_dossier_donnees_valide)
        return false;
    const CString source = join_path(m_dossier_donnees, nom_fichier_ini());
    const CString cible = join_path(dossier_commun(), nom_fichier_ini());
    const bool copie = fichier_existe(source) && copie_fichier(source, cible, false);
    autorise_acces_tous(cible);
    m_chemin_ini = cible;
    return copie;
}
