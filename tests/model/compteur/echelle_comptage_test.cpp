#include "model/compteur/flux_comptage.h"

#include <gtest/gtest.h>

namespace {

// The field a sample still holds from a picture counted before (another
// zoom, an imported picture, an older plate scale).
constexpr float CHAMP_PRECEDENT = 41.5f;
constexpr double ECHELLE_REGLAGES = 87.25;

} // namespace

// Only a K40's live picture, neither zoomed nor with a measured dish, takes
// the settings' plate scale at COUNT, over whatever field the sample held;
// the counting zone is then placed first, except for a shown count with the
// automatic outline.
TEST(EchelleComptage, K40LivePictureTakesTheSettingsScaleOverAStaleOne)
{
    struct Cas {
        const char* nom;
        EntreeEchelle entree;
        float champ;      // the sample's field afterwards
        bool place_zone;  // the counting zone placed before the count
    };
    const auto entree = [](bool k40, bool camera, bool zoom, bool diametre, bool automatique, bool apercu) {
        EntreeEchelle e;
        e.modele_k40 = k40;
        e.image_camera = camera;
        e.zoom = zoom;
        e.diametre_mesure = diametre;
        e.echelle_image = ECHELLE_REGLAGES;
        e.calcul_mire_automatique = automatique;
        e.apercu = apercu;
        return e;
    };
    const float reglages = static_cast<float>(ECHELLE_REGLAGES);
    const Cas cas[] = {
        {"K40 new picture, fixed zone", entree(true, true, false, false, false, false), reglages, true},
        {"K40 shown count, fixed zone", entree(true, true, false, false, false, true), reglages, true},
        {"K40 new picture, automatic outline", entree(true, true, false, false, true, false), reglages, true},
        {"K40 shown count, automatic outline", entree(true, true, false, false, true, true), reglages, false},
        {"K40 measured dish", entree(true, true, false, true, true, false), CHAMP_PRECEDENT, false},
        {"K40 zoomed", entree(true, true, true, false, false, false), CHAMP_PRECEDENT, false},
        {"K40 imported picture", entree(true, false, false, false, false, false), CHAMP_PRECEDENT, false},
        {"other model", entree(false, true, false, false, false, false), CHAMP_PRECEDENT, false},
    };
    for (const Cas& c : cas) {
        CEchantillon_compteur echantillon;
        echantillon.m_champ_mm = CHAMP_PRECEDENT;
        EXPECT_EQ(prepare_echelle_comptage(echantillon, c.entree), c.place_zone) << c.nom;
        EXPECT_FLOAT_EQ(echantillon.m_champ_mm, c.champ) << c.nom;
    }

    // The settings' scale changed between two counts: the second counts at
    // the new one.
    CEchantillon_compteur echantillon;
    EntreeEchelle e = entree(true, true, false, false, true, true);
    prepare_echelle_comptage(echantillon, e);
    e.echelle_image = 60.0;
    prepare_echelle_comptage(echantillon, e);
    EXPECT_FLOAT_EQ(echantillon.m_champ_mm, 60.0f);
}
