/*
 * Holds a curve's points and recomputes their statistics when the constructor or SetData fills
 * them; code that writes to points directly must call ComputeStats itself.
 */
#include "controls/plot_data.h"

#include <algorithm>

CPlotData::CPlotData(const CString& n, COLORREF c, int s, std::vector<PointCourbe> p)
    : name(n), style(s), points(std::move(p)), color(c)
{
    ComputeStats();
}

void CPlotData::SetData(const PointCourbe* p)
{
    if (!p)
        return;
    // The caller's array must hold at least points.size() entries, as no length is passed.
    std::copy(p, p + points.size(), points.begin());
    ComputeStats();
}

void CPlotData::ComputeStats()
{
    remap = true;
    max_slope = -1e15f;
    if (points.empty()) {
        x_min = x_max = y_min = y_max = mean = 0;
        return;
    }
    x_min = x_max = points[0].x;
    y_min = y_max = points[0].y;
    float somme = 0;
    for (const PointCourbe& p : points) {
        x_min = std::min(x_min, p.x);
        x_max = std::max(x_max, p.x);
        y_min = std::min(y_min, p.y);
        y_max = std::max(y_max, p.y);
        somme += p.y;
    }
    mean = somme / static_cast<float>(points.size());
    // Points (0,0), (1,5), (2,1), (3,6) give one step: (6 - 0) / 3 = 2. The sign is kept, so a
    // steadily falling curve has a negative maximum.
    for (size_t k = 0; k + 3 < points.size(); ++k) {
        const float dx = points[k + 3].x - points[k].x;
        // Points at one x have no slope between them.
        if (dx != 0)
            max_slope = std::max(max_slope, (points[k + 3].y - points[k].y) / dx);
    }
}
