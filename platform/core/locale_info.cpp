/*
 * Reads the user's conventions into plain `Locale` values, keeps the one in force behind a mutex,
 * and switches a single thread to "C" numbers on request, all without setlocale.
 */
#include "platform/core/locale_info.h"

#include <langinfo.h>
#include <locale.h>
#include <mutex>
#include <new>

namespace {

std::mutex g_mutex;
Locale g_locale;

CString field(nl_item item, locale_t loc, const CString& fallback)
{
    const char* v = nl_langinfo_l(item, loc);
    return v && *v ? CString::FromUtf8(v) : fallback;
}

} // namespace

Locale Locale::from_environment()
{
    Locale result;
    // An empty name takes the categories from the environment, as setlocale
    // would, but into a separate object.
    const locale_t loc = newlocale(LC_NUMERIC_MASK | LC_TIME_MASK | LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr))
        return result;
    // Read before freelocale, since the strings nl_langinfo_l returns belong to `loc`. An empty
    // one keeps the default.
    result.decimal_sign = field(RADIXCHAR, loc, result.decimal_sign);
    result.date_format = field(D_FMT, loc, result.date_format);
    result.time_format = field(T_FMT, loc, result.time_format);
    freelocale(loc);
    result.list_separator = result.decimal_sign == u"," ? u";" : u",";
    return result;
}

char16_t Locale::decimal_char() const
{
    return decimal_sign.IsEmpty() ? u'.' : decimal_sign[0];
}

const Locale& current_locale()
{
    std::lock_guard lock(g_mutex);
    return g_locale;
}

void set_current_locale(const Locale& locale)
{
    std::lock_guard lock(g_mutex);
    g_locale = locale;
}

ThreadCNumbers::ThreadCNumbers()
{
    // The process locale's other categories, its numbers as "C".
    const locale_t process = duplocale(LC_GLOBAL_LOCALE);
    if (process == static_cast<locale_t>(nullptr))
        throw std::bad_alloc();
    // On success newlocale takes over `process`, which must then not be freed; on failure it is
    // untouched and is freed here.
    const locale_t c = newlocale(LC_NUMERIC_MASK, "C", process);
    if (c == static_cast<locale_t>(nullptr)) {
        freelocale(process);
        throw std::bad_alloc();
    }
    m_c = c;
    m_previous = uselocale(c);
}

ThreadCNumbers::~ThreadCNumbers()
{
    // The thread must leave `m_c` before it is freed. uselocale acts on the calling thread, so
    // destroy the object on the thread that made it, nested ones in reverse order.
    uselocale(static_cast<locale_t>(m_previous));
    freelocale(static_cast<locale_t>(m_c));
}
