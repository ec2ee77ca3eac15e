// Pictures of the colour tools, saved for people to look at; nothing is
// compared pixel by pixel.

#include "analysis/colonies/analyse_colonies.h"
#include "parameters/couleurs/cadre_couleur.h"
#include "parameters/couleurs/color_lab.h"
#include "parameters/couleurs/rgb_color_control.h"
#include "platform/ui/painter_dc.h"
#include "tests/support/window/scripted_host.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

namespace {

// Renders the Lab colour plane, the "Color's range" dialog and the colour swatches, and saves each
// as a PNG under ZENT_SCREENSHOT_DIR. The planes and the row of swatches are painted into memory
// contexts, the dialog is captured with screenshot, and every picture then goes through
// enregistre. That helper creates the folder and checks only that the image is not null and that
// the save succeeded, so a wrong drawing still passes and has to be spotted by eye.
void enregistre(const QImage& image, const char* nom)
{
    QDir().mkpath(ZENT_SCREENSHOT_DIR);
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(QString(ZENT_SCREENSHOT_DIR) + "/" + nom + ".png"));
}

QImage plan(int W, int H)
{
    CColorLab lab;
    lab.m_rayon_tolerance = tolerance_couleur(50);
    for (COLORREF c : {RGB(200, 60, 40), RGB(200, 110, 40), RGB(170, 60, 90)})
        lab.ajoute_couleur(c);
    CMemoryDC dc(W, H, RGB(240, 240, 240));
    lab.OnPaint(dc, W, H);
    // The deep copy keeps the pixels valid after dc, a local, is destroyed.
    return dc.picture().copy();
}

TEST(GalerieCouleurs, PlanesDialogAndSwatches)
{
    // Editor size (106 x 95 dialog units) and settings-view size (50 x 48),
    // three overlapping classes; shown twice as large to see the outlines.
    enregistre(plan(160, 155).scaled(320, 310), "color_lab_editor");
    enregistre(plan(75, 78).scaled(150, 156), "color_lab_settings");

    struct Parent final : CWnd {
        bool OnCmdMsg(UINT, int, CCmdUI*) override { return true; }
    } parent;
    CRGBcolorcontrol d(&parent);
    d.definit_couleur(225, 130, 85);
    ASSERT_TRUE(d.Create(&parent));
    enregistre(screenshot(d), "color_range_dialog");

    // Enabled, disabled, white, black.
    QImage rangee(4 * 48 + 5 * 8, 64, QImage::Format_RGB32);
    rangee.fill(QColor(240, 240, 240));
    {
        // The painter lives in its own block so that it has ended before rangee is saved.
        QPainter p(&rangee);
        const std::pair<COLORREF, bool> cas[] = {
            {RGB(40, 160, 60), true}, {RGB(40, 160, 60), false}, {RGB(255, 255, 255), true}, {RGB(0, 0, 0), true}};
        // Four swatches of 48 pixels with gaps of 8 start at x = 8, 64, 120 and 176; the last ends
        // at 224, which leaves the same margin of 8 in the 232 pixels.
        int x = 8;
        for (auto [c, actif] : cas) {
            CCadrecolore cadre;
            cadre.definit_couleur(GetRValue(c), GetGValue(c), GetBValue(c));
            CMemoryDC dc(48, 48, RGB(240, 240, 240));
            cadre.OnPaint(dc, CRect(0, 0, 48, 48), actif);
            p.drawImage(x, 8, dc.picture());
            x += 56;
        }
    }
    enregistre(rangee, "color_swatches");
    enregistre(cree_bitmap_couleur(RGB(200, 60, 40), 32).scaled(128, 128), "color_swatch_bitmap_32");
}

} // namespace
