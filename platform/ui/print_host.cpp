/*
 * Asks the user for a printer through Qt's print dialog, with a replaceable host in front of it.
 * Callers reach the current host through one accessor, which prefers an installed host.
 */
#include "platform/ui/print_host.h"

#include "platform/ui/dialog.h"
#include "platform/ui/modal_guard.h"
#include "platform/ui/qt_convert.h"
#include "platform/ui/wnd.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {

class QtPrinterHost final : public PrinterHost {
public:
    std::unique_ptr<QPrinter> choose_printer(const CString& title) override
    {
        if (!modal_may_open("print dialog \"" + title.ToUtf8() + "\""))
            return nullptr;
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        CWnd* main = AfxGetMainWnd();
        // The dialog writes the user's choices into this same printer, so returning it on
        // acceptance hands them over.
        QPrintDialog dialog(printer.get(), main ? main->widget() : nullptr);
        dialog.setWindowTitle(to_qt(title));
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
        if (dialog.exec() != QDialog::Accepted)
            return nullptr;
        return printer;
    }
};

PrinterHost* g_host = nullptr;

} // namespace

// An installed host is borrowed, so it must outlive its use; installing null brings the Qt host
// back.
PrinterHost& printer_host()
{
    static QtPrinterHost qt;
    return g_host ? *g_host : qt;
}

void set_printer_host(PrinterHost* host) { g_host = host; }
