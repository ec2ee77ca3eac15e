#pragma once
// The working sample of the zone mode: what the picture, the calibration and
// the report view give it before ANALYSE records it as a sample of the
// session. It is no recorded sample: nothing here is traced.

#include "model/echantillons/echantillon_antibio.h"
#include "platform/core/cstring.h"

// The millimetres the picture's width covers, for the picture now shown.
void definit_champ_travail(CEchantillon_antibio& e, float champ_mm);

// The number and comment the report view holds, taken at ANALYSE; an empty
// comment becomes the "no comment" text. False when the number is empty:
// the user then goes on with an unknown number (numero_inconnu_travail) or
// types one.
bool prend_numero_commentaire_travail(CEchantillon_antibio& e, const CString& numero, const CString& commentaire);
// The number of a plate analysed without one: "???".
void numero_inconnu_travail(CEchantillon_antibio& e);
// The number typed or prepared for the next plate; false (nothing changed)
// when it is already the working sample's.
bool change_numero_travail(CEchantillon_antibio& e, const CString& numero);
