/*
 * Answers the program's boxes, menus, file and print choosers and modal dialogs from one queue of
 * expectations, in the order the test queued them. The constructor remembers the services, modal
 * host and printer host in force and puts this object in their place; the destructor reports what
 * is left in the queue, then puts them back. Such a request is noted in a public list and compared
 * with the front of the queue alone: a match is taken off and answered, anything else goes to
 * fail() and gets a cancelling result while the queue stays as it was. The free functions at the
 * end let drivers work the real widgets through Qt.
 */
#include "tests/support/window/scripted_host.h"

#include "platform/ui/controls.h"
#include "platform/ui/modal_guard.h"
#include "platform/ui/qt_convert.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPlainTextEdit>
#include <QPrinter>

#include <cstdio>
#include <cstdlib>

namespace {

// Gives null when ui_services() throws std::logic_error, so a host can be built before any
// services are in force; the destructor later hands the same null back.
UiServices* current_services()
{
    try {
        return &ui_services();
    } catch (const std::logic_error&) {
        return nullptr;
    }
}

std::string box_text(int id, const CString& text) { return "box " + std::to_string(id) + " \"" + text.ToUtf8() + "\""; }

} // namespace

// Names an expectation for failure messages. A box expected by number 12 reads as box 12; one
// expected by text has no number, so it reads as box 0 followed by the text in quotes.
std::string ScriptedHost::Expectation::describe() const
{
    switch (kind) {
    case Kind::box: return by_text ? box_text(0, text) : "box " + std::to_string(id);
    case Kind::dialog: return "dialog " + std::to_string(id);
    case Kind::file: return "file chooser";
    case Kind::menu: return "popup menu";
    case Kind::printer: return "print dialog";
    }
    // Reached only if kind holds none of the listed values. With no default case, the compiler can
    // warn when a new kind is not named here.
    return {};
}

// The initialisers read the previous services and hosts before the body replaces them. Read
// afterwards, they would be this object and nothing could be put back.
ScriptedHost::ScriptedHost(Failure fail)
    : m_fail(std::move(fail)), m_previous_services(current_services()), m_previous_host(&modal_host()),
      m_previous_printer_host(&printer_host())
{
    set_ui_services(this);
    set_modal_host(this);
    set_printer_host(this);
    // A window opened inside the trail's unit fails the test; the script
    // then goes on as the user would.
    set_modal_refusal_handler([this](const std::string& message) { this->fail(message); });
}

ScriptedHost::~ScriptedHost()
{
    // Leftovers are reported oldest first, while this host is still the one in place.
    for (const auto& e : m_queue)
        fail("expected " + e.describe() + " never came");
    // The refusal handler captures this, so it must be dropped before the object goes.
    set_modal_refusal_handler({});
    set_ui_services(m_previous_services);
    set_modal_host(m_previous_host == this ? nullptr : m_previous_host);
    set_printer_host(m_previous_printer_host == this ? nullptr : m_previous_printer_host);
}

// With a handler this returns, so a caller that owes an answer must still give a cancelling one
// after it.
void ScriptedHost::fail(const std::string& message)
{
    if (m_fail) {
        m_fail(message);
        return;
    }
    std::fprintf(stderr, "scripted host: %s\n", message.c_str());
    std::abort();
}

ScriptedHost& ScriptedHost::expect_box(int string_id, int answer)
{
    Expectation e;
    e.kind = Expectation::Kind::box;
    e.id = string_id;
    e.answer = answer;
    m_queue.push_back(std::move(e));
    return *this;
}

ScriptedHost& ScriptedHost::expect_box(int string_id, int answer, std::function<void()> while_shown)
{
    // The shorter overload queues the entry, so back() below is the one just added.
    expect_box(string_id, answer);
    m_queue.back().while_shown = std::move(while_shown);
    return *this;
}

ScriptedHost& ScriptedHost::expect_box_text(const CString& text, int answer)
{
    Expectation e;
    e.kind = Expectation::Kind::box;
    e.by_text = true;
    e.text = text;
    e.answer = answer;
    m_queue.push_back(std::move(e));
    return *this;
}

ScriptedHost& ScriptedHost::expect_dialog(UINT template_id, Driver driver)
{
    Expectation e;
    e.kind = Expectation::Kind::dialog;
    e.id = static_cast<int>(template_id);
    e.driver = std::move(driver);
    m_queue.push_back(std::move(e));
    return *this;
}

ScriptedHost& ScriptedHost::expect_file(std::vector<CString> paths)
{
    Expectation e;
    e.kind = Expectation::Kind::file;
    e.paths = std::move(paths);
    m_queue.push_back(std::move(e));
    return *this;
}

ScriptedHost& ScriptedHost::expect_file(std::vector<CString> paths, std::function<void()> while_shown)
{
    expect_file(std::move(paths));
    m_queue.back().while_shown = std::move(while_shown);
    return *this;
}

ScriptedHost& ScriptedHost::expect_file(std::vector<CString> paths, int filter_index)
{
    expect_file(std::move(paths));
    m_queue.back().filter_index = filter_index;
    return *this;
}

// Only the front expectation is compared. With boxes 12 and 7 queued, a box 7 that comes first is
// reported as unexpected while waiting for box 12, and both stay queued; a box 12 that follows is
// then answered normally.
int ScriptedHost::message_box(const CString& text, unsigned style, int string_id, const CString& caption)
{
    boxes.push_back({text, style, string_id, caption});
    (void)modal_may_open(box_text(string_id, text));
    if (!m_queue.empty() && m_queue.front().kind == Expectation::Kind::box) {
        const Expectation& e = m_queue.front();
        const bool matches = e.by_text ? e.text == text : (e.id == 0 || e.id == string_id);
        if (matches) {
            // The answer and callback are copied because e refers to the front entry, which
            // pop_front() destroys. The entry goes before while_shown runs, so a box opened from
            // inside that callback meets the next expectation, not this one again.
            const int answer = e.answer;
            const std::function<void()> while_shown = e.while_shown;
            m_queue.pop_front();
            if (while_shown)
                while_shown();
            return answer;
        }
    }
    fail("unexpected " + box_text(string_id, text) +
         (m_queue.empty() ? std::string() : " while waiting for " + m_queue.front().describe()));
    return cancelling_answer(style);
}

ScriptedHost& ScriptedHost::expect_menu(UINT answer)
{
    Expectation e;
    e.kind = Expectation::Kind::menu;
    // Stored as int beside the box answers; track_popup_menu() casts it back to UINT, which gives
    // the same value.
    e.answer = static_cast<int>(answer);
    m_queue.push_back(std::move(e));
    return *this;
}

ScriptedHost& ScriptedHost::expect_menu(UINT answer, std::function<void()> while_shown)
{
    expect_menu(answer);
    m_queue.back().while_shown = std::move(while_shown);
    return *this;
}

UINT ScriptedHost::track_popup_menu(const std::vector<MenuItem>& items, CPoint)
{
    menus.push_back(items);
    (void)modal_may_open("popup menu");
    if (m_queue.empty() || m_queue.front().kind != Expectation::Kind::menu) {
        fail("unexpected popup menu" +
             (m_queue.empty() ? std::string() : " while waiting for " + m_queue.front().describe()));
        return 0;
    }
    const UINT answer = static_cast<UINT>(m_queue.front().answer);
    // Moved out before the pop, as the callback lives in the entry that goes; it may itself queue
    // or use up expectations.
    const std::function<void()> while_shown = std::move(m_queue.front().while_shown);
    m_queue.pop_front();
    if (while_shown)
        while_shown();
    return answer;
}

bool ScriptedHost::choose_file(FileChoice& choice, std::vector<CString>& chosen)
{
    file_requests.push_back(choice);
    // Emptied first, so that an unexpected chooser leaves no paths from an earlier use of the
    // vector.
    chosen.clear();
    (void)modal_may_open("file chooser \"" + choice.title.ToUtf8() + "\"");
    if (m_queue.empty() || m_queue.front().kind != Expectation::Kind::file) {
        fail("unexpected file chooser \"" + choice.title.ToUtf8() + "\"" +
             (m_queue.empty() ? std::string() : " while waiting for " + m_queue.front().describe()));
        return false;
    }
    chosen = std::move(m_queue.front().paths);
    // A cancelled chooser leaves the caller's filter alone. One path with filter_index 2 sets the
    // choice to 2; no paths, or filter_index 0, keep the type it opened with.
    if (m_queue.front().filter_index > 0 && !chosen.empty())
        choice.filter_index = m_queue.front().filter_index;
    const std::function<void()> while_shown = std::move(m_queue.front().while_shown);
    m_queue.pop_front();
    if (while_shown)
        while_shown();
    return !chosen.empty();
}

ScriptedHost& ScriptedHost::expect_printer(const CString& path, bool portrait)
{
    Expectation e;
    e.kind = Expectation::Kind::printer;
    // Printer entries reuse the box fields: text holds the path, and answer the orientation, 1 for
    // portrait and 0 for landscape.
    e.text = path;
    e.answer = portrait ? 1 : 0;
    m_queue.push_back(std::move(e));
    return *this;
}

std::unique_ptr<QPrinter> ScriptedHost::choose_printer(const CString& title)
{
    printer_requests.push_back(title);
    (void)modal_may_open("print dialog");
    if (m_queue.empty() || m_queue.front().kind != Expectation::Kind::printer) {
        fail("unexpected print dialog" +
             (m_queue.empty() ? std::string() : " while waiting for " + m_queue.front().describe()));
        return nullptr;
    }
    const Expectation e = std::move(m_queue.front());
    m_queue.pop_front();
    if (e.text.IsEmpty())
        return nullptr;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The format is set outright, so the output is a PDF whatever suffix the path has.
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(to_qt(e.text));
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageOrientation(e.answer ? QPageLayout::Portrait : QPageLayout::Landscape);
    return printer;
}

// Takes nothing from the queue: a test looks at opened afterwards, and sets desktop_opens
// beforehand to choose the answer.
bool ScriptedHost::shell_open(const CString& path, const CString&)
{
    opened.push_back(path);
    return desktop_opens;
}

// Runs no event loop of its own: the dialog is shown, the driver works it at once, and the result
// is read when the driver returns. The driver must therefore end the dialog before it returns.
INT_PTR ScriptedHost::run_modal(CDialog& dialog)
{
    const int id = static_cast<int>(dialog.template_id());
    dialogs.push_back(dialog.template_id());
    if (m_queue.empty() || m_queue.front().kind != Expectation::Kind::dialog || m_queue.front().id != id) {
        fail("unexpected dialog " + std::to_string(id) +
             (m_queue.empty() ? std::string() : " while waiting for " + m_queue.front().describe()));
        dialog.EndDialog(IDCANCEL);
        return IDCANCEL;
    }
    // Taken off the queue before the driver runs, so boxes and dialogs that the driver brings up
    // are matched with the expectations after this one.
    const Driver driver = std::move(m_queue.front().driver);
    m_queue.pop_front();
    dialog.dialog()->show();
    if (driver)
        driver(dialog);
    // An empty driver ends up here too, unless the dialog ended by itself.
    if (!dialog.ended()) {
        fail("dialog " + std::to_string(id) + " was still open when its driver returned");
        dialog.EndDialog(IDCANCEL);
    }
    return dialog.result();
}

bool type_into(CWnd& window, int id, const CString& text)
{
    QWidget* w = window.control(id);
    // isVisibleTo() asks whether the control, or a parent below the window, is hidden; the window
    // itself need not be on screen.
    if (!w || !w->isEnabled() || !w->isVisibleTo(w->window()))
        return false;
    // A combo box without an edit field gives null here, which fails both casts below and so
    // answers false.
    if (auto* c = qobject_cast<QComboBox*>(w))
        w = c->lineEdit();
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->isReadOnly())
            return false;
        e->setFocus(Qt::OtherFocusReason);
        e->selectAll();
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        if (p->isReadOnly())
            return false;
        p->setFocus(Qt::OtherFocusReason);
        p->selectAll();
    } else {
        return false;
    }
    const QString s = to_qt(text);
    // With no characters to type over the selection, Delete is what clears the old text.
    if (s.isEmpty()) {
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(w, &del);
    }
    for (const QChar ch : s) {
        // Ordinary characters travel as the event's text with key code 0; a newline travels as the
        // Return key with no text.
        const int key = ch == '\n' ? int(Qt::Key_Return) : 0;
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, ch == '\n' ? QString() : QString(ch));
        QApplication::sendEvent(w, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, ch == '\n' ? QString() : QString(ch));
        QApplication::sendEvent(w, &up);
    }
    return true;
}

bool press(CWnd& window, int id)
{
    auto* b = qobject_cast<QAbstractButton*>(window.control(id));
    if (!b || !b->isEnabled() || !b->isVisibleTo(b->window()))
        return false;
    b->click();
    return true;
}

bool press_key(CWnd& window, int qt_key)
{
    QWidget* top = window.widget() ? window.widget()->window() : nullptr;
    if (!top)
        return false;
    // Without a focused control the key goes to the window itself.
    QWidget* target = top->focusWidget() ? top->focusWidget() : top;
    QKeyEvent down(QEvent::KeyPress, qt_key, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, qt_key, Qt::NoModifier);
    QApplication::sendEvent(target, &up);
    return true;
}

void close_window(CWnd& window)
{
    if (QWidget* w = window.widget())
        w->window()->close();
}

QImage screenshot(CWnd& window)
{
    QWidget* w = window.widget();
    if (!w)
        return {};
    // Resizes the widget to fit its contents before drawing it, so its size may differ afterwards.
    w->adjustSize();
    return w->grab().toImage();
}
