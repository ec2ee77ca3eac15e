/*
 * Stands in for the installed UI services and printer host, matching each message box or print
 * request against the front of a single queue of expectations. On a match the entry is removed and
 * a ShowWatch handles the dialog while the Qt call runs; otherwise the request is forwarded to the
 * previous host. Counts of dialogs shown and visited let the destructor report what was missed.
 */
#include "tests/app/ecran_reel/boites_a_l_ecran.h"

#include "tests/app/ecran_reel/programme_a_l_ecran.h"
#include "tests/support/window/show_watch.h"

#include <QAbstractButton>
#include <QAbstractPrintDialog>
#include <QMessageBox>
#include <QPrinter>

namespace {

QMessageBox::StandardButton bouton_de(int reponse)
{
    switch (reponse) {
    case IDCANCEL: return QMessageBox::Cancel;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    case IDRETRY: return QMessageBox::Retry;
    case IDABORT: return QMessageBox::Abort;
    case IDIGNORE: return QMessageBox::Ignore;
    default: return QMessageBox::Ok;
    }
}

void echec(const std::string& message) { ADD_FAILURE() << message; }

} // namespace

// Both references are bound before the body installs this object; bound afterwards, they would
// refer back to it and forwarding would recurse.
BoitesALEcran::BoitesALEcran() : m_services(ui_services()), m_imprimantes(printer_host())
{
    set_ui_services(this);
    set_printer_host(this);
}

BoitesALEcran::~BoitesALEcran()
{
    set_ui_services(&m_services);
    set_printer_host(&m_imprimantes);
    for (const Attendue& a : m_attendues)
        ADD_FAILURE() << a.nom.toStdString() << " expected but not shown";
    // The shown count rises before the Qt call and the visited count inside the watch's callback,
    // so 2 shown and 1 visited reports 1.
    if (m_visitees != m_montrees)
        ADD_FAILURE() << m_montrees - m_visitees << " box(es) or print dialog(s) closed before they were visited";
}

BoitesALEcran& BoitesALEcran::attend_boite(int id, int reponse, const QString& nom)
{
    m_attendues.push_back({false, id, reponse, nom});
    return *this;
}

BoitesALEcran& BoitesALEcran::attend_impression(const QString& nom)
{
    m_attendues.push_back({true, 0, 0, nom});
    return *this;
}

int BoitesALEcran::message_box(const CString& text, unsigned style, int string_id, const CString& caption)
{
    // Order is strict: only the front entry is compared. With id 5 in front, a box of string 7 is
    // forwarded and the entry stays queued.
    if (m_attendues.empty() || m_attendues.front().impression ||
        (m_attendues.front().id != 0 && m_attendues.front().id != string_id))
        return m_services.message_box(text, style, string_id, caption);
    // Copied because pop_front destroys the entry, while the callback still needs its name and
    // answer.
    const Attendue a = m_attendues.front();
    m_attendues.pop_front();
    ++m_montrees;
    ShowWatch garde([](QDialog& d) { return qobject_cast<QMessageBox*>(&d) != nullptr; },
                    [this, a](QDialog& d) {
                        ++m_visitees;
                        visite(&d, a.nom);
                        QAbstractButton* bouton = static_cast<QMessageBox&>(d).button(bouton_de(a.reponse));
                        EXPECT_NE(bouton, nullptr) << a.nom.toStdString() << ": no button for the answer";
                        if (bouton)
                            bouton->click();
                    },
                    echec);
    return m_qt.message_box(text, style, string_id, caption);
}

bool BoitesALEcran::choose_file(FileChoice& choice, std::vector<CString>& chosen)
{
    return m_services.choose_file(choice, chosen);
}

std::unique_ptr<QPrinter> BoitesALEcran::choose_printer(const CString& title)
{
    if (m_attendues.empty() || !m_attendues.front().impression)
        return m_imprimantes.choose_printer(title);
    const Attendue a = m_attendues.front();
    m_attendues.pop_front();
    ++m_montrees;
    ShowWatch garde([](QDialog& d) { return qobject_cast<QAbstractPrintDialog*>(&d) != nullptr; },
                    [this, a](QDialog& d) {
                        ++m_visitees;
                        visite(&d, a.nom);
                        d.reject();
                    },
                    echec);
    // Qt's own print dialog, as the program shows it without a test.
    set_printer_host(nullptr);
    // Were this object still installed, printer_host() would return it and the call would re enter
    // this method.
    std::unique_ptr<QPrinter> imprimante = printer_host().choose_printer(title);
    set_printer_host(this);
    return imprimante;
}
