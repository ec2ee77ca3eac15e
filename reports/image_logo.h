#pragma once
// The lab's logo picture from its file's bytes: the format comes from the
// content, whatever the file's extension.

#include <QImage>

#include <string_view>

// A null picture when the bytes are no picture the program reads.
QImage image_logo(std::string_view octets);
