#pragma once
// The LIMS row of a record validated from its record dialog: the record's
// hand-corrected counts and concentrations (for the whole plate when the
// record counted part of it), the time and the user of the validation.

#include "platform/core/cstring.h"

#include <chrono>

class AuditSink;
class CBDDCommunication;
class CEchantillon_compteur;
class CSession_compteur;
class CTime;

void remplit_ligne_validation(CBDDCommunication& ligne, const CEchantillon_compteur& echantillon, const CTime& moment,
                              const CString& utilisateur);

// The record validated once its LIMS row is written, as one traced edit: the
// validated flag, its history entry and its trail line "Sample N° <number>.
// Validated: results written to the LIMS". When the line cannot be written
// the flag is not kept (the trail's refusal tells the user the file and the
// cause): the record stays awaiting validation, and its next validation
// writes its row again. True when this call validated the record; false when
// it already was validated (nothing written) or the line could not be.
// The record is the session's at `indice`.
bool note_validation_lims(CSession_compteur& session, int indice, std::chrono::system_clock::time_point moment,
                          const CString& utilisateur, AuditSink& audit);

// The validation just traced whose row could not be written, taken back as
// one traced edit: the flag cleared, the history entry and trail line
// `note` (the row not written, with its cause). True when kept.
bool retire_validation_lims(CSession_compteur& session, int indice, std::chrono::system_clock::time_point moment,
                            const CString& utilisateur, const CString& note, AuditSink& audit);
