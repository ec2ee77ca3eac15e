/*
 * Puts recording doubles in place of the program's UI and clock services: constructors register
 * the object, destructors clear the registration. Each box or file chooser is recorded before it
 * is answered, and each answer is used once, from the front of its queue.
 */
#include "tests/support/fake_services.h"

#include "platform/core/clock_time.h"

#include <ctime>
#include <gtest/gtest.h>

RecordingUi::RecordingUi(bool strict) : m_strict(strict)
{
    set_ui_services(this);
}

RecordingUi::~RecordingUi() { set_ui_services(nullptr); }

std::vector<int> RecordingUi::ids() const
{
    std::vector<int> out;
    for (const auto& b : boxes)
        out.push_back(b.string_id);
    return out;
}

int RecordingUi::message_box(const CString& text, unsigned style, int string_id, const CString& caption)
{
    boxes.push_back({text, style, string_id, caption});
    if (answers.empty()) {
        // ADD_FAILURE marks the test failed without leaving the function, so the code under test
        // still gets IDOK and runs on.
        if (m_strict)
            ADD_FAILURE() << "unexpected message box " << string_id << ": " << text.ToUtf8();
        return IDOK;
    }
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

bool RecordingUi::choose_file(FileChoice& choice, std::vector<CString>& chosen)
{
    choices.push_back(choice);
    if (files.empty()) {
        if (m_strict)
            ADD_FAILURE() << "unexpected file chooser";
        return false;
    }
    chosen = files.front();
    files.pop_front();
    // A queued empty list plays a cancelled chooser, without the failure that an empty queue
    // causes in strict mode.
    return !chosen.empty();
}

ManualClock::ManualClock(std::chrono::system_clock::time_point start) : m_now(start) { set_clock_service(this); }

ManualClock::~ManualClock() { set_clock_service(nullptr); }

std::chrono::system_clock::time_point local_time_point(int year, int month, int day, int hour, int minute, int second)
{
    return std::chrono::system_clock::from_time_t(from_local_calendar(calendar_of(year, month, day, hour, minute, second)).value_or(0));
}
