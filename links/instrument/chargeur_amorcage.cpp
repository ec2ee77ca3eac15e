// Starting the instrument's boot-loader program.

#include "links/instrument/chargeur_amorcage.h"

#include "platform/ui/qt_convert.h"

#include <QFileInfo>
#include <QProcess>

// Runs HIDBootLoader/HIDBootloader under the given folder as a detached process, with its own
// folder as working directory; false when no executable file is there or the start fails.
bool lance_chargeur_amorcage(const CString& dossier_programme)
{
    const QString programme = to_qt(dossier_programme) + QStringLiteral("/HIDBootLoader/HIDBootloader");
    const QFileInfo info(programme);
    if (!info.isFile() || !info.isExecutable())
        return false;
    return QProcess::startDetached(programme, {}, info.absolutePath());
}
