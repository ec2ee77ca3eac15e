// The colour swatch and the swatch pictures of list images.

#include "analysis/image/espaces_couleur.h"
#include "parameters/couleurs/cadre_couleur.h"
#include "platform/ui/painter_dc.h"
#include "platform/ui/qt_convert.h"
#include "tests/support/recording_dc.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace {

// These tests paint a colour swatch in two ways: onto a memory picture whose pixels are read back,
// and onto a recording device context whose pens, arcs and polylines are inspected. The later
// tests put the control in a real Qt window to check repainting, the cursor and the click sent to
// its parent. This helper serves the outline test by searching the recorded polylines for the
// one-pixel grey pen.
bool contour_gris(const RecordingDC& dc)
{
    for (const auto& t : dc.de_forme(RecordingDC::Forme::lignes))
        if (t.stylo == CPen(PS_SOLID, 1, RGB(100, 100, 100)))
            return true;
    return false;
}

TEST(CadreCouleur, DisabledIsAFlatGreyBoxWhateverTheColour)
{
    // No window is created: OnPaint is called directly, and its last argument, false, asks for the
    // disabled look.
    CCadrecolore cadre;
    for (COLORREF c : {RGB(255, 0, 0), RGB(0, 0, 0), RGB(255, 255, 255)}) {
        cadre.definit_couleur(GetRValue(c), GetGValue(c), GetBValue(c));
        // The near-black background matches neither expected grey, so a pixel left unpainted would
        // fail the checks.
        CMemoryDC dc(30, 20, RGB(1, 2, 3));
        cadre.OnPaint(dc, CRect(0, 0, 30, 20), false);
        EXPECT_EQ(from_qt_color(dc.picture().pixelColor(0, 0)), RGB(100, 100, 100));
        // The right and bottom edges of the rectangle are exclusive, so (29, 19) is the last pixel
        // inside 30 x 20.
        EXPECT_EQ(from_qt_color(dc.picture().pixelColor(29, 19)), RGB(100, 100, 100));
        EXPECT_EQ(from_qt_color(dc.picture().pixelColor(15, 10)), RGB(200, 200, 200));
        EXPECT_EQ(from_qt_color(dc.picture().pixelColor(1, 1)), RGB(200, 200, 200));
    }
}

TEST(CadreCouleur, OnlyLightFramesGetTheThinGreyOutline)
{
    // The outline depends on the swatch's own lightness, not on its vivid
    // frame colour (never above 63 % light, white included).
    struct Cas {
        COLORREF couleur;
        bool contour;
    } const cas[] = {
        {RGB(255, 255, 255), true}, {RGB(250, 250, 235), true}, {RGB(230, 230, 230), true},
        {RGB(220, 220, 220), false}, {RGB(128, 0, 0), false}, {RGB(0, 0, 255), false}, {RGB(0, 0, 0), false},
    };
    // Each colour goes through both the predicate and the actual drawing, so the two cannot drift
    // apart. For greys the switch lies between 220 (220/255, about 86 % light) and 230 (about 90
    // %).
    for (const Cas& c : cas) {
        EXPECT_EQ(contour_gris_necessaire(c.couleur), c.contour) << std::hex << c.couleur;
        RecordingDC dc;
        dessine_cadre_couleur(&dc, CRect(0, 0, 40, 40), c.couleur);
        EXPECT_EQ(contour_gris(dc), c.contour) << std::hex << c.couleur;
    }

    RecordingDC dc;
    dessine_cadre_couleur(&dc, CRect(0, 0, 40, 40), RGB(40, 160, 60));
    // Rings of half the diagonal (28), then the vivid frame in width 3.
    EXPECT_EQ(dc.de_forme(RecordingDC::Forme::arc).size(), 28u);
    // Index 0 holds because the vivid frame is the first polyline drawn.
    EXPECT_EQ(dc.de_forme(RecordingDC::Forme::lignes)[0].stylo, CPen(PS_SOLID, 3, couleur_vive(RGB(40, 160, 60))));
}

TEST(CadreCouleur, RingsStartLighterAndLimitedTo100)
{
    RecordingDC dc;
    dessine_cadre_couleur(&dc, CRect(0, 0, 40, 40), RGB(250, 250, 250));  // lightness 98
    const auto arcs = dc.de_forme(RecordingDC::Forme::arc);
    EXPECT_EQ(arcs.front().stylo.color, RGB(255, 255, 255));  // limited to 100: white
    // The first ring is the widest: radius 28 around the centre (20, 20) gives -8 to 48, and the
    // arc starts at the bottom middle, (20, 48).
    EXPECT_EQ(arcs.front().rect, CRect(-8, -8, 48, 48));
    EXPECT_EQ(arcs.front().debut, CPoint(20, 48));
    EXPECT_EQ(arcs.front().stylo.width, 2);
    CComposantes_couleur dernier;
    rgb_vers_hsl(arcs.back().stylo.color, dernier);
    // Component 1 is the lightness in percent; the last ring must have dropped from the initial 98
    // to below 75.
    EXPECT_LT(dernier[1], 75);  // darker toward the centre
}

TEST(CadreCouleur, BitmapLeavesItsMarginsWhite)
{
    const QImage image = cree_bitmap_couleur(RGB(30, 90, 200), 32);
    ASSERT_EQ(image.size(), QSize(32, 32));
    const auto blanc = [&image](int x, int y) { return image.pixelColor(x, y) == QColor(255, 255, 255); };
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (x < 8 || y < 4 || y >= 28) {
                EXPECT_TRUE(blanc(x, y)) << x << "," << y;
            }
    EXPECT_FALSE(blanc(20, 16));
    EXPECT_FALSE(blanc(8, 16));
    EXPECT_TRUE(cree_bitmap_couleur(RGB(1, 2, 3), 0).isNull());
}

TEST(CadreCouleur, ColourBeforeTheWindowAndRepaintOnEnable)
{
    CCadrecolore cadre;
    cadre.definit_couleur(12, 34, 56);  // no window yet: stored only
    EXPECT_EQ(cadre.donne_couleur(), RGB(12, 34, 56));
    QWidget hote;
    CWnd parent(&hote);
    cadre.Create(CRect(0, 0, 30, 30), &parent, 2209);
    hote.show();
    // Flushes the first paint before the filter is installed, so that only repaints caused by
    // EnableWindow are counted.
    QApplication::processEvents();
    int peintures = 0;
    struct Compteur : QObject {
        int* n;
        explicit Compteur(int* c) : n(c) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            *n += e->type() == QEvent::Paint;
            // Returning false lets the event go on to the widget, so counting does not disturb
            // painting.
            return false;
        }
    } compteur(&peintures);
    cadre.widget()->installEventFilter(&compteur);
    cadre.EnableWindow(false);
    QApplication::processEvents();
    // At least one, since Qt decides how many paint events a change produces.
    EXPECT_GE(peintures, 1);
    cadre.widget()->removeEventFilter(&compteur);
    EXPECT_EQ(cadre.widget()->cursor().shape(), Qt::PointingHandCursor);
}

TEST(CadreCouleur, AClickReachesTheHostAsTheControlsClick)
{
    struct Hote final : CWnd {
        using CWnd::CWnd;
        std::vector<std::pair<UINT, int>> recus;
        bool OnCmdMsg(UINT id, int code, CCmdUI* ui) override
        {
            // Calls with a non-null ui are state queries, not commands, and are left out of the
            // record.
            if (!ui)
                recus.emplace_back(id, code);
            return true;
        }
    };
    QWidget fenetre;
    Hote hote(&fenetre);
    CCadrecolore cadre;
    cadre.Create(CRect(0, 0, 30, 30), &hote, 2201);
    const auto clic = [&cadre](QPoint p) {
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // On release the list of held buttons no longer contains the left one, as Qt reports
            // it for real clicks.
            QMouseEvent e(t, QPointF(p), cadre.widget()->mapToGlobal(QPointF(p)), Qt::LeftButton,
                          t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(cadre.widget(), &e);
        }
    };
    clic({10, 10});
    clic({50, 10});  // released outside: no click
    cadre.EnableWindow(false);
    clic({10, 10});
    // Three clicks were sent, but only the first, inside the enabled swatch, may arrive.
    EXPECT_EQ(hote.recus, (std::vector<std::pair<UINT, int>>{{2201, STN_CLICKED}}));
}

} // namespace
