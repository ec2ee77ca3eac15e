#pragma once
// A wrong password counted towards its account's lock-out, on the store as
// it is now and under the lock-out policy as the settings file holds it now.

#include "platform/core/services.h"
#include "security/comptes/compte_utilisateur.h"

// What a wrong password did to its account.
struct EchecMotDePasse {
    bool compte = false;     // counted towards the lock-out
    bool verrouille = false; // this failure locked the account
    int restantes = 0;       // attempts left when counted and not locked
};

// A wrong password given for store entry `index` under the typed name `nom`.
// Unless the policy (read now from `chemin_ini`) is unlimited or the entry is
// the built-in one, the failure is counted on the store as it is now, under
// its lock; at the policy's limit the account is locked, its count reset,
// and the lock-out's line written. The change and its line are one unit:
// the trail is held from the change to the line, and a line that cannot be
// written undoes the change (nothing counted then).
// `code_absent`: the policy code when the settings file holds none.
EchecMotDePasse compte_echec_mot_de_passe(CComptesUtilisateurs& comptes, AuditSink& audit, const CString& chemin_ini,
                                          int index, const CString& nom, int code_absent = 2);
