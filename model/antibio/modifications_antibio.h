#pragma once
// The history entries the results grid adds to an inhibition-zone sample:
// a change under the current user with its audit line, and the deletion and
// restore of a sample (known by its deleted flag; the "X" marks around the
// number are how the session file stores it).

#include "model/antibio/liste_echantillons_antibio.h"
#include "model/compteur/revision_compteur.h"
#include "model/echantillons/echantillon_antibio.h"
#include "platform/core/services.h"

// History entry with `texte`; the change count grows by one; audit line
// "Sample N° <number>. <text>" under the user; one traced edit (false,
// nothing changed, when the line could not be written).
bool ajoute_modification_antibio(CEchantillon_antibio& e, const CString& texte, const AuteurModification& auteur,
                                 AuditSink& audit);
// False (nothing changes) for a sample already deleted.
bool supprime_echantillon_antibio(CEchantillon_antibio& e, const AuteurModification& auteur, AuditSink& audit);
// False for a sample that is not deleted. The marks are taken off only when
// the number carries them.
bool restaure_echantillon_antibio(CEchantillon_antibio& e, const AuteurModification& auteur, AuditSink& audit);

// The same on a record of the session's list, found there by its identity.
bool ajoute_modification_antibio(ListeEchantillonsAntibio& liste, const CEchantillon_antibio& e, const CString& texte,
                                 const AuteurModification& auteur, AuditSink& audit);
bool supprime_echantillon_antibio(ListeEchantillonsAntibio& liste, const CEchantillon_antibio& e,
                                  const AuteurModification& auteur, AuditSink& audit);
bool restaure_echantillon_antibio(ListeEchantillonsAntibio& liste, const CEchantillon_antibio& e,
                                  const AuteurModification& auteur, AuditSink& audit);
