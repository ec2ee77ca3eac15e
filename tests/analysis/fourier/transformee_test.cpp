// The Fourier transform: way back, Butterworth gains, products of spectra,
// the periodic-texture detector and the wisdom file.

#include "analysis/fourier/plans_fftw.h"
#include "analysis/fourier/transformee_fourier.h"
#include "platform/core/paths.h"
#include "tests/support/files.h"
#include "tests/support/synthetic_plate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <thread>
#include <vector>

namespace {

// Plans that do not depend on the machine.
class Transformee : public ::testing::Test {
protected:
    void SetUp() override { fixe_planification_fftw(true, 1); }
};

std::vector<float> valeurs_aleatoires(std::size_t n, std::uint32_t graine)
{
    synthetic::Random hasard(graine);
    std::vector<float> v(n);
    for (float& x : v)
        x = static_cast<float>(hasard.uniform(0, 255));
    return v;
}

std::complex<double> element(const CTransformee_fourier& t, int canal, int r, int c)
{
    const fftw_complex& z = t.spectre(canal)[static_cast<std::size_t>(r) * t.largeur() + c];
    return {z[0], z[1]};
}

TEST_F(Transformee, InverseOfForwardIsInputTimesSize)
{
    struct {
        int largeur, hauteur;
        bool trois;
    } cas[] = {{8, 8, false}, {12, 6, false}, {16, 16, true}, {9, 5, true}};
    for (const auto& c : cas) {
        const std::size_t n = static_cast<std::size_t>(c.largeur) * c.hauteur * (c.trois ? 3 : 1);
        const std::vector<float> entree = valeurs_aleatoires(n, static_cast<std::uint32_t>(n));
        CTransformee_fourier t(entree.data(), c.largeur, c.hauteur, c.trois);
        std::vector<float> sortie;
        int w = -1, h = -1;
        t.inverse(sortie, w, h);
        ASSERT_EQ(w, c.largeur);
        ASSERT_EQ(h, c.hauteur);
        ASSERT_EQ(sortie.size(), n);
        const double taille = static_cast<double>(c.largeur) * c.hauteur;
        for (std::size_t i = 0; i < n; ++i)
            ASSERT_NEAR(sortie[i], entree[i] * taille, 1e-3 * taille) << c.largeur << "x" << c.hauteur << " at " << i;
        t.libere();
        EXPECT_EQ(t.spectre(0), nullptr);
        t.libere();  // a second release does nothing
    }
}

TEST_F(Transformee, ThreeChannelsAreTransformedApart)
{
    // Blue constant, green zero, red an impulse: each spectrum is its own.
    const int n = 8;
    std::vector<float> v(n * n * 3, 0.0f);
    for (int i = 0; i < n * n; ++i)
        v[3 * i] = 2.0f;
    v[3 * (3 * n + 5) + 2] = 1.0f;
    CTransformee_fourier t(v.data(), n, n, true);
    EXPECT_NEAR(element(t, 0, 0, 0).real(), 2.0 * n * n, 1e-9);
    EXPECT_NEAR(std::abs(element(t, 0, 2, 3)), 0.0, 1e-9);
    EXPECT_NEAR(std::abs(element(t, 1, 0, 0)), 0.0, 1e-12);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            EXPECT_NEAR(std::abs(element(t, 2, r, c)), 1.0, 1e-9);
}

TEST_F(Transformee, EmptySizeGivesAnEmptyObject)
{
    CTransformee_fourier t(nullptr, 0, 16, false);
    EXPECT_EQ(t.spectre(0), nullptr);
    std::vector<float> sortie(3, 1.0f);
    int w = -1, h = -1;
    t.inverse(sortie, w, h);
    EXPECT_TRUE(sortie.empty());
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    t.applique_butterworth(0, 0.5, 1, 2);
    EXPECT_FALSE(t.detecte_motif_periodique());
    t.libere();
}

TEST_F(Transformee, ButterworthGainsAtTheCutOff)
{
    // An impulse at the origin has a flat spectrum of ones, so the filtered
    // spectrum is the filter itself. Square of side 2N = 16, a = 1: the
    // cut-off radius is N = 8. (5, 6) lies at 7.81, which rounds to 8.
    const int cote = 16;
    std::vector<float> impulsion(cote * cote, 0.0f);
    impulsion[0] = 1.0f;
    const double gain = 1.0 / 1.414;
    struct {
        short type;
        double a, attendu_coupure, attendu_zero;
    } cas[] = {{0, 1.0, gain, 1.0}, {1, 1.0, 1.0 - gain, 0.0}, {0, 0.5, 1.0 / (0.414 * 16 + 1), 1.0}};
    for (const auto& c : cas) {
        CTransformee_fourier t(impulsion.data(), cote, cote, false);
        t.applique_butterworth(c.type, c.a, 1.0, 2.0);
        for (const auto& [r, col] : {std::pair{5, 6}, std::pair{5, 10}, std::pair{11, 6}, std::pair{11, 10}})
            EXPECT_NEAR(element(t, 0, r, col).real(), c.attendu_coupure, 1e-12) << c.type << " " << r << "," << col;
        EXPECT_NEAR(element(t, 0, 0, 0).real(), c.attendu_zero, 1e-12);
        // The middle row and column of the even size are left alone.
        EXPECT_NEAR(element(t, 0, 8, 3).real(), 1.0, 1e-12);
        EXPECT_NEAR(element(t, 0, 3, 8).real(), 1.0, 1e-12);
    }
}

TEST_F(Transformee, ZeroCutOffKeepsOnlyTheZeroFrequency)
{
    const int cote = 8;
    const std::vector<float> v = valeurs_aleatoires(cote * cote, 3);
    CTransformee_fourier t(v.data(), cote, cote, false);
    CTransformee_fourier reference(v.data(), cote, cote, false);
    t.applique_butterworth(0, 0.0, 1.0, 2.0);
    for (int r = 0; r < cote; ++r)
        for (int c = 0; c < cote; ++c) {
            const std::complex<double> z = element(t, 0, r, c);
            ASSERT_TRUE(std::isfinite(z.real()) && std::isfinite(z.imag())) << r << "," << c;
            if ((r == 0 && c == 0) || r == cote / 2 || c == cote / 2)
                EXPECT_EQ(z, element(reference, 0, r, c)) << r << "," << c;
            else
                EXPECT_EQ(std::abs(z), 0.0) << r << "," << c;
        }
}

TEST_F(Transformee, ProductWithItselfSquaresEveryElement)
{
    const int w = 10, h = 6;
    for (bool trois : {false, true}) {
        const std::vector<float> v = valeurs_aleatoires(static_cast<std::size_t>(w) * h * (trois ? 3 : 1), 7);
        CTransformee_fourier t(v.data(), w, h, trois);
        CTransformee_fourier reference(v.data(), w, h, trois);
        t.multiplie_spectre(t);
        for (int canal = 0; canal < (trois ? 3 : 1); ++canal)
            for (int r = 0; r < h; ++r)
                for (int c = 0; c < w; ++c) {
                    const std::complex<double> z = element(reference, canal, r, c);
                    const std::complex<double> carre = element(t, canal, r, c);
                    EXPECT_NEAR(carre.real(), (z * z).real(), 1e-9 * std::norm(z) + 1e-9);
                    EXPECT_NEAR(carre.imag(), (z * z).imag(), 1e-9 * std::norm(z) + 1e-9);
                }
        // Another object: the plain complex product.
        CTransformee_fourier u(v.data(), w, h, trois);
        u.multiplie_spectre(reference);
        EXPECT_NEAR(element(u, 0, 1, 2).real(), element(t, 0, 1, 2).real(), 1e-6);
        CTransformee_fourier autre(v.data(), h, w, trois);
        EXPECT_THROW(t.multiplie_spectre(autre), std::invalid_argument);
    }
}

// A colour picture of side n: a plain background, or one carrying a printed
// grid of dark lines (darker where they cross) at `angle` degrees with the given period.
std::vector<float> image_grille(int n, double angle, double periode, double force)
{
    std::vector<float> v(static_cast<std::size_t>(n) * n * 3);
    const double a = angle * std::numbers::pi / 180;
    synthetic::Random hasard(5);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const double u = x * std::cos(a) + y * std::sin(a), w = -x * std::sin(a) + y * std::cos(a);
            const double pu = u / periode - std::floor(u / periode), pw = w / periode - std::floor(w / periode);
            // Ink adds up where two lines cross.
            const double encre = force * ((pu < 0.15 ? 1 : 0) + (pw < 0.15 ? 1 : 0));
            const double fond = 150 + hasard.uniform(-2, 2) - encre;
            for (int c = 0; c < 3; ++c)
                v[3 * (static_cast<std::size_t>(y) * n + x) + c] = static_cast<float>(fond - 20 * c);
        }
    return v;
}

TEST_F(Transformee, PrintedGridIsFoundAndPlainPictureIsNot)
{
    const int n = 256;
    struct {
        double angle, force;
        bool attendu;
    } cas[] = {{12, 40, true}, {0, 40, true}, {12, 0, false}};
    for (const auto& c : cas) {
        const std::vector<float> v = image_grille(n, c.angle, 20, c.force);
        CTransformee_fourier t(v.data(), n, n, true);
        EXPECT_EQ(t.detecte_motif_periodique(), c.attendu) << c.angle << " " << c.force;
        EXPECT_EQ(t.masque_crans() != nullptr, c.attendu);
        if (!c.attendu)
            continue;
        // The grid's first harmonic along its own direction is kept out of
        // the filter; the zero frequency is not.
        const double a = c.angle * std::numbers::pi / 180, f = n / 20.0;
        const int col = static_cast<int>(std::lround(f * std::cos(a))), lig = static_cast<int>(std::lround(f * std::sin(a)));
        bool garde = false;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc)
                garde = garde || t.masque_crans()[static_cast<std::size_t>((lig + dr + n) % n) * n + (col + dc + n) % n] != 0;
        EXPECT_TRUE(garde) << c.angle;
        EXPECT_EQ(t.masque_crans()[0], 0);
    }
    // One channel: no texture search.
    std::vector<float> gris(static_cast<std::size_t>(n) * n, 1.0f);
    CTransformee_fourier un(gris.data(), n, n, false);
    EXPECT_FALSE(un.detecte_motif_periodique());
}

TEST_F(Transformee, NotchMaskKeepsItsFrequenciesOutOfTheFilter)
{
    const int n = 256;
    const std::vector<float> v = image_grille(n, 12, 20, 40);
    CTransformee_fourier t(v.data(), n, n, true);
    CTransformee_fourier reference(v.data(), n, n, true);
    ASSERT_TRUE(t.detecte_motif_periodique());
    t.applique_butterworth(0, 0.02, 1.0, 2.0);
    int gardes = 0, filtres = 0;
    for (int i = 1; i < n * n; ++i) {
        const std::complex<double> a = element(t, 2, i / n, i % n), b = element(reference, 2, i / n, i % n);
        if (std::abs(b) < 1e-6 || i / n == n / 2 || i % n == n / 2)
            continue;
        if (t.masque_crans()[i] != 0) {
            EXPECT_EQ(a, b);
            ++gardes;
        } else if (std::abs(a) < 0.5 * std::abs(b)) {
            ++filtres;
        }
    }
    EXPECT_GT(gardes, 0);
    EXPECT_GT(filtres, n * n / 2);
}

// A picture's channels transformed one after the other in one spectrum give
// the three-channel transform's spectra, texture search and notch mask, and,
// filtered and transformed back, its background, to the bit: the last
// channel from the spectrum the search left, the others transformed again.
TEST_F(Transformee, ChannelsOneAtATimeGiveTheThreeChannelTransform)
{
    const int n = 256;
    const std::size_t N = static_cast<std::size_t>(n) * n;
    struct {
        double angle, force;
        bool grille;
    } cas[] = {{12, 40, true}, {0, 40, true}, {12, 0, false}};
    auto memes = [N](const fftw_complex* a, const fftw_complex* b) { return std::memcmp(a, b, N * sizeof(fftw_complex)) == 0; };
    for (const auto& c : cas) {
        const std::vector<float> v = image_grille(n, c.angle, 20, c.force);
        CTransformee_fourier trois(v.data(), n, n, true);
        CTampons_fourier tampons;
        CTransformee_fourier un;
        std::vector<float> travail(3 * N, -1.0f);
        for (int canal = 0; canal < 3; ++canal) {
            un.transforme_canal(v.data() + canal, 3, n, n, tampons);
            EXPECT_TRUE(memes(un.spectre(0), trois.spectre(canal))) << c.angle << " channel " << canal;
            un.ajoute_puissance(travail.data(), canal);
        }
        const std::vector<float> puissance(travail.begin(), travail.begin() + static_cast<std::ptrdiff_t>(N));
        ASSERT_EQ(un.detecte_motif_puissance(travail.data()), c.grille) << c.angle;
        ASSERT_EQ(trois.detecte_motif_periodique(), c.grille);
        EXPECT_TRUE(std::equal(puissance.begin(), puissance.end(), travail.begin()));
        trois.applique_butterworth(0, 0.05, 1.0, 2.0);
        trois.inverse_en_place();
        for (const int canal : {2, 0, 1}) {
            if (canal != 2)
                un.transforme_canal(v.data() + canal, 3, n, n, tampons);
            ASSERT_EQ(un.masque_crans() != nullptr, c.grille);
            if (c.grille) {
                EXPECT_EQ(std::memcmp(un.masque_crans(), trois.masque_crans(), N), 0);
            }
            un.applique_butterworth(0, 0.05, 1.0, 2.0);
            un.inverse_en_place();
            EXPECT_TRUE(memes(un.spectre(0), trois.spectre(canal))) << c.angle << " channel " << canal;
        }
    }
}

TEST_F(Transformee, TransformsOnSeveralThreadsShareThePlansSafely)
{
    // Sizes not planned yet, so that the threads race to make the plans.
    const int tailles[] = {40, 56};
    std::vector<std::vector<float>> entrees, attendues;
    for (int n : tailles)
        entrees.push_back(valeurs_aleatoires(static_cast<std::size_t>(n) * n * 3, static_cast<std::uint32_t>(n)));
    std::vector<std::vector<float>> sorties(8);
    std::vector<std::thread> fils;
    for (std::size_t k = 0; k < sorties.size(); ++k)
        fils.emplace_back([&, k] {
            const int n = tailles[k % 2];
            for (int fois = 0; fois < 3; ++fois) {
                CTransformee_fourier t(entrees[k % 2].data(), n, n, true);
                t.applique_butterworth(0, 0.25, 1.0, 2.0);
                int w, h;
                t.inverse(sorties[k], w, h);
            }
        });
    for (std::thread& f : fils)
        f.join();
    for (std::size_t k = 0; k < sorties.size(); ++k) {
        const int n = tailles[k % 2];
        CTransformee_fourier t(entrees[k % 2].data(), n, n, true);
        t.applique_butterworth(0, 0.25, 1.0, 2.0);
        std::vector<float> reference;
        int w, h;
        t.inverse(reference, w, h);
        EXPECT_EQ(sorties[k], reference) << k;
    }
}

TEST_F(Transformee, WisdomFileRoundTrip)
{
    TempFolder dossier;
    const CString fichier = from_fs_path(dossier / "wisdom.dat");
    EXPECT_FALSE(importe_wisdom_fftw(fichier));

    // Planning works without wisdom; the plans made so far go to the file.
    fixe_planification_fftw(false, 1);
    std::vector<float> v = valeurs_aleatoires(32 * 32, 9);
    CTransformee_fourier t(v.data(), 32, 32, false);
    exporte_wisdom_fftw(fichier);
    ASSERT_TRUE(std::filesystem::exists(dossier / "wisdom.dat"));
    EXPECT_GT(std::filesystem::file_size(dossier / "wisdom.dat"), 0u);
    EXPECT_TRUE(importe_wisdom_fftw(fichier));

    // A folder that does not exist: nothing written, nothing thrown.
    const CString ailleurs = from_fs_path(dossier / "absent" / "wisdom.dat");
    exporte_wisdom_fftw(ailleurs);
    EXPECT_FALSE(std::filesystem::exists(dossier / "absent"));
    // A damaged file is refused and written again whole; planning still
    // works after it.
    dossier.write("abime.dat", "(fftw-3.3 garbage");
    EXPECT_FALSE(importe_wisdom_fftw(from_fs_path(dossier / "abime.dat")));
    EXPECT_TRUE(wisdom_fftw_conforme(read_file(dossier / "abime.dat")));
    CTransformee_fourier u(v.data(), 32, 32, false);
    EXPECT_NE(u.spectre(0), nullptr);
}

// FFTW's reader aborts the program on some damaged values (a flag field past
// its 20 bits): every one-byte change of a file FFTW wrote is either still
// in FFTW's exact form, and read, or refused before FFTW sees it and the
// file rewritten. The program survives each.
TEST_F(Transformee, DamagedWisdomFileIsRefusedAndRewritten)
{
    TempFolder dossier;
    fixe_planification_fftw(false, 1);
    std::vector<float> v = valeurs_aleatoires(24 * 20, 3);
    CTransformee_fourier t(v.data(), 24, 20, false);
    const CString fichier = from_fs_path(dossier / "wisdom.dat");
    exporte_wisdom_fftw(fichier);
    const std::string sain = read_file(dossier / "wisdom.dat");
    ASSERT_TRUE(wisdom_fftw_conforme(sain));
    const size_t entree = sain.find("\n  (");
    ASSERT_NE(entree, std::string::npos) << sain;

    // The blank after an entry's first flag field made "1": that flag then
    // holds 24 bits.
    const size_t champ = sain.find(" #x", sain.find(' ', entree + 4) + 1);
    std::string un_octet = sain;
    un_octet[sain.find(' ', champ + 1)] = '1';
    EXPECT_FALSE(wisdom_fftw_conforme(un_octet));

    struct Cas { const char* nom; std::string texte; };
    const Cas cas[] = {
        {"one byte made 1 after a flag", un_octet},
        {"flag of 21 bits", sain.substr(0, champ) + " #x100000" + sain.substr(sain.find(' ', champ + 1))},
        {"cut short", sain.substr(0, sain.size() / 2)},
        {"no end", sain.substr(0, sain.size() - 2)},
        {"empty", ""},
        {"larger than any wisdom", std::string(TAILLE_MAX_WISDOM + 1, ' ')},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        dossier.write("wisdom.dat", c.texte);
        EXPECT_FALSE(importe_wisdom_fftw(fichier));
        EXPECT_TRUE(wisdom_fftw_conforme(read_file(dossier / "wisdom.dat")));
    }

    // What passes the check is what FFTW's reader is given.
    for (size_t i = 0; i < sain.size(); ++i)
        for (const char octet : {'1', 'f', ' ', '\n', '#', '\0'}) {
            std::string abime = sain;
            abime[i] = octet;
            if (wisdom_fftw_conforme(abime))
                fftw_import_wisdom_from_string(abime.c_str());
        }
    CTransformee_fourier u(v.data(), 24, 20, false);
    EXPECT_NE(u.spectre(0), nullptr);
}

}  // namespace
