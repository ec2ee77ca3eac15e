#pragma once
// Rights as the store gives them now: before every traced action the actor's
// entry is read again from the account store (another program may have
// changed its level, locked it or deleted it since its login), and the
// action is allowed only by what the store holds at that moment.

#include "security/comptes/compte_utilisateur.h"
#include "security/comptes/droits.h"

#include <functional>

enum class DroitRequis { modification, reglages, reinitialisation, approbation, gestion_comptes };

enum class EtatActeur {
    autorise,
    droit_perdu,       // its level no longer gives the right
    verrouille,        // its account is locked: a login is needed
    supprime,          // its account is gone: a login is needed
    magasin_illisible, // the store cannot be read: nothing is allowed
};

struct ActeurActuel {
    EtatActeur etat = EtatActeur::autorise;
    int niveau = NIVEAU_AUCUN;  // the store's level now (none when locked or gone)
    Droits_utilisateur droits;  // what that level gives
};

// Whether `niveau` with `droits` allows `requis`.
bool droit_accorde(const Droits_utilisateur& droits, int niveau, DroitRequis requis);

// `utilisateur`'s entry in the accounts `comptes` holds (as last read).
ActeurActuel acteur_tenu(const CComptesUtilisateurs& comptes, const CString& utilisateur, DroitRequis requis,
                         const std::function<bool(const CString&)>& est_membre_groupe,
                         int niveau_sans_compte = NIVEAU_AUCUN);

// The store read again now (comptes.relit) and `utilisateur`'s entry in it.
// With fewer than two entries the program has no accounts: the user's
// groups give the rights, as at the start. A store that cannot be read, or
// that is gone while `comptes` held accounts, allows nothing. A user with no entry in a store
// of accounts is gone, but for `niveau_sans_compte` >= 0: the creator of the
// first administrator, who works on under the system's name with that level.
ActeurActuel verifie_acteur(CComptesUtilisateurs& comptes, const CString& utilisateur, DroitRequis requis,
                            const std::function<bool(const CString&)>& est_membre_groupe,
                            int niveau_sans_compte = NIVEAU_AUCUN);

// What the user is told of a right the store no longer gives, and of an
// account locked or deleted there.
CString texte_droit_retire();
CString texte_connexion_requise(const CString& utilisateur);
