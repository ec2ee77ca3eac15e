#pragma once
// What the inhibition-zone record dialog writes into its working copy of the
// record while it is open: the number and comment as typed, and the record's
// history as traced edits leave it. The record itself changes only when the
// dialog keeps the copy (garde_copie_fiche); Cancel drops the copy.

#include "model/echantillons/echantillon_antibio.h"
#include "platform/core/cstring.h"

// The number and the comment as the dialog's fields hold them.
void prend_saisie_fiche(CEchantillon_antibio& e, const CString& numero, const CString& commentaire);
void prend_numero_fiche(CEchantillon_antibio& e, const CString& numero);
void prend_commentaire_fiche(CEchantillon_antibio& e, const CString& commentaire);
// A copy of the record with the number and comment typed: the page a print
// or PDF shows before the record is saved.
CEchantillon_antibio page_fiche(const CEchantillon_antibio& e, const CString& numero, const CString& commentaire);

// The record's history, which a traced edit made while the dialog is open
// ("Add comments") changed, shown in the dialog's working copy; the rest of
// the copy stays as typed.
void prend_historique_fiche(CEchantillon_antibio& copie, const CEchantillon_antibio& fiche);
