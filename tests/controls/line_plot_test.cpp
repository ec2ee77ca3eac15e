/*
 * Exercises the CLinePlot control from curve statistics to the printed page, through real Qt
 * events as well as direct calls. The Trace fixture puts a plot in a window and logs its
 * notifications; its helpers drag, click and then repaint, so that rectangles and ranges read
 * afterwards belong to the new state. Tests of zooming and limits compare ranges before and after
 * a gesture, working out expected values from the pixels that were dragged. The printing tests use
 * a memory surface, a PDF printer and a scripted host that answers the dialogs.
 */
#include "controls/line_plot.h"

#include "platform/ui/painter_dc.h"
#include "platform/ui/qt_convert.h"
#include "tests/controls/plot_layout.h"
#include "tests/support/window/scripted_host.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <array>
#include <cmath>
#include <vector>

namespace {

// The handlers in Trace are registered under this number and the plot is created with it, so both
// uses must agree or no notification reaches the log.
constexpr UINT k_id = 77;

using Plages = std::array<float, 4>;  // x min, x max, y min, y max

// A plot of 480 by 320 in a window whose handlers log the notifications.
struct Trace {
    // The handlers go in before Create, so a notice sent during creation would be logged too. They
    // capture this, which means a Trace must stay where it was built and not be copied or moved.
    Trace()
    {
        fenetre.resize(500, 340);
        for (int code : {CLinePlot::NotifySelection, CLinePlot::NotifyRange, CLinePlot::NotifyCursor})
            parent.on_notify(k_id, code, [this, code] { avis.push_back(code); });
        plot.Create(CRect(0, 0, 480, 320), 0, &parent, k_id);
        fenetre.show();
        mise_en_page();
    }
    // Paints once, which lays the plot out.
    void mise_en_page() { plot.widget()->grab(); }
    // A copy of the four limits, compared with == in the tests: equality is exact on each float,
    // with no tolerance.
    Plages plages() const { return {plot.x_min(), plot.x_max(), plot.y_min(), plot.y_max()}; }
    QWidget* w() const { return plot.widget(); }
    PlotLayout vu() { return plot_layout(plot); }
    CRect trace() { return vu().plot; }
    // The limit edit box, a child of the plot found by its number.
    QLineEdit* edition() const
    {
        return w()->findChild<QLineEdit*>(QString::number(CLinePlot::k_id_edition_limite));
    }
    // What the readout shows for the point the mouse is on.
    CString lecture(const std::vector<PointCourbe>& points, int k) const
    {
        // Uses the same wording, spacing and three decimals that the plot must show. The index k
        // must lie within points, which has to match the curve given to the plot.
        return CString::Formatted(u"Position: %0.3f    Value: %0.3f", static_cast<double>(points[static_cast<size_t>(k)].x),
                                  static_cast<double>(points[static_cast<size_t>(k)].y));
    }
    static QPoint q(CPoint p) { return {p.x, p.y}; }
    // Press, two moves, release, then a paint, in that order. The stop halfway gives the plot a
    // drag in progress before the end point, and the last paint brings the layout up to date for
    // the next rectangle a test reads.
    void glisse(CPoint de, CPoint a)
    {
        QTest::mousePress(w(), Qt::LeftButton, {}, q(de));
        QTest::mouseMove(w(), q(CPoint((de.x + a.x) / 2, (de.y + a.y) / 2)));
        QTest::mouseMove(w(), q(a));
        QTest::mouseRelease(w(), Qt::LeftButton, {}, q(a));
        mise_en_page();
    }
    // Press and release fall on one point, so there is no drag distance to zoom by. The paint
    // afterwards lets a changed padlock, legend or edit box show up in what the test reads next.
    void clic(CPoint p)
    {
        QTest::mouseClick(w(), Qt::LeftButton, {}, q(p));
        mise_en_page();
    }
    // A drag over the middle half of the plot, downward: one zoom in.
    void zoome()
    {
        // Read anew at each call, since the plot rectangle can change as labels and readout take
        // their room. Half of the width and half of the height are dragged, so each range is
        // roughly halved.
        const CRect r = trace();
        glisse({r.left + r.Width() / 4, r.top + r.Height() / 4}, {r.left + r.Width() * 3 / 4, r.top + r.Height() * 3 / 4});
    }
    // A drag upward: one zoom out.
    void dezoome()
    {
        const CRect r = trace();
        glisse({r.left + r.Width() / 2, r.top + r.Height() * 3 / 4}, {r.left + r.Width() / 2, r.top + r.Height() / 4});
    }

    // The window comes before parent, which takes its address, and both come before the plot
    // created on them. Destruction runs the other way, so the plot goes before its window.
    QWidget fenetre;
    CWnd parent{&fenetre};
    CLinePlot plot;
    std::vector<int> avis;
};

// Gives n points one unit apart in x, starting at x0, while y starts at 0 whatever x0 is. For
// example rampe(4, -20, -50) gives (-50, 0), (-49, -20), (-48, -40) and (-47, -60).
std::vector<PointCourbe> rampe(int n, float pente, float x0 = 0)
{
    std::vector<PointCourbe> p;
    for (int k = 0; k < n; ++k)
        p.push_back({x0 + static_cast<float>(k), pente * static_cast<float>(k)});
    return p;
}

TEST(CourbeStatistiques, ExtremesMeanAndSteepestThreePointStep)
{
    struct Cas {
        const char* quoi;
        std::vector<PointCourbe> points;
        float x_min, x_max, y_min, y_max, moyenne, pente;
    };
    // The slope is taken between points three places apart. For the squares that gives (9 - 0) / 3
    // = 3 and (16 - 1) / 3 = 5, so 5 is the steepest. With three points no such pair exists and
    // the start value -1e15 remains. In the last case the first pair has equal x and is passed
    // over, leaving (10 - 5) / (2 - 1) = 5.
    const Cas cas[] = {
        {"squares", {{0, 0}, {1, 1}, {2, 4}, {3, 9}, {4, 16}}, 0, 4, 0, 16, 6, 5},
        {"falling then rising", {{-2, 3}, {-1, -1}, {0, 2}, {1, 0}, {2, 9}, {3, 1}}, -2, 3, -1, 9, 14.0f / 6, 10.0f / 3},
        {"three points have no slope", {{0, 1}, {5, 2}, {10, 3}}, 0, 10, 1, 3, 2, -1e15f},
        {"points at one x are skipped", {{1, 0}, {1, 5}, {1, 7}, {1, 9}, {2, 10}}, 1, 2, 0, 10, 6.2f, 5},
    };
    for (const Cas& c : cas) {
        const CPlotData d(u"c", 0, 0, c.points);
        EXPECT_FLOAT_EQ(d.x_min, c.x_min) << c.quoi;
        EXPECT_FLOAT_EQ(d.x_max, c.x_max) << c.quoi;
        EXPECT_FLOAT_EQ(d.y_min, c.y_min) << c.quoi;
        EXPECT_FLOAT_EQ(d.y_max, c.y_max) << c.quoi;
        EXPECT_FLOAT_EQ(d.mean, c.moyenne) << c.quoi;
        EXPECT_FLOAT_EQ(d.max_slope, c.pente) << c.quoi;
    }
    // No points must give a mean of 0, not the result of a division by a count of zero.
    const CPlotData vide(u"empty", 0, 0, {});
    EXPECT_EQ(vide.mean, 0.0f);
}

TEST(Trace, NewPlotRangesWidenForEachCurveUnlessLocked)
{
    Trace t;
    EXPECT_EQ(t.plages(), (Plages{-5, 100, -10, 10}));
    EXPECT_EQ(t.plot.m_x_divisions, 21);
    EXPECT_EQ(t.plot.m_y_divisions, 10);
    // The curve spans x 0 to 255 and y 0 to 127.5. Limits only move outward to include it, so -5
    // and -10 stay while the upper ones grow. Adding it logs a selection notice and no range
    // notice.
    t.plot.AddCurve(u"Luminance", RGB(0, 0, 255), 0, rampe(256, 0.5f));
    EXPECT_EQ(t.plages(), (Plages{-5, 255, -10, 127.5f}));
    EXPECT_EQ(t.avis, std::vector<int>{CLinePlot::NotifySelection});

    const bool oui = true;
    t.plot.SetXLock(&oui);
    // Its x runs from -50 to -47, outside the view, but the locked x axis keeps -5 to 255. Its y
    // goes down to -60, and the unlocked y axis follows.
    t.plot.AddCurve(u"Wide", RGB(255, 0, 0), 1, rampe(4, -20, -50));
    EXPECT_EQ(t.plages(), (Plages{-5, 255, -60, 127.5f}));
    const float x = 3;
    // A setter on a locked axis returns false and leaves the limit as it was; the unlocked y axis
    // takes the same value and returns true.
    EXPECT_FALSE(t.plot.SetXMin(&x));
    EXPECT_EQ(t.plot.x_min(), -5);
    EXPECT_TRUE(t.plot.SetYMin(&x));
    EXPECT_EQ(t.plot.y_min(), 3);
}

TEST(Trace, TheReadoutShowsTheSelectedCurve)
{
    Trace t;
    t.plot.AddCurve(u"Short", RGB(0, 0, 0), 0, rampe(3, 2));
    t.mise_en_page(); // the readout takes its room
    EXPECT_EQ(t.plot.readout_statistics(),
              CString::Formatted(u"SlopeMax: %0.3f    Min: 0.000    Max: 4.000", static_cast<double>(-1e15f)));
    EXPECT_TRUE(t.plot.readout_position().IsEmpty());
    // The mouse over the plot picks the first point at or right of it.
    const CRect r = t.trace();
    const std::vector<PointCourbe> points = rampe(3, 2);
    t.avis.clear();
    // One pixel inside the left edge is still left of x = 0, because the axis starts at -5, so the
    // first point is picked.
    QTest::mouseMove(t.w(), Trace::q(CPoint(r.left + 1, r.top + 5)));
    EXPECT_EQ(t.plot.readout_position(), t.lecture(points, 0));
    t.plot.OnMouseMove(CPoint(t.plot.curve(0).screen[1].x, r.top + 5), false);
    EXPECT_EQ(t.plot.readout_position(), t.lecture(points, 1));
    EXPECT_EQ(t.plot.readout_position().ToUtf8(), "Position: 1.000    Value: 2.000");
    // Near the right edge no point lies at or beyond the mouse, so the last point is used instead
    // of none.
    t.plot.OnMouseMove(CPoint(r.right - 2, r.top + 5), false);
    EXPECT_EQ(t.plot.readout_position(), t.lecture(points, 2));
    // One pixel further still picks point 2. The log must therefore hold three cursor notices for
    // four mouse moves.
    t.plot.OnMouseMove(CPoint(r.right - 1, r.top + 5), false);
    EXPECT_EQ(t.avis, (std::vector<int>(3, CLinePlot::NotifyCursor))) << "one notice per change";
}

TEST(TraceZoom, ElevenZoomsInAndElevenOutRestoreTheRanges)
{
    Trace t;
    t.plot.AddCurve(u"Luminance", RGB(0, 0, 255), 0, rampe(256, 1));
    t.mise_en_page();
    std::vector<Plages> avant;
    // The x range starts 260 wide (-5 to 255) and about halves at each pass, ending near 0.13
    // after eleven, so the later zooms work on ranges well below one unit.
    for (int k = 0; k < 11; ++k) {
        avant.push_back(t.plages());
        t.zoome();
        const Plages p = t.plages();
        EXPECT_LT(p[1] - p[0], avant.back()[1] - avant.back()[0]) << k;
        EXPECT_LT(p[3] - p[2], avant.back()[3] - avant.back()[2]) << k;
    }
    // Eleven steps back, each to the ranges before its zoom: the history
    // holds the eleven.
    for (int k = 10; k >= 0; --k) {
        t.dezoome();
        // The comparison is exact, so a step back has to return the stored limits; computing them
        // back from the zoomed view could differ by rounding.
        EXPECT_EQ(t.plages(), avant[static_cast<size_t>(k)]) << k;
    }
    // The oldest entry stays: one more step back changes nothing.
    t.dezoome();
    EXPECT_EQ(t.plages(), avant[0]);
}

TEST(TraceZoom, TheZoomTakesTheDraggedRectangle)
{
    struct Cas {
        const char* quoi;
        Plages depart;
    };
    const Cas cas[] = {
        {"wide ranges", {0, 1000, -500, 500}},
        // A range smaller than one unit zooms where the user dragged.
        {"small ranges", {0, 0.5f, 1, 1.25f}},
    };
    for (const Cas& c : cas) {
        Trace t;
        t.plot.SetXMin(&c.depart[0]);
        t.plot.SetXMax(&c.depart[1]);
        t.plot.SetYMin(&c.depart[2]);
        t.plot.SetYMax(&c.depart[3]);
        t.mise_en_page();
        const CRect r = t.trace();
        // The rectangle runs from a quarter to half of the width and from a fifth to half of the
        // height. On the wide ranges that is about x 250 to 500 and y 0 to 300; on the small ones
        // about x 0.125 to 0.25 and y 1.125 to 1.2.
        const CPoint de(r.left + r.Width() / 4, r.top + r.Height() / 5);
        const CPoint a(r.left + r.Width() / 2, r.top + r.Height() / 2);
        t.glisse(de, a);
        // Units per pixel. The expected limits start from the pixels actually dragged, since the
        // integer divisions above round them. The y distances are measured up from r.bottom
        // because screen y grows downward, so the end point a gives y min and the start point de
        // gives y max.
        const float sx = (c.depart[1] - c.depart[0]) / static_cast<float>(r.Width());
        const float sy = (c.depart[3] - c.depart[2]) / static_cast<float>(r.Height());
        EXPECT_FLOAT_EQ(t.plot.x_min(), c.depart[0] + static_cast<float>(de.x - r.left) * sx) << c.quoi;
        EXPECT_FLOAT_EQ(t.plot.x_max(), c.depart[0] + static_cast<float>(a.x - r.left) * sx) << c.quoi;
        EXPECT_FLOAT_EQ(t.plot.y_min(), c.depart[2] + static_cast<float>(r.bottom - a.y) * sy) << c.quoi;
        EXPECT_FLOAT_EQ(t.plot.y_max(), c.depart[2] + static_cast<float>(r.bottom - de.y) * sy) << c.quoi;
    }
}

TEST(TraceZoom, ALockedAxisKeepsItsRange)
{
    Trace t;
    const bool oui = true;
    t.plot.SetXLock(&oui);
    const Plages avant = t.plages();
    t.zoome();
    EXPECT_EQ(t.plot.x_min(), avant[0]);
    EXPECT_EQ(t.plot.x_max(), avant[1]);
    EXPECT_LT(t.plot.y_max() - t.plot.y_min(), avant[3] - avant[2]);
    // Stepping back also restores the locked axis to the same values, so the whole set of limits
    // equals the one before the zoom.
    t.dezoome();
    EXPECT_EQ(t.plages(), avant);

    // The padlocks show the locks; a click on one opens or closes it.
    PlotLayout l = t.vu();
    EXPECT_TRUE(l.x_closed);
    EXPECT_FALSE(l.y_closed);
    // Both clicks use the layout read before the first one, so toggling the x lock must not move
    // the y padlock. The layout is read again afterwards to see the new states.
    t.clic(l.x_lock.CenterPoint());
    t.clic(l.y_lock.CenterPoint());
    l = t.vu();
    EXPECT_FALSE(l.x_closed);
    EXPECT_TRUE(l.y_closed);
    // With the locks exchanged, the same drag now narrows x and leaves y alone.
    t.zoome();
    EXPECT_LT(t.plot.x_max() - t.plot.x_min(), avant[1] - avant[0]);
    EXPECT_EQ(t.plot.y_min(), avant[2]);
}

TEST(TraceZoom, TheHistoryKeepsTheLastFifty)
{
    // No window is created here: the limits and the zoom history work on a bare CLinePlot.
    CLinePlot p;
    // Sixty entries go in, with x min 0 to 59, and fifty are kept, so 0 to 9 drop off the old end.
    for (int k = 0; k < 60; ++k) {
        const float v = static_cast<float>(k);
        p.SetXMin(&v);
        p.PushZoom();
    }
    // Fifty steps back, the newest first; then the oldest kept stays.
    for (int k = 59; k >= 10; --k) {
        p.PopZoom();
        EXPECT_EQ(p.x_min(), static_cast<float>(k));
    }
    // Further steps back at the oldest entry must keep giving 10, without emptying the history or
    // failing.
    for (int k = 0; k < 10; ++k)
        p.PopZoom();
    EXPECT_EQ(p.x_min(), 10.0f);
}

TEST(TraceLimites, EqualOrCrossedLimitsStillGiveAView)
{
    struct Cas {
        float bas, haut, vue_bas, vue_haut;
    };
    // Equal limits open by 5% of their size on each side: 5 gives 0.25 and -4 gives 0.2. Zero has
    // no size to scale, so it opens by 0.5 each way. Crossed limits are swapped, 8 and 2 becoming
    // 2 to 8.
    const Cas cas[] = {{0, 10, 0, 10}, {5, 5, 4.75f, 5.25f}, {0, 0, -0.5f, 0.5f}, {8, 2, 2, 8}, {-4, -4, -4.2f, -3.8f}};
    for (const Cas& c : cas) {
        const EtendueVue v = etendue_visible(c.bas, c.haut);
        EXPECT_FLOAT_EQ(v.bas, c.vue_bas) << c.bas << " " << c.haut;
        EXPECT_FLOAT_EQ(v.haut, c.vue_haut) << c.bas << " " << c.haut;
    }
    Trace t;
    t.plot.AddCurve(u"Flat", RGB(0, 0, 0), 0, rampe(5, 0));
    const float cinq = 5;
    t.plot.SetXMin(&cinq);
    t.plot.SetXMax(&cinq);
    t.plot.SetYMin(&cinq);
    t.plot.SetYMax(&cinq);
    t.mise_en_page();
    const CRect r = t.trace();
    // The points (0..4) lie left of the view 4.75..5.25, at finite places.
    t.plot.OnMouseMove(CPoint(r.CenterPoint().x, r.top + 2), false);
    EXPECT_EQ(t.plot.readout_position(), t.lecture(rampe(5, 0), 4));
    const CPoint dernier = t.plot.curve(0).screen[4];
    EXPECT_LT(dernier.x, r.left);
    // Point 4 is 0.75 left of a view 0.5 wide, about one and a half plot widths outside. The loose
    // bound of 20 widths catches the huge positions that dividing by a near-zero range would give.
    EXPECT_GT(dernier.x, r.left - 20 * r.Width());
}

TEST(TraceLimites, ClickingALimitLabelEditsThatLimit)
{
    Trace t;
    t.clic(t.vu().limits[1].CenterPoint());
    // This pointer is used again for the later labels, so the plot has to hide and show one box
    // rather than destroy it between edits.
    QLineEdit* e = t.edition();
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->isVisible());
    // Entry 1 of limits is the x maximum, shown with one decimal; entry 2, used below, is the y
    // minimum.
    EXPECT_EQ(e->text(), QString("100.0"));
    e->setText("42.5");
    t.avis.clear();
    // A click elsewhere on the plot applies it.
    t.clic(t.trace().CenterPoint());
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(t.plot.x_max(), 42.5f);
    // The click that applies the text must change one limit with one range notice, and not act as
    // a zoom or move the selection.
    EXPECT_EQ(t.avis, std::vector<int>{CLinePlot::NotifyRange});

    // Text that is no number changes nothing.
    t.clic(t.vu().limits[2].CenterPoint());
    e->setText("abc");
    t.clic(t.trace().CenterPoint());
    EXPECT_EQ(t.plot.y_min(), -10.0f);
    // A locked axis opens no edit.
    const bool oui = true;
    t.plot.SetYLock(&oui);
    t.clic(t.vu().limits[3].CenterPoint());
    EXPECT_FALSE(e->isVisible());
}

TEST(TraceLegende, TwoCurvesGetALegendWhoseEntriesSelect)
{
    Trace t;
    t.plot.AddCurve(u"Red", RGB(255, 0, 0), 0, rampe(10, 1));
    t.mise_en_page();
    // A single curve gets no legend, and its rectangle stays empty. The second curve brings one,
    // and adding that curve also selects it.
    EXPECT_TRUE(t.plot.curve(0).legend.IsRectEmpty());
    t.plot.AddCurve(u"Green", RGB(0, 160, 0), 1, rampe(10, 2));
    t.mise_en_page();
    ASSERT_FALSE(t.plot.curve(0).legend.IsRectEmpty());
    EXPECT_EQ(t.plot.selected(), 1);
    t.avis.clear();
    t.clic(t.plot.curve(0).legend.CenterPoint());
    EXPECT_EQ(t.plot.selected(), 0);
    EXPECT_EQ(t.avis, std::vector<int>{CLinePlot::NotifySelection});
    // Clicking the entry already selected sends nothing, so the log still holds one notice.
    t.clic(t.plot.curve(0).legend.CenterPoint());
    EXPECT_EQ(t.avis.size(), 1u);

    // Index 2 is past the two curves and is refused. Removing curve 0 shifts Green down to index
    // 0, which is then the selected one.
    EXPECT_FALSE(t.plot.RemoveCurve(2));
    EXPECT_TRUE(t.plot.RemoveCurve(0));
    EXPECT_EQ(t.plot.selected(), 0);
    EXPECT_EQ(t.plot.curve(0).name, CString(u"Green"));
}

TEST(TraceImpression, APageDrawsWithoutTheScreenDecorations)
{
    Trace t;
    t.plot.AddCurve(u"Luminance", RGB(0, 0, 255), 1, rampe(50, 2));
    CMemoryDC page(800, 1100);
    // The returned rectangle is the plot area inside the page, in page pixels, and the colour
    // checks below rely on that: its left edge carries the frame, while pixel (0, 0) is plain
    // paper.
    const CRect r = t.plot.DrawAxes(page, CRect(0, 0, 800, 1100), 1100 / 80, true);
    EXPECT_GT(r.Width(), 600);
    EXPECT_GT(r.Height(), 900);
    // The frame of the plot is black; no sunken edge round the page.
    EXPECT_EQ(from_qt_color(page.picture().pixelColor(r.left, r.CenterPoint().y)), RGB(0, 0, 0));
    EXPECT_EQ(from_qt_color(page.picture().pixelColor(0, 0)), RGB(255, 255, 255));
}

} // namespace

namespace {

TEST(TraceImpression, OnePageOnThePrinter)
{
    Trace t;
    t.plot.m_title = u"Luminance profile";
    t.plot.AddCurve(u"Luminance", RGB(0, 0, 255), 0, rampe(50, 2));
    // Taken before printing, since the drag further down must be judged by the screen's rectangle
    // and not by the one laid out for the page.
    const CRect ecran = t.trace();
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath("profile.pdf");
    QPrinter imprimante(QPrinter::HighResolution);
    imprimante.setOutputFormat(QPrinter::PdfFormat);
    imprimante.setOutputFileName(chemin);
    {
        // The inner block ends the printer surface before the file is measured, so that the PDF is
        // complete on disk.
        CPrinterDC dc(&imprimante);
        EXPECT_TRUE(t.plot.print_page(dc));
    }
    EXPECT_GT(QFileInfo(chemin).size(), 1000);
    EXPECT_TRUE(t.plot.curve(0).remap);
    // The screen keeps its own layout: a drag over its plot, before any
    // paint, zooms to the dragged part of the screen's plot.
    const Plages avant = t.plages();
    const CPoint de(ecran.left + ecran.Width() / 4, ecran.top + ecran.Height() / 5);
    const CPoint a(ecran.left + ecran.Width() / 2, ecran.top + ecran.Height() / 2);
    // The handlers are called directly with no grab between the page and the drag. If printing
    // left its own plot rectangle behind, these pixels would map to other limits than those
    // computed below.
    t.plot.OnLButtonDown(de);
    t.plot.OnMouseMove(a, true);
    t.plot.OnLButtonUp(a);
    const float sx = (avant[1] - avant[0]) / static_cast<float>(ecran.Width());
    const float sy = (avant[3] - avant[2]) / static_cast<float>(ecran.Height());
    EXPECT_FLOAT_EQ(t.plot.x_min(), avant[0] + static_cast<float>(de.x - ecran.left) * sx);
    EXPECT_FLOAT_EQ(t.plot.x_max(), avant[0] + static_cast<float>(a.x - ecran.left) * sx);
    EXPECT_FLOAT_EQ(t.plot.y_min(), avant[2] + static_cast<float>(ecran.bottom - a.y) * sy);
    EXPECT_FLOAT_EQ(t.plot.y_max(), avant[2] + static_cast<float>(ecran.bottom - de.y) * sy);

    // A surface that cannot start a document says so.
    ScriptedHost hote([](const std::string& m) { ADD_FAILURE() << m; });
    hote.expect_box_text(u"Cannot Start Print Job.", IDOK);
    // A memory surface has no document to start, so print_page must show the message box and
    // return false. The host answers it with IDOK and fails the test on anything unexpected.
    CMemoryDC ecran_seul(10, 10);
    EXPECT_FALSE(t.plot.print_page(ecran_seul));
    EXPECT_TRUE(hote.done());
}

} // namespace

// Whatever the size and the number of divisions, every text of the plot is
// whole and apart from the others: the readout, the ticks, the titles.
TEST(Trace, TextsNeverOverlap)
{
    struct Cas {
        int largeur, hauteur, divisions;
    };
    // The sizes go from tight to roomy and the divisions up to 40 on each axis, where tick labels
    // have the least room.
    for (const Cas c : {Cas{900, 520, 10}, Cas{480, 300, 20}, Cas{480, 320, 10}, Cas{640, 360, 40}}) {
        SCOPED_TRACE(std::to_string(c.largeur) + "x" + std::to_string(c.hauteur));
        Trace t;
        t.plot.m_x_divisions = c.divisions;
        t.plot.m_y_divisions = c.divisions;
        t.plot.AddCurve(u"Measured", RGB(0, 0, 255), 0, rampe(256, 0.7f, -5));
        t.plot.AddCurve(u"Smoothed", RGB(255, 0, 0), 0, rampe(256, 0.6f, -5));
        TextBoxesDC dc(c.largeur, c.hauteur);
        // The first paint lays the plot out at this size, so that the mouse move can pick a point
        // and fill the position readout. The recorded texts are then dropped and a second paint
        // records the set that includes the readout.
        t.plot.OnPaint(dc, CRect(0, 0, c.largeur, c.hauteur));
        t.plot.OnMouseMove(plot_layout(t.plot, CSize(c.largeur, c.hauteur)).plot.CenterPoint(), false);
        dc.texts.clear();
        t.plot.OnPaint(dc, CRect(0, 0, c.largeur, c.hauteur));
        // Without enough texts the pair check below would pass with little or nothing to compare.
        ASSERT_GT(dc.texts.size(), 6u);
        for (size_t i = 0; i < dc.texts.size(); ++i) {
            const auto& [texte, r] = dc.texts[i];
            EXPECT_LE(r.right, c.largeur) << texte;
            for (size_t j = i + 1; j < dc.texts.size(); ++j) {
                const CRect& o = dc.texts[j].second;
                // Two boxes overlap when they cross in both directions. The comparisons are
                // strict, so boxes that merely touch, one ending at 100 where the next begins,
                // count as apart.
                EXPECT_FALSE(r.left < o.right && o.left < r.right && r.top < o.bottom && o.top < r.bottom)
                    << texte << " and " << dc.texts[j].first;
            }
        }
    }
}

namespace {

// The plot's print asks for its printer through the program's print dialog
// service (the modal guard's), never a dialog of its own: the tests' host
// answers it, and the page is printed on the printer it gave.
TEST(TraceImpression, PrintAsksThroughTheProgramsPrintDialog)
{
    Trace t;
    t.plot.m_title = u"Luminance profile";
    t.plot.AddCurve(u"Luminance", RGB(0, 0, 255), 0, rampe(50, 2));
    QTemporaryDir dossier;
    const CString chemin = from_qt(dossier.filePath("profile.pdf"));
    ScriptedHost hote([](const std::string& m) { ADD_FAILURE() << m; });
    // The host's answer is a file path, so the page lands in a PDF whose size can be checked. The
    // request must carry the plot's title.
    hote.expect_printer(chemin);
    t.plot.Print();
    EXPECT_TRUE(hote.done());
    ASSERT_EQ(hote.printer_requests.size(), 1u);
    EXPECT_EQ(hote.printer_requests[0], u"Luminance profile");
    EXPECT_GT(QFileInfo(to_qt(chemin)).size(), 1000);

    // Cancelled: nothing printed, nothing else asked.
    hote.expect_printer(CString());
    t.plot.Print();
    EXPECT_TRUE(hote.done());
}

} // namespace
