#pragma once
// A concentration that could not be computed (concentration_non_calculable,
// kept so in the session files) as the user and the LIMS receive it: never
// as a negative figure.

#include "platform/core/cstring.h"

// "%3.3E" of a figure; the words "not computable" for the mark.
CString texte_concentration(float concentration);

// A concentration as a LIMS column receives it: the figure, or no value
// (NaN, written as NULL) for the mark, so that the row never holds a
// negative or infinite figure.
float concentration_lims(float concentration);
