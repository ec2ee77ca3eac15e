#pragma once
// The application commands that open the account dialogs: "User account
// management" and "Show audit trail history".

#include "accounts/contexte_comptes.h"

// With accounts, a logged-in Manager-Admin or Administrator gets the account
// console; with only the built-in entry, a user in none of the rights groups
// creates the first administrator (then every view is refreshed); anybody
// else is told that only administrators manage accounts.
void gestion_comptes_utilisateurs(ContexteComptes& ctx);

// The audit-trail files of the machine, modal and without parent.
void affiche_liste_audit_trail(ContexteComptes& ctx);
