#include "reports/logo_rapport.h"

#include "model/reglages/reglages_application.h"
#include "platform/core/message_format.h"
#include "platform/core/paths.h"
#include "platform/core/regular_file.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "reports/image_logo.h"
#include "resource_ids.h"

#include <QImage>
#include <QString>

namespace {

// Far more than any logo; a file beyond is not a logo.
constexpr std::size_t k_taille_max_logo = std::size_t{256} << 20;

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
    // Read only when a regular file (a pipe there would block the report);
    // the format comes from the file's content, whatever its extension.
    std::string octets;
    int erreur = 0;
    QImage image;
    if (read_regular_file(chemin, octets, erreur, k_taille_max_logo))
        image = image_logo(octets);
    if (!image.isNull())
        return image;
    if (!signale)
        return image_programme(interne);
    ui_services().message_box(format_message(load_string(IDS_LECTURE_IMAGE_IMPOSSIBLE), {chemin}), MB_OK | MB_ICONEXCLAMATION,
                              IDS_LECTURE_IMAGE_IMPOSSIBLE, load_string(IDS_ATTENTION));
    return {};
}
