#include "reports/logo_rapport.h"

#include "model/reglages/reglages_application.h"
#include "platform/core/message_format.h"
#include "platform/core/paths.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "resource_ids.h"

#include <QImageReader>
#include <QString>

namespace {

QImage image_programme(int interne)
{
    if (const auto chemin = resources().picture_path(interne))
        return QImage(QString::fromStdString(chemin->string()));
    return {};
}

} // namespace

QImage logo_rapport(const CReglages_application& reglages, int interne, bool signale)
{
    CString chemin;
    if (!reglages.cherche_fichier_programme(u"LOGO", chemin))
        return image_programme(interne);
    // The format comes from the file's content, whatever its extension.
    QImageReader lecteur(QString::fromStdString(to_fs_path(chemin).string()));
    lecteur.setDecideFormatFromContent(true);
    const QImage image = lecteur.read();
    if (!image.isNull())
        return image;
    if (!signale)
        return image_programme(interne);
    ui_services().message_box(format_message(load_string(IDS_LECTURE_IMAGE_IMPOSSIBLE), {chemin}), MB_OK | MB_ICONEXCLAMATION,
                              IDS_LECTURE_IMAGE_IMPOSSIBLE, load_string(IDS_ATTENTION));
    return {};
}
