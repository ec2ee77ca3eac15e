#pragma once
// The rule every CSV writer of the program applies to a cell of outside text
// (sample numbers, user names, comments): a spreadsheet opening the file
// would read a cell starting with "=", "+", "-", "@", a tab or a carriage
// return as a formula, so such a cell gets a leading apostrophe, unless it is
// a plain number ("-2.5" stays a number).

#include "platform/core/cstring.h"

CString neutralise_formule_csv(const CString& texte);
