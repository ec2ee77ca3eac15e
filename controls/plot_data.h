#pragma once
// One curve of the line plot: its points, how it is drawn, and the
// statistics that the plot's readout shows.

#include "platform/core/cstring.h"
#include "platform/core/types.h"

#include <vector>

struct PointCourbe {
    float x = 0;
    float y = 0;
};

class CPlotData {
public:
    CPlotData() = default;
    CPlotData(const CString& name, COLORREF color, int style, std::vector<PointCourbe> points);
    virtual ~CPlotData() = default;
    CPlotData(const CPlotData&) = default;
    CPlotData& operator=(const CPlotData&) = default;

    // Copies as many points as the curve has (the count is fixed at
    // creation) and recomputes the statistics.
    void SetData(const PointCourbe* points);
    // Extremes, mean of y and the largest slope over three-point steps
    // (-1e15 when the curve has fewer than four points).
    void ComputeStats();

    CString name;
    int style = 0;  // 0 line, 1 bars, anything else draws nothing
    std::vector<PointCourbe> points;
    std::vector<CPoint> screen;
    COLORREF color = RGB(0, 0, 0);
    bool remap = true;
    CRect legend;
    float x_min = 0, x_max = 0, y_min = 0, y_max = 0;
    float mean = 0;
    float max_slope = -1e15f;

    int count() const { return static_cast<int>(points.size()); }
};
