#pragma once
// The rules of the inhibition-zone record dialog that need no window: the
// retained diameter, the re-interpretation of an edited zone against the
// breakpoints the record keeps, the canvas's corrections applied to the
// record, and the history of changes written when the user saves or moves on.

#include "model/antibio/interpretation_antibio.h"
#include "model/difference_tracee.h"
#include "model/antibio/liste_echantillons_antibio.h"
#include "model/echantillons/drapeaux_disque.h"
#include "model/echantillons/echantillon_antibio.h"
#include "platform/core/cstring.h"

#include <vector>

class AuditSink;

// The whole-millimetre diameter shown, interpreted and reported for a zone
// radius in mm: twice the radius rounded to 0.1 mm (halves away from zero),
// then to the nearest millimetre, halves upward.
int diametre_retenu(float rayon_mm);

// The record's discs on the plate and antibiotics, kept within the 16 slots.
int nombre_disques_fiche(const CEchantillon_antibio& e);
int nombre_antibiotiques_fiche(const CEchantillon_antibio& e);

// Zone `i` interpreted again from its retained diameter and the breakpoints,
// range, marks and note the record keeps, under the record's standard: the
// category text and the code are written into the record.
ResultatZone reinterprete_zone_fiche(CEchantillon_antibio& e, int i);

// A ring dragged to `rayon_pixels`: false (nothing changed) when the radius
// is the same or `i` is no slot. The zone is marked edited by hand; a present
// disc is interpreted again, another loses its category.
bool applique_rayon_zone(CEchantillon_antibio& e, int i, double rayon_pixels);
// A ring dragged on the session's plate picture: the disc takes the ring's
// centre and radius, marked edited by hand, and the zone's diameter in mm
// follows from the sample's own picture field and height (kept as it was
// without a height). The report interprets the zone again. False (nothing
// changed) when the radius is the same or `i` is no slot.
bool applique_anneau(CEchantillon_antibio& e, int i, int x, int y, double rayon_pixels);
// A disc dragged to a new centre: false when it did not move or `i` is no
// slot; the disc is marked moved.
bool applique_disque_deplace(CEchantillon_antibio& e, int i, int x, int y);
// A disc added (`changement` 0) or removed (1) on the canvas, `disques` being
// the canvas's table afterwards: the record takes every entry below its
// antibiotic count, interprets the present ones again and clears the rules
// of the others. `canevas` (the canvas's own table) receives the same codes.
void applique_disques(CEchantillon_antibio& e, const CDisque_antibiotique* disques, int changement,
                      CDisque_antibiotique* canevas);

// The same on the session's plate picture: the discs found change by one and
// every entry below the antibiotic count is taken from the canvas, marked
// interpreted when its place has an antibiotic (the report interprets them).
void applique_ordre_disques(CEchantillon_antibio& e, const CDisque_antibiotique* disques, int changement);

// Whether a change of number needs a justification: not when the number is
// the reference's, nor when the reference is a deleted record.
bool numero_a_justifier(const CEchantillon_antibio& e, const CEchantillon_antibio& reference);

// The texts of the history entries of a visit of the record dialog, in
// order: the renumbering and its justification (when the number differs
// from the reference copy's), then what changed by hand on the plate (discs
// added, removed, moved, zones changed: audite_corrections, slot by slot).
std::vector<CString> modifications_fiche_antibio(const CEchantillon_antibio& e, const CEchantillon_antibio& reference,
                                                 const CString& justification_numero);
// The same, each with the kind of change it tells and its slot
// (ligne_antibio).
std::vector<LigneDecrite> lignes_fiche_antibio(const CEchantillon_antibio& e, const CEchantillon_antibio& reference,
                                               const CString& justification_numero);
// Appends one entry per text, each a copy of `modele` (date, time, UTC
// moment, user) with the text, and writes each to the audit trail as
// "Sample N° <number>. <text>" under the entry's user. False, nothing added
// and the user told why, while no audit line can be written.
bool ajoute_entrees_historique(CEchantillon_antibio& e, const std::vector<CString>& textes,
                               const CEntree_historique& modele, AuditSink& audit);
// The entries of `textes` (each a copy of `modele`) added to `e`, with
// their lines "Sample N° <number>. <text>" into `lignes`: the inside of a
// traced edit.
void note_entrees_historique(CEchantillon_antibio& e, const std::vector<CString>& textes,
                             const CEntree_historique& modele, std::vector<AuditLine>& lignes);
// A window's working copy kept: the record `cible` takes every field of
// `copie` but its history, with one entry per change the model reads from
// the difference (lignes_fiche_antibio, then the comment when the user
// typed it: `commentaire_tape`), as one traced edit. Every field of the
// record is compared (champs_fiche_antibio): a copy that changes a field
// none of the lines tells is refused whole, and so is a
// copy with nothing a line tells: nothing is kept.
IssueModification garde_copie_fiche(ListeEchantillonsAntibio& liste, const CEchantillon_antibio& cible,
                                    const CEchantillon_antibio& copie, const CString& justification_numero,
                                    bool commentaire_tape, const CEntree_historique& modele, AuditSink& audit);
// The history dialog's comment: one entry with the text, and its line, on
// the record `cible`, as one traced edit; nothing else of the record changes.
IssueModification ajoute_commentaire_fiche(ListeEchantillonsAntibio& liste, const CEchantillon_antibio& cible,
                                           const CString& commentaire, const CEntree_historique& modele,
                                           AuditSink& audit);
