#include "accounts/contexte_comptes.h"

#include "platform/core/identity.h"
#include "platform/core/message_box.h"
#include "platform/core/resources.h"

const char16_t* const k_cle_dossier_sessions = u"Path";
const char16_t* const k_cle_nom_fichier_libre = u"FreeFileName";

int ContexteComptes::index_compte(const CString& nom) const
{
    for (int i = 0; i < comptes.m_nb_comptes && i < static_cast<int>(comptes.m_comptes.size()); ++i)
        if (comptes.m_comptes[static_cast<size_t>(i)].m_nom_utilisateur == nom)
            return i;
    return -1;
}

bool ContexteComptes::enregistre_comptes()
{
    // The save may bring in accounts another copy added meanwhile.
    const bool ecrit = comptes.enregistre_comptes_utilisateurs();
    reglages.definit_nb_comptes(comptes.m_nb_comptes);
    return ecrit;
}

void ContexteComptes::trace(const CString& user, int id, std::initializer_list<FormatArg> inserts)
{
    audit.ajoute_audit_trail(user, format_message(load_string(id), inserts));
}

void ContexteComptes::calcule_droits()
{
    etat.m_droits = ::calcule_droits(nb_comptes(), etat.m_niveau_acces, est_membre_groupe);
}

CString ContexteComptes::empreinte_integre() const { return empreinte_compte_integre(reglages.chemin_ini()); }

EchecMotDePasse compte_echec_mot_de_passe(ContexteComptes& ctx, int index, const CString& nom)
{
    EchecMotDePasse r;
    const int limite = tentatives_avant_verrouillage(ctx.etat.m_politiques.m_nb_max_tentatives);
    if (index <= 0 || index >= ctx.nb_comptes() || limite == 0)
        return r;
    CCompte_utilisateur& c = ctx.comptes.m_comptes[static_cast<size_t>(index)];
    r.compte = true;
    ++c.m_nb_tentatives;
    if (c.m_nb_tentatives >= limite) {
        c.m_verrouille = 1;
        c.m_nb_tentatives = 0;
        r.verrouille = true;
        ctx.enregistre_comptes();
        ctx.trace(nom, IDS_VERROUILLE_TENTATIVES, {nom});
    } else {
        r.restantes = limite - c.m_nb_tentatives;
        ctx.enregistre_comptes();
    }
    return r;
}

void refuse_mot_de_passe(ContexteComptes& ctx, int index, const CString& nom, CWnd& champ, int message)
{
    const EchecMotDePasse echec = compte_echec_mot_de_passe(ctx, index, nom);
    champ.SetFocus();
    message_box(message, MB_ICONERROR);
    if (!echec.verrouille)
        ctx.trace(nom, IDS_CONNEXION_ECHOUEE);
}
