#pragma once
// The counting rule of a daily trace fed from outside (the LIMS journal in
// the robot chain): a line that repeats the last one written within the
// same second, that comes after LINES_PER_SECOND lines in that second, or,
// once the day's file is half full, after LINES_PER_MINUTE lines in its
// minute, is only counted. The count is one line, written before the next
// line that is written, or at the first call once its period (a second, a
// minute once the day's file is half full) has passed since the first line
// it counts. A flood of lines thus costs a few lines a second, then a few a
// minute, which a day cannot add up to the file's second half: the day's
// file keeps room for what follows a flood of any length.

#include "platform/core/cstring.h"

#include <cstdint>
#include <vector>

class LineCounter {
public:
    static constexpr int LINES_PER_SECOND = 10;
    static constexpr int LINES_PER_MINUTE = 10;
    static constexpr std::int64_t PERIOD_MS = 1000;
    static constexpr std::int64_t LONG_PERIOD_MS = 60000;
    // How much of the first counted line the count line shows.
    static constexpr int PREVIEW = 64;

    // The lines to write now for `line` at `now_ms` (a monotonic clock): a
    // count line due, then `line` unless it is counted.
    std::vector<CString> add(const CString& line, std::int64_t now_ms, bool half_full);
    // The count line once its period has passed (nothing otherwise, or when
    // nothing is counted).
    std::vector<CString> due(std::int64_t now_ms, bool half_full);
    // The count line of what is counted, if anything.
    std::vector<CString> flush();

private:
    CString m_last;
    std::int64_t m_second_ms = 0;
    int m_lines_in_second = 0;
    std::int64_t m_minute_ms = 0;
    int m_lines_in_minute = 0;
    bool m_started = false;
    int m_counted = 0;
    CString m_first;
    std::int64_t m_first_ms = 0;
};
