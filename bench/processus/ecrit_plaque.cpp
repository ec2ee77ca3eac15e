// Writes shared plate photograph i (0: the first TIFF in name order)
// resampled to 2048 x 2048 as a PNG file, for the whole-process bench and
// for timing other counters on the same picture.
// Arguments: index, output file.

#include "bench/plaques_2048.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s index file.png\n", argv[0]);
        return 2;
    }
    try {
        ecrit_plaque_2048(std::atoi(argv[1]), argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
