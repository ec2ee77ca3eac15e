// The live dish detection driven by a simulated camera: frames that settle,
// move and settle again, with the dish kinds each detection type looks for.

#include <gtest/gtest.h>

#include <vector>

#include "analysis/antibio/analyse_antibiogramme.h"
#include "analysis/boite/detection_boite.h"
#include "analysis/fourier/plans_fftw.h"
#include "tests/support/dish_frames.h"

namespace {

constexpr float ECHELLE = 160;  // millimetres across the 640-pixel frames

// A camera that shows a dish: still frames differ by their noise only; a
// moving frame shows the dish somewhere else.
class Camera {
public:
    explicit Camera(synthetic::DishFrameSpec spec) : m_spec(spec) {}
    synthetic::DishFrame immobile()
    {
        synthetic::DishFrameSpec s = m_spec;
        s.seed = ++m_graine;
        return synthetic::make_dish_frame(s);
    }
    synthetic::DishFrame en_mouvement(double dx)
    {
        synthetic::DishFrameSpec s = m_spec;
        s.offset_x += dx;
        s.seed = ++m_graine;
        return synthetic::make_dish_frame(s);
    }

private:
    synthetic::DishFrameSpec m_spec;
    std::uint32_t m_graine = 0;
};

struct DetectionBoiteFourier : ::testing::Test {
    // Plans that are the same on every machine.
    void SetUp() override { fixe_planification_fftw(true, 1); }
};

// What the owner does with one frame; the answer of detecte_boite.
bool image_suivante(CDetection_boite& d, const synthetic::DishFrame& f, float echelle = ECHELLE)
{
    const bool stable = d.image_stable(f.image);
    return d.detecte_boite(synthetic::quarter_grey(f.image), stable, echelle);
}

TEST(DetectionBoite, StabilityNeedsTwoMatchingFramesAfterTheReference)
{
    CDetection_boite d(CDetection_boite::BOITE_RONDE);
    synthetic::DishFrameSpec s;
    s.size = 200;
    Camera camera(s);
    // Reference, first match, second match (stable), and on.
    EXPECT_FALSE(d.image_stable(camera.immobile().image));
    EXPECT_EQ(d.m_compteur_stabilite, 0);
    EXPECT_FALSE(d.image_stable(camera.immobile().image));
    EXPECT_TRUE(d.image_stable(camera.immobile().image));
    EXPECT_TRUE(d.image_stable(camera.immobile().image));
    // A move makes a new reference and starts again.
    EXPECT_FALSE(d.image_stable(camera.en_mouvement(60).image));
    EXPECT_EQ(d.m_compteur_stabilite, 0);
    EXPECT_FALSE(d.image_stable(camera.en_mouvement(60).image));
    EXPECT_TRUE(d.image_stable(camera.en_mouvement(60).image));
    d.reinitialise_stabilite();
    EXPECT_FALSE(d.image_stable(camera.en_mouvement(60).image));
}

TEST_F(DetectionBoiteFourier, RoundDishesOfEachSizeThroughStableMovingAndStableFrames)
{
    struct Cas {
        double mm;
        double dx, dy;
    } cas[] = {{60, 20, -12}, {95, -16, 10}, {143, 6, 8}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.mm);
        synthetic::DishFrameSpec s;
        s.dish_mm = c.mm;
        s.offset_x = c.dx;
        s.offset_y = c.dy;
        Camera camera(s);
        CDetection_boite d(CDetection_boite::BOITE_RONDE);
        int trouvees = 0;
        // Two frames to settle, then two of the three attempts.
        for (int i = 0; i < 4; ++i)
            trouvees += image_suivante(d, camera.immobile());
        EXPECT_EQ(d.m_essais, 2);
        // The dish is moved: the attempts start over.
        EXPECT_FALSE(image_suivante(d, camera.en_mouvement(-90)));
        EXPECT_EQ(d.m_essais, 0);
        EXPECT_EQ(d.m_meilleur_score, 0);
        // Settled again: three attempts on stable frames end the sequence once.
        for (int i = 0; i < 8; ++i)
            trouvees += image_suivante(d, camera.immobile());
        EXPECT_EQ(trouvees, 1);
        ASSERT_TRUE(d.m_detection_faite);
        EXPECT_EQ(d.m_diametre, c.mm);
        // Centre within 2 mm.
        const synthetic::DishFrame f = camera.immobile();
        EXPECT_NEAR(d.m_centre_x, f.centre_x, 8);
        EXPECT_NEAR(d.m_centre_y, f.centre_y, 8);

        // The centre from the picture's symmetry, near the previous one.
        int x = 0, y = 0;
        d.centre_boite(synthetic::quarter_grey(f.image), d.m_centre_x, d.m_centre_y, x, y);
        EXPECT_NEAR(x, f.centre_x, 8);
        EXPECT_NEAR(y, f.centre_y, 8);

        // Confirmation: more than three frames and three ready ones in a row.
        const bool pretes[] = {true, true, true, true, false, true, true, true, true};
        std::vector<bool> reponses;
        for (const bool p : pretes)
            reponses.push_back(d.valide_detection(p));
        EXPECT_EQ(reponses, (std::vector<bool>{false, false, false, false, false, false, false, true, false}));
        EXPECT_TRUE(d.m_confirmee);
    }
}

TEST(DetectionBoite, SquareDishRotatedWithNoise)
{
    synthetic::DishFrameSpec s;
    s.shape = synthetic::DishShape::square;
    s.dish_mm = 100;
    s.angle_deg = 10;
    s.offset_x = -10;
    s.offset_y = 14;
    s.noise = 6;
    Camera camera(s);
    CDetection_boite d(CDetection_boite::BOITE_CARREE);
    bool trouvee = false;
    for (int i = 0; i < 3 && !trouvee; ++i)
        trouvee = image_suivante(d, camera.immobile());
    ASSERT_TRUE(trouvee);
    EXPECT_NEAR(d.m_angle, 10, 1);
    EXPECT_NEAR(d.m_cote1, 400, 8);
    EXPECT_NEAR(d.m_cote2, 400, 8);
    EXPECT_EQ(d.m_diametre, (d.m_cote1 + d.m_cote2) / 2);
    const synthetic::DishFrame f = camera.immobile();
    EXPECT_NEAR(d.m_centre_x, f.centre_x, 8);
    EXPECT_NEAR(d.m_centre_y, f.centre_y, 8);
    // One attempt per sequence: nothing more until the owner starts over.
    EXPECT_FALSE(image_suivante(d, camera.immobile()));
    d.reinitialise();
    EXPECT_FALSE(d.m_detection_faite);
    EXPECT_EQ(d.m_angle, 0);
}

TEST(DetectionBoite, SecondSizeTableFallsBackToTheSquareSearch)
{
    synthetic::DishFrameSpec s;
    s.shape = synthetic::DishShape::square;
    s.dish_mm = 110;
    s.angle_deg = 12;
    Camera camera(s);
    CDetection_boite d(CDetection_boite::BOITE_RONDE_B);
    int trouvees = 0;
    for (int i = 0; i < 8; ++i)
        trouvees += image_suivante(d, camera.immobile());
    EXPECT_EQ(trouvees, 1);
    EXPECT_EQ(d.m_essais, 4);
    EXPECT_EQ(d.m_meilleur_score, 1);
    EXPECT_NEAR(d.m_angle, 12, 1);
    EXPECT_NEAR(d.m_diametre, 440, 8);
}

TEST(DetectionBoite, MarkedDishByItsBand)
{
    // A 60 mm dish and a band beside it, on frames of 1440 pixels over 120 mm
    // (the band's two edges must be told apart at quarter scale).
    struct Cas {
        double bande_mm, decalage_mm;
        bool trouvee;
    } cas[] = {{12, 40, true}, {12, 50, false}, {20, 40, false}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.bande_mm * 100 + c.decalage_mm);
        synthetic::DishFrameSpec s;
        s.size = 1440;
        s.image_mm = 120;
        s.shape = synthetic::DishShape::banded;
        s.dish_mm = 60;
        s.offset_x = -150;
        s.offset_y = -100;
        s.angle_deg = 20;
        s.band_mm = c.bande_mm;
        s.band_offset_mm = c.decalage_mm;
        Camera camera(s);
        CDetection_boite d(CDetection_boite::BOITE_MARQUEE);
        bool trouvee = false;
        for (int i = 0; i < 3; ++i)
            trouvee = image_suivante(d, camera.immobile(), 120) || trouvee;
        EXPECT_EQ(trouvee, c.trouvee);
        EXPECT_EQ(d.m_detection_faite, c.trouvee);
        if (!c.trouvee)
            continue;
        EXPECT_EQ(d.m_diametre, 50);
        EXPECT_NEAR(d.m_angle, 20, 2);
        // Centre within 2 mm.
        const synthetic::DishFrame f = camera.immobile();
        EXPECT_NEAR(d.m_centre_x, f.centre_x, 24);
        EXPECT_NEAR(d.m_centre_y, f.centre_y, 24);
    }
}

TEST(DetectionBoite, TheAnalysisReadsWhatWasFound)
{
    CDetection_boite d(CDetection_boite::BOITE_CARREE);
    d.m_detection_faite = true;
    d.m_angle = 11;
    d.m_diametre = 400;
    d.m_centre_x = 310;
    d.m_centre_y = 330;
    const BoiteDetectee b = boite_de_detection(d);
    EXPECT_TRUE(b.faite);
    EXPECT_EQ(b.angle, 11);
    EXPECT_EQ(b.diametre, 400);
    EXPECT_EQ(b.centre_x, 310);
    EXPECT_EQ(b.centre_y, 330);
    EXPECT_FALSE(boite_de_detection(CDetection_boite(0)).faite);
}

}  // namespace
