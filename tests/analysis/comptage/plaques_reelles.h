#pragma once
// The photographed plates of the test data, with the parameter values and
// the dish outline they are counted with.

#include "analysis/comptage/comptage_colonies.h"
#include "analysis/image/simple_image_dib.h"

#include <cstdint>
#include <string>
#include <vector>

namespace comptage_test {

struct PlaqueReelle {
    const char* fichier;
    int reference;  // median of seven hand counts
    int compte;     // what the engine counts
    std::uint64_t empreinte;  // hash of that count's colonies, result and labels
};

inline std::vector<PlaqueReelle> plaques_reelles()
{
    return {{"plate-A.tif", 69, 71, 17142961588330463128ull},
            {"plate-E.tif", 56, 57, 10692070936926905823ull},
            {"plate-H.tif", 9, 10, 9210480236662476397ull},
            {"plate-S.tif", 207, 204, 5273169389584624148ull}};
}

inline std::string chemin_plaque(const PlaqueReelle& p)
{
    return std::string(ZENT_TESTDATA_DIR) + "/plates/" + p.fichier;
}

// Brown colonies on a pale agar in a 90 mm dish, evenly plated: the
// "Pca/Tsa on a white background" medium (dark colonies, two detectors from
// 768 rows up), no colour class, no debris limit.
inline CParametres_comptage parametres_plaques()
{
    CParametres_comptage p;
    p.m_type_ensemencement = 2;
    p.m_diametre_boite = 90.0f;
    p.m_milieu = 20;
    p.m_nombre_categories = 1;
    return p;
}

// The dishes fill the photographs: a circle centred a little up and left of
// the picture's centre, inside the dish wall (465 of 1000 pixels).
inline CContour_comptage contour_plaque(const CSimple_image_DIB& image)
{
    CContour_comptage m;
    m.m_type = MIRE_CERCLE;
    m.m_centre = {image.largeur() * 495 / 1000, image.hauteur() * 495 / 1000};
    m.m_rayon = image.hauteur() * 465 / 1000;
    return m;
}

}  // namespace comptage_test
