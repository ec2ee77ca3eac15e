#pragma once
// CTime: a moment as seconds since 1970-01-01 UTC (64-bit), read back in
// local time.

#include "platform/core/cstring.h"

#include <compare>
#include <cstdint>

class CTime {
public:
    CTime() = default;
    explicit CTime(std::int64_t seconds_since_1970) : m_time(seconds_since_1970) {}
    // A local calendar time. `dst`: 1 summer time, 0 winter time, -1 as the
    // time zone has it. Throws std::invalid_argument for a year before 1970,
    // a month outside 1-12, a day outside 1-31, an hour above 23, a minute or
    // second above 59, or a time the calendar cannot convert.
    CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);

    static CTime GetCurrentTime();

    std::int64_t GetTime() const { return m_time; }
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;

    // strftime form (see format_calendar), in local time.
    CString Format(const CString& format) const;

    friend auto operator<=>(const CTime&, const CTime&) = default;

private:
    std::int64_t m_time = 0;
};
