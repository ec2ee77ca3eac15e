/*
 * Sets a passive OpenMP wait policy and re-executes the program; the variable, once set, prevents
 * a second restart.
 */
#include "analysis/parallelisme/attente_threads.h"

#include <cstdlib>
#include <unistd.h>

void endort_threads_en_attente(char** argv)
{
    if (argv == nullptr || argv[0] == nullptr || std::getenv("OMP_WAIT_POLICY") != nullptr ||
        std::getenv("GOMP_SPINCOUNT") != nullptr)
        return;
    if (::setenv("OMP_WAIT_POLICY", "passive", 0) != 0)
        return;
    ::execv("/proc/self/exe", argv);
}
