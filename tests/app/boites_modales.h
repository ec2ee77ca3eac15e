#pragma once
// The scripted host's boxes as a modal box is on screen: while one is open,
// its own loop dispatches the events that come (timers of the GUI thread,
// replies posted by other threads), `pendant` first, once, for what the test
// makes happen while the first box is open. Counts how many boxes are open
// at once. Installed as the UI services while it lives.

#include "tests/support/window/scripted_host.h"

#include <functional>

class BoitesModales final : public UiServices {
public:
    explicit BoitesModales(ScriptedHost& hote);
    ~BoitesModales() override;
    BoitesModales(const BoitesModales&) = delete;
    BoitesModales& operator=(const BoitesModales&) = delete;

    std::function<void()> pendant;
    int ouvertes = 0;
    int ouvertes_au_plus = 0;

    int message_box(const CString& text, unsigned style, int string_id, const CString& caption) override;
    bool choose_file(FileChoice& choice, std::vector<CString>& chosen) override;
    void set_clipboard_text(const CString& text) override;
    bool shell_open(const CString& path, const CString& verb) override;
    void wait_cursor(bool on) override;

private:
    ScriptedHost& m_hote;
};
