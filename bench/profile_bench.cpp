// Settings files: the parse of a whole file into its index, then a lookup of
// every key (what a start that reads each of them does), over 10k, 100k and
// 1M keys; and the same lookups through GetPrivateProfileString on a file on
// disk (below the size limit), which parses it once. Time per key stays flat
// as the file grows: the cost is linear in the file.
#include "platform/core/paths.h"
#include "platform/core/profile.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int CLES_PAR_SECTION = 10;

CString nom_section(int s) { return CString::Formatted(u"Section %d", s); }
CString nom_cle(int k) { return CString::Formatted(u"Key %d", k); }

std::string fichier_ini(int cles)
{
    std::string texte;
    texte.reserve(static_cast<size_t>(cles) * 24);
    for (int k = 0; k < cles; ++k) {
        if (k % CLES_PAR_SECTION == 0)
            texte += "[Section " + std::to_string(k / CLES_PAR_SECTION) + "]\r\n";
        texte += "Key " + std::to_string(k) + "=" + std::to_string(k * 7) + "\r\n";
    }
    return texte;
}

void lit_chaque_cle(const ParsedProfile& profil, int cles, benchmark::State& state)
{
    for (int k = 0; k < cles; ++k) {
        const CString* valeur = profil.value(nom_section(k / CLES_PAR_SECTION), nom_cle(k));
        if (!valeur) {
            state.SkipWithError("a key was not found");
            return;
        }
        benchmark::DoNotOptimize(valeur);
    }
}

void BM_ProfilAnalyseEtLectures(benchmark::State& state)
{
    const int cles = static_cast<int>(state.range(0));
    const std::string texte = fichier_ini(cles);
    for (auto _ : state) {
        const auto profil = ParsedProfile::parse(texte);
        lit_chaque_cle(*profil, cles, state);
    }
    state.SetItemsProcessed(state.iterations() * cles);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(texte.size()));
}
BENCHMARK(BM_ProfilAnalyseEtLectures)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_ProfilFichierLectures(benchmark::State& state)
{
    const int cles = static_cast<int>(state.range(0));
    const fs::path fichier = fs::temp_directory_path() / ("zent_bench_profil_" + std::to_string(::getpid()) + ".ini");
    {
        std::ofstream sortie(fichier, std::ios::binary);
        sortie << fichier_ini(cles);
    }
    // Older than the clock tick of its writing, as a real settings file is.
    const auto ancien = fs::last_write_time(fichier) - std::chrono::hours(1);
    fs::last_write_time(fichier, ancien);
    const CString chemin = from_fs_path(fichier);
    for (auto _ : state) {
        for (int k = 0; k < cles; ++k)
            benchmark::DoNotOptimize(
                GetPrivateProfileString(nom_section(k / CLES_PAR_SECTION).c_str(), nom_cle(k).c_str(), u"", chemin));
    }
    state.SetItemsProcessed(state.iterations() * cles);
    fs::remove(fichier);
}
BENCHMARK(BM_ProfilFichierLectures)->Arg(1'000)->Arg(10'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

} // namespace
