// One run prints every figure: unless told otherwise, each case is run five
// times and only its mean, median and spread are shown. The machine's load
// is printed before and after, since other work on the machine moves the
// figures. --vectors=2 (or 4) caps the analysis's vector width, to compare
// with the processor's widest.

#include <benchmark/benchmark.h>

#include "analysis/parallelisme/attente_threads.h"
#include "platform/core/vector_width.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

void affiche_charge(const char* quand)
{
    std::ifstream f("/proc/loadavg");
    std::string charge;
    std::getline(f, charge);
    std::fprintf(stderr, "load average %s: %s\n", quand, charge.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    // As the program runs (OMP_WAIT_POLICY=active in the environment times
    // the threads spinning instead).
    endort_threads_en_attente(argv);
    std::vector<char*> arguments;
    bool repetitions = false;
    int largeur = 8;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strncmp(argv[i], "--vectors=", 10) == 0) {
            largeur = std::atoi(argv[i] + 10);
            continue;
        }
        repetitions = repetitions || std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
        arguments.push_back(argv[i]);
    }
    if (largeur != 2 && largeur != 4 && largeur != 8) {
        std::fprintf(stderr, "--vectors: 2, 4 or 8\n");
        return 1;
    }
    const platform::VectorWidthCap cap(static_cast<platform::VectorWidth>(largeur));
    static char cinq[] = "--benchmark_repetitions=5";
    static char agregats[] = "--benchmark_report_aggregates_only=true";
    if (!repetitions) {
        arguments.push_back(cinq);
        arguments.push_back(agregats);
    }
    int n = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&n, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(n, arguments.data()))
        return 1;
    affiche_charge("before");
    std::fprintf(stderr, "vector width: %d doubles\n", static_cast<int>(platform::vector_width()));
    benchmark::RunSpecifiedBenchmarks();
    affiche_charge("after");
    benchmark::Shutdown();
    return 0;
}
