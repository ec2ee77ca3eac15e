/*
 * Decides whether a named user may do an action now. verifie_acteur refreshes the accounts, then
 * acteur_tenu finds the entry, refuses a missing or locked one, has calcule_droits derive the
 * flags and tests them with droit_accorde. Callers must look at etat first, since niveau and
 * droits are also filled in for droit_perdu.
 */
#include "security/comptes/droits_actuels.h"

#include <cerrno>

bool droit_accorde(const Droits_utilisateur& droits, int niveau, DroitRequis requis)
{
    switch (requis) {
    case DroitRequis::modification:
        return droits.droit_modification;
    case DroitRequis::reglages:
        return droits.droit_reglages;
    case DroitRequis::reinitialisation:
        return droits.droit_reinitialisation;
    case DroitRequis::approbation:
        return droits.droit_approbation;
    // Judged on the level alone: level 3 has none of the four flags and still passes here.
    case DroitRequis::gestion_comptes:
        return niveau_administrateur(niveau);
    }
    return false;
}

ActeurActuel verifie_acteur(CComptesUtilisateurs& comptes, const CString& utilisateur, DroitRequis requis,
                            const std::function<bool(const CString&)>& est_membre_groupe, int niveau_sans_compte)
{
    ActeurActuel a;
    const bool comptes_tenus = comptes.m_nb_comptes >= 2;
    if (!comptes.relit()) {
        // No store yet is a program without accounts; one that cannot be
        // read allows nothing, nor does one removed while it held accounts
        // (its users' rights would otherwise fall back to the groups').
        if (comptes.erreur_lecture() != ENOENT || comptes_tenus) {
            a.etat = EtatActeur::magasin_illisible;
            return a;
        }
        // relit keeps the former accounts when it fails, so a lone built-in entry could still be
        // held; the list and its count are emptied together.
        comptes.m_comptes.clear();
        comptes.m_nb_comptes = 0;
    }
    return acteur_tenu(comptes, utilisateur, requis, est_membre_groupe, niveau_sans_compte);
}

ActeurActuel acteur_tenu(const CComptesUtilisateurs& comptes, const CString& utilisateur, DroitRequis requis,
                         const std::function<bool(const CString&)>& est_membre_groupe, int niveau_sans_compte)
{
    ActeurActuel a;
    const int nb = comptes.m_nb_comptes;
    if (nb >= 2) {
        const CCompte_utilisateur* entree = nullptr;
        // Starts at 1, so the built-in account is not matched here. Both the count and the
        // vector's size bound the loop, as they are separate public fields.
        for (int i = 1; i < nb && i < static_cast<int>(comptes.m_comptes.size()); ++i)
            if (comptes.m_comptes[static_cast<size_t>(i)].m_nom_utilisateur == utilisateur)
                entree = &comptes.m_comptes[static_cast<size_t>(i)];
        if (!entree && niveau_sans_compte < 0) {
            a.etat = EtatActeur::supprime;
            return a;
        }
        if (entree && entree->m_verrouille) {
            a.etat = EtatActeur::verrouille;
            return a;
        }
        a.niveau = entree ? entree->m_niveau_acces : niveau_sans_compte;
    }
    // With fewer than two entries the level is still -1, so gestion_comptes ends as droit_perdu
    // whatever the groups give.
    a.droits = calcule_droits(nb, a.niveau, est_membre_groupe);
    if (!droit_accorde(a.droits, a.niveau, requis))
        a.etat = EtatActeur::droit_perdu;
    return a;
}

CString texte_droit_retire()
{
    return u"This was not done: your account no longer holds the right to do it. Its level was changed in the user "
           u"accounts.";
}

CString texte_connexion_requise(const CString& utilisateur)
{
    return u"This was not done: the account \"" + utilisateur +
           u"\" has been locked or deleted in the user accounts.\n\nLog in again to go on.";
}
