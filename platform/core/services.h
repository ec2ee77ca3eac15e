#pragma once
// The small interfaces through which rules reach their outside world. The
// window layer implements them with Qt; tests replace them with scripted or
// recording fakes. Nothing here includes Qt.

#include "platform/core/cstring.h"
#include "platform/core/types.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Message-box results and styles keep the numeric values of the original
// platform: stored settings and callers compare against them.
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };
enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_TYPEMASK = 0xF,
    MB_ICONERROR = 0x10,
    MB_ICONHAND = 0x10,
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_ICONASTERISK = 0x40,
    MB_ICONMASK = 0xF0,
    MB_DEFBUTTON1 = 0x0,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
    MB_SYSTEMMODAL = 0x1000,
    MB_TASKMODAL = 0x2000,
    MB_SETFOREGROUND = 0x10000,
    MB_TOPMOST = 0x40000,
};

// One request for an open or save file chooser.
struct FileChoice {
    bool open = true;            // false: save
    bool multiple = false;       // open several files
    bool overwrite_prompt = true;
    CString title;
    CString filter;              // "Pictures (*.png;*.jpg)|*.png;*.jpg|All files (*.*)|*.*||"
    int filter_index = 1;        // 1-based, as chosen
    CString default_extension;
    CString folder;              // initial folder
    CString file_name;           // initial name
};

// Message boxes, file choosers, clipboard, desktop shell and wait cursor.
class UiServices {
public:
    virtual ~UiServices() = default;
    // Shows a message box and returns the button pressed (IDOK, IDYES, ...).
    // string_id is the string-table number the text came from (0 if none); the
    // scripted test host records it.
    virtual int message_box(const CString& text, unsigned style, int string_id = 0, const CString& caption = {}) = 0;
    // Shows an open or save chooser; fills `chosen` with full paths; false when cancelled.
    virtual bool choose_file(FileChoice& choice, std::vector<CString>& chosen) = 0;
    virtual void set_clipboard_text(const CString& text) = 0;
    // Opens a file or folder with the desktop's application ("open", "print", ...).
    virtual bool shell_open(const CString& path, const CString& verb = u"open") = 0;
    // The desktop's default application for a MIME type (its .desktop name),
    // empty when the desktop names none.
    virtual CString default_application(const CString& mime_type)
    {
        (void)mime_type;
        return {};
    }
    virtual void wait_cursor(bool on) = 0;
    // A popup menu at `screen` (screen coordinates) listing (item id, text);
    // returns the chosen item's id, 0 when the user dismissed it. Services
    // without menus dismiss it.
    struct MenuItem {
        UINT id = 0;
        CString text;
        bool checked = false;  // shown with a check mark
    };
    virtual UINT track_popup_menu(const std::vector<MenuItem>& items, CPoint screen)
    {
        (void)items, (void)screen;
        return 0;
    }
};

// The services in force. Until a window layer or a test installs one, calls
// fail loudly rather than show nothing.
UiServices& ui_services();
void set_ui_services(UiServices* services);

// Wall-clock time and a monotonic millisecond counter; tests use a manual clock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::chrono::system_clock::time_point now() const = 0;
    virtual std::int64_t ticks_ms() const = 0;
};

Clock& clock_service();
void set_clock_service(Clock* clock);

// Numbered timers (SetTimer/KillTimer). Starting a running id restarts it.
class TimerService {
public:
    virtual ~TimerService() = default;
    virtual void start(int id, int interval_ms, std::function<void()> on_timer) = 0;
    virtual void stop(int id) = 0;
    virtual bool running(int id) const = 0;
};

// One line of the trail: the user's name and the message.
struct AuditLine {
    CString user;
    CString message;
};

// The trail held for one change, from the check through its lines: while it
// lives no other process writes the trail, so nothing can come between the
// check and the lines.
class AuditUnit {
public:
    virtual ~AuditUnit() = default;
    // Writes every line as one append: all of them or none. False when they
    // could not be written; the user has then been told which file and why.
    virtual bool write(const std::vector<AuditLine>& lines) = 0;
};

// Where every traced change goes: one entry with the user's name and a message.
class AuditSink {
public:
    virtual ~AuditSink() = default;
    // True when the line was written.
    virtual bool ajoute_audit_trail(CString user, CString message) = 0;
    // Whether an entry can be written now, without holding the trail: a
    // courtesy check before asking the user anything (a password). The
    // change itself goes through open_unit.
    virtual bool trace_possible() { return true; }
    // The trail held for one change; null when no line can be written now,
    // the user then told which file and why. By default the check above,
    // then each line through ajoute_audit_trail.
    virtual std::unique_ptr<AuditUnit> open_unit();
};
