/*
 * Turns local calendar fields into seconds since 1970 and back, leaving the time-zone work to the
 * clock_time functions. The stored value is the seconds alone, so each getter converts them
 * afresh.
 */
#include "platform/core/time_value.h"

#include "platform/core/clock_time.h"
#include "platform/core/services.h"

#include <stdexcept>

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst)
{
    // A coarse check of each field alone: 31 February passes here and is left to
    // from_local_calendar, whose empty result throws too.
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59)
        throw std::invalid_argument("invalid date or time");
    const auto t = from_local_calendar(calendar_of(year, month, day, hour, minute, second, dst));
    if (!t)
        throw std::invalid_argument("invalid date or time");
    m_time = *t;
}

CTime CTime::GetCurrentTime()
{
    return CTime(std::chrono::duration_cast<std::chrono::seconds>(clock_service().now().time_since_epoch()).count());
}

// std::tm counts years from 1900 and months from 0, hence the additions.
int CTime::GetYear() const { return local_calendar(m_time).tm_year + 1900; }
int CTime::GetMonth() const { return local_calendar(m_time).tm_mon + 1; }
int CTime::GetDay() const { return local_calendar(m_time).tm_mday; }
int CTime::GetHour() const { return local_calendar(m_time).tm_hour; }
int CTime::GetMinute() const { return local_calendar(m_time).tm_min; }
int CTime::GetSecond() const { return local_calendar(m_time).tm_sec; }

CString CTime::Format(const CString& format) const { return format_calendar(format, local_calendar(m_time)); }

