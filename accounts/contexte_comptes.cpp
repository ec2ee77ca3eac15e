/*
 * Ties the account store, the settings and the login state together for the account dialogs.
 * Commands and re-reads go through the store and then copy its account count into the settings,
 * since either may bring in another program's changes. Rights are obtained by asking the store
 * about the current user, and prend_acteur copies the answer into the login state with the store's
 * generation. suit_le_magasin later compares that generation to know whether the rights are out of
 * date. Wrong passwords are counted through the same command path.
 */
#include "accounts/contexte_comptes.h"

#include "platform/core/identity.h"
#include "platform/core/message_format.h"
#include "platform/core/profile.h"
#include "platform/core/message_box.h"
#include "platform/core/resources.h"

const char16_t* const k_cle_dossier_sessions = u"Path";
const char16_t* const k_cle_nom_fichier_libre = u"FreeFileName";

int ContexteComptes::index_compte(const CString& nom) const
{
    const CComptesUtilisateurs& c = comptes;
    // Bounded by both the announced count and the real vector size, so a count larger than the
    // vector cannot index past its end.
    for (int i = 0; i < c.m_nb_comptes && i < static_cast<int>(c.m_comptes.size()); ++i)
        if (c.m_comptes[static_cast<size_t>(i)].m_nom_utilisateur == nom)
            return i;
    return -1;
}

IssueCompte ContexteComptes::commande(const CommandeCompte& c) { return commande(utilisateur_courant(), c); }

IssueCompte ContexteComptes::commande(const CString& auteur, const CommandeCompte& c)
{
    // The change may bring in accounts another copy added meanwhile.
    const IssueCompte issue = magasin.applique(auteur, c);
    // Done whatever the outcome, because a refused command may still have re-read the store.
    reglages.definit_nb_comptes(comptes.m_nb_comptes);
    return issue;
}

bool ContexteComptes::relit_comptes()
{
    const bool lu = magasin.relit();
    reglages.definit_nb_comptes(comptes.m_nb_comptes);
    if (!lu)
        message_box(IDS_COMPTES_NON_RELUS, MB_ICONERROR, {comptes.chemin(), comptes.cause_lecture()});
    return lu;
}

int ContexteComptes::niveau_actuel() const
{
    const int index = index_compte(utilisateur_courant());
    // No entry of that name: the level held by the run is the only one available.
    if (index < 0)
        return etat.m_niveau_acces;
    const CCompte_utilisateur& c = comptes.m_comptes[static_cast<size_t>(index)];
    return c.m_verrouille ? NIVEAU_AUCUN : c.m_niveau_acces;
}

void ContexteComptes::trace(const CString& user, int id, std::initializer_list<FormatArg> inserts)
{
    audit.ajoute_audit_trail(user, format_message(load_string(id), inserts));
}

namespace {

// The login state as the store gives it now.
void prend_acteur(EtatConnexion& etat, const CComptesUtilisateurs& comptes, const ActeurActuel& acteur)
{
    // An unreadable store says nothing about the user, so the level and rights already held stay,
    // and so does the old generation, which leaves a later comparison able to trigger a
    // recomputation.
    if (acteur.etat == EtatActeur::magasin_illisible)
        return;
    etat.m_generation_droits = comptes.generation();
    etat.m_niveau_acces = acteur.niveau;
    etat.m_droits = acteur.droits;
}

} // namespace

void ContexteComptes::calcule_droits()
{
    if (etat.m_connexion_faite && nb_comptes() >= 2) {
        // The last argument is a level to fall back on for a user without an entry. It is given
        // only when m_sans_compte is set; -1 means there is none, so a deleted account does not
        // live on through its old level.
        const ActeurActuel a = magasin.verifie_acteur(utilisateur_courant(), DroitRequis::modification,
                                                      est_membre_groupe, etat.m_sans_compte ? etat.m_niveau_acces : -1);
        reglages.definit_nb_comptes(comptes.m_nb_comptes);
        prend_acteur(etat, comptes, a);
        return;
    }
    // The :: is required: inside the class the plain name finds this member function, not the free
    // function that takes a count, a level and a group test.
    etat.m_droits = ::calcule_droits(nb_comptes(), etat.m_niveau_acces, est_membre_groupe);
}

bool ContexteComptes::verifie_droit(DroitRequis requis)
{
    // Before the start-up login, and without accounts, nothing is held to
    // compare with: the commands check as they always have.
    if (!etat.m_connexion_faite || nb_comptes() < 2)
        return true;
    const ActeurActuel a = magasin.verifie_acteur(utilisateur_courant(), requis, est_membre_groupe,
                                                  etat.m_sans_compte ? etat.m_niveau_acces : -1);
    reglages.definit_nb_comptes(comptes.m_nb_comptes);
    // Taken before the outcome is examined, so that even a refused action leaves the login state
    // with the reduced rights.
    prend_acteur(etat, comptes, a);
    switch (a.etat) {
    case EtatActeur::autorise:
        return true;
    case EtatActeur::magasin_illisible:
        message_box(IDS_COMPTES_NON_RELUS, MB_ICONERROR, {comptes.chemin(), comptes.cause_lecture()});
        return false;
    case EtatActeur::droit_perdu:
        message_box(texte_droit_retire(), MB_ICONERROR);
        return false;
    case EtatActeur::verrouille:
    case EtatActeur::supprime:
        message_box(texte_connexion_requise(utilisateur_courant()), MB_ICONERROR);
        // Only a request: the login opens once the current command is over, so the caller must
        // still stop on the false returned here.
        hote.demande_connexion();
        return false;
    }
    return false;
}

void ContexteComptes::suit_le_magasin() const
{
    if (!etat.m_connexion_faite || nb_comptes() < 2)
        return;
    if (comptes.change_depuis_lecture())
        magasin.relit();
    // Another method may have re-read the store already, so an unchanged file is not enough to
    // stop. With rights computed at generation 4 and a store now at 5, the rights are recomputed;
    // at 4 and 4 nothing is done.
    if (comptes.generation() == etat.m_generation_droits)
        return;
    // Works on the entries already in memory, without the further disk read that verifie_acteur
    // makes. No box is shown for a lost right here: the flags simply change.
    const ActeurActuel a = acteur_tenu(comptes, utilisateur_courant(), DroitRequis::modification, est_membre_groupe,
                                       etat.m_sans_compte ? etat.m_niveau_acces : -1);
    reglages.definit_nb_comptes(comptes.m_nb_comptes);
    prend_acteur(etat, comptes, a);
    if (a.etat == EtatActeur::verrouille || a.etat == EtatActeur::supprime)
        hote.demande_connexion();
}

CString ContexteComptes::empreinte_integre() const { return empreinte_compte_integre(reglages.chemin_ini()); }

EchecMotDePasse compte_echec_mot_de_passe(ContexteComptes& ctx, const CString& nom)
{
    // The lock-out policy as the settings file holds it now: another program
    // may have changed it since the login.
    int& code = ctx.etat.m_politiques.m_nb_max_tentatives;
    code = GetPrivateProfileInt(k_section_politiques, k_cle_nb_max_tentatives, code, ctx.reglages.chemin_ini());
    // The typed name is both the author and the target, since nobody has been authenticated at
    // this point. `code` refers to the login state's own field, so the value just read from the
    // file is kept there as well; a missing key leaves the held value.
    return ctx.commande(nom, EchecConnexion{nom, tentatives_avant_verrouillage(code)}).echec;
}

void refuse_mot_de_passe(ContexteComptes& ctx, const CString& nom, CWnd& champ, int message)
{
    // Counted at once, with its line (or the lock-out's), before the box.
    compte_echec_mot_de_passe(ctx, nom);
    champ.SetFocus();
    message_box(message, MB_ICONERROR);
}
