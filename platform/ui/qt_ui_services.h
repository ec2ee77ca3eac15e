#pragma once
// The user-interface services on Qt: message boxes, file choosers, the
// clipboard, the desktop's application for a file and the wait cursor.

#include "platform/core/services.h"

#include <QString>
#include <QStringList>
#include <QUrl>

class QtUiServices final : public UiServices {
public:
    int message_box(const CString& text, unsigned style, int string_id, const CString& caption) override;
    bool choose_file(FileChoice& choice, std::vector<CString>& chosen) override;
    void set_clipboard_text(const CString& text) override;
    bool shell_open(const CString& path, const CString& verb) override;
    void wait_cursor(bool on) override;
    CString default_application(const CString& mime_type) override;
    UINT track_popup_menu(const std::vector<MenuItem>& items, CPoint screen) override;

private:
    CString m_last_folder;  // the folder of the last file chosen
    int m_wait_depth = 0;
};

// What the desktop is asked to open: a web or mail address as it stands,
// anything else as a local file.
QUrl shell_open_url(const CString& path);

// False when the desktop names no application for a local file's type.
// xdg-open, once started, fails on its own for such a file and the caller
// would never know, so it is not started. True for an address, and when the
// desktop cannot be asked (the launcher then tries).
bool desktop_may_open(const QUrl& url);

// Turns a filter of the original form "Name (*.a;*.b)|*.a;*.b|...||" into
// Qt's "Name (*.a *.b);;..." list; `names` receives one Qt filter per pair.
QString qt_file_filter(const CString& filter, QStringList* names = nullptr);

// The extension (without its dot) that a Qt filter "Name (*.png *.x)" gives a
// typed name: its first pattern's, empty when that is no plain extension
// ("*", "*.*").
QString filter_extension(const QString& filter);
