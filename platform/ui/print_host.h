#pragma once
// The print dialog as a request: the program asks for a printer and gets one
// ready to print, or nothing when the user cancels. On the desktop Qt's print
// dialog answers (the driver handles copies); the scripted test host answers
// with a printer that writes a PDF file.

#include "platform/core/cstring.h"

#include <memory>

class QPrinter;

class PrinterHost {
public:
    virtual ~PrinterHost() = default;
    // One page, printed as a whole: no page range, no selection, no
    // printing to a file from the dialog. Null when cancelled.
    virtual std::unique_ptr<QPrinter> choose_printer(const CString& title) = 0;
};

// Qt's print dialog unless a test installed another host.
PrinterHost& printer_host();
void set_printer_host(PrinterHost* host);
