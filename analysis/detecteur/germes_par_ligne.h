#pragma once
// The kept seeds of one detection, row by row, to count the seeds in a box.
//
// Seeds are sparse (a few thousand on a picture of millions of pixels): their
// columns sorted within each row cost a few kilobytes, where an integral image
// of seed tags cost four bytes a pixel, all written by one thread before the
// seeds could be grown. A box count is exact either way.

#include "platform/core/types.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace detecteur {

class GermesParLigne {
public:
    // Seeds in any order, all inside a picture of `hauteur` rows.
    void prepare(const std::vector<CPoint>& germes, int hauteur)
    {
        debuts.assign(std::size_t(hauteur) + 1, 0);
        for (const CPoint& g : germes)
            ++debuts[std::size_t(g.y) + 1];
        for (std::size_t y = 1; y < debuts.size(); ++y)
            debuts[y] += debuts[y - 1];
        colonnes.resize(germes.size());
        std::vector<int> place(debuts.begin(), debuts.end() - 1);
        for (const CPoint& g : germes)
            colonnes[std::size_t(place[std::size_t(g.y)]++)] = g.x;
        for (std::size_t y = 0; y + 1 < debuts.size(); ++y)
            std::sort(colonnes.begin() + debuts[y], colonnes.begin() + debuts[y + 1]);
    }

    // Seeds in columns x0..x1 and rows y0..y1 (inclusive; rows inside the picture).
    int compte(int x0, int y0, int x1, int y1) const
    {
        int n = 0;
        for (int y = y0; y <= y1; ++y) {
            const auto debut = colonnes.begin() + debuts[std::size_t(y)];
            const auto fin = colonnes.begin() + debuts[std::size_t(y) + 1];
            if (debut == fin)
                continue;
            n += int(std::upper_bound(debut, fin, x1) - std::lower_bound(debut, fin, x0));
        }
        return n;
    }

    // Seeds in the square of odd side `cote` centred on (x, y).
    int compte_carre(int x, int y, int cote) const
    {
        const int h = (cote - 1) / 2;
        return compte(x - h, y - h, x + h, y + h);
    }

private:
    std::vector<int> colonnes; // row after row, ascending within a row
    std::vector<int> debuts;   // row y: colonnes[debuts[y] .. debuts[y + 1])
};

} // namespace detecteur
