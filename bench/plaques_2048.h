#pragma once
// The shared plate photographs, and one of them at the 2048-pixel side a
// lab's camera or scanner gives, for the benches of COUNT.
#include "analysis/image/reechantillonnage.h"
#include "analysis/image/simple_image_dib.h"
#include "tests/support/image_files.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

// The shared plates (TIFF files), in name order.
inline std::vector<std::string> plaques_tiff()
{
    std::vector<std::string> v;
    for (const auto& e : std::filesystem::directory_iterator(std::string(ZENT_TESTDATA_DIR) + "/plates"))
        if (e.path().extension() == ".tif")
            v.push_back(e.path().string());
    std::sort(v.begin(), v.end());
    return v;
}

// Shared plate i resampled to 2048 x 2048 and written as the PNG file
// `chemin`; throws when it cannot be read or written.
inline void ecrit_plaque_2048(int i, const std::filesystem::path& chemin)
{
    const std::string source = plaques_tiff().at(static_cast<std::size_t>(i));
    CSimple_image_DIB importee;
    if (!importee.importe_image(CString::FromUtf8(source)) || importee.largeur() != importee.hauteur())
        throw std::runtime_error("cannot read " + source);
    synthetic::Picture p{2048, 2048, std::vector<unsigned char>(2048u * 2048u * 3u)};
    reechantillonne_bicubique(importee.pixels(), importee.largeur() * 3LL, importee.largeur(), p.bgr.data(), 2048);
    if (!synthetic::write_png(chemin, p, synthetic::PngForm::rgb))
        throw std::runtime_error("cannot write " + chemin.string());
}
