// Plate pictures at full size: import of a 2048 x 2048 picture in each file
// format (and of a 2100 x 2100 one, which is resampled), and the pixel
// transforms on a 2048 x 2048 image.
#include "analysis/image/regles_fichiers_image.h"
#include "analysis/image/simple_image_dib.h"
#include "platform/core/services.h"
#include "tests/support/image_files.h"
#include "tests/support/synthetic_plate.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <unistd.h>

namespace {

// Answers every box silently: the benchmarks import square pictures and
// expect none, but must never stop on one.
class UiMuette final : public UiServices {
public:
    int message_box(const CString&, unsigned, int, const CString&) override { return IDOK; }
    // Both questions are answered with a refusal and the remaining calls do nothing, so a run
    // leaves the desktop and its clipboard alone.
    bool choose_file(FileChoice&, std::vector<CString>&) override { return false; }
    void set_clipboard_text(const CString&) override {}
    bool shell_open(const CString&, const CString&) override { return false; }
    void wait_cursor(bool) override {}
};

// Each side is drawn on its first request and kept until exit. References handed out earlier stay
// valid when another side is added, because a std::map never moves its elements; ecrit relies on
// this when it holds the 2048 plate and asks for the 2100 one.
const CSimple_image_DIB& plaque(int cote)
{
    static std::map<int, CSimple_image_DIB> plaques;
    auto it = plaques.find(cote);
    if (it == plaques.end()) {
        synthetic::PlateSpec spec;
        spec.size = cote;
        spec.random.count = 300;
        spec.random.touching_pairs = 20;
        spec.specks = 50;
        spec.vignetting = 0.2;
        it = plaques.emplace(cote, synthetic::make_plate(spec).image).first;
    }
    return it->second;
}

// The picture files, written once into a folder removed at exit.
class Fichiers {
public:
    // The process number in the folder name keeps two runs at the same time from sharing or
    // deleting each other's files.
    Fichiers() : m_dossier(std::filesystem::temp_directory_path() / ("zent-bench-image-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(m_dossier);
        // The silent answers are in place only once this constructor has run, so an import must
        // first go through fichiers(), as importe does.
        set_ui_services(&m_ui);
    }
    ~Fichiers()
    {
        // With an error code, remove_all reports a failed removal instead of throwing, and an
        // exception leaving a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(m_dossier, ec);
    }
    // A file is written at the first request for its name and reused afterwards. A name that ecrit
    // has no branch for, such as "sortie.png", gets a path with no file behind it, which suits an
    // output.
    CString chemin(const std::string& nom)
    {
        const auto fichier = m_dossier / nom;
        if (!std::filesystem::exists(fichier))
            ecrit(nom, fichier);
        return CString::FromUtf8(fichier.string());
    }

private:
    // The pixel buffer is copied as it lies, row padding included. At 2048 pixels a 24-bit row
    // takes 6144 bytes, a multiple of four, so DIB alignment adds none.
    static synthetic::Picture image_vers_picture(const CSimple_image_DIB& image)
    {
        return {image.largeur(), image.hauteur(),
                std::vector<unsigned char>(image.pixels(), image.pixels() + image.taille_octets())};
    }
    void ecrit(const std::string& nom, const std::filesystem::path& fichier)
    {
        const CString c = CString::FromUtf8(fichier.string());
        // Fetched before the name is compared, so the 2048 plate gets built even for a name that
        // writes nothing.
        const CSimple_image_DIB& image = plaque(2048);
        if (nom == "2048.bmp")
            image.ecrit_bmp(c);
        else if (nom == "2048.png")
            image.enregistre_image(c, FORMAT_IMAGE_PNG);
        else if (nom == "2048.jpg")
            image.enregistre_image(c, FORMAT_IMAGE_JPEG);
        else if (nom == "2048.tif")
            synthetic::write_tiff(fichier, image_vers_picture(image), synthetic::TiffForm::rgb);
        else if (nom == "2048-jpeg.tif")
            synthetic::write_tiff(fichier, image_vers_picture(image), synthetic::TiffForm::rgb_jpeg);
        else if (nom == "2100.bmp")
            plaque(2100).ecrit_bmp(c);
    }

    std::filesystem::path m_dossier;
    UiMuette m_ui;
};

Fichiers& fichiers()
{
    static Fichiers f;
    return f;
}

void importe(benchmark::State& state, const std::string& nom)
{
    // Drawing the plate and encoding the file happen here, outside the timed loop.
    const CString chemin = fichiers().chemin(nom);
    for (auto _ : state) {
        // A new image for each pass, so the timing covers its allocation and release as well as
        // the decoding.
        CSimple_image_DIB image;
        if (!image.importe_image(chemin))
            state.SkipWithError("import failed");
        benchmark::DoNotOptimize(image.pixels());
    }
}

// The names passed here must match those in ecrit exactly; with any other, no file is written and
// the import has nothing to read.
void BM_Import_Bmp(benchmark::State& s) { importe(s, "2048.bmp"); }
void BM_Import_Png(benchmark::State& s) { importe(s, "2048.png"); }
void BM_Import_Jpeg(benchmark::State& s) { importe(s, "2048.jpg"); }
void BM_Import_Tiff(benchmark::State& s) { importe(s, "2048.tif"); }
void BM_Import_TiffJpeg(benchmark::State& s) { importe(s, "2048-jpeg.tif"); }
void BM_Import_Bmp2100Resampled(benchmark::State& s) { importe(s, "2100.bmp"); }
BENCHMARK(BM_Import_Bmp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import_Png)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import_Jpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import_Tiff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import_TiffJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import_Bmp2100Resampled)->Unit(benchmark::kMillisecond);

void BM_ConvertitGris(benchmark::State& state)
{
    const CSimple_image_DIB& image = plaque(2048);
    // The 8-bit destination is allocated once, before the loop, so its allocation is not timed.
    // The transforms below do the same with their 24-bit ones.
    CSimple_image_DIB gris(2048, 2048, 8);
    for (auto _ : state) {
        // Integer division: 2048 / 15 passes 136.
        image.convertit_gris(gris, 2048 / 15);
        benchmark::DoNotOptimize(gris.pixels());
    }
}
BENCHMARK(BM_ConvertitGris)->Unit(benchmark::kMillisecond);

void BM_ReduitMoitie(benchmark::State& state)
{
    const CSimple_image_DIB& image = plaque(2048);
    // Half of 2048 on each side, so the destination holds a quarter of the pixels.
    CSimple_image_DIB moitie(1024, 1024, 24);
    for (auto _ : state) {
        image.reduit_moitie(moitie);
        benchmark::DoNotOptimize(moitie.pixels());
    }
}
BENCHMARK(BM_ReduitMoitie)->Unit(benchmark::kMillisecond);

void BM_LisseMoyenne3x3(benchmark::State& state)
{
    const CSimple_image_DIB& image = plaque(2048);
    CSimple_image_DIB lisse(2048, 2048, 24);
    for (auto _ : state) {
        image.lisse_moyenne_3x3(lisse);
        benchmark::DoNotOptimize(lisse.pixels());
    }
}
BENCHMARK(BM_LisseMoyenne3x3)->Unit(benchmark::kMillisecond);

void BM_AppliqueRelief(benchmark::State& state)
{
    const CSimple_image_DIB& image = plaque(2048);
    CSimple_image_DIB relief(2048, 2048, 24);
    for (auto _ : state) {
        image.applique_relief(relief);
        benchmark::DoNotOptimize(relief.pixels());
    }
}
BENCHMARK(BM_AppliqueRelief)->Unit(benchmark::kMillisecond);

void BM_CorrigeAberrationChromatique(benchmark::State& state)
{
    const CSimple_image_DIB& image = plaque(2048);
    CSimple_image_DIB corrigee(2048, 2048, 24);
    for (auto _ : state) {
        image.corrige_aberration_chromatique(corrigee, -0.0014583333, 0.0017708333);
        benchmark::DoNotOptimize(corrigee.pixels());
    }
}
BENCHMARK(BM_CorrigeAberrationChromatique)->Unit(benchmark::kMillisecond);

void BM_EcritPng(benchmark::State& state)
{
    // On the first call the file does not exist yet, so chemin goes through ecrit, which builds
    // the 2048 plate; the plaque(2048) call inside the loop then costs only a map lookup.
    const CString chemin = fichiers().chemin("sortie.png");
    for (auto _ : state)
        benchmark::DoNotOptimize(plaque(2048).enregistre_image(chemin, FORMAT_IMAGE_PNG));
}
BENCHMARK(BM_EcritPng)->Unit(benchmark::kMillisecond);

void BM_EcritJpeg(benchmark::State& state)
{
    const CString chemin = fichiers().chemin("sortie.jpg");
    // Each pass encodes and writes to the same path, so the figure includes the file system's
    // share.
    for (auto _ : state)
        benchmark::DoNotOptimize(plaque(2048).enregistre_image(chemin, FORMAT_IMAGE_JPEG));
}
BENCHMARK(BM_EcritJpeg)->Unit(benchmark::kMillisecond);

}  // namespace
