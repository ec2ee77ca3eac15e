// Every picture of the test data, and synthetic plates, counted through each
// detection route, against a table of what the counts gave when it was
// recorded: the number of colonies and a hash of every count, mark, area,
// diameter, result pixel and label. Speed and memory work on the analysis must
// leave each of them identical to the bit, on one thread and on all.

#include "analysis/antibio/analyse_antibiogramme.h"
#include "analysis/image/reechantillonnage.h"
#include "platform/core/cstring.h"
#include "tests/analysis/comptage/plaque_test.h"
#include "tests/analysis/comptage/plaques_reelles.h"
#include "tests/support/fake_services.h"

#include "tests/support/photographies.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifdef _OPENMP
#include <omp.h>
#endif

namespace {

// The routes of a count: the media that detect with two detectors, with one,
// on raw planes (a second picture), on a flattened background, and without
// a detector.
struct Route {
    const char* nom;
    int milieu;
    int ensemencement;
    int categories;
};

const Route routes[] = {
    {"white", MILIEU_PCA_TSA_FOND_BLANC, ENSEMENCEMENT_MANUEL, 1},
    {"pca", MILIEU_PCA_TSA, ENSEMENCEMENT_MANUEL, 2},
    {"mrs", MILIEU_MRS, ENSEMENCEMENT_MANUEL, 1},
    {"baird", MILIEU_BAIRD_PARKER, ENSEMENCEMENT_MANUEL, 4},
    {"petrifilm", MILIEU_PETRIFILM_AC, ENSEMENCEMENT_PETRIFILM, 1},
    {"ym", MILIEU_YM, ENSEMENCEMENT_MANUEL, 1},
};

struct Empreinte {
    int total;
    std::uint64_t hash;
};

// The count's figures hashed beside its marks, result picture and labels:
// the per-category counts and the diameters the results list shows.
Empreinte empreinte(CComptage_colonies& moteur, const CResultat_comptage& r)
{
    std::uint64_t h = comptage_test::empreinte_comptage(r.colonies, r.image, moteur.analyse());
    auto ajoute = [&](std::uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    for (const int n : r.par_categorie)
        ajoute(static_cast<std::uint64_t>(n));
    CDiametres_colonies global;
    CDiametres_colonies classes[8];
    moteur.calcule_diametres(r.colonies, 0.05, static_cast<int>(r.par_categorie.size()), global, classes);
    for (const CDiametres_colonies& d : {global, classes[0], classes[1]})
        for (const double v : {d.moyenne, d.minimum, d.maximum}) {
            std::uint64_t bits = 0;
            std::memcpy(&bits, &v, sizeof bits);
            ajoute(bits);
        }
    return {r.total, h};
}

Empreinte compte(const CSimple_image_DIB& image, const CContour_comptage& mire, const Route& route)
{
    CDemande_comptage d;
    d.source = &image;
    if (route.milieu == MILIEU_BAIRD_PARKER)
        d.seconde = &image;
    d.cote_mm = 90.0f;
    d.mire = mire;
    d.parametres = comptage_test::parametres_plaques();
    d.parametres.m_milieu = route.milieu;
    d.parametres.m_type_ensemencement = route.ensemencement;
    d.parametres.m_nombre_categories = route.categories;
    CComptage_colonies moteur;
    const CResultat_comptage r = moteur.compte(d);
    return empreinte(moteur, r);
}

CSimple_image_DIB importe(const std::string& chemin)
{
    RecordingUi ui;  // a picture that is not square is cropped after a box, answered here
    CSimple_image_DIB image;
    EXPECT_TRUE(image.importe_image(CString::FromUtf8(chemin))) << chemin;
    return image;
}

CSimple_image_DIB en_2048(const CSimple_image_DIB& image)
{
    CSimple_image_DIB grande(2048, 2048, 24);
    reechantillonne_bicubique(image.pixels(), image.largeur() * 3LL, image.largeur(), grande.pixels(), 2048);
    return grande;
}

// One expected count: the picture, its route, and what it gave.
struct Attendu {
    const char* plaque;
    const char* route;
    int total;
    std::uint64_t hash;
};

// The shared plate photographs as imported, through every route.
const Attendu attendus_photos[] = {
    {"plate-A.tif", "white", 71, 3873094520128081058ull},
    {"plate-A.tif", "pca", 13, 9295335903651803539ull},
    {"plate-A.tif", "mrs", 81, 4826542783673094044ull},
    {"plate-A.tif", "baird", 78, 9321827248748969631ull},
    {"plate-A.tif", "petrifilm", 65, 1792169060776870219ull},
    {"plate-A.tif", "ym", 4, 16069625695073138255ull},
    {"plate-E.tif", "white", 57, 14855052073711463027ull},
    {"plate-E.tif", "pca", 0, 15259485561353780441ull},
    {"plate-E.tif", "mrs", 56, 12628407565544324579ull},
    {"plate-E.tif", "baird", 57, 3478918095195444117ull},
    {"plate-E.tif", "petrifilm", 58, 2018784742781465995ull},
    {"plate-E.tif", "ym", 0, 6106132643929524547ull},
    {"plate-H.tif", "white", 10, 13976905506199263383ull},
    {"plate-H.tif", "pca", 0, 7777924111819170478ull},
    {"plate-H.tif", "mrs", 10, 15449345740069937694ull},
    {"plate-H.tif", "baird", 10, 13563978278629831781ull},
    {"plate-H.tif", "petrifilm", 17, 3081115379154906285ull},
    {"plate-H.tif", "ym", 0, 11353337274196668314ull},
    {"plate-S.tif", "white", 204, 16761287379479699235ull},
    {"plate-S.tif", "pca", 1, 11988697564101368535ull},
    {"plate-S.tif", "mrs", 204, 12290981564836605570ull},
    {"plate-S.tif", "baird", 204, 9612365046502353114ull},
    {"plate-S.tif", "petrifilm", 203, 2098485480469655426ull},
    {"plate-S.tif", "ym", 0, 17253704832969865272ull},
    {"two-colours.jpg", "white", 119, 5264636057324152231ull},
    {"two-colours.jpg", "pca", 117, 11572566865897794605ull},
    {"two-colours.jpg", "mrs", 121, 4880232714119755741ull},
    {"two-colours.jpg", "baird", 120, 5342001386562204293ull},
    {"two-colours.jpg", "petrifilm", 117, 3701037085236703608ull},
    {"two-colours.jpg", "ym", 136, 4901363178105728155ull},
};
// The same photographs at the 2048 pixels of a lab's camera, through the
// detector routes a lab counts them with.
const Attendu attendus_2048[] = {
    {"plate-A.tif", "white", 97, 3834642102771330677ull},
    {"plate-A.tif", "petrifilm", 71, 3166380130731724021ull},
    {"plate-E.tif", "white", 80, 2315964733222122090ull},
    {"plate-H.tif", "white", 16, 12412382896038972362ull},
    {"plate-S.tif", "white", 281, 16151561630006348462ull},
};
const Attendu attendus_synthetiques[] = {
    {"sparse-640", "white", 0, 13462442187098283437ull},
    {"sparse-640", "pca", 30, 5581107878126406591ull},
    {"sparse-640", "mrs", 0, 13462442187098283437ull},
    {"sparse-640", "baird", 0, 700420519944763535ull},
    {"sparse-640", "petrifilm", 0, 13462442187098283437ull},
    {"sparse-640", "ym", 64, 6047055151503878023ull},
    {"crowded-1024", "white", 0, 13474746928601347408ull},
    {"crowded-1024", "pca", 150, 9604689875148703253ull},
    {"crowded-1024", "mrs", 0, 13474746928601347408ull},
    {"crowded-1024", "baird", 0, 14468465353583852656ull},
    {"crowded-1024", "petrifilm", 7, 3248070640738330022ull},
    {"crowded-1024", "ym", 136, 8071160311788194104ull},
    {"gradient-768", "white", 0, 3531908504513263079ull},
    {"gradient-768", "pca", 60, 1711340211987980639ull},
    {"gradient-768", "mrs", 0, 3531908504513263079ull},
    {"gradient-768", "baird", 0, 2319336589616001869ull},
    {"gradient-768", "petrifilm", 0, 3531908504513263079ull},
    {"gradient-768", "ym", 58, 2494838116780801359ull},
    {"grid-900", "white", 0, 17557849441722456658ull},
    {"grid-900", "pca", 446, 9915175634821359981ull},
    {"grid-900", "mrs", 0, 17557849441722456658ull},
    {"grid-900", "baird", 0, 7964891628463698118ull},
    {"grid-900", "petrifilm", 2, 2181991030394849184ull},
    {"grid-900", "ym", 62, 4924077079270391789ull},
};

// The webcam plates; the two-colour photograph is imported at 2048 already.
const char* const photos_1000[] = {"plate-A.tif", "plate-E.tif", "plate-H.tif", "plate-S.tif"};

std::string chemin_photo(const char* nom)
{
    return std::string(ZENT_TESTDATA_DIR) + "/plates/" + nom;
}

// Reports every difference at once, and the line the table should hold, so
// that a difference shows which counts moved.
void verifie(const Attendu& a, const Empreinte& e)
{
    EXPECT_TRUE(e.total == a.total && e.hash == a.hash)
        << "{\"" << a.plaque << "\", \"" << a.route << "\", " << e.total << ", " << e.hash << "ull},";
}

const Route& route_nommee(const char* nom)
{
    for (const Route& r : routes)
        if (std::strcmp(r.nom, nom) == 0)
            return r;
    throw std::invalid_argument(nom);
}

// The synthetic plates of the tests' kinds: small and large, sparse and
// crowded, touching pairs, a gradient and vignetting, a grid, specks.
std::vector<std::pair<const char*, synthetic::PlateSpec>> plaques_synthetiques()
{
    std::vector<std::pair<const char*, synthetic::PlateSpec>> v;
    synthetic::PlateSpec s;
    s.size = 640;
    s.seed = 5;
    s.random.count = 30;
    s.random.min_radius = 4;
    s.random.max_radius = 10;
    v.emplace_back("sparse-640", s);
    s.size = 1024;
    s.seed = 11;
    s.random.count = 150;
    s.random.min_radius = 3;
    s.random.max_radius = 14;
    s.specks = 40;
    v.emplace_back("crowded-1024", s);
    s.size = 768;
    s.seed = 3;
    s.random.count = 60;
    s.gradient = 0.2;
    s.vignetting = 0.15;
    s.specks = 0;
    v.emplace_back("gradient-768", s);
    s.size = 900;
    s.seed = 9;
    s.gradient = 0;
    s.vignetting = 0;
    s.grid_period = 40;
    s.grid_angle = 3;
    v.emplace_back("grid-900", s);
    return v;
}

void fils(int n)
{
#ifdef _OPENMP
    omp_set_num_threads(n);
#else
    (void)n;
#endif
}

// Each route on its own test, on all the machine's threads (the maps and
// colonies do not depend on them; the one-thread counts below state it).
class Identite : public ::testing::TestWithParam<const char*> {};

TEST_P(Identite, PhotographedPlatesAndSyntheticPlates)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    const Route& route = route_nommee(GetParam());
    for (const Attendu& a : attendus_photos)
        if (std::strcmp(a.route, route.nom) == 0) {
            const CSimple_image_DIB image = importe(chemin_photo(a.plaque));
            verifie(a, compte(image, comptage_test::contour_plaque(image), route));
        }
    for (const auto& [nom, spec] : plaques_synthetiques()) {
        comptage_test::Comptage t(spec);
        for (const Attendu& a : attendus_synthetiques)
            if (std::strcmp(a.plaque, nom) == 0 && std::strcmp(a.route, route.nom) == 0)
                verifie(a, compte(t.plaque.image, t.mire, route));
    }
}

INSTANTIATE_TEST_SUITE_P(Routes, Identite, ::testing::Values("white", "pca", "mrs", "baird", "petrifilm", "ym"),
                         [](const auto& info) { return std::string(info.param); });

// The photographs at 2048 pixels, on all threads and on one.
class Identite2048 : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
#ifdef _OPENMP
        m_fils = omp_get_max_threads();
#endif
        if (GetParam() > 0)
            fils(GetParam());
    }
    void TearDown() override { fils(m_fils); }

private:
    int m_fils = 1;
};

TEST_P(Identite2048, PhotographedPlates)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    for (const char* nom : photos_1000) {
        const CSimple_image_DIB image = en_2048(importe(chemin_photo(nom)));
        for (const Attendu& a : attendus_2048)
            if (std::strcmp(a.plaque, nom) == 0 && (GetParam() == 0 || std::strcmp(a.route, "white") == 0))
                verifie(a, compte(image, comptage_test::contour_plaque(image), route_nommee(a.route)));
    }
}

// 0: all the machine's threads.
INSTANTIATE_TEST_SUITE_P(Fils, Identite2048, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 1 ? std::string("one") : std::string("all"); });

// The antibiograms' discs and zones, hashed: centres, zone radii, order.
TEST(IdentiteAntibiogrammes, DiscsAndZones)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    struct Cas {
        const char* fichier;
        int antibiotiques;
        float echelle;
        bool k40;
        BoiteDetectee boite;
        int nombre;
        std::uint64_t hash;
    };
    const Cas cas[] = {
        {"box-8.jpg", 6, 168, false, {}, 4, 3052872923366288305ull},
        {"phantom-25mm.jpg", 16, 150, true, {true, 0, 958, 590, 633}, 16, 11317247336002404313ull},
    };
    for (const Cas& c : cas) {
        const CSimple_image_DIB image = importe(std::string(ZENT_TESTDATA_DIR) + "/antibiograms/" + c.fichier);
        ParametresAntibiogramme p;
        p.type_disque = 0;
        p.code_diametre = 1;
        p.nb_antibiotiques = c.antibiotiques;
        p.echelle = c.echelle;
        p.modele_K40 = c.k40;
        p.mueller_hinton = !c.k40;
        std::vector<CDisque_antibiotique> d(static_cast<std::size_t>(c.antibiotiques));
        const ResultatAntibiogramme r = analyse_antibiogramme(image, p, c.boite, d.data());
        std::uint64_t h = 1469598103934665603ull;
        auto ajoute = [&](std::uint64_t v) {
            h ^= v;
            h *= 1099511628211ull;
        };
        ajoute(static_cast<std::uint64_t>(r.rayon));
        for (const CDisque_antibiotique& disque : d) {
            ajoute(static_cast<std::uint64_t>(disque.x));
            ajoute(static_cast<std::uint64_t>(disque.y));
            std::uint64_t bits = 0;
            std::memcpy(&bits, &disque.rayon_zone, sizeof bits);
            ajoute(bits);
        }
        EXPECT_TRUE(r.nombre == c.nombre && h == c.hash) << c.fichier << ": " << r.nombre << ", " << h << "ull";
    }
}

}  // namespace
