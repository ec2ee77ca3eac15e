/*
 * Converts between seconds since 1970 and calendar fields, and prints calendar fields from a
 * strftime-like format. Day and month names are fixed English; the locale supplies only the
 * formats behind %x and %X. Composite codes are expanded by running the formatter again on a
 * shorter format, with a depth limit to end the recursion.
 */
#include "platform/core/clock_time.h"

#include <climits>

namespace {

const char16_t* const k_days[] = {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"};
const char16_t* const k_months[] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                    u"July",    u"August",   u"September", u"October", u"November", u"December"};

void append_number(std::u16string& out, long value, int width, bool trim)
{
    std::u16string digits;
    const bool negative = value < 0;
    // Negating in unsigned arithmetic stays defined even for the smallest long, whose positive
    // value does not fit in a long.
    unsigned long v = negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + v % 10));
        v /= 10;
    } while (v);
    if (!trim)
        while (static_cast<int>(digits.size()) < width)
            digits.insert(digits.begin(), u'0');
    // The sign goes ahead of the padded digits and is not counted in the width: -5 at width 2
    // gives "-05".
    if (negative)
        out += u'-';
    out += digits;
}

std::u16string_view name_at(const char16_t* const* names, int count, int index)
{
    return index >= 0 && index < count ? names[index] : u"?";
}

void format_into(std::u16string& out, std::u16string_view f, const std::tm& t, const Locale& locale, int depth)
{
    for (size_t i = 0; i < f.size(); ++i) {
        // A lone percent sign at the very end has no code after it and is copied as text.
        if (f[i] != u'%' || i + 1 >= f.size()) {
            out += f[i];
            continue;
        }
        size_t j = i + 1;
        const bool trim = f[j] == u'#';
        if (trim && ++j >= f.size()) {
            out.append(f.substr(i));
            break;
        }
        const auto nested = [&](std::u16string_view sub) {
            // The caller's format is depth 0, a locale format depth 1 and a composite inside it
            // depth 2, where further nesting adds nothing. A locale date format that itself
            // contains %x therefore cannot recurse forever. The # flag is not passed down.
            if (depth < 2)
                format_into(out, sub, t, locale, depth + 1);
        };
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        const int hour12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
        switch (f[j]) {
        case u'a': out += name_at(k_days, 7, t.tm_wday).substr(0, 3); break;
        case u'A': out += name_at(k_days, 7, t.tm_wday); break;
        case u'b':
        case u'h': out += name_at(k_months, 12, t.tm_mon).substr(0, 3); break;
        case u'B': out += name_at(k_months, 12, t.tm_mon); break;
        case u'c': nested(u"%a %b %e %H:%M:%S %Y"); break;
        case u'd': append_number(out, t.tm_mday, 2, trim); break;
        case u'D': nested(u"%m/%d/%y"); break;
        case u'e':
            if (t.tm_mday < 10 && !trim)
                out += u' ';
            append_number(out, t.tm_mday, 1, trim);
            break;
        case u'F': nested(u"%Y-%m-%d"); break;
        case u'H': append_number(out, t.tm_hour, 2, trim); break;
        case u'I': append_number(out, hour12, 2, trim); break;
        case u'j': append_number(out, t.tm_yday + 1, 3, trim); break;
        case u'm': append_number(out, t.tm_mon + 1, 2, trim); break;
        case u'M': append_number(out, t.tm_min, 2, trim); break;
        case u'n': out += u'\n'; break;
        case u'p': out += t.tm_hour < 12 ? u"AM" : u"PM"; break;
        case u'R': nested(u"%H:%M"); break;
        case u'S': append_number(out, t.tm_sec, 2, trim); break;
        case u't': out += u'\t'; break;
        case u'T': nested(u"%H:%M:%S"); break;
        case u'u': append_number(out, t.tm_wday == 0 ? 7 : t.tm_wday, 1, trim); break;
        case u'w': append_number(out, t.tm_wday, 1, trim); break;
        case u'x': nested(locale.date_format.view()); break;
        case u'X': nested(locale.time_format.view()); break;
        // The remainder is negative for years before 1900, so it is shifted back: 1899 is tm_year
        // -1, giving (-1 + 100) % 100 = 99.
        case u'y': append_number(out, ((t.tm_year % 100) + 100) % 100, 2, trim); break;
        case u'Y': append_number(out, 1900L + t.tm_year, 1, trim); break;
        case u'%': out += u'%'; break;
        // An unknown code is copied whole, with its percent sign and any #.
        default: out.append(f.substr(i, j - i + 1)); break;
        }
        // Moves to the code letter; the loop's own step then passes it.
        i = j;
    }
}

} // namespace

std::tm calendar_of(int year, int month, int day, int hour, int minute, int second, int dst)
{
    // The weekday and day of the year stay 0 and are not worked out from the date, so %a on this
    // result prints "Sun" for any day.
    std::tm calendar{};
    calendar.tm_year = year - 1900;
    calendar.tm_mon = month - 1;
    calendar.tm_mday = day;
    calendar.tm_hour = hour;
    calendar.tm_min = minute;
    calendar.tm_sec = second;
    // A negative dst leaves it to mktime to decide whether summer time applies.
    calendar.tm_isdst = dst;
    return calendar;
}

std::tm local_calendar(std::int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm result{};
    localtime_r(&t, &result);
    return result;
}

std::tm utc_calendar(std::int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm result{};
    gmtime_r(&t, &result);
    return result;
}

std::optional<std::int64_t> from_local_calendar(std::tm calendar)
{
    // mktime answers -1 both for failure and for one second before 1970;
    // a field it leaves untouched tells them apart.
    calendar.tm_wday = -1;
    const std::time_t t = std::mktime(&calendar);
    if (t == static_cast<std::time_t>(-1) && calendar.tm_wday == -1)
        return std::nullopt;
    return static_cast<std::int64_t>(t);
}

std::optional<std::int64_t> from_utc_calendar(std::tm calendar)
{
    // The same marker as in from_local_calendar: 23:59:59 UTC on 31 December 1969 also gives -1,
    // but timegm then sets the weekday to 3, so the value is kept.
    calendar.tm_wday = -1;
    const std::time_t t = timegm(&calendar);
    if (t == static_cast<std::time_t>(-1) && calendar.tm_wday == -1)
        return std::nullopt;
    return static_cast<std::int64_t>(t);
}

CString format_calendar(const CString& format, const std::tm& calendar, const Locale& locale)
{
    std::u16string out;
    format_into(out, format.view(), calendar, locale, 0);
    return CString(std::move(out));
}
