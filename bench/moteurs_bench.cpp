// The figures a lab meets at 2048 x 2048: each shared plate photograph
// resampled to 2048 and counted by a new engine (the first count, import
// excluded) and counted again by the same engine; and a whole process that
// imports a 2048 TIFF or PNG plate and counts it, timed from start to exit,
// with its peak memory.
// Arguments: threads (0: all), then the plate or the file format.

#include "analysis/comptage/comptage_colonies.h"
#include "analysis/image/reechantillonnage.h"
#include "analysis/image/simple_image_dib.h"
#include "tests/analysis/comptage/plaques_reelles.h"
#include "tests/support/fake_services.h"
#include "tests/support/image_files.h"

#include "bench/threads.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

const std::vector<std::string>& plaques_partagees()
{
    static const std::vector<std::string> noms = [] {
        std::vector<std::string> v;
        for (const auto& e : std::filesystem::directory_iterator(std::string(ZENT_TESTDATA_DIR) + "/plates")) {
            const std::string ext = e.path().extension().string();
            if (ext == ".tif" || ext == ".jpg" || ext == ".png")
                v.push_back(e.path().filename().string());
        }
        std::sort(v.begin(), v.end());
        return v;
    }();
    return noms;
}

// Shared plate i as imported, then resampled to 2048 x 2048.
const CSimple_image_DIB& plaque_2048(int i)
{
    // A square picture raises no box; any other would be answered OK.
    static RecordingUi ui;
    static std::map<int, CSimple_image_DIB> plaques;
    auto it = plaques.find(i);
    if (it == plaques.end()) {
        CSimple_image_DIB importee;
        const std::string chemin = std::string(ZENT_TESTDATA_DIR) + "/plates/" + plaques_partagees().at(i);
        if (!importee.importe_image(CString::FromUtf8(chemin)) || importee.largeur() != importee.hauteur())
            throw std::runtime_error("cannot read " + chemin);
        CSimple_image_DIB grande(2048, 2048, 24);
        reechantillonne_bicubique(importee.pixels(), importee.largeur() * 3LL, importee.largeur(), grande.pixels(),
                                  2048);
        it = plaques.emplace(i, std::move(grande)).first;
    }
    return it->second;
}

CDemande_comptage demande(const CSimple_image_DIB& image)
{
    CDemande_comptage d;
    d.source = &image;
    d.cote_mm = 90.0f;
    d.mire = comptage_test::contour_plaque(image);
    d.parametres = comptage_test::parametres_plaques();
    return d;
}

// The first count of a new engine: every working buffer allocated.
void BM_premier_compte_2048(benchmark::State& state)
{
    const Threads threads(static_cast<int>(state.range(0)));
    const int i = static_cast<int>(state.range(1));
    state.SetLabel(plaques_partagees().at(static_cast<std::size_t>(i)));
    const CDemande_comptage d = demande(plaque_2048(i));
    int total = 0;
    for (auto _ : state) {
        CComptage_colonies moteur;
        total = moteur.compte(d).total;
        benchmark::DoNotOptimize(total);
    }
    state.counters["colonies"] = total;
}

// The same plate counted again by the engine that counted it.
void BM_recompte_2048(benchmark::State& state)
{
    const Threads threads(static_cast<int>(state.range(0)));
    const int i = static_cast<int>(state.range(1));
    state.SetLabel(plaques_partagees().at(static_cast<std::size_t>(i)));
    const CDemande_comptage d = demande(plaque_2048(i));
    CComptage_colonies moteur;
    int total = moteur.compte(d).total;
    for (auto _ : state) {
        total = moteur.compte(d).total;
        benchmark::DoNotOptimize(total);
    }
    state.counters["colonies"] = total;
}

std::vector<std::int64_t> indices_plaques()
{
    std::vector<std::int64_t> v;
    for (std::size_t i = 0; i < plaques_partagees().size(); ++i)
        v.push_back(static_cast<std::int64_t>(i));
    return v;
}

BENCHMARK(BM_premier_compte_2048)
    ->ArgsProduct({{0, 1}, indices_plaques()})
    ->ArgNames({"threads", "plate"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_recompte_2048)
    ->ArgsProduct({{0, 1}, indices_plaques()})
    ->ArgNames({"threads", "plate"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The first shared plate at 2048 written as an uncompressed TIFF and as a
// PNG, in a folder removed at exit.
class FichiersPlaque {
public:
    FichiersPlaque()
        : m_dossier(std::filesystem::temp_directory_path() / ("zent-bench-process-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(m_dossier);
        const CSimple_image_DIB& image = plaque_2048(0);
        synthetic::Picture p{image.largeur(), image.hauteur(),
                             std::vector<unsigned char>(image.pixels(), image.pixels() + image.taille_octets())};
        if (!synthetic::write_tiff(m_dossier / "plate.tif", p, synthetic::TiffForm::rgb) ||
            !synthetic::write_png(m_dossier / "plate.png", p, synthetic::PngForm::rgb))
            throw std::runtime_error("cannot write the bench pictures");
    }
    ~FichiersPlaque()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dossier, ec);
    }
    std::string chemin(const char* nom) const { return (m_dossier / nom).string(); }

private:
    std::filesystem::path m_dossier;
};

// Imports and counts in a process of its own; reports its peak resident memory.
void BM_processus_importe_compte(benchmark::State& state)
{
    static const FichiersPlaque fichiers;
    const std::string fils = std::to_string(state.range(0));
    const std::string chemin = fichiers.chemin(state.range(1) == 0 ? "plate.tif" : "plate.png");
    state.SetLabel(state.range(1) == 0 ? "2048 TIFF" : "2048 PNG");
    const std::string sortie = fichiers.chemin("sortie.txt");
    long pic_kio = 0;
    for (auto _ : state) {
        const auto debut = std::chrono::steady_clock::now();
        std::string programme = ZENT_BENCH_COMPTE_FICHIER;
        std::string chemin_argument = chemin;
        std::string fils_argument = fils;
        char* arguments[] = {programme.data(), chemin_argument.data(), fils_argument.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, sortie.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        const int erreur = posix_spawn(&pid, programme.c_str(), &actions, nullptr, arguments, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (erreur != 0) {
            state.SkipWithError("cannot start the counting process");
            break;
        }
        int statut = 0;
        waitpid(pid, &statut, 0);
        const auto fin = std::chrono::steady_clock::now();
        if (!WIFEXITED(statut) || WEXITSTATUS(statut) != 0) {
            state.SkipWithError("the counting process failed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(fin - debut).count());
        int total = 0;
        long pic = 0;
        std::ifstream lu(sortie);
        if (!(lu >> total >> pic)) {
            state.SkipWithError("the counting process printed no figures");
            break;
        }
        pic_kio = std::max(pic_kio, pic);
        state.counters["colonies"] = total;
    }
    state.counters["peak_MiB"] = static_cast<double>(pic_kio) / 1024.0;
}

BENCHMARK(BM_processus_importe_compte)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"threads", "format"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

}  // namespace
