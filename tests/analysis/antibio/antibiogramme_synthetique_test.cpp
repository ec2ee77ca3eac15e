// Whole analyses of synthetic antibiograms with known discs and zones.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "analysis/antibio/analyse_antibiogramme.h"
#include "tests/analysis/antibio/plaque_douze_disques.h"
#include "tests/support/synthetic_antibiogram.h"

namespace {

// One plate to draw and the settings to analyse it with. The two are filled in separately and must
// agree: the scale repeats the picture's width in mm, and the number of antibiotics the number of
// zones.
struct Cas {
    const char* nom;
    synthetic::AntibiogramSpec spec;
    ParametresAntibiogramme p;
};

// Index of the true source nearest to a found disc.
int source_proche(const synthetic::Antibiogram& a, const CDisque_antibiotique& d)
{
    // Stays -1 when the plate has no sources, which the caller checks before using it as an index.
    int meilleure = -1;
    double dmin = 1e9;
    for (std::size_t i = 0; i < a.sources.size(); ++i) {
        const double e = std::hypot(d.x - a.sources[i].x, d.y - a.sources[i].y);
        // The strict comparison keeps the lower index when two sources are equally near.
        if (e < dmin) {
            dmin = e;
            meilleure = static_cast<int>(i);
        }
    }
    return meilleure;
}

// A failed ASSERT leaves only this function, so when it is called in a loop the remaining plates
// are still analysed.
void verifie(const Cas& c)
{
    const synthetic::Antibiogram a = synthetic::make_antibiogram(c.spec);
    const int n = c.p.nb_antibiotiques;
    const ResultatAntibiogramme r = analyse_antibiogramme(DemandeAntibiogramme{&a.image, c.p, {}});
    const std::vector<CDisque_antibiotique>& disques = r.disques;
    // The list has one slot for each antibiotic asked for, found or not; the number actually found
    // is checked separately below.
    ASSERT_EQ(static_cast<int>(disques.size()), n) << c.nom;
    const int attendus = static_cast<int>(a.sources.size());
    ASSERT_EQ(r.nombre, attendus) << c.nom;
    EXPECT_NEAR(r.rayon, a.source_radius, 2) << c.nom;
    std::vector<int> ordre;
    for (int i = 0; i < r.nombre; ++i) {
        const CDisque_antibiotique& d = disques[static_cast<std::size_t>(i)];
        const int s = source_proche(a, d);
        ASSERT_GE(s, 0);
        // Keeping the matched index also catches doubles: if two discs fell on source 1, an order
        // such as 0, 1, 1, 3 would fail the last check although each disc is near a source.
        ordre.push_back(s);
        const synthetic::SourceTruth& t = a.sources[static_cast<std::size_t>(s)];
        EXPECT_LE(std::hypot(d.x - t.x, d.y - t.y), 2.0) << c.nom << " disc " << i;
        EXPECT_NEAR(d.rayon_zone, t.zone_radius, 1.0) << c.nom << " disc " << i;
        std::printf("%s disc %d: centre %d,%d (true %.1f,%.1f) zone %.2f (true %.2f)\n", c.nom, i, d.x, d.y, t.x,
                    t.y, d.rayon_zone, t.zone_radius);
    }
    // Numbered clockwise from the top: the generator places source 0 just right of
    // the top and the others clockwise.
    std::vector<int> attendu;
    for (int i = 0; i < attendus; ++i)
        attendu.push_back(i);
    EXPECT_EQ(ordre, attendu) << c.nom;
}

} // namespace

TEST(AntibiogrammeSynthetique, PaperDiscsInARing)
{
    std::vector<Cas> cas;
    {
        Cas c{"6 discs", {}, {}};
        c.spec.size = 800;
        c.spec.image_mm = 100;
        c.spec.ring_start_deg = 20;
        c.spec.zone_mm = {9, 7.5, 11, 12.5, 8.2, 10};
        c.p.nb_antibiotiques = 6;
        c.p.echelle = 100;
        cas.push_back(c);
    }
    {
        Cas c{"8 discs", {}, {}};
        // 880 pixels over 110 mm keeps the 8 pixels per mm of the first plate (800 over 100), so
        // the layout changes but not the resolution.
        c.spec.size = 880;
        c.spec.image_mm = 110;
        c.spec.seed = 8;
        c.spec.dish_mm = 100;
        c.spec.ring_mm = 32;
        c.spec.ring_start_deg = 10;
        c.spec.zone_mm = {7, 8.4, 9.1, 10.6, 11.2, 6.5, 9.9, 8};
        c.p.nb_antibiotiques = 8;
        c.p.echelle = 110;
        cas.push_back(c);
    }
    {
        Cas c{"12 discs", plaque_douze_disques(), {}};
        c.p.nb_antibiotiques = 12;
        c.p.echelle = 160;
        cas.push_back(c);
    }
    for (const Cas& c : cas)
        verifie(c);
}

TEST(AntibiogrammeSynthetique, DarkCutWells)
{
    Cas c{"6 wells", {}, {}};
    c.spec.size = 800;
    c.spec.image_mm = 100;
    c.spec.seed = 3;
    // The drawing and the analysis are told of wells separately, here and by the disc type below;
    // both must be set.
    c.spec.wells = true;
    c.spec.source_mm = 8;
    c.spec.ring_start_deg = 30;
    c.spec.zone_mm = {10, 8.5, 12, 9.5, 11, 13};
    c.p.type_disque = 1;
    c.p.nb_antibiotiques = 6;
    c.p.echelle = 100;
    verifie(c);
}

TEST(AntibiogrammeSynthetique, NothingFoundReportsTheMiddleOfTheRange)
{
    synthetic::AntibiogramSpec spec;
    spec.size = 800;
    spec.seed = 5;
    const synthetic::Antibiogram a = synthetic::make_antibiogram(spec); // a lawn without sources
    ParametresAntibiogramme p;
    p.echelle = 100;
    std::vector<CDisque_antibiotique> d(6);
    const ResultatAntibiogramme r = analyse_antibiogramme(a.image, p, BoiteDetectee{}, d.data());
    EXPECT_EQ(r.nombre, 0);
    EXPECT_EQ(r.echelle_travail, 2);
    // The range is in pixels of the reduced picture, hence the factor 2. Multiplying before
    // halving avoids rounding: in whole numbers, 10 and 15 give 25, where halving first would give
    // 24.
    EXPECT_EQ(r.rayon, 2 * (r.rmin + r.rmax) / 2);
    for (const CDisque_antibiotique& disque : d)
        EXPECT_EQ(disque.x, 0);

    // A disc type the analysis does not know: said so, nothing searched.
    p.type_disque = 4;
    // This form reports an unknown type through a flag in the result and does not throw.
    const ResultatAntibiogramme inconnu = analyse_antibiogramme(a.image, p, BoiteDetectee{}, d.data());
    EXPECT_FALSE(inconnu.methode_disponible);
    EXPECT_EQ(inconnu.nombre, 0);

    // The value form refuses what it cannot analyse.
    p.type_disque = DISQUE_PAPIER;
    // The disc type is valid again, so the null picture is the only reason left to refuse.
    EXPECT_THROW(analyse_antibiogramme(DemandeAntibiogramme{nullptr, p, {}}), std::invalid_argument);
    // A picture of no pixels (what a missing file gives): refused, or no
    // disc, before anything of it is read or filled.
    const CSimple_image_DIB vide(0, 0, 24);
    EXPECT_THROW(analyse_antibiogramme(DemandeAntibiogramme{&vide, p, {}}), std::invalid_argument);
    // The same empty picture makes the value form throw, while this form just finds nothing.
    EXPECT_EQ(analyse_antibiogramme(vide, p, BoiteDetectee{}, d.data()).nombre, 0);
    p.nb_antibiotiques = 17;
    // The picture is good here, so the count of 17 alone is refused; the ring test shows 12
    // accepted.
    EXPECT_THROW(analyse_antibiogramme(DemandeAntibiogramme{&a.image, p, {}}), std::invalid_argument);
}
