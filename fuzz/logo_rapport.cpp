// The lab's logo picture (a "LOGO" file of any format in the program
// folder), decoded by the report's reader: any bytes give a picture or
// none, and a picture has the pixels its size says.

#include "fuzz/fuzz_target.h"
#include "reports/image_logo.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdlib>

ZENT_FUZZ_TARGET(data, size)
{
    const QImage image = image_logo(std::string_view(reinterpret_cast<const char*>(data), size));
    if (image.isNull())
        return;
    if (image.width() <= 0 || image.height() <= 0 ||
        image.sizeInBytes() < static_cast<qsizetype>(image.bytesPerLine()) * image.height())
        std::abort();
    (void)image.pixel(image.width() - 1, image.height() - 1);
}

ZENT_FUZZ_SEEDS()
{
    std::vector<zent_fuzz::Bytes> graines;
    for (const char* format : {"PNG", "BMP", "JPG"}) {
        QImage image(3, 2, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QByteArray octets;
        QBuffer tampon(&octets);
        tampon.open(QIODevice::WriteOnly);
        if (image.save(&tampon, format))
            graines.emplace_back(octets.begin(), octets.end());
    }
    return graines;
}
