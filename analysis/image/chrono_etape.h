#pragma once
// Times one stage of an engine into a caller's total, in milliseconds, only
// when the caller asked for the stages' times (a null total reads no clock).

#include <chrono>

class ChronoEtape {
public:
    explicit ChronoEtape(double* total_ms) : m_total_ms(total_ms)
    {
        if (m_total_ms != nullptr)
            m_debut = std::chrono::steady_clock::now();
    }
    ~ChronoEtape()
    {
        if (m_total_ms != nullptr)
            *m_total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_debut).count();
    }
    ChronoEtape(const ChronoEtape&) = delete;
    ChronoEtape& operator=(const ChronoEtape&) = delete;

private:
    double* m_total_ms;
    std::chrono::steady_clock::time_point m_debut{};
};
