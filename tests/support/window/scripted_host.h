#pragma once
// The scripted host for window tests. It stands in for the user: message
// boxes are recorded (id, text, icon, buttons) and answered from a queue of
// expectations; a modal dialog is shown and handed to the test's driver,
// which types into its controls and presses its buttons on the real widgets.
// Whatever comes that the queue does not expect (a box, a dialog, a file
// chooser) is reported through the failure handler and cancelled; so is an
// expectation left unused when the host goes away.
//
//     ScriptedHost host([](const std::string& m) { ADD_FAILURE() << m; });
//     host.expect_dialog(IDD_SAISIE_VALEURS, [](CDialog& d) {
//         type_into(d, IDC_VALEUR, u"1234");
//         press(d, IDOK);
//     });
//     host.expect_box(IDS_MAUVAIS_UTILISATEUR, IDOK);

#include "platform/core/services.h"
#include "platform/ui/dialog.h"
#include "platform/ui/print_host.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QImage;

class ScriptedHost final : public UiServices, public ModalHost, public PrinterHost {
public:
    using Failure = std::function<void(const std::string&)>;
    using Driver = std::function<void(CDialog&)>;

    // Installs itself as the services and the modal host until destroyed.
    // Without a handler a failure ends the process with its message.
    explicit ScriptedHost(Failure fail = {});
    ~ScriptedHost() override;

    struct Box {
        CString text;
        unsigned style = 0;
        int string_id = 0;
        CString caption;
        unsigned icon() const { return style & MB_ICONMASK; }
        unsigned buttons() const { return style & MB_TYPEMASK; }
    };
    std::vector<Box> boxes;               // every box shown, expected or not
    std::vector<UINT> dialogs;            // every modal dialog run, by number
    std::vector<FileChoice> file_requests;
    std::vector<CString> opened;          // shell_open
    bool desktop_opens = true;            // false: no application opens what shell_open gets
    std::map<CString, CString> default_applications; // MIME type -> desktop application
    CString clipboard;
    int wait_depth = 0;

    // A box of string `string_id` (0: any), answered with `answer`.
    ScriptedHost& expect_box(int string_id, int answer);
    // The same, `while_shown` running before the answer (the user takes
    // time to read it, a clock moves on).
    ScriptedHost& expect_box(int string_id, int answer, std::function<void()> while_shown);
    // A box whose text is exactly `text`.
    ScriptedHost& expect_box_text(const CString& text, int answer);
    ScriptedHost& expect_dialog(UINT template_id, Driver driver);
    // A file chooser answered with `paths` (empty: the user cancels).
    ScriptedHost& expect_file(std::vector<CString> paths);
    // The same, `while_shown` running before the answer (another process
    // acts while the user chooses).
    ScriptedHost& expect_file(std::vector<CString> paths, std::function<void()> while_shown);
    // The same, the user choosing the type `filter_index` (1-based) of the
    // chooser's filter.
    ScriptedHost& expect_file(std::vector<CString> paths, int filter_index);
    // A popup menu answered with item `answer` (0: the user dismisses it).
    ScriptedHost& expect_menu(UINT answer);
    // The same, `while_shown` running before the answer (another process
    // acts while the menu is open).
    ScriptedHost& expect_menu(UINT answer, std::function<void()> while_shown);
    // The print dialog answered with a printer writing the PDF file `path`
    // on A4 paper (empty path: the user cancels).
    ScriptedHost& expect_printer(const CString& path, bool portrait = true);
    // The title of every print dialog shown.
    std::vector<CString> printer_requests;
    // The items of every popup menu shown.
    std::vector<std::vector<MenuItem>> menus;
    // Every expectation was used.
    bool done() const { return m_queue.empty(); }

    int message_box(const CString& text, unsigned style, int string_id, const CString& caption) override;
    bool choose_file(FileChoice& choice, std::vector<CString>& chosen) override;
    void set_clipboard_text(const CString& text) override { clipboard = text; }
    bool shell_open(const CString& path, const CString& verb) override;
    void wait_cursor(bool on) override { wait_depth += on ? 1 : -1; }
    CString default_application(const CString& mime_type) override
    {
        const auto found = default_applications.find(mime_type);
        return found == default_applications.end() ? CString() : found->second;
    }
    UINT track_popup_menu(const std::vector<MenuItem>& items, CPoint screen) override;
    INT_PTR run_modal(CDialog& dialog) override;
    std::unique_ptr<QPrinter> choose_printer(const CString& title) override;

private:
    struct Expectation {
        enum class Kind { box, dialog, file, menu, printer };
        Kind kind = Kind::box;
        int id = 0;
        bool by_text = false;
        CString text;
        int answer = IDOK;
        int filter_index = 0;  // a file chooser's type chosen; 0: the one it opened with
        Driver driver;
        std::function<void()> while_shown;
        std::vector<CString> paths;
        std::string describe() const;
    };
    void fail(const std::string& message);

    Failure m_fail;
    std::deque<Expectation> m_queue;
    UiServices* m_previous_services;
    ModalHost* m_previous_host;
    PrinterHost* m_previous_printer_host;
};

// What a user does to the real widgets. Each answers false when the user
// could not do it (no such control, disabled, hidden, read-only).
// Replaces the text of edit (or typed combo box) `id` by typing `text`.
bool type_into(CWnd& window, int id, const CString& text);
bool press(CWnd& window, int id);
// Presses a key (Qt::Key_Escape, Qt::Key_Return, ...) in the focused control.
bool press_key(CWnd& window, int qt_key);
// The window's close button.
void close_window(CWnd& window);
// The picture of the window as it is on screen.
QImage screenshot(CWnd& window);
