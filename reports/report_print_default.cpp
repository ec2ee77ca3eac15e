// Printing a report on the system's default printer, without any dialog.

#include "reports/report_generator.h"

#include "platform/ui/painter_dc.h"

#include <QPrinter>
#include <QPrinterInfo>

int CReportGenerator::PrintDefault()
{
    const QPrinterInfo defaut = QPrinterInfo::defaultPrinter();
    if (defaut.isNull())
        return 0;
    QPrinter printer(defaut, QPrinter::HighResolution);
    CPrinterDC dc(&printer);
    Print(&dc);
    // The job is over: a second end does nothing more.
    dc.EndDoc();
    return 0;
}
