#pragma once
// Numbers of the parameter-set editors as the user reads and types them:
// always with the decimal sign of the program's locale object, never the
// process locale.

#include "platform/core/cstring.h"

// "%g" with the locale's decimal sign (86 -> "86", 1.5 -> "1.5").
CString texte_g(double valeur);
// "%#.2f" with the locale's decimal sign.
CString texte_2f(double valeur);
#include <optional>

// The text as one number (the locale's decimal sign or '.'); nothing for any
// other text ("86,5" on a desktop writing '.', letters, an empty field).
std::optional<double> lit_decimal(const CString& texte);
// The value a field gives back on OK: `actuelle` itself while the field
// still shows it as `montre` wrote it (an untouched field writes nothing,
// not even its rounding), else the number typed; nothing when the text is
// not one number.
std::optional<double> valeur_champ(const CString& texte, double actuelle, CString (*montre)(double));
