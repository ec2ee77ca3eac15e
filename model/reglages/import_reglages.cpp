// Import of the settings files kept by one account of this machine into the
// common folder, when the program starts working with application accounts.
//
// There is no logon of another user here: the account's folder comes from
// the account database and its files are read with the current user's own
// rights, so only what the current user may read can be imported. The
// password asked by the dialog is not needed; it is wiped after use and
// never kept.

#include "model/reglages/copie_fichier.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/message_box.h"
#include "resource_ids.h"

#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

void efface_secret(CString& secret)
{
    volatile char16_t* p = secret.str().data();
    for (size_t i = 0; i < secret.str().size(); ++i)
        p[i] = u'\0';
    secret.Empty();
}

class ComptesPasswd final : public ComptesSysteme {
public:
    std::optional<CString> dossier_donnees_utilisateur(const CString& utilisateur, const CString& domaine) const override
    {
        // Only accounts of this machine.
        char hote[256] = {};
        if (gethostname(hote, sizeof hote - 1) == 0 && !domaine.IsEmpty() &&
            domaine.CompareNoCase(CString::FromUtf8(hote)) != 0)
            return std::nullopt;
        std::vector<char> tampon(16384);
        passwd pw{};
        passwd* trouve = nullptr;
        if (getpwnam_r(utilisateur.ToUtf8().c_str(), &pw, tampon.data(), tampon.size(), &trouve) != 0 || !trouve ||
            !trouve->pw_dir)
            return std::nullopt;
        return join_path(CString::FromUtf8(trouve->pw_dir), u".local/share");
    }
};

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

ComptesSysteme& comptes_systeme()
{
    static ComptesPasswd comptes;
    return comptes;
}

void CReglages_application::importe_reglages_compte_windows()
{
    // The files this user's sets were kept in before the accounts.
    const std::vector<CString> avant = {chemin_parametres(*this), chemin_parametres_antibio(*this)};
    if (m_environnement.dialogue_compte)
        m_environnement.dialogue_compte->demande(m_utilisateur_windows, m_mot_de_passe_windows, m_domaine_windows);
    const bool importe = migre_reglages_compte(m_utilisateur_windows, m_mot_de_passe_windows, m_domaine_windows);
    efface_secret(m_mot_de_passe_windows);
    if (!importe) {
        migre_reglages_utilisateur();
        garde_parametres_utilisateur(*this, avant);
    }
}

bool CReglages_application::migre_reglages_compte(CString utilisateur, CString mot_de_passe, CString domaine)
{
    efface_secret(mot_de_passe);
    if (domaine.IsEmpty()) {
        char hote[256] = {};
        if (gethostname(hote, sizeof hote - 1) == 0)
            domaine = CString::FromUtf8(hote);
    }
    if (utilisateur.IsEmpty())
        return false;
    const ComptesSysteme& comptes = m_environnement.comptes ? *m_environnement.comptes : comptes_systeme();
    const std::optional<CString> racine = comptes.dossier_donnees_utilisateur(utilisateur, domaine);
    if (!racine)
        return false;
    // The account's files lie in its own data folder, named as ours.
    const CString source = join_path(*racine, u"ZentK5");

    m_dossier_donnees = dossier_commun();
    for (const char16_t* nom : {u"parameters_V6.dat", u"parameters_V4.dat"}) {
        const CString cible = join_path(m_dossier_donnees, nom);
        if (!copie_fichier(join_path(source, nom), cible, true))
            return false;
        autorise_acces_tous(cible);
    }
    const CString ini = join_path(source, nom_fichier_ini());
    const CString cible_ini = join_path(dossier_commun(), nom_fichier_ini());
    if (fichier_existe(ini) && !copie_fichier(ini, cible_ini, false))
        return false;
    autorise_acces_tous(cible_ini);
    m_chemin_ini = cible_ini;
    return true;
}

bool CReglages_application::migre_reglages_utilisateur()
{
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
