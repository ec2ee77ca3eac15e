#pragma once
// The record dialog's live edits of the counter record it shows: the
// number, the comment, the counting parameters, the dilution, the count
// made automatic again and the outline drawn on the canvas. The dialog
// makes them on the record as the user works (a Cancel puts the copy taken
// at loading back) and keeps them, with their history and trail lines, only
// through applique_modification when the record is kept.

#include "platform/core/cstring.h"

class CEchantillon_compteur;
class CMire;
class CTauxDilution;

void note_numero_fiche(CEchantillon_compteur& echantillon, const CString& numero);
void note_commentaire_fiche(CEchantillon_compteur& echantillon, const CString& commentaire);
// A sensitivity, held to the bounds of every window that takes one; the
// value kept.
int definit_sensibilite_fiche(CEchantillon_compteur& echantillon, int sensibilite);
// A debris size, held to its range; the size kept.
float definit_debris_fiche(CEchantillon_compteur& echantillon, float mm);
void definit_dilution_fiche(CEchantillon_compteur& echantillon, const CTauxDilution& dilution);
// The count and every class counted by the engine again; false when it
// already was (nothing changed).
bool rend_compte_automatique(CEchantillon_compteur& echantillon);
// The outline as drawn on the canvas; whether the record has one set by
// hand stays the record's.
void redessine_mire(CEchantillon_compteur& echantillon, const CMire& mire);
