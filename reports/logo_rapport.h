#pragma once
// The logo of the report pages: a file named "LOGO" with any extension in
// the program folder, else the program's own picture.

#include <QImage>

class CReglages_application;

// `interne`: the program's picture used without a LOGO file. A LOGO file
// that cannot be read: with `signale`, message IDS_LECTURE_IMAGE_IMPOSSIBLE with its path and no
// logo; without, the program's picture.
QImage logo_rapport(const CReglages_application& reglages, int interne, bool signale);
