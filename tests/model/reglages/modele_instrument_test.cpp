/*
 * Checks how a camera's type and code become a model name and an image scale, and how a
 * calibration diameter then changes that scale. The camera is supplied by the links in the
 * environment, so each test configures those before calling detecte_modele.
 */
#include "model/reglages/reglages_application.h"
#include "tests/model/reglages/machine_temporaire.h"
#include "tests/support/fake_instrument.h"

#include <gtest/gtest.h>

namespace {

TEST(ModeleInstrument, CameraCodesGiveTheModelAndScale)
{
    const struct {
        int type, code;
        const char16_t* modele;
        double echelle;
    } cas[] = {
        {-1, 0, MODELE_SANS_INSTRUMENT, 88.9000015258789}, // the null camera
        {2, 1, u"K12", 88.9000015258789},
        {2, 7, u"K5", 88.9000015258789},
        {2, 3, u"K3", 88.9000015258789},
        {2, 6, u"K40", 164.5},
        {2, 9, MODELE_SANS_INSTRUMENT, 88.9000015258789},
        {1, 5, MODELE_SANS_INSTRUMENT, 88.9000015258789},
    };
    for (const auto& c : cas) {
        LiensEnregistres liens;
        liens.type_camera = c.type;
        liens.modele_camera = c.code;
        EnvironnementReglages env;
        env.liens = &liens;
        CReglages_application app(env);
        // Set to true beforehand so that the check below proves that detection clears it.
        app.definit_instrument_au_repos(true);
        app.detecte_modele();
        EXPECT_EQ(app.modele(), CString(c.modele)) << c.type << "/" << c.code;
        EXPECT_DOUBLE_EQ(app.echelle_image(), c.echelle);
        EXPECT_FALSE(app.instrument_au_repos());
        EXPECT_NE(app.camera(), nullptr);
    }
    // Without links in the environment, detection must still complete and report type 0 with no
    // instrument.
    CReglages_application sans_liens;
    sans_liens.detecte_modele();
    EXPECT_EQ(sans_liens.type_camera(), 0);
    EXPECT_EQ(sans_liens.modele(), CString(MODELE_SANS_INSTRUMENT));
}

TEST(ModeleInstrument, ScaleFromCalibrationOrModel)
{
    FakeInstrumentLinks liens;
    CReglages_application app(liens.environment());
    app.detecte_modele();
    app.calcule_echelle_image(2048);
    EXPECT_DOUBLE_EQ(app.echelle_image(), 88.9000015258789);

    // A nonzero diameter takes over from the model's scale: 1400 with an argument of 2048 gives
    // 102.4 instead of 88.9.
    app.definit_diametre_cercle_etalon(1400);
    app.calcule_echelle_image(2048);
    EXPECT_DOUBLE_EQ(app.echelle_image(), 102.4);

    // Zero withdraws the calibration, so that the model decides again. For K40 the computed scale
    // is 160.0, not the 164.5 that detection alone gives.
    app.definit_diametre_cercle_etalon(0);
    liens.plug(app, u"K40");
    app.calcule_echelle_image(2048);
    EXPECT_DOUBLE_EQ(app.echelle_image(), 160.0);
}

} // namespace
