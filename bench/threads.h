#pragma once
// Sets the number of analysis threads for one benchmark run and puts the
// previous number back afterwards.

#ifdef _OPENMP
#include <omp.h>
#endif

class Threads {
public:
    explicit Threads(int n)
    {
#ifdef _OPENMP
        m_avant = omp_get_max_threads();
        if (n > 0)
            omp_set_num_threads(n);
#else
        (void)n;
#endif
    }
    ~Threads()
    {
#ifdef _OPENMP
        omp_set_num_threads(m_avant);
#endif
    }
    Threads(const Threads&) = delete;
    Threads& operator=(const Threads&) = delete;

private:
    int m_avant = 1;
};
