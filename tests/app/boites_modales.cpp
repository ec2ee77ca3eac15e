#include "tests/app/boites_modales.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <utility>

BoitesModales::BoitesModales(ScriptedHost& hote) : m_hote(hote) { set_ui_services(this); }

BoitesModales::~BoitesModales() { set_ui_services(&m_hote); }

int BoitesModales::message_box(const CString& text, unsigned style, int string_id, const CString& caption)
{
    ouvertes_au_plus = std::max(ouvertes_au_plus, ++ouvertes);
    if (auto f = std::exchange(pendant, {}))
        f();
    // A loop of its own, as a modal box runs: the events posted before it
    // and the timers due are dispatched inside it, without waiting.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QEventLoop boucle;
        QTimer::singleShot(0, &boucle, &QEventLoop::quit);
        boucle.exec();
    }
    const int r = m_hote.message_box(text, style, string_id, caption);
    --ouvertes;
    return r;
}

bool BoitesModales::choose_file(FileChoice& choice, std::vector<CString>& chosen)
{
    return m_hote.choose_file(choice, chosen);
}

void BoitesModales::set_clipboard_text(const CString& text) { m_hote.set_clipboard_text(text); }

bool BoitesModales::shell_open(const CString& path, const CString& verb) { return m_hote.shell_open(path, verb); }

void BoitesModales::wait_cursor(bool on) { m_hote.wait_cursor(on); }
