#pragma once
// The values a LIMS driver hands over, as the link reads them: a text column
// as its UTF-8 bytes, a time stamp as its calendar fields.

#include "platform/core/cstring.h"
#include "platform/core/time_value.h"

#include <string_view>

CString texte_lims(std::string_view octets);
// No time (0) for a date the calendar cannot hold.
CTime temps_lims(int annee, int mois, int jour, int heure, int minute, int seconde);
