#pragma once
// Small builders shared by the colony-analysis tests.

#include "analysis/colonies/analyse_colonies.h"

#include <string>
#include <vector>

namespace test_colonies {

// A W x H mask from rows of text: '#' is a candidate pixel, anything else background.
inline std::vector<BYTE> masque_texte(const std::vector<std::string>& lignes)
{
    std::vector<BYTE> m;
    for (const auto& l : lignes)
        for (const char c : l)
            m.push_back(c == '#' ? 1 : 0);
    return m;
}

// A mask holding the disc of radius r (x^2 + y^2 <= r^2) around (cx, cy).
inline void ajoute_disque(std::vector<BYTE>& masque, int W, int cx, int cy, int r)
{
    const int H = static_cast<int>(masque.size()) / W;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                masque[static_cast<size_t>(y) * W + x] = 1;
}

// A whole-picture buffer of the analysis as a plain vector, to compare.
inline std::vector<int> en_vecteur(const LargeVector<int>& v)
{
    return {v.begin(), v.end()};
}

// An analysis whose height map is the given one, split into colonies.
inline CAnalyse_colonies separe(int W, int H, std::vector<int> relief, bool fusion = false,
                               bool ponderee = false)
{
    CAnalyse_colonies a;
    a.m_largeur = W;
    a.m_hauteur = H;
    a.m_relief.assign(relief.begin(), relief.end());
    a.m_distance_ponderee = ponderee;
    a.separe_colonies(fusion, nullptr, nullptr);
    return a;
}

// One row of heights h (x = 1..) in an image of height 3: a strip of pixels.
inline CAnalyse_colonies separe_bande(const std::vector<int>& h, bool fusion = false,
                                      bool ponderee = false)
{
    const int W = static_cast<int>(h.size()) + 2;
    std::vector<int> relief(static_cast<size_t>(3 * W), 0);
    for (size_t i = 0; i < h.size(); ++i)
        relief[static_cast<size_t>(W) + 1 + i] = h[i];
    return separe(W, 3, std::move(relief), fusion, ponderee);
}

// Labels of the strip's row (x = 1 .. W - 2).
inline std::vector<int> etiquettes_bande(const CAnalyse_colonies& a)
{
    return std::vector<int>(a.m_etiquettes.begin() + a.m_largeur + 1,
                            a.m_etiquettes.begin() + 2 * a.m_largeur - 1);
}

}  // namespace test_colonies
