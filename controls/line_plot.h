#pragma once
// CLinePlot: curves of (x, y) points against linear axes with tick labels and
// grid, a legend when there are several curves, a readout of the selected
// curve's statistics and of the point under the mouse, zoom by dragging a
// rectangle (dragging upward goes back one zoom), axis limits edited by
// clicking on them, per-axis locks, and one-page printing.
//
// The plot reports to its parent's handlers (on_notify with its control id):
// 1124 the selected curve changed, 1125 a range limit changed, 1126 the
// point under the cursor changed. Everything but painting works without a
// window, so tests drive the mouse handlers directly.

#include "controls/plot_data.h"
#include "platform/ui/wnd.h"

#include <array>
#include <vector>

class QLineEdit;

class CLinePlot : public CWnd {
public:
    enum : int { NotifySelection = 1124, NotifyRange = 1125, NotifyCursor = 1126 };
    enum : int { k_id_edition_limite = 1034, k_historique_zooms = 50 };
    // Hover flags.
    enum : int {
        survol_legende = 0x01, survol_trace = 0x02, survol_x_min = 0x04, survol_x_max = 0x08,
        survol_y_min = 0x10, survol_y_max = 0x20, survol_verrou_x = 0x40, survol_verrou_y = 0x80
    };

    CLinePlot();
    ~CLinePlot() override;

    // The window "LinePlot" in `parent` with its hidden limit edit box.
    bool Create(const CRect& rect, DWORD style, CWnd* parent, UINT id);

    int AddCurve(const CString& name, COLORREF color, int style, const float* xy_pairs, int count);
    int AddCurve(const CString& name, COLORREF color, int style, const std::vector<PointCourbe>& points);
    bool RemoveCurve(int index);
    void RemoveAllCurves();
    void SetCurveData(int index, const PointCourbe* points);
    const CPlotData& curve(int index) const { return m_curves.at(static_cast<size_t>(index)); }
    int curve_count() const { return static_cast<int>(m_curves.size()); }

    bool SetXMin(const float* value);
    bool SetXMax(const float* value);
    bool SetYMin(const float* value);
    bool SetYMax(const float* value);
    void SetXLock(const bool* locked);
    void SetYLock(const bool* locked);

    void Print();
    // The one page on a printer surface the print dialog gave.
    bool print_page(CDC& dc);

    // Settings the owner may change directly.
    CString m_title;
    CString m_x_title = u"X Axis";
    CString m_y_title = u"Y Axis";
    int m_x_divisions = 21;
    int m_y_divisions = 10;
    int m_x_decimals = 1;
    int m_y_decimals = 1;

    float x_min() const { return m_x_min; }
    float x_max() const { return m_x_max; }
    float y_min() const { return m_y_min; }
    float y_max() const { return m_y_max; }
    int selected() const { return m_selected; }

    // The readout texts of the selected curve (empty without a selection).
    CString readout_position() const;
    CString readout_statistics() const;

    // Lays the plot out on `rect` (text height h) and draws axes, labels,
    // legend, locks and readout; returns the plot rectangle.
    CRect DrawAxes(CDC& dc, const CRect& rect, int h, bool printing);
    void DrawCurves(CDC& dc, bool printing);
    void OnPaint(CDC& dc, const CRect& client);
    void OnSize();
    void OnLButtonDown(CPoint p);
    void OnMouseMove(CPoint p, bool button_down);
    void OnLButtonUp(CPoint p);

    // Zoom history: the current ranges saved (at most 50, the oldest
    // dropped) and taken back (the oldest entry stays).
    void PushZoom();
    void PopZoom();
    void Refresh();

private:
    friend class LinePlotWidget;
    enum { lim_x_min, lim_x_max, lim_y_min, lim_y_max };
    void notify(int code);
    void remap_all();
    void map_curve(CPlotData& c, const CRect& plot) const;
    void draw_curve(CDC& dc, CPlotData& c, const CRect& plot) const;
    void zoom_to_drag();
    void open_limit_edit(int which);
    void ApplyLimitEdit();
    bool set_limit(int which, float value);
    int hover_at(CPoint p, int* legend_entry) const;

    CWnd* m_parent = nullptr;
    UINT m_id = 0;
    float m_x_min = -5, m_x_max = 100, m_y_min = -10, m_y_max = 10;
    // x minimum, y maximum, x maximum, y minimum.
    std::array<std::array<float, 4>, k_historique_zooms> m_zooms{};
    int m_zoom_top = -1;
    float m_x_scale = 1, m_y_scale = 1;
    int m_cursor = -1;
    int m_hover = 0;
    QLineEdit* m_edit = nullptr;
    int m_selected = -1;
    int m_hovered_entry = -1;
    CPoint m_drag_start, m_drag_end;
    bool m_button_down = false;
    bool m_drag_entered = false;
    bool m_x_locked = false;
    bool m_y_locked = false;
    std::array<CRect, 4> m_limit_labels{};
    CRect m_x_lock_box, m_y_lock_box, m_legend_box, m_plot;
    std::vector<CPlotData> m_curves;
};

// The span a view shows for the limits (lo, hi): itself when hi > lo, else
// a span around lo, so that equal or crossed limits still map every value.
struct EtendueVue {
    float bas;
    float haut;
};
EtendueVue etendue_visible(float lo, float hi);
