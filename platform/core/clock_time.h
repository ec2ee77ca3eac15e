#pragma once
// Calendar conversions and time formatting in UTC and in local time (the
// time zone of TZ or of the system), independent of the process locale.

#include "platform/core/cstring.h"
#include "platform/core/locale_info.h"

#include <cstdint>
#include <ctime>
#include <optional>

// Calendar fields from their usual numbers (month 1 to 12, full year); the
// day of week and of year are left for the conversions to fill in.
std::tm calendar_of(int year, int month, int day, int hour, int minute, int second, int dst = -1);

std::tm local_calendar(std::int64_t seconds_since_1970);
std::tm utc_calendar(std::int64_t seconds_since_1970);
// Seconds since 1970 of a local calendar time; tm_isdst as mktime reads it
// (1 summer time, 0 winter time, -1 decided by the zone). Nothing when the
// time cannot be represented.
std::optional<std::int64_t> from_local_calendar(std::tm calendar);
std::optional<std::int64_t> from_utc_calendar(std::tm calendar);

// strftime conversions: %a %A %b %B (English names), %c %d %D %e %F %H %I %j
// %m %M %n %p %R %S %t %T %u %w %y %Y %%, and %x / %X from the locale's date
// and time formats. A '#' after '%' drops leading zeros ("%#d" gives "9").
// Any other conversion is copied as it stands.
CString format_calendar(const CString& format, const std::tm& calendar, const Locale& locale = current_locale());
