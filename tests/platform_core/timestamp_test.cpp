/*
 * Checks how moments become local dates, times and formatted text, and how calendar fields become
 * moments again. The results depend on process-wide state, namely the TZ variable, the program's
 * clock and the loaded resources, so each test that needs them fixes them first. TimeZone and
 * ManualClock objects do this for a scope and have to exist before the value under test is made.
 * Expected moments are written in UTC with utc_moment, so the zone's offset is visible in each
 * case.
 */
#include "platform/core/clock_time.h"
#include "platform/core/timestamp.h"
#include "platform/core/locale_info.h"
#include "platform/core/resources.h"
#include "tests/support/files.h"
#include "tests/support/fake_services.h"
#include "time_zone.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(CHorodatage, DateAndTimeTextsInTheLocalZone)
{
    // The two rows of 29 March are one second apart in UTC, yet local time goes from 01:59:59 to
    // 03:00:00: the offset changes from one hour to two at 01:00 UTC.
    const struct {
        const char* tz;
        std::chrono::system_clock::time_point moment;
        const char16_t* date;
        const char16_t* time;
        bool summer;
    } cases[] = {
        {k_tz_paris, utc_moment(2026, 12, 9, 8, 5, 3), u"12/09/2026", u"09:05:03", false},
        {k_tz_paris, utc_moment(2026, 7, 1, 22, 30), u"07/02/2026", u"00:30:00", true}, // next day locally
        {k_tz_paris, utc_moment(2026, 3, 29, 0, 59, 59), u"03/29/2026", u"01:59:59", false},
        {k_tz_paris, utc_moment(2026, 3, 29, 1, 0, 0), u"03/29/2026", u"03:00:00", true}, // clocks go forward
        {k_tz_new_york, utc_moment(2026, 1, 1, 3), u"12/31/2025", u"22:00:00", false},   // previous year
        {"UTC0", utc_moment(2000, 2, 29, 23, 59, 59), u"02/29/2000", u"23:59:59", false},
    };
    for (const auto& c : cases) {
        TimeZone zone(c.tz);
        const CHorodatage h(c.moment);
        EXPECT_EQ(h.date_texte(), CString(c.date)) << c.tz;
        EXPECT_EQ(h.heure_texte(), CString(c.time)) << c.tz;
        // tm_isdst is positive in summer time, zero in standard time and negative when unknown,
        // hence the comparison with 0.
        EXPECT_EQ(h.heure().tm_isdst > 0, c.summer) << c.tz;
    }
}

TEST(CHorodatage, TakesTheClockAndTheLanguagesDateFormat)
{
    TempFolder root;
    // Both languages define the same text number with day and month swapped, so 9 December reads
    // 09/12/2026 only if the French file was used; the English one would give 12/09/2026.
    root.write("en/strings.txt", "57238\t%m/%d/%Y\n");
    root.write("fr/strings.txt", "57238\t%d/%m/%Y\n");
    set_resources(std::make_unique<Resources>(root.path(), "fr"));
    TimeZone zone(k_tz_paris);
    ManualClock clock(utc_moment(2026, 12, 9, 8, 5, 3));
    // Takes its moment from the clock, which must therefore be installed already.
    const CHorodatage h;
    EXPECT_EQ(h.date_texte(), CString(u"09/12/2026"));
    EXPECT_EQ(h.heure_texte(), CString(u"09:05:03"));
    // The resources outlive this test unless removed, and their folder is deleted when `root`
    // goes.
    set_resources(nullptr);
}

TEST(FormatCalendar, Conversions)
{
    std::tm t{};
    t.tm_year = 126; // 2026
    t.tm_mon = 0;
    t.tm_mday = 5;
    t.tm_hour = 15;
    t.tm_min = 4;
    t.tm_sec = 9;
    // tm_wday counts from Sunday as 0, and tm_yday from 0 on 1 January, so 4 is printed by %j as
    // 005.
    t.tm_wday = 1;
    t.tm_yday = 4;
    Locale german;
    german.date_format = u"%d.%m.%Y";
    german.time_format = u"%H.%M";
    // "%#" drops the leading zero, so %#d gives 5 where %d gives 05. An unknown conversion such as
    // %Q and a lone % at the end are copied as they stand. %x and %X take their format from the
    // locale passed in.
    const struct {
        const char16_t* format;
        const Locale& locale;
        const char16_t* want;
    } cases[] = {
        {u"%Y-%m-%d %H:%M:%S", Locale::c(), u"2026-01-05 15:04:09"},
        {u"%#d/%#m/%y %#H", Locale::c(), u"5/1/26 15"},
        {u"%I:%M %p, day %j (%a %A, %b %B)", Locale::c(), u"03:04 PM, day 005 (Mon Monday, Jan January)"},
        {u"%e|%F|%T|%R|%D|%u%w", Locale::c(), u" 5|2026-01-05|15:04:09|15:04|01/05/26|11"},
        {u"%c", Locale::c(), u"Mon Jan  5 15:04:09 2026"},
        {u"%x %X", Locale::c(), u"01/05/26 15:04:09"},
        {u"%x %X", german, u"05.01.2026 15.04"},
        {u"100%% %Q %", Locale::c(), u"100% %Q %"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_calendar(c.format, t, c.locale), CString(c.want)) << CString(c.format).ToUtf8();
    // A locale format that refers to itself cannot loop.
    Locale loop;
    // The first %X expands to "[%X]", the one inside it expands once more, and the third gives
    // nothing, which leaves two pairs of brackets.
    loop.time_format = u"[%X]";
    EXPECT_EQ(format_calendar(u"%X", t, loop), CString(u"[[]]"));
}

TEST(TempsCourant, UtcFlagShowsTheUtcClockInLocalRendering)
{
    TimeZone zone(k_tz_paris);
    const struct {
        std::chrono::system_clock::time_point moment;
        bool summer;
        int local_hour;
    } cases[] = {
        {utc_moment(2026, 1, 15, 13, 30, 12), false, 14}, // Paris winter: UTC+1
        {utc_moment(2026, 7, 15, 13, 30, 12), true, 15},  // Paris summer: UTC+2
    };
    for (const auto& c : cases) {
        ManualClock clock(c.moment);
        EXPECT_EQ(est_heure_ete(), c.summer);
        CTime t;
        temps_courant(t, false);
        EXPECT_EQ(t.GetTime(), std::chrono::system_clock::to_time_t(c.moment));
        EXPECT_EQ(t.GetHour(), c.local_hour);
        // With the flag set, the value itself is shifted so that its local rendering shows UTC: in
        // winter it is one hour before the real moment, in summer two. It is meant for display,
        // since GetTime no longer gives the clock's time.
        temps_courant(t, true);
        EXPECT_EQ(t.Format(u"%Y-%m-%d %H:%M:%S"), CString(c.summer ? u"2026-07-15 13:30:12" : u"2026-01-15 13:30:12"));
    }
}

TEST(TempsCourant, ClocksItCannotConvert)
{
    TimeZone zone("UTC0");
    {
        ManualClock clock(utc_moment(1850, 6, 1));
        // Starts from a value other than 0, so the 0 below shows that the call reset it.
        CTime t(12345);
        temps_courant(t, true);
        EXPECT_EQ(t.GetTime(), 0); // before 1900: stays 0
    }
    // Unlike 1850, a date between 1900 and 1970 is not passed over quietly but throws.
    ManualClock clock(utc_moment(1950, 6, 1));
    CTime t;
    EXPECT_THROW(temps_courant(t, true), std::invalid_argument);
}

TEST(CTime, CalendarFieldsOutOfRangeAreInvalidArguments)
{
    TimeZone zone(k_tz_paris);
    // Each row has one field out of range. Days are checked against 1 to 31 whatever the month,
    // which is why 31 February is accepted further down and moves three days past the 28th, to 3
    // March.
    const int bad[][6] = {{1969, 12, 31, 23, 0, 0}, {2026, 0, 1, 0, 0, 0},  {2026, 13, 1, 0, 0, 0},
                          {2026, 1, 0, 0, 0, 0},    {2026, 1, 32, 0, 0, 0}, {2026, 1, 1, 24, 0, 0},
                          {2026, 1, 1, 0, 60, 0},   {2026, 1, 1, 0, 0, 60}, {2026, 1, 1, -1, 0, 0}};
    for (const auto& b : bad)
        EXPECT_THROW(CTime(b[0], b[1], b[2], b[3], b[4], b[5]), std::invalid_argument) << b[0] << "-" << b[1];
    const CTime t(2026, 12, 9, 14, 30, 0);
    EXPECT_EQ(t.GetTime(), std::chrono::system_clock::to_time_t(utc_moment(2026, 12, 9, 13, 30)));
    // February 31st is normalised by the calendar, as the framework does.
    EXPECT_EQ(CTime(2026, 2, 31, 12, 0, 0).Format(u"%d/%m"), CString(u"03/03"));
}

TEST(Calendar, UtcAndLocalRoundTrips)
{
    TimeZone zone(k_tz_new_york);
    // -1 is a valid moment, one second before 1970, but also the value mktime returns on failure,
    // so it must not be taken for an error. The last value is the final second of 2099, beyond a
    // signed 32-bit count.
    for (const std::int64_t s : {std::int64_t{-1}, std::int64_t{0}, std::int64_t{1798761600}, std::int64_t{4102444799}}) {
        EXPECT_EQ(from_utc_calendar(utc_calendar(s)), s);
        EXPECT_EQ(from_local_calendar(local_calendar(s)), s);
    }
    std::tm noon{};
    noon.tm_year = 126;
    noon.tm_mon = 6;
    noon.tm_mday = 4;
    noon.tm_hour = 12;
    // Leaves it to the conversion to find out whether summer time applies; 0 would declare noon to
    // be standard time, which is 17:00 UTC.
    noon.tm_isdst = -1;
    EXPECT_EQ(from_local_calendar(noon), from_utc_calendar([&] {
                  std::tm u = noon;
                  u.tm_hour = 16; // EDT is UTC-4
                  return u;
              }()));
}

TEST(Locale, FromTheEnvironmentWithoutTouchingTheProcessLocale)
{
    const Locale l = Locale::from_environment(); // the tests run with LC_ALL=C.UTF-8
    EXPECT_EQ(l.decimal_sign, CString(u"."));
    EXPECT_EQ(l.list_separator, CString(u","));
    EXPECT_EQ(l.time_format, CString(u"%H:%M:%S"));
    // A null argument only queries. "C" is the locale a process starts with, so reading the
    // environment must not have called setlocale to change it.
    EXPECT_EQ(std::string(setlocale(LC_ALL, nullptr)), "C");
}

} // namespace
