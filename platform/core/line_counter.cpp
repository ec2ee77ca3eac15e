/*
 * Decides for each line whether it is written or only counted, from two windows that open at a
 * line's arrival rather than on clock boundaries. Counted lines leave `m_last` and both window
 * totals unchanged.
 */
#include "platform/core/line_counter.h"

std::vector<CString> LineCounter::add(const CString& line, std::int64_t now_ms, bool half_full)
{
    std::vector<CString> out = due(now_ms, half_full);
    if (!m_started || now_ms - m_second_ms >= PERIOD_MS) {
        m_started = true;
        m_second_ms = now_ms;
        m_lines_in_second = 0;
    }
    if (m_lines_in_minute == 0 || now_ms - m_minute_ms >= LONG_PERIOD_MS) {
        m_minute_ms = now_ms;
        m_lines_in_minute = 0;
    }
    // A new window has no lines yet, so the same text is written again once per second.
    const bool repeated = line == m_last && m_lines_in_second > 0;
    if (repeated || m_lines_in_second >= LINES_PER_SECOND || (half_full && m_lines_in_minute >= LINES_PER_MINUTE)) {
        // Of 15 different lines in one second, 10 are written and 5 counted; the eleventh supplies
        // the preview and starts the period `due` measures.
        if (m_counted++ == 0) {
            m_first = line.GetLength() > PREVIEW ? line.Left(PREVIEW) + u"..." : line;
            m_first_ms = now_ms;
        }
        return out;
    }
    for (CString& count : flush())
        out.push_back(std::move(count));
    out.push_back(line);
    m_last = line;
    ++m_lines_in_second;
    ++m_lines_in_minute;
    return out;
}

std::vector<CString> LineCounter::due(std::int64_t now_ms, bool half_full)
{
    if (m_counted > 0 && now_ms - m_first_ms >= (half_full ? LONG_PERIOD_MS : PERIOD_MS))
        return flush();
    return {};
}

std::vector<CString> LineCounter::flush()
{
    if (m_counted == 0)
        return {};
    const CString count =
        CString::Formatted(u"%d ligne(s) repetee(s) ou en surnombre, non ecrite(s), la premiere : %s", m_counted, m_first);
    m_counted = 0;
    m_first.Empty();
    return {count};
}
