#pragma once
// A desktop of another locale for the length of a scope, made as the program
// meets one: LC_ALL names it, the process locale is set from the environment
// as Qt sets it when the application starts, and the program's conventions
// are read from it as start-up reads them. The scope's end gives the
// process, the environment and the conventions back.

#include "platform/core/locale_info.h"

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

class DesktopLocale {
public:
    explicit DesktopLocale(const char* name)
        : m_process(std::setlocale(LC_ALL, nullptr)), m_conventions(current_locale())
    {
        if (const char* v = std::getenv("LC_ALL"))
            m_lc_all = v;
        ::setenv("LC_ALL", name, 1);
        m_available = std::setlocale(LC_ALL, "") != nullptr;
        set_current_locale(Locale::from_environment());
    }
    ~DesktopLocale()
    {
        if (m_lc_all)
            ::setenv("LC_ALL", m_lc_all->c_str(), 1);
        else
            ::unsetenv("LC_ALL");
        std::setlocale(LC_ALL, m_process.c_str());
        set_current_locale(m_conventions);
    }
    DesktopLocale(const DesktopLocale&) = delete;
    DesktopLocale& operator=(const DesktopLocale&) = delete;

    // False when the machine lacks the locale (scripts/install-deps makes
    // the French and German ones).
    bool available() const { return m_available; }

private:
    std::string m_process;
    Locale m_conventions;
    std::optional<std::string> m_lc_all;
    bool m_available = false;
};

// The desktops the tests compare: C, French and German.
inline constexpr const char* k_desktops[] = {"C.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8"};
