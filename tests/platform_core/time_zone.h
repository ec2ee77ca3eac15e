#pragma once
// Sets TZ for the lifetime of the object (POSIX rules, so no zone database is
// needed) and restores the previous value.

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

// Europe/Paris and America/New_York as POSIX rules.
inline constexpr const char* k_tz_paris = "CET-1CEST,M3.5.0,M10.5.0/3";
inline constexpr const char* k_tz_new_york = "EST5EDT,M3.2.0,M11.1.0";

class TimeZone {
public:
    explicit TimeZone(const char* tz)
    {
        if (const char* old = std::getenv("TZ"))
            m_previous = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~TimeZone()
    {
        if (m_previous)
            setenv("TZ", m_previous->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    std::optional<std::string> m_previous;
};

// A moment given by its UTC calendar fields.
inline std::chrono::system_clock::time_point utc_moment(int year, unsigned month, unsigned day, int hour = 0,
                                                        int minute = 0, int second = 0)
{
    using namespace std::chrono;
    return sys_days{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}} + hours{hour} +
           minutes{minute} + seconds{second};
}
