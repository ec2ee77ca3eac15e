// Colony detection on synthetic dishes with known colonies.

#include "analysis/colonies/analyse_colonies.h"
#include "analysis/detecteur/detecteur_colonies.h"
#include "tests/analysis/detecteur/image_test.h"
#include "tests/analysis/detecteur/threads_test.h"
#include "tests/support/synthetic_plate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// These colours also serve as labels: the tests compare a colony's recorded colour with them to
// decide which polarity should find it.
constexpr COLORREF claire = RGB(245, 240, 225);
constexpr COLORREF sombre = RGB(110, 70, 30);

// The dish as the engine hands it over: a mask and a point test.
struct Boite {
    synthetic::Plate plaque;
    std::vector<unsigned char> masque;
    int n = 0;

    explicit Boite(const synthetic::PlateSpec& spec) : plaque(synthetic::make_plate(spec)), n(spec.size)
    {
        masque.resize(std::size_t(n) * n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                masque[std::size_t(y) * n + x] = dedans(x, y) ? 1 : 0;
    }
    // Leaves a margin of 2 pixels inside the drawn rim. Mask and outline both go through this
    // test, so they agree on every pixel.
    bool dedans(int x, int y) const
    {
        return std::hypot(x - plaque.dish_x, y - plaque.dish_y) < plaque.dish_radius - 2;
    }
    // The returned function captures this, so the dish must stay alive and at the same address for
    // as long as the outline is used.
    contient_point contour() const
    {
        return [this](int x, int y) { return dedans(x, y); };
    }
};

// Noisy dish of 320 pixels with bright colonies of radius 3 to 30, dark ones
// of radius 4 to 25 (some with soft edges) and a dozen small bright ones
// placed at random.
synthetic::PlateSpec boite_mixte()
{
    synthetic::PlateSpec spec;
    spec.size = 320;
    spec.seed = 7;
    spec.noise = 4;
    spec.fine_texture = 5;
    // Centre, radius, colour and soft edge. Neighbouring sizes differ widely, so one detection has
    // to cope with radii from 3 to 30 at once.
    spec.colonies = {{100, 95, 3, claire, false},  {160, 70, 6, claire, false}, {230, 100, 12, claire, true},
                     {90, 175, 20, claire, false}, {170, 160, 30, claire, false},
                     {250, 170, 4, sombre, false}, {110, 245, 9, sombre, false}, {185, 250, 16, sombre, true},
                     {240, 235, 25, sombre, false}};
    spec.random.count = 12;
    spec.random.min_radius = 3;
    spec.random.max_radius = 6;
    spec.random.colour = claire;
    spec.random.gap = 12;
    return spec;
}

// One dish and one detector serve all tests of the suite, so the costly sweep runs once. In
// return, each test must leave the maps as it found them, which the first test checks explicitly.
class Detection : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        boite = std::make_unique<Boite>(boite_mixte());
        // The detector is given a pointer into the dish's mask, so the dish is created first and
        // released last.
        detecteur = std::make_unique<CDetecteur_colonies>(boite->plaque.image, 1, boite->masque.data());
        detecteur->calcule_cartes(3, 64);
    }
    static void TearDownTestSuite()
    {
        detecteur.reset();
        boite.reset();
    }
    static std::vector<unsigned char> detecte(int polarite, bool test_trainee, const contient_point& contour)
    {
        // Filled with 7, a value that detection does not produce, so a byte left unwritten is
        // caught where the output is compared with 1 or with another mask.
        std::vector<unsigned char> sortie(std::size_t(boite->n) * boite->n, 7);
        detecteur->detecte_colonies(sortie.data(), polarite, 55, polarite == 0 ? 50.0 : 20.0, test_trainee, contour);
        return sortie;
    }
    static inline std::unique_ptr<Boite> boite;
    static inline std::unique_ptr<CDetecteur_colonies> detecteur;
};

TEST_F(Detection, EachPolarityCoversItsColoniesAndSeedsNothingOnTheBackground)
{
    const int n = boite->n;
    const auto& colonies = boite->plaque.colonies;
    // Nine colonies are listed by hand, so at least 6 of the 12 random ones must have found a
    // place for the test to mean something.
    ASSERT_GE(colonies.size(), 15u);
    // Detection marks its seeds in the maps while it works; these copies let the end of the test
    // prove that the marks were removed.
    const auto claire_avant = detecteur->m_carte_claire;
    const std::vector<int> tailles_avant(detecteur->m_taille_claire.begin(), detecteur->m_taille_claire.end());
    const std::vector<int> sombres_avant(detecteur->m_taille_sombre.begin(), detecteur->m_taille_sombre.end());
    for (int polarite : {0, 1}) {
        SCOPED_TRACE(polarite == 0 ? "bright colonies" : "dark colonies");
        const std::vector<unsigned char> sortie = detecte(polarite, true, boite->contour());
        const COLORREF couleur = polarite == 0 ? claire : sombre;
        for (const synthetic::ColonyTruth& c : colonies) {
            int dedans = 0, couverts = 0, autres = 0;
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    const double d = std::hypot(x - c.x, y - c.y);
                    // The outermost pixel of the radius is left out, since coverage at the edge
                    // may vary. A radius 3 colony centred on a pixel then has 13 pixels, and 95
                    // percent of 13 is 12.35, so all 13 must be found.
                    if (d <= c.radius - 1) {
                        ++dedans;
                        couverts += sortie[y * n + x];
                    }
                    // The other polarity is judged up to the full radius, because not even its
                    // edge may be marked.
                    if (d <= c.radius)
                        autres += sortie[y * n + x];
                }
            if (c.colour == couleur)
                EXPECT_GE(couverts, 0.95 * dedans) << "colony at " << c.x << "," << c.y << " radius " << c.radius;
            else
                EXPECT_EQ(0, autres) << "colony of the other polarity at " << c.x << "," << c.y;
        }
        // Every detected pixel belongs to a colony of this polarity.
        int hors_colonie = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const unsigned char v = sortie[y * n + x];
                ASSERT_LE(v, 1);
                if (v == 0)
                    continue;
                bool pres = false;
                for (const synthetic::ColonyTruth& c : colonies)
                    pres = pres || (c.colour == couleur && std::hypot(x - c.x, y - c.y) <= c.radius + 2);
                hors_colonie += !pres;
            }
        EXPECT_EQ(0, hors_colonie);
    }
    // The seed tags are gone: the maps are as the sweep left them.
    EXPECT_TRUE(claire_avant == detecteur->m_carte_claire);
    EXPECT_TRUE(std::equal(tailles_avant.begin(), tailles_avant.end(), detecteur->m_taille_claire.begin()));
    EXPECT_TRUE(std::equal(sombres_avant.begin(), sombres_avant.end(), detecteur->m_taille_sombre.begin()));
    // The dark polarity ran last, so the detector still holds its number and its validation
    // threshold of 20, not the 50 used for bright colonies.
    EXPECT_EQ(1, detecteur->m_mode_polarite);
    EXPECT_EQ(140.0, detecteur->m_seuil_germe);
    EXPECT_EQ(20.0, detecteur->m_seuil_validation);
}

TEST_F(Detection, ResultDoesNotDependOnTheNumberOfThreads)
{
    for (int polarite : {0, 1}) {
        std::vector<unsigned char> un, quatre;
        {
            // Each thread setting lives only inside its own braces, so the two never overlap.
            const threads_test::Nombre seul(1);
            un = detecte(polarite, true, boite->contour());
        }
        {
            const threads_test::Nombre plusieurs(4);
            quatre = detecte(polarite, true, boite->contour());
        }
        EXPECT_TRUE(un == quatre) << "polarity " << polarite;
    }
}

// A count that detects one polarity sweeps for its maps alone, with or
// without its sides: its detections stay the same to the pixel, the other
// polarity can no longer be detected until a sweep of both; the detection that releases the maps as it
// goes gives them too, and then no detection runs before the next sweep. New
// planes of the same picture size drop the maps of one polarity, whose check
// reads the planes it swept.
TEST(DetectionUnePolarite, KeepingOnePolarityLeavesItsDetectionAsItWas)
{
    const Boite boite(boite_mixte());
    const std::size_t n = std::size_t(boite.n) * boite.n;
    for (int polarite : {0, 1}) {
        SCOPED_TRACE(polarite);
        // A new detector for each polarity, apart from the shared fixture, because the maps are
        // replaced and released here.
        CDetecteur_colonies d(boite.plaque.image, 1, const_cast<unsigned char*>(boite.masque.data()));
        d.calcule_cartes(3, 64);
        auto detecte = [&](int p) {
            std::vector<unsigned char> sortie(n, 7);
            d.detecte_colonies(sortie.data(), p, 55, p == 0 ? 50.0 : 20.0, true, boite.contour());
            return sortie;
        };
        const std::vector<unsigned char> avant = detecte(polarite);
        // Without this, two empty masks would compare equal and the checks below would prove
        // nothing.
        ASSERT_GT(std::count(avant.begin(), avant.end(), 1), 0);
        const std::size_t octets = d.octets();
        // -1 means that both polarities are present, as after a sweep without a polarity argument.
        EXPECT_EQ(-1, d.polarite_gardee());
        d.calcule_cartes(3, 64, polarite);
        EXPECT_EQ(polarite, d.polarite_gardee());
        // Exactly one score and one side per pixel are saved, the maps of the polarity that was
        // not swept; n is 320 * 320 = 102400.
        EXPECT_EQ(octets - n * (sizeof(score_carte) + sizeof(taille_fenetre)), d.octets());
        EXPECT_TRUE(avant == detecte(polarite));
        EXPECT_THROW(detecte(1 - polarite), std::logic_error);
        // Without its sides, measured again at the candidates.
        d.calcule_cartes(3, 64, polarite, false);
        // One score map and both side maps are gone, leaving a single score map.
        EXPECT_EQ(octets - n * (sizeof(score_carte) + 2 * sizeof(taille_fenetre)), d.octets());
        EXPECT_TRUE(avant == detecte(polarite));
        // Sweeps with sides again, so that the releasing detection starts from a score map and a
        // side map.
        d.calcule_cartes(3, 64, polarite);

        // Deliberately of the wrong size and content: the call must resize it. The four-iterator
        // comparison below also fails on a difference in length.
        LargeVector<unsigned char> liberee(3, 7);
        d.detecte_puis_libere(liberee, polarite, 55, polarite == 0 ? 50.0 : 20.0, true, boite.contour());
        EXPECT_TRUE(std::equal(avant.begin(), avant.end(), liberee.begin(), liberee.end()));
        EXPECT_FALSE(d.cartes_presentes());
        // Both scores and both sides of every pixel are now gone compared with the full sweep,
        // leaving the planes and integrals.
        EXPECT_EQ(octets - 2 * n * (sizeof(score_carte) + sizeof(taille_fenetre)), d.octets());
        EXPECT_THROW(detecte(polarite), std::logic_error);

        d.calcule_cartes(3, 64, polarite);
        // Even the same picture drops the maps here, since preparing planes does not compare the
        // old content with the new.
        d.prepare_plans(boite.plaque.image, const_cast<unsigned char*>(boite.masque.data()));
        EXPECT_FALSE(d.cartes_presentes());

        d.calcule_cartes(3, 64);
        EXPECT_EQ(-1, d.polarite_gardee());
        EXPECT_EQ(n, d.m_carte_claire.size());
        EXPECT_EQ(n, d.m_carte_sombre.size());
        EXPECT_TRUE(avant == detecte(polarite));
    }
    CDetecteur_colonies d(boite.plaque.image, 1, nullptr);
    EXPECT_THROW(d.calcule_cartes(3, 64, 2), std::invalid_argument);
    // Leaving out the sides is accepted only for a sweep of one polarity, so it is refused
    // together with -1.
    EXPECT_THROW(d.calcule_cartes(3, 64, -1, false), std::invalid_argument);
}

TEST_F(Detection, SeedsOutsideTheDishOutlineAreDropped)
{
    const int n = boite->n;
    // Only the left half counts.
    const std::vector<unsigned char> gauche = detecte(0, true, [](int x, int) { return x < 140; });
    const std::vector<unsigned char> tout = detecte(0, true, boite->contour());
    const std::vector<unsigned char> sans_contour = detecte(0, true, nullptr);
    int a_gauche = 0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Both masks hold 0 or 1, so this says that a narrower outline can only remove pixels,
            // never add them.
            EXPECT_LE(gauche[y * n + x], tout[y * n + x]);
            // The outline filters seeds, not pixels, so a colony seeded left of 140 may spread
            // across the limit. The margin of 35 is wider than the largest radius, 30.
            if (x >= 140 + 35) {
                EXPECT_EQ(0, gauche[y * n + x]) << x << "," << y;
            }
            a_gauche += gauche[y * n + x];
        }
    // The colony of radius 20 at (90, 175) alone covers about 1256 pixels, so losing it would show
    // here.
    EXPECT_GT(a_gauche, 1000) << "the colonies of the left half stay";
    // Equality is expected because the mask already limits the detector to the same dish as the
    // outline.
    EXPECT_TRUE(tout == sans_contour) << "no outline: every seed is inside";
}

TEST_F(Detection, EngineFormStartsTheAnalysisWithClearedLabels)
{
    const int n = boite->n;
    CAnalyse_colonies analyse;
    // Stale labels of the wrong size and value, so the call has to both resize and clear them.
    analyse.m_etiquettes.assign(10, 5);
    std::vector<unsigned char> sortie(std::size_t(n) * n);
    detecteur->detecte_colonies(sortie.data(), 1, 55, 20.0, true, boite->contour(), analyse);
    EXPECT_EQ(std::size_t(n) * n, analyse.m_etiquettes.size());
    EXPECT_TRUE(std::all_of(analyse.m_etiquettes.begin(), analyse.m_etiquettes.end(), [](int v) { return v == 0; }));
    EXPECT_TRUE(sortie == detecte(1, true, boite->contour()));
}

TEST(DetectionStreak, AStreakIsRejectedOnlyWhenTheTestIsOn)
{
    synthetic::PlateSpec spec;
    spec.size = 192;
    spec.seed = 3;
    spec.noise = 4;
    spec.fine_texture = 5;
    spec.colonies.push_back({60, 60, 8, claire, false});
    Boite boite(spec);
    // A bright band 7 pixels wide across the dish.
    for (int y = 127; y <= 133; ++y)
        for (int x = 31; x < 160; ++x) {
            unsigned char* p = boite.plaque.image.ligne(y) + 3 * x;
            // Bytes are in blue, green, red order, which makes the band nearly as bright as a
            // colony. It must be drawn before the detector is built from the picture.
            p[0] = 215;
            p[1] = 235;
            p[2] = 245;
        }
    CDetecteur_colonies d(boite.plaque.image, 1, boite.masque.data());
    d.calcule_cartes(3, 40);
    // Counts over columns 60 to 130, away from the ends of the band, with a few rows to spare
    // above and below it.
    const auto milieu = [&](const std::vector<unsigned char>& sortie) {
        int compte = 0;
        for (int y = 120; y <= 140; ++y)
            for (int x = 60; x <= 130; ++x)
                compte += sortie[y * spec.size + x];
        return compte;
    };
    const auto colonie = [&](const std::vector<unsigned char>& sortie) { return sortie[60 * spec.size + 60]; };
    for (bool test : {false, true}) {
        std::vector<unsigned char> sortie(std::size_t(spec.size) * spec.size);
        d.detecte_colonies(sortie.data(), 0, 55, 50.0, test, boite.contour());
        // The round colony must survive with the test on as well, or rejecting everything would
        // pass.
        EXPECT_EQ(1, colonie(sortie)) << "test " << test;
        if (test)
            EXPECT_EQ(0, milieu(sortie));
        else
            EXPECT_GT(milieu(sortie), 7 * 60);
    }
}

TEST(DetectionLimites, PlainPictureGivesAnEmptyMaskAndMissingInputsAreRefused)
{
    const int n = 64;
    essai::Image uni(n, n, 170, 130, 80);
    const auto masque = essai::masque_cercle(n, n, 32, 32, 30);
    CDetecteur_colonies d(uni.bgr.data(), n, n, 1, const_cast<unsigned char*>(masque.data()));
    std::vector<unsigned char> sortie(n * n, 9);
    // This has to run before the sweep below; once the maps exist, the same call would be valid.
    EXPECT_THROW(d.detecte_colonies(sortie.data(), 0, 55, 50.0, true, nullptr), std::logic_error) << "no maps yet";
    d.calcule_cartes(3, 21);
    EXPECT_THROW(d.detecte_colonies(nullptr, 0, 55, 50.0, true, nullptr), std::invalid_argument);
    for (int polarite : {0, 1}) {
        // Very low thresholds on a picture of one colour: with no contrast there is nothing to
        // seed. The 9s must become 0 everywhere, outside the mask too.
        d.detecte_colonies(sortie.data(), polarite, 1, 0.1, true, nullptr);
        EXPECT_TRUE(std::all_of(sortie.begin(), sortie.end(), [](unsigned char v) { return v == 0; }));
    }
}

} // namespace
