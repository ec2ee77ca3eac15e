#pragma once
// Tests only the administrator can run: a second Unix user taken with
// setuid, a small file system mounted. Without root they skip saying so;
// as root they say that they ran, so that scripts/test can list which of
// them ran (scripts/root-only-tests reads both lines back).

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#define ZENT_ROOT_ONLY(why)                                                                        \
    do {                                                                                           \
        if (::geteuid() != 0)                                                                      \
            GTEST_SKIP() << "needs root: " << (why);                                               \
        std::printf("[root-only] ran as root: %s\n", (why));                                       \
        std::fflush(stdout);                                                                       \
    } while (0)
