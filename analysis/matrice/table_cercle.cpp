#include "analysis/matrice/table_cercle.h"

void construit_table_cercle(int r, int largeur, std::vector<EntreeCercle>& table)
{
    table.clear();
    // A circle of radius 0 has no direction to vote along.
    if (r <= 0)
        return;
    // First octant, from (r, 0) towards the diagonal.
    std::vector<std::pair<int, int>> octant;
    int a = 0;
    int b = r;
    int d = r - 1;
    while (b >= a) {
        octant.emplace_back(b, a);
        if (d >= 2 * a) {
            d -= 2 * a + 1;
            a += 1;
        } else if (d < 2 * (r - b)) {
            d += 2 * b - 1;
            b -= 1;
        } else {
            d += 2 * (b - a - 1);
            b -= 1;
            a += 1;
        }
    }
    const int h = static_cast<int>(octant.size());
    const int f = (h > 0 && octant.back().first == octant.back().second) ? 1 : 0;
    // Second octant: the mirror of the first, without the diagonal point and (r, 0).
    std::vector<std::pair<int, int>> quart = octant;
    for (int k = h - f - 1; k >= 1; --k)
        quart.emplace_back(octant[k].second, octant[k].first);
    const int q = static_cast<int>(quart.size());
    // Three more quarters, each turned a quarter turn: (x, y) -> (-y, x).
    quart.resize(4 * static_cast<std::size_t>(q));
    for (int k = 0; k < 3 * q; ++k)
        quart[k + q] = {-quart[k].second, quart[k].first};
    table.reserve(quart.size());
    for (const auto& [dx, dy] : quart)
        table.push_back({dx + largeur * dy, static_cast<double>(dx) / r, static_cast<double>(dy) / r});
}
