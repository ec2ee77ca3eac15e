// Growth medium 23: colonies with a clear halo (category 1) and without
// (category 2), on pairs of synthetic pictures: the plate, and its second
// picture on which the halos show.

#include "tests/analysis/comptage/plaque_test.h"

#include "analysis/detecteur/detecteur_colonies.h"
#include "platform/core/trace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>

namespace {

// Counts pairs of synthetic plates, whose colony positions and halos are known, and checks that
// the colonies come out in category 1 or 2 as they were drawn. Paire describes the two pictures
// and Comptage23 renders them, runs the whole count in its constructor and keeps the outcome for
// the test to read. Analyse skips the count: it fills the last analysis by hand from a plate
// description, so that analyse_halos, ajoute_halos and supprime_halos can each be called alone on
// its etape. In both paths the category is an index: 1 with a halo, 2 without, and 0 expected to
// stay empty.
constexpr COLORREF agar_baird_parker = RGB(150, 110, 50);
constexpr COLORREF colonie_noire = RGB(35, 30, 28);
constexpr COLORREF halo_clair = RGB(215, 190, 130);

// A small Baird-Parker plate with no colonies yet.
synthetic::PlateSpec plaque_baird_parker(std::uint32_t graine)
{
    synthetic::PlateSpec spec;
    spec.size = 256;
    spec.seed = graine;
    spec.agar = agar_baird_parker;
    return spec;
}

// Black colonies of radius 5 on a grid of 40-pixel steps inside the dish,
// every other one in a clear zone of radius 15.
struct Paire {
    // The two descriptions differ only in the halos, so a colony has the same index and centre in
    // both.
    synthetic::PlateSpec plaque, seconde;

    Paire(int taille, std::uint32_t graine, bool halos = true)
    {
        plaque.size = taille;
        plaque.seed = graine;
        plaque.agar = agar_baird_parker;
        plaque.coarse_texture = 3;
        const double c = (taille - 1) / 2.0;
        const int pas = 40;
        // Steps to each side of the centre: 0.4 * 256 / 40 = 2.56 gives 2, a grid of 5 by 5. The
        // distance test in the loop then drops the four corners, 2.83 steps or 113 pixels away
        // against a limit of 92, which leaves 21 colonies.
        const int n = static_cast<int>(0.4 * taille / pas);
        int k = 0;
        for (int j = -n; j <= n; ++j)
            for (int i = -n; i <= n; ++i) {
                if (std::hypot(i, j) * pas > 0.36 * taille)
                    continue;
                synthetic::Colony col;
                // Odd rows shift by 3 pixels. Testing j % 2 against 0 also covers negative rows,
                // where the remainder is -1.
                col.x = c + pas * i + (j % 2 == 0 ? 0 : 3);
                col.y = c + pas * j;
                col.radius = 5;
                col.colour = colonie_noire;
                // k advances only when halos are wanted, and only for colonies kept by the
                // distance test, so the alternation follows the list and not the grid: 21 colonies
                // give 11 halos. Without halos the radius is 0 throughout.
                col.halo = halos && k++ % 2 == 0 ? 15 : 0;
                col.halo_colour = halo_clair;
                plaque.colonies.push_back(col);
            }
        // The copy must be taken before the loop below clears the halos, or the second picture
        // would lose them too.
        seconde = plaque;
        // The first picture shows the colonies only.
        for (synthetic::Colony& col : plaque.colonies)
            col.halo = 0;
    }
};

// The engine counting such a pair as growth medium 23.
struct Comptage23 {
    synthetic::Plate plaque, seconde;
    CSimple_image_DIB resultat;
    CContour_comptage mire;
    // Kept after the count because the first test also reads the engine's own analysis.
    CComptage_colonies moteur;
    // The counts start at -1, which no count can give, so a figure that was never written cannot
    // pass for an empty category.
    int total = -1;
    int categories[3] = {-1, -1, -1};
    std::vector<CMarque_colonie> liste;

    explicit Comptage23(const Paire& p)
        : plaque(synthetic::make_plate(p.plaque)), seconde(synthetic::make_plate(p.seconde)),
          resultat(p.plaque.size, p.plaque.size, 24)
    {
        mire.m_type = MIRE_CERCLE;
        // Adding 0.5 before the cast rounds the dish centre to the nearest pixel.
        mire.m_centre = {static_cast<int>(plaque.dish_x + 0.5), static_cast<int>(plaque.dish_y + 0.5)};
        // The outline lies 6 pixels inside the drawn dish, which keeps the rim out of the count.
        mire.m_rayon = static_cast<int>(plaque.dish_radius) - 6;
        CDemande_comptage demande;
        // The request holds only the addresses of the two pictures, which are members and so
        // outlive the call to compte.
        demande.source = &plaque.image;
        demande.seconde = &seconde.image;
        demande.cote_mm = 90.0f;
        demande.mire = mire;
        demande.parametres.m_milieu = 23;
        // Categories 0, 1 and 2; the categories array that receives par_categorie has room for
        // exactly these three.
        demande.parametres.m_nombre_categories = 3;
        demande.sensibilite = 50;
        demande.taille_debris = 0;
        CResultat_comptage r = moteur.compte(demande);
        total = r.total;
        std::copy(r.par_categorie.begin(), r.par_categorie.end(), categories);
        // The list and the picture are moved out of r, so r must not be read for them afterwards.
        liste = std::move(r.colonies);
        resultat = std::move(r.image);
    }
};

TEST(Halos, ColoniesWithAndWithoutAHaloOnAPairOfPictures)
{
    struct Cas {
        int taille;
        std::uint32_t graine;
    };
    for (const Cas& c : {Cas{256, 7}, Cas{256, 8}, Cas{320, 9}}) {
        const Paire p(c.taille, c.graine);
        ASSERT_GE(p.seconde.colonies.size(), 12u);
        const Comptage23 t(p);
        int halos = 0;
        for (const synthetic::Colony& col : p.seconde.colonies)
            halos += col.halo > 0;
        const int n = static_cast<int>(p.seconde.colonies.size());
        // A fatal check: with n marks, and each colony needing one within 3 pixels, the matches
        // below are one to one, since neighbouring colonies are about 40 pixels apart.
        ASSERT_EQ(static_cast<int>(t.liste.size()), n) << c.taille << " " << c.graine;
        EXPECT_EQ(t.categories[0], 0);
        EXPECT_EQ(t.categories[1], halos);
        EXPECT_EQ(t.categories[2], n - halos);
        EXPECT_EQ(t.total, n);
        for (const synthetic::Colony& col : p.seconde.colonies) {
            const CMarque_colonie* m = nullptr;
            for (const CMarque_colonie& q : t.liste)
                if (std::hypot(q.x - col.x, q.y - col.y) <= 3)
                    m = &q;
            ASSERT_NE(m, nullptr) << col.x << "," << col.y;
            EXPECT_EQ(m->classe, col.halo > 0 ? 1 : 2) << col.x << "," << col.y;
            // The halo's size (a diameter) goes with the mark; none without.
            if (col.halo > 0) {
                // A halo of radius 15 must be measured between 24 and 36 pixels across.
                EXPECT_GE(m->valeur, 2 * col.halo - 6) << col.x << "," << col.y;
                EXPECT_LE(m->valeur, 2 * col.halo + 6) << col.x << "," << col.y;
            } else {
                EXPECT_EQ(m->valeur, 0) << col.x << "," << col.y;
            }
        }
        // The analysis keeps its own count by category, which has to agree with the one in the
        // result.
        const std::vector<int>& eff = t.moteur.analyse().m_effectifs;
        ASSERT_EQ(eff.size(), 3u);
        EXPECT_EQ(eff[1], halos);
        EXPECT_EQ(eff[2], n - halos);
    }
}

TEST(Halos, APlateWithoutHalosHasOnlyCategoryTwo)
{
    // With halos off both descriptions are equal, so the second picture has nothing to show that
    // the first lacks.
    const Paire p(256, 12, false);
    const Comptage23 t(p);
    const int n = static_cast<int>(p.seconde.colonies.size());
    EXPECT_EQ(static_cast<int>(t.liste.size()), n);
    EXPECT_EQ(t.categories[1], 0);
    EXPECT_EQ(t.categories[2], n);
    for (const CMarque_colonie& m : t.liste)
        EXPECT_EQ(m.valeur, 0);
}

TEST(Halos, NeighboursInsideAndBesideHalos)
{
    struct Place {
        double x, y, halo;
    };
    struct Cas {
        const char* nom;
        std::uint32_t graine;
        std::vector<Place> colonies;
    };
    // Too close for the separate measurement of each colony: a plain colony
    // inside another's halo, two overlapping halos, a plain pair beside a
    // wide halo.
    const Cas cas[] = {
        {"plain inside a halo", 5, {{100, 100, 15}, {112, 104, 0}, {170, 160, 0}, {90, 170, 15}}},
        {"overlapping halos", 6, {{100, 100, 15}, {118, 100, 15}, {170, 160, 0}, {60, 160, 15}, {150, 80, 15}}},
        {"plain pair beside a halo", 7, {{90, 120, 20}, {104, 120, 0}, {118, 120, 0}, {170, 160, 0}, {60, 60, 15},
                                         {180, 70, 15}}},
    };
    for (const Cas& c : cas) {
        // The grid built here is thrown away on the next line; what is kept of it is the size, the
        // seed, the agar and the texture.
        Paire p(256, c.graine, false);
        p.plaque.colonies.clear();
        for (const Place& q : c.colonies)
            p.plaque.colonies.push_back({q.x, q.y, 5, colonie_noire, false, q.halo, halo_clair});
        // As in Paire, the second picture is copied while the halos are still set.
        p.seconde = p.plaque;
        for (synthetic::Colony& col : p.plaque.colonies)
            col.halo = 0;
        const Comptage23 t(p);
        ASSERT_EQ(t.liste.size(), c.colonies.size()) << c.nom;
        for (const Place& q : c.colonies) {
            const CMarque_colonie* m = nullptr;
            // The closest colonies of these cases are (100, 100) and (112, 104), 12.6 pixels
            // apart, so no mark can lie within 3 pixels of two of them.
            for (const CMarque_colonie& r : t.liste)
                if (std::hypot(r.x - q.x, r.y - q.y) <= 3)
                    m = &r;
            ASSERT_NE(m, nullptr) << c.nom << " " << q.x << "," << q.y;
            // The class must follow the colony's own halo and not its surroundings: (104, 120)
            // lies 14 pixels from the centre of a halo of radius 20 and is still expected in
            // category 2.
            EXPECT_EQ(m->classe, q.halo > 0 ? 1 : 2) << c.nom << " " << q.x << "," << q.y;
        }
    }
}

// The halo analysis alone, on hand-placed colonies of the last analysis and
// a detector on the second picture with the colonies masked out.
struct Analyse {
    synthetic::Plate seconde;
    // One byte per pixel, row by row: 1 for the background, 0 on and around a colony. Declared
    // before the detector that is given its address, so it is also destroyed after it.
    std::vector<BYTE> masque;
    std::unique_ptr<CDetecteur_colonies> detecteur;
    CAnalyse_colonies analyse;
    CParametres_comptage parametres;
    CContour_comptage mire;
    // Members are initialised in the order of their declaration, so this one has to follow the
    // three it is built from. The tests pass it to the halo functions and read what they did in
    // analyse.
    CEtape_comptage etape{analyse, parametres, mire};

    explicit Analyse(const synthetic::PlateSpec& spec) : seconde(synthetic::make_plate(spec))
    {
        const int W = spec.size;
        masque.assign(static_cast<std::size_t>(W) * W, 1);
        // Clears a disc 2 pixels wider than each colony, up to distance 7 for radius 5, so that
        // its edge is masked too.
        for (const synthetic::Colony& c : spec.colonies)
            for (int y = 0; y < W; ++y)
                for (int x = 0; x < W; ++x)
                    if (std::hypot(x - c.x, y - c.y) <= c.radius + 2)
                        masque[static_cast<std::size_t>(y) * W + x] = 0;
        parametres.m_milieu = MILIEU_BAIRD_PARKER;
        etape.largeur = etape.hauteur = W;
        detecteur = std::make_unique<CDetecteur_colonies>(seconde.image, 0, masque.data());
        // A plain pointer: the unique_ptr beside it remains the owner.
        etape.detecteur = detecteur.get();
        CAnalyse_colonies& a = analyse;
        a.m_largeur = a.m_hauteur = W;
        for (const synthetic::Colony& c : spec.colonies) {
            // A centre is stored as one pixel index, y * W + x: (90, 128) on a width of 256 gives
            // 32858. The vectors run in parallel, one entry per colony in the order of the
            // description, and m_nb_colonies must match their length.
            a.m_centres.push_back(static_cast<int>(c.y + 0.5) * W + static_cast<int>(c.x + 0.5));
            a.m_rayons.push_back(static_cast<int>(c.radius));
            a.m_surfaces.push_back(static_cast<int>(3.14 * c.radius * c.radius));
            a.m_valeurs.push_back(0);
            ++a.m_nb_colonies;
        }
    }
};

TEST(Halos, AColonyTooLargeForTheSearchHasNoHalo)
{
    synthetic::PlateSpec spec = plaque_baird_parker(4);
    // Radius 30: the smallest search size 2 (30 + 1) + 4 = 66 exceeds 256 / 6.
    spec.colonies.push_back({90, 128, 30, colonie_noire, false, 45, halo_clair});
    // By the same formula radius 5 needs only 2 (5 + 1) + 4 = 16, so this colony is searched and
    // shows that the large one does not stop the rest.
    spec.colonies.push_back({180, 128, 5, colonie_noire, false, 15, halo_clair});
    Analyse t(spec);
    analyse_halos(t.etape);
    const CAnalyse_colonies& a = t.analyse;
    ASSERT_EQ(a.m_classes.size(), 2u);
    EXPECT_EQ(a.m_classes[0], 2);
    EXPECT_EQ(a.m_valeurs[0], 0);
    EXPECT_EQ(a.m_classes[1], 1);
    EXPECT_EQ(a.m_effectifs, (std::vector<int>{0, 1, 1}));
}

TEST(Halos, NoColonyAtAllLeavesEmptyCategories)
{
    synthetic::PlateSpec spec;
    spec.size = 128;
    Analyse t(spec);
    analyse_halos(t.etape);
    EXPECT_TRUE(t.analyse.m_classes.empty());
    // The three categories must exist even when they are empty, so that indexing by category stays
    // valid.
    EXPECT_EQ(t.analyse.m_effectifs, (std::vector<int>{0, 0, 0}));
}

TEST(Halos, HalosAreGrantedAlongAChainOnePassAtATime)
{
    // A (halo known) - B - C, each halo overlapping the next; C comes before
    // B in the list, so it can only join once B has.
    synthetic::PlateSpec spec = plaque_baird_parker(13);
    spec.coarse_texture = 3;
    spec.colonies.push_back({80, 128, 5, colonie_noire, false, 15, halo_clair});
    spec.colonies.push_back({136, 128, 5, colonie_noire, false, 15, halo_clair});
    spec.colonies.push_back({108, 128, 5, colonie_noire, false, 15, halo_clair});
    Analyse t(spec);
    CAnalyse_colonies& a = t.analyse;
    // The list order is A, C, B, at x = 80, 136 and 108. Neighbours are 28 pixels apart, less than
    // the 30 of two radii, while A and C are 56 apart.
    a.m_classes = {1, 2, 2};
    a.m_valeurs = {30, 0, 0};
    a.m_effectifs = {0, 1, 2};
    std::vector<CVoisins_colonie> voisins(3);
    // Each entry is the number of neighbours, then their indices: A and C know only B, which is
    // index 2, and B knows both.
    voisins[0] = {1, {2}};
    voisins[1] = {1, {2}};
    voisins[2] = {2, {0, 1}};
    std::vector<CHalo_colonie> halos(3);
    halos[1].score = halos[2].score = 1.0;
    std::vector<std::string> traces;
    // The channel is global and its callback refers to the local vector, so it must be reset
    // before traces goes out of scope. Each line is copied, as a string_view does not own its
    // text.
    set_debug_channel([&traces](std::string_view ligne) { traces.emplace_back(ligne); });
    ajoute_halos(t.etape, voisins, halos);
    set_debug_channel(nullptr);
    EXPECT_EQ(a.m_classes, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(a.m_effectifs, (std::vector<int>{0, 3, 0}));
    EXPECT_GT(a.m_valeurs[1], 0);
    EXPECT_GT(a.m_valeurs[2], 0);
    ASSERT_EQ(traces.size(), 2u);
    // rfind from position 0 tests for a prefix, which leaves the measured size open. B comes first
    // although C precedes it in the list: C has no marked neighbour until B has joined.
    EXPECT_EQ(traces[0].rfind("Halo ajoute: x, y, taille: 108, 128, ", 0), 0u) << traces[0];
    EXPECT_EQ(traces[1].rfind("Halo ajoute: x, y, taille: 136, 128, ", 0), 0u) << traces[1];

    // Nothing marked next to a candidate: nothing is measured, nothing added.
    a.m_classes = {2, 2, 2};
    a.m_effectifs = {0, 0, 3};
    // Fresh entries, so that nothing the first call may have left in them counts here.
    halos.assign(3, {});
    halos[1].score = halos[2].score = 1.0;
    ajoute_halos(t.etape, voisins, halos);
    EXPECT_EQ(a.m_classes, (std::vector<int>{2, 2, 2}));
}

TEST(Halos, WeakHalosUnlikeTheTypicalOneAreRemoved)
{
    synthetic::PlateSpec spec = plaque_baird_parker(14);
    spec.colonies.push_back({70, 128, 5, colonie_noire, false, 0, halo_clair});
    spec.colonies.push_back({128, 128, 5, colonie_noire, false, 0, halo_clair});
    spec.colonies.push_back({186, 128, 5, colonie_noire, false, 0, halo_clair});
    Analyse t(spec);
    CAnalyse_colonies& a = t.analyse;
    a.m_classes = {1, 1, 2};
    a.m_valeurs = {30, 28, 0};
    a.m_effectifs = {0, 2, 1};
    // The typical halo: light inside, agar around.
    const double typique[6] = {215, 190, 130, 150, 110, 50};
    std::vector<CHalo_colonie> halos(3);
    // The inside is off the typical one by 155, 10 and 70, against 5, 2 and 2 for the next entry.
    // Both have score 0.5, so only the colours can separate them.
    halos[0] = {0.5, {60, 200, 60}, {150, 110, 50}};    // weak and green: removed
    halos[1] = {0.5, {210, 188, 128}, {150, 112, 52}};  // weak but typical: kept
    halos[2] = {0.0, {}, {}};
    supprime_halos(t.etape, std::vector<CVoisins_colonie>(3), halos, typique);
    // A removal has to change three things together: the class goes back to 2, the diameter to 0,
    // and one colony moves between the counts.
    EXPECT_EQ(a.m_classes, (std::vector<int>{2, 1, 2}));
    EXPECT_EQ(a.m_valeurs[0], 0);
    EXPECT_EQ(a.m_valeurs[1], 28);
    EXPECT_EQ(a.m_effectifs, (std::vector<int>{0, 1, 2}));
    // Colony 2 has agar around it, nearer the typical ring than the inside.
    EXPECT_EQ(halos[2].score, 0.0);
}

}  // namespace
