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

bool ContexteComptes::relit_comptes()
{
    const bool lu = comptes.relit();
    reglages.definit_nb_comptes(comptes.m_nb_comptes);
    if (!lu)
        message_box(IDS_COMPTES_NON_RELUS, MB_ICONERROR, {comptes.chemin(), comptes.cause_lecture()});
    return lu;
}

int ContexteComptes::niveau_actuel() const
{
    const int index = index_compte(utilisateur_courant());
    if (index < 0)
        return etat.m_niveau_acces;
    const CCompte_utilisateur& c = comptes.m_comptes[static_cast<size_t>(index)];
    return c.m_verrouille ? NIVEAU_AUCUN : c.m_niveau_acces;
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
    // Counted on the store as it is now, under its lock: the failures another
    // copy counted meanwhile count too, and none is lost.
    ctx.comptes.modifie([&](std::vector<CCompte_utilisateur>& comptes) {
        for (size_t i = 1; i < comptes.size(); ++i) {
            CCompte_utilisateur& c = comptes[i];
            if (c.m_nom_utilisateur != nom)
                continue;
            r.compte = true;
            ++c.m_nb_tentatives;
            if (c.m_nb_tentatives >= limite) {
                c.m_verrouille = 1;
                c.m_nb_tentatives = 0;
                r.verrouille = true;
            } else {
                r.restantes = limite - c.m_nb_tentatives;
            }
            return true;
        }
        return false;
    });
    ctx.reglages.definit_nb_comptes(ctx.comptes.m_nb_comptes);
    if (r.verrouille)
        ctx.trace(nom, IDS_VERROUILLE_TENTATIVES, {nom});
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
