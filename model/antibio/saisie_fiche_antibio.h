#pragma once
// What the inhibition-zone record dialog writes into the record it shows
// while it is open: the number and comment as typed, and Cancel's return to
// the record as it was when the dialog showed it. The record is traced when
// the dialog keeps it (ajoute_entrees_historique); Cancel keeps only what the
// trail already holds.

#include "model/echantillons/echantillon_antibio.h"
#include "platform/core/cstring.h"

// The number and the comment as the dialog's fields hold them.
void prend_saisie_fiche(CEchantillon_antibio& e, const CString& numero, const CString& commentaire);
void prend_numero_fiche(CEchantillon_antibio& e, const CString& numero);
void prend_commentaire_fiche(CEchantillon_antibio& e, const CString& commentaire);
// A copy of the record with the number and comment typed: the page a print
// or PDF shows before the record is saved.
CEchantillon_antibio page_fiche(const CEchantillon_antibio& e, const CString& numero, const CString& commentaire);

// Cancel: the record takes back the reference copy made when the dialog
// showed it, except what the audit trail already holds: the history entries
// added meanwhile ("Add comments") and a restore (the record undeleted, its
// number without the deletion marks). True when such a traced change was
// kept: the session is then modified.
bool annule_fiche(CEchantillon_antibio& e, const CEchantillon_antibio& reference);
