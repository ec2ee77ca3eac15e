#pragma once
// A number typed in a field is read whole (platform/core's number_text):
// a text that is not one number is told in the field's words, nothing is
// stored or traced, and the field shows again the value it keeps.

#include "platform/core/cstring.h"

// Tells the user that `texte`, typed in the field named by the string
// `id_champ`, is not a number (a whole number when `entier`) and that the
// field keeps `gardee`, as the field shows it.
void dit_nombre_refuse(int id_champ, const CString& texte, const CString& gardee, bool entier = false);

// Tells the user that the number `texte` typed in the field `id_champ`
// cannot be used: from `minimum` to `maximum`, or above 0 when both are
// empty; the field keeps `gardee`.
void dit_nombre_hors_bornes(int id_champ, const CString& texte, const CString& minimum, const CString& maximum,
                            const CString& gardee);
