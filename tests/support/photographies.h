#pragma once
// The end-to-end tests read the real plate and antibiogram photographs kept
// beside the repository (ZENT_TESTDATA_DIR). A clone without them skips
// those tests, naming the file it looked for.

#include <gtest/gtest.h>

#include <filesystem>

#define ZENT_NEEDS_PHOTOGRAPH(fichier)                                                                \
    do {                                                                                           \
        const std::filesystem::path zent_photographie_(fichier);                                      \
        if (!std::filesystem::is_regular_file(zent_photographie_))                                 \
            GTEST_SKIP() << "needs the test photographs: " << zent_photographie_.string()          \
                         << " is absent";                                                          \
    } while (0)
