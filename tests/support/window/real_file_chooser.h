#pragma once
// The program's own file chooser (the window layer's Qt dialog) in a scripted
// test: file choosers go to it and the test's driver works its real widgets
// (types a name, picks a type, presses Open or Save); message boxes, menus
// and the rest still go to the scripted host. Each chooser shown is noted
// with the folder it opened in. A chooser the queue does not expect is
// cancelled and reported.
//
//     RealFileChooser chooser(host);
//     chooser.expect(type_name(u"/tmp/x/plate", "Portable Network Graphics"));
//     execute_command(frame, ID_EXPORTER_IMAGE);
//     EXPECT_EQ(chooser.shown[0].folder, documents);

#include "platform/core/services.h"
#include "platform/ui/qt_ui_services.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QFileDialog;
class ScriptedHost;

class RealFileChooser final : public UiServices {
public:
    using Driver = std::function<void(QFileDialog&)>;
    using Failure = std::function<void(const std::string&)>;

    // Takes the services' place until destroyed; `host` answers the rest.
    explicit RealFileChooser(ScriptedHost& host, Failure fail = {});
    ~RealFileChooser() override;
    RealFileChooser(const RealFileChooser&) = delete;
    RealFileChooser& operator=(const RealFileChooser&) = delete;

    struct Shown {
        QString folder;         // where the dialog opened
        QStringList filters;    // the types it offers
        QString chosen_filter;  // the type shown when it opened
    };
    std::vector<Shown> shown;

    // The next chooser is answered by `driver`.
    RealFileChooser& expect(Driver driver);
    bool done() const { return m_queue.empty(); }

    int message_box(const CString& text, unsigned style, int string_id, const CString& caption) override;
    bool choose_file(FileChoice& choice, std::vector<CString>& chosen) override;
    void set_clipboard_text(const CString& text) override;
    bool shell_open(const CString& path, const CString& verb) override;
    CString default_application(const CString& mime_type) override;
    void wait_cursor(bool on) override;
    UINT track_popup_menu(const std::vector<MenuItem>& items, CPoint screen) override;

private:
    ScriptedHost& m_host;
    Failure m_fail;
    QtUiServices m_qt;
    std::deque<Driver> m_queue;
    UiServices* m_previous;
};

// What a user does in the chooser.
// Types `name` (a full path or a name in the folder shown) into the name box,
// picks the type whose text starts with `type` when one is given, and
// presses Open or Save with Enter.
RealFileChooser::Driver type_name(const QString& name, const QString& type = {});
// Closes the chooser with Cancel.
RealFileChooser::Driver cancel_chooser();
