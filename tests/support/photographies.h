#pragma once
// The end-to-end tests read the real plate and antibiogram photographs kept
// beside the repository (ZENT_TESTDATA_DIR). A clone without them skips
// those tests, naming the folder it looked for.

#include <gtest/gtest.h>

#include <filesystem>

// For a fixture that prepares photographs for some of its tests only.
inline bool photographies_presentes()
{
    return std::filesystem::is_directory(ZENT_TESTDATA_DIR "/plates") &&
           std::filesystem::is_directory(ZENT_TESTDATA_DIR "/antibiograms");
}

#define ZENT_NEEDS_PHOTOGRAPHS()                                                                   \
    do {                                                                                           \
        if (!photographies_presentes())                                                            \
            GTEST_SKIP() << "needs the test photographs of " ZENT_TESTDATA_DIR " (absent)";        \
    } while (0)
