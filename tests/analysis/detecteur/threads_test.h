#pragma once
// Runs a block with a given number of analysis threads.

#ifdef _OPENMP
#include <omp.h>
#endif

namespace threads_test {

class Nombre {
public:
    explicit Nombre(int n)
    {
#ifdef _OPENMP
        m_avant = omp_get_max_threads();
        omp_set_num_threads(n);
#else
        (void)n;
#endif
    }
    ~Nombre()
    {
#ifdef _OPENMP
        omp_set_num_threads(m_avant);
#endif
    }
    Nombre(const Nombre&) = delete;
    Nombre& operator=(const Nombre&) = delete;

private:
    int m_avant = 1;
};

} // namespace threads_test
