#pragma once
// The LIMS row of a record validated from its record dialog: the record's
// hand-corrected counts and concentrations (for the whole plate when the
// record counted part of it), the time and the user of the validation.

#include "platform/core/cstring.h"

class CBDDCommunication;
class CEchantillon_compteur;
class CTime;

void remplit_ligne_validation(CBDDCommunication& ligne, const CEchantillon_compteur& echantillon, const CTime& moment,
                              const CString& utilisateur);
