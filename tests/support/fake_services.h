#pragma once
// Qt-free stand-ins for the outside world of rules under test: a recording
// message-box and file-chooser service answering from queues, a recording
// audit sink, and a manual clock.

#include "platform/core/services.h"

#include <deque>
#include <map>
#include <utility>
#include <vector>

struct RecordedBox {
    CString text;
    unsigned style = 0;
    int string_id = 0;
    CString caption;
};

// Records every message box; answers from the queue, or IDOK when the queue
// is empty and `strict` is off. With `strict` on, an unanswered box fails the
// test that did not expect it.
class RecordingUi final : public UiServices {
public:
    explicit RecordingUi(bool strict = false);
    ~RecordingUi() override;

    std::vector<RecordedBox> boxes;
    std::deque<int> answers;
    std::vector<CString> clipboard;
    std::vector<CString> opened;
    std::vector<FileChoice> choices;         // every file chooser asked, as asked
    std::deque<std::vector<CString>> files; // answers for choose_file; empty: cancelled
    std::map<CString, CString> default_applications; // MIME type -> desktop application

    std::vector<int> ids() const;

    int message_box(const CString& text, unsigned style, int string_id, const CString& caption) override;
    bool choose_file(FileChoice& choice, std::vector<CString>& chosen) override;
    void set_clipboard_text(const CString& text) override { clipboard.push_back(text); }
    bool shell_open(const CString& path, const CString&) override
    {
        opened.push_back(path);
        return true;
    }
    void wait_cursor(bool) override {}
    CString default_application(const CString& mime_type) override
    {
        const auto found = default_applications.find(mime_type);
        return found == default_applications.end() ? CString() : found->second;
    }

private:
    bool m_strict;
    UiServices* m_previous = nullptr;
};

// Records every audit entry as (user, message). A test may refuse the
// trail (no unit opens) or make its writes fail.
class RecordingAudit final : public AuditSink {
public:
    std::vector<std::pair<CString, CString>> entries;
    bool refused = false;       // open_unit gives nothing, trace_possible is false
    bool writes_fail = false;   // every line fails, nothing recorded
    bool ajoute_audit_trail(CString user, CString message) override
    {
        if (writes_fail)
            return false;
        entries.emplace_back(std::move(user), std::move(message));
        return true;
    }
    bool trace_possible() override { return !refused; }
};

// A clock that moves only when told; installed for the object's lifetime.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::chrono::system_clock::time_point start);
    ~ManualClock() override;
    std::chrono::system_clock::time_point now() const override { return m_now; }
    std::int64_t ticks_ms() const override { return m_ticks; }
    void advance(std::chrono::milliseconds d)
    {
        m_now += d;
        m_ticks += d.count();
    }
    void set(std::chrono::system_clock::time_point t) { m_now = t; }

private:
    std::chrono::system_clock::time_point m_now;
    std::int64_t m_ticks = 0;
};

// Local time point from calendar fields (TZ as set for the test).
std::chrono::system_clock::time_point local_time_point(int year, int month, int day, int hour = 12, int minute = 0,
                                                   int second = 0);
