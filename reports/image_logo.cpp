/*
 * Decodes picture bytes with Qt, giving a null image for sizes beyond fromData's int length.
 */
#include "reports/image_logo.h"

#include <limits>

QImage image_logo(std::string_view octets)
{
    if (octets.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return {};
    return QImage::fromData(reinterpret_cast<const uchar*>(octets.data()), static_cast<int>(octets.size()));
}
