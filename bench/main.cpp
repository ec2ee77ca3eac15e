// One run prints every figure: unless told otherwise, each case is run five
// times and only its mean, median and spread are shown. The machine's load
// is printed before and after, since other work on the machine moves the
// figures.

#include <benchmark/benchmark.h>

#include <cstdio>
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
    std::vector<char*> arguments(argv, argv + argc);
    bool repetitions = false;
    for (int i = 1; i < argc; ++i)
        repetitions = repetitions || std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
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
    benchmark::RunSpecifiedBenchmarks();
    affiche_charge("after");
    benchmark::Shutdown();
    return 0;
}
