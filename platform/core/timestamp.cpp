/*
 * Takes moments from the clock service and renders them as local date and time texts, or as a
 * CTime. A CHorodatage is a snapshot, so its date and time agree even across midnight.
 */
#include "platform/core/timestamp.h"

#include "platform/core/clock_time.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"

namespace {

std::int64_t seconds_of(std::chrono::system_clock::time_point t)
{
    // floor, not a cast: half a second before 1970 gives -1, not 0.
    return std::chrono::floor<std::chrono::seconds>(t.time_since_epoch()).count();
}

} // namespace

CHorodatage::CHorodatage() : CHorodatage(clock_service().now()) {}

CHorodatage::CHorodatage(std::chrono::system_clock::time_point moment) : m_heure(local_calendar(seconds_of(moment))) {}

CString CHorodatage::date_texte() const { return format_calendar(load_string(IDS_FORMAT_DATE), m_heure); }

CString CHorodatage::heure_texte() const { return format_calendar(u"%X", m_heure); }

bool est_heure_ete() { return local_calendar(seconds_of(clock_service().now())).tm_isdst > 0; }

void temps_courant(CTime& temps, bool utc)
{
    temps = CTime();
    if (!utc) {
        temps = CTime::GetCurrentTime();
        return;
    }
    bool d1 = false;
    bool d2 = false;
    std::tm reading{};
    // The summer-time flag must belong to the same moment as the reading.
    do {
        d1 = est_heure_ete();
        reading = utc_calendar(seconds_of(clock_service().now()));
        d2 = est_heure_ete();
    } while (d1 != d2);
    if (reading.tm_year + 1900 < 1900)
        return;
    // UTC fields are read as local time, so the result displays UTC but is shifted: in winter at
    // UTC+1, it lies 3600 seconds below the true moment.
    temps = CTime(reading.tm_year + 1900, reading.tm_mon + 1, reading.tm_mday, reading.tm_hour, reading.tm_min,
                  reading.tm_sec, d1 ? 1 : 0);
}
