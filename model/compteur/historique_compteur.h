#pragma once
// The history of changes written when a counter record is left after a
// visit in its record dialog: the record is compared with the copy taken
// when it was opened, one entry per kind of change in a fixed order, each
// entry also written to the audit trail as "Sample N° <number>. <text>".

#include "model/difference_tracee.h"
#include "model/echantillons/echantillon_compteur.h"
#include "platform/core/cstring.h"

#include <chrono>
#include <vector>

class AuditSink;
class CSession_compteur;

// The texts of the entries a visit gives, in their order. `noms_classes`
// names classes 1..n (as the dialog shows them); `justification` is the
// comment given for a changed sample number. A reference that is a deleted
// record (its flag) renumbers without entry.
std::vector<CString> modifications_echantillon(const CEchantillon_compteur& r, const CEchantillon_compteur& c,
                                               const std::vector<CString>& noms_classes,
                                               const CString& justification);
// The same, each with the kinds of change it tells (ligne_compteur).
std::vector<LigneDecrite> lignes_echantillon(const CEchantillon_compteur& r, const CEchantillon_compteur& c,
                                             const std::vector<CString>& noms_classes,
                                             const CString& justification);

// Appends to the session's record at `indice` one entry per text, all
// stamped with the same moment and user, and writes their audit lines, as
// one traced edit. Typed text is data, never a format. False, nothing added
// and the user told why, while no audit line can be written.
bool ajoute_entrees_historique(CSession_compteur& session, int indice, const std::vector<CString>& textes,
                               std::chrono::system_clock::time_point moment, const CString& utilisateur,
                               AuditSink& audit);
// What a record dialog keeps: the session's record at `indice` takes the
// dialog's working copy `copie` (the history it has grown meanwhile kept),
// with one entry and line per change the model reads from the difference
// (lignes_echantillon against the record as it stands, then the comment
// when the user typed it: `commentaire_tape`), as one traced edit. Every
// field of the record is compared (champs_fiche_compteur): a copy that
// changes a field none of the lines tells is refused whole: false (the
// dialog stays on the record). A copy with nothing a line tells: true, nothing to keep. False
// too when the lines could not be written; the record then as it was.
bool garde_copie_fiche(CSession_compteur& session, int indice, const CEchantillon_compteur& copie,
                       const std::vector<CString>& noms_classes, const CString& justification, bool commentaire_tape,
                       std::chrono::system_clock::time_point moment, const CString& utilisateur, AuditSink& audit);

// ---- forced counts

// The volume behind the concentrations of a forced record (mL): the
// counted spiral volume for spiral plating, else the set's inoculated
// volume; then the concentrations from the total and class counts. A volume
// of 0 gives the engine's "not computable" concentration, never a division
// by zero.
void concentrations_forcees(CEchantillon_compteur& e);
