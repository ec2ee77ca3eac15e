#pragma once
// Time stamps of the program: the present local date and time with their
// display texts, the summer-time test and the LIMS time value.

#include "platform/core/cstring.h"
#include "platform/core/time_value.h"
#include "resource_ids.h"

#include <chrono>
#include <ctime>

// String id of the date format of every time stamp ("%m/%d/%Y" in English).

class CHorodatage {
public:
    // The present moment (clock service) in local time.
    CHorodatage();
    explicit CHorodatage(std::chrono::system_clock::time_point moment);

    // The date in the format of string IDS_FORMAT_DATE of the current language.
    CString date_texte() const;
    // The time in the locale's time format ("%X").
    CString heure_texte() const;

    const std::tm& heure() const { return m_heure; }

private:
    std::tm m_heure{};
};

// True when summer time is in force now in the local time zone.
bool est_heure_ete();

// The present time. With `utc`, a value whose local rendering shows the UTC
// clock (what the LIMS expects when it is configured for UTC). Stays 0 for a
// clock before 1900; throws std::invalid_argument for a clock it cannot convert.
void temps_courant(CTime& temps, bool utc);
