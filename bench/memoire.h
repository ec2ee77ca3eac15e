#pragma once
// The peak resident memory of the process during one benchmark run.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <fstream>
#include <string>

// Resident memory of this process in KiB: "VmHWM" (peak) or "VmRSS".
inline long memoire_kio(const char* champ)
{
    std::ifstream f("/proc/self/status");
    std::string ligne;
    const std::string cle = std::string(champ) + ":";
    while (std::getline(f, ligne))
        if (ligne.compare(0, cle.size(), cle) == 0)
            return std::stol(ligne.substr(cle.size()));
    return 0;
}

// The peak resident memory from now on (the kernel resets it on "5").
class PicMemoire {
public:
    PicMemoire()
    {
        std::ofstream("/proc/self/clear_refs") << "5";
        m_base = memoire_kio("VmRSS");
    }
    void rapporte(benchmark::State& state) const
    {
        state.counters["base_MiB"] = static_cast<double>(m_base) / 1024.0;
        state.counters["peak_MiB"] = static_cast<double>(memoire_kio("VmHWM")) / 1024.0;
    }

private:
    long m_base = 0;
};

