#pragma once
// Small real picture files for the record tests: a record carries only a
// picture that decodes in the format its path announces.

#include "tests/support/files.h"
#include "tests/support/image_ecrite.h"
#include "tests/support/image_files.h"

#include <filesystem>
#include <string>

// Writes a 3 x 2 picture (or one of the size a record gives), PNG for a
// ".png" name and BMP otherwise, as the program writes a sample's working
// picture (noted as its own); returns the file's bytes. A larger one is of
// two colours, so that it stays small.
inline std::string ecrit_petite_image(const std::filesystem::path& chemin, int largeur = 3, int hauteur = 2)
{
    const bool grande = largeur * hauteur > 6;
    const synthetic::Picture image = synthetic::pattern_picture(largeur, hauteur, false, grande ? 2 : 0);
    if (chemin.extension() == ".png")
        synthetic::write_png(chemin, image, grande ? synthetic::PngForm::palette : synthetic::PngForm::rgb);
    else
        synthetic::write_bytes(chemin, synthetic::bmp_bytes(image, synthetic::BmpForm::bgr24_bottom_up));
    note_image_du_programme(chemin);
    return read_file(chemin);
}
