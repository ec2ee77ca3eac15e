/*
 * Lets a test drive the real Qt file dialog while the other user-interface services go on to the
 * scripted host. While it lives, the object stands in as the program's UI services. A test queues
 * one driver per chooser it expects, in order; choose_file opens the dialog and a ShowWatch hands
 * it to the next driver. A chooser without a driver, or a driver left over at destruction, is
 * reported through the failure handler.
 */
#include "tests/support/window/real_file_chooser.h"

#include "platform/ui/qt_convert.h"
#include "tests/support/window/scripted_host.h"
#include "tests/support/window/show_watch.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>

namespace {

// sendEvent delivers at once, so the target has already reacted when this returns; the loop in
// type_name relies on that to read the new index.
void key(QWidget* target, int k)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

} // namespace

// The current services are remembered before being replaced, so that the destructor can put them
// back. Nested replacements must therefore end in reverse order.
RealFileChooser::RealFileChooser(ScriptedHost& host, Failure fail)
    : m_host(host), m_fail(std::move(fail)), m_previous(&ui_services())
{
    if (!m_fail)
        m_fail = [](const std::string& m) {
            std::fprintf(stderr, "%s\n", m.c_str());
            std::abort();
        };
    set_ui_services(this);
}

RealFileChooser::~RealFileChooser()
{
    set_ui_services(m_previous);
    if (!m_queue.empty())
        m_fail(std::to_string(m_queue.size()) + " file chooser(s) expected but not shown");
}

// Returning the object lets a test chain several expectations.
RealFileChooser& RealFileChooser::expect(Driver driver)
{
    m_queue.push_back(std::move(driver));
    return *this;
}

bool RealFileChooser::choose_file(FileChoice& choice, std::vector<CString>& chosen)
{
    chosen.clear();
    if (m_queue.empty()) {
        // A handler supplied by the test may return, unlike the default one, which aborts; the
        // program then gets the answer false and an empty list.
        m_fail("unexpected file chooser \"" + choice.title.ToUtf8() + "\"");
        return false;
    }
    // The windows an earlier program of the same test left to be deleted go
    // now: deleted inside this chooser's own event loop, the last of them
    // would quit that loop at once.
    const bool quits = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Windows deleted just above may already have posted a quit request, which would end the
    // dialog's loop, so it is removed too.
    QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
    // The watch has to exist before the dialog opens, because the call that shows it does not
    // return until the dialog is closed.
    ShowWatch watch([](QDialog& d) { return qobject_cast<QFileDialog*>(&d) != nullptr; },
                    [driver = std::move(m_queue.front()), this](QDialog& d) {
                        auto& chooser = static_cast<QFileDialog&>(d);
                        // Folder and filters are noted before the driver runs, so they show what
                        // the program proposed, not what the driver changed.
                        shown.push_back({chooser.directory().absolutePath(), chooser.nameFilters(),
                                         chooser.selectedNameFilter()});
                        driver(chooser);
                    },
                    m_fail);
    m_queue.pop_front();
    const bool answer = m_qt.choose_file(choice, chosen);
    QGuiApplication::setQuitOnLastWindowClosed(quits);
    return answer;
}

int RealFileChooser::message_box(const CString& text, unsigned style, int string_id, const CString& caption)
{
    return m_host.message_box(text, style, string_id, caption);
}

void RealFileChooser::set_clipboard_text(const CString& text) { m_host.set_clipboard_text(text); }

bool RealFileChooser::shell_open(const CString& path, const CString& verb) { return m_host.shell_open(path, verb); }

CString RealFileChooser::default_application(const CString& mime_type) { return m_host.default_application(mime_type); }

void RealFileChooser::wait_cursor(bool on) { m_host.wait_cursor(on); }

UINT RealFileChooser::track_popup_menu(const std::vector<MenuItem>& items, CPoint screen)
{
    return m_host.track_popup_menu(items, screen);
}

// Name and type are captured by value, since the driver runs long after this call has returned.
RealFileChooser::Driver type_name(const QString& name, const QString& type)
{
    return [name, type](QFileDialog& dialog) {
        if (!type.isEmpty()) {
            // The type list, moved through with the arrow keys as a user does.
            auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
            if (types) {
                // The first entry beginning with the wanted text is taken; if none does, wanted
                // stays -1 and no key is sent.
                int wanted = -1;
                for (int i = 0; i < types->count() && wanted < 0; ++i)
                    if (types->itemText(i).startsWith(type))
                        wanted = i;
                types->setFocus();
                // One key moves one entry: from index 0 to 2 takes two Downs. The bound on n ends
                // the loop if the keys do not move the selection.
                for (int n = 0; wanted >= 0 && types->currentIndex() != wanted && n < types->count(); ++n)
                    key(types, types->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
            }
        }
        if (auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit")) {
            edit->setFocus();
            edit->setText(name);
        }
        auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
        // The accept button is Open or Save depending on the dialog's mode, so the same driver
        // serves both kinds of chooser.
        QPushButton* go = buttons ? buttons->button(dialog.acceptMode() == QFileDialog::AcceptOpen
                                                        ? QDialogButtonBox::Open
                                                        : QDialogButtonBox::Save)
                                  : nullptr;
        if (go && go->isEnabled())
            go->click();
    };
}

RealFileChooser::Driver cancel_chooser()
{
    return [](QFileDialog& dialog) { dialog.reject(); };
}
