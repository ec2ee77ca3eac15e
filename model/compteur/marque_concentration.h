#pragma once
// A concentration that could not be computed (concentration_non_calculable,
// kept so in the session files) as the user and the LIMS receive it: never
// as a negative figure.

#include "platform/core/cstring.h"
#include "platform/core/locale_info.h"

// The one text of a CFU/mL figure ("%3.3E": 1.234E+05), for every list,
// record, report and export that shows one; a window passes the user's
// conventions (1,234E+05 on a desktop writing ','), the rest keep the point.
CString chiffre_concentration(double concentration, const Locale& locale = Locale::c());
// Its printf form, for a figure that a results row carries as a number and
// a window shows later by that form.
inline constexpr const char16_t* FORME_CONCENTRATION = u"%3.3E";
// That text of a computed concentration; the words "not computable" for the
// mark.
CString texte_concentration(float concentration, const Locale& locale = Locale::c());

// The figure a record shows of a concentration: its text read back
// (3.000E+03 is 3000, not the 2999.9998 of the float behind it).
double concentration_montree(double concentration);

// A concentration as a LIMS column receives it: the figure the record
// shows, or no value (NaN, written as NULL) for the mark, so that the row
// never holds a negative or infinite figure.
float concentration_lims(float concentration);
