#pragma once
// The message boxes and the print dialog of the program shown for real on
// the virtual screen: the box or print dialog a case expects is the one Qt
// shows to a user, visited (placed, checked, photographed) then answered by
// its button; every other box, dialog or file chooser goes on to the
// services installed before (the scripted host, or a real file chooser).

#include "platform/core/services.h"
#include "platform/ui/print_host.h"
#include "platform/ui/qt_ui_services.h"

#include <QString>

#include <deque>

class BoitesALEcran final : public UiServices, public PrinterHost {
public:
    // Takes the services' and the print dialog's places until destroyed.
    BoitesALEcran();
    ~BoitesALEcran() override;
    BoitesALEcran(const BoitesALEcran&) = delete;
    BoitesALEcran& operator=(const BoitesALEcran&) = delete;

    // The next box of string `id` (0: any) shows, is visited as `nom` and
    // answered `reponse` (IDOK, IDCANCEL, IDYES, IDNO...).
    BoitesALEcran& attend_boite(int id, int reponse, const QString& nom);
    // The next print dialog shows, is visited as `nom` and cancelled.
    BoitesALEcran& attend_impression(const QString& nom);
    // Every box and dialog expected was shown and visited.
    bool fini() const { return m_attendues.empty() && m_visitees == m_montrees; }

    int message_box(const CString& text, unsigned style, int string_id, const CString& caption) override;
    bool choose_file(FileChoice& choice, std::vector<CString>& chosen) override;
    void set_clipboard_text(const CString& text) override { m_services.set_clipboard_text(text); }
    bool shell_open(const CString& path, const CString& verb) override { return m_services.shell_open(path, verb); }
    void wait_cursor(bool on) override { m_services.wait_cursor(on); }
    CString default_application(const CString& mime_type) override { return m_services.default_application(mime_type); }
    UINT track_popup_menu(const std::vector<MenuItem>& items, CPoint screen) override
    {
        return m_services.track_popup_menu(items, screen);
    }
    std::unique_ptr<QPrinter> choose_printer(const CString& title) override;

private:
    struct Attendue {
        bool impression = false;
        int id = 0;
        int reponse = 0;
        QString nom;
    };
    UiServices& m_services;
    PrinterHost& m_imprimantes;
    QtUiServices m_qt;
    std::deque<Attendue> m_attendues;
    int m_montrees = 0;
    int m_visitees = 0;
};
