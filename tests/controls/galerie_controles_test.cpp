// Pictures of every control for people to look at, written to the build
// folder's screenshots/ (never compared pixel by pixel).
#include "controls/boutons_image.h"
#include "controls/controles_sur_image.h"
#include "controls/drag_drop_combo.h"
#include "controls/line_plot.h"
#include "controls/list_ctrl_ex.h"
#include "controls/stab_ctrl.h"
#include "controls/tt_combo_box.h"

#include "platform/ui/dialog.h"
#include "platform/ui/painter_dc.h"
#include "platform/ui/qt_convert.h"
#include "tests/controls/controle.h"
#include "tests/controls/plot_layout.h"
#include "tests/support/window/test_dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListView>
#include <QTabBar>
#include <QTest>
#include <QWidget>

#include <cmath>

namespace {

void enregistre(const QImage& image, const char* nom)
{
    QDir().mkpath(ZENT_SCREENSHOT_DIR);
    ASSERT_FALSE(image.isNull()) << nom;
    EXPECT_TRUE(image.save(QString(ZENT_SCREENSHOT_DIR "/") + nom + ".png")) << nom;
}

class Fenetre : public CDialog {
    // Its description, in the resources while it lives.
    TestDialogs dialogues;

public:
    explicit Fenetre(std::vector<ControlTemplate> controles) : CDialog(907)
    {
        DialogTemplate t;
        t.caption = u"Gallery";
        t.controls = std::move(controles);
        dialogues.add(907, t);
        Create();
    }
    ~Fenetre() override { DestroyWindow(); }
};

TEST(Galerie, ExtendedList)
{
    Fenetre f({controle(100, "list")});
    f.widget()->resize(460, 220);
    CListCtrlEx l;
    ASSERT_TRUE(l.SubclassDlgItem(100, &f));
    const char* titres[] = {"User", "Group", "Last login"};
    for (int c = 0; c < 3; ++c)
        l.InsertColumn(c, CString::FromUtf8(titres[c]), LVCFMT_LEFT, 140);
    const char* lignes[][3] = {{"admin", "Administrators", "2026-12-01 08:12"},
                               {"tech1", "Technicians", "2026-12-11 14:40"},
                               {"review", "Reviewers", "2026-12-12 09:03"},
                               {"guest", "Readers", "never"}};
    for (int r = 0; r < 4; ++r) {
        l.InsertItem(r, CString::FromUtf8(lignes[r][0]));
        for (int c = 1; c < 3; ++c)
            l.SetItemText(r, c, CString::FromUtf8(lignes[r][c]));
    }
    l.SetColumnColors(2, RGB(235, 240, 250), RGB(60, 60, 60));
    l.SetRowColors(3, RGB(245, 245, 245), RGB(150, 150, 150));
    l.SetCellColors(1, 1, RGB(255, 230, 200), RGB(160, 60, 0));
    auto* e = new QLineEdit;
    CEdit editeur(e);
    l.SetDefaultEditor(&editeur);
    l.EditCell(2, 0);
    enregistre(f.widget()->grab().toImage(), "list_ctrl_ex");
    l.EndEdit(false);
}

TEST(Galerie, LinePlot)
{
    QWidget fenetre;
    fenetre.resize(900, 520);
    CWnd parent(&fenetre);
    CLinePlot plot;
    plot.Create(CRect(0, 0, 900, 520), 0, &parent, 1);
    plot.m_x_title = u"Position (pixels)";
    plot.m_y_title = u"Luminance";
    plot.m_x_divisions = 10;
    std::vector<PointCourbe> profil, lisse;
    for (int k = 0; k < 256; ++k) {
        const float x = static_cast<float>(k);
        profil.push_back({x, 180 - 60 * std::pow((x - 128) / 128, 2.0f) + 8 * std::sin(x / 5)});
        lisse.push_back({x, 180 - 60 * std::pow((x - 128) / 128, 2.0f)});
    }
    plot.AddCurve(u"Measured", RGB(30, 80, 200), 0, profil);
    plot.AddCurve(u"Smoothed", RGB(220, 80, 30), 0, lisse);
    plot.widget()->grab();
    plot.OnMouseMove(plot_layout(plot).plot.CenterPoint(), false);
    fenetre.show();
    enregistre(plot.widget()->grab().toImage(), "line_plot");

    CLinePlot barres;
    barres.Create(CRect(0, 0, 480, 300), 0, &parent, 2);
    std::vector<PointCourbe> histo;
    for (int k = 0; k < 20; ++k)
        histo.push_back({static_cast<float>(k * 5), static_cast<float>(20 + (k * 37) % 60)});
    barres.AddCurve(u"Counts", RGB(40, 150, 60), 1, histo);
    const bool oui = true;
    barres.SetYLock(&oui);
    enregistre(barres.widget()->grab().toImage(), "line_plot_bars");
}

TEST(Galerie, PageTabs)
{
    std::vector<ControlTemplate> c = {controle(300, "tab")};
    const char* etiquettes[] = {"Minimum area", "Maximum area", "Contrast", "Dilution"};
    for (int k = 0; k < 4; ++k) {
        c.push_back(controle(-1, "static", etiquettes[k]));
        c.push_back(controle(10 + k, "edit"));
    }
    Fenetre f(c);
    CSTabCtrl t;
    ASSERT_TRUE(t.SubclassDlgItem(300, &f));
    for (const char* nom : {"Counting", "Colours", "Exclusion"})
        t.InsertItem(t.GetItemCount(), CString::FromUtf8(nom));
    for (int k = 0; k < 4; ++k)
        t.AttachControlToTab(f.GetDlgItem(10 + k), k / 2);
    t.SetCurSel(0);
    f.SetDlgItemText(10, u"12");
    f.SetDlgItemText(11, u"4000");
    enregistre(f.widget()->grab().toImage(), "stab_ctrl");
    // Each caption whole, inside the control.
    auto* barre = qobject_cast<QTabBar*>(f.control(300));
    ASSERT_NE(barre, nullptr);
    for (int k = 0; k < barre->count(); ++k) {
        SCOPED_TRACE(barre->tabText(k).toStdString());
        EXPECT_GE(barre->tabRect(k).width(), barre->fontMetrics().horizontalAdvance(barre->tabText(k)));
        EXPECT_LE(barre->tabRect(k).right(), barre->width());
    }
}

TEST(Galerie, TooltipCombo)
{
    Fenetre f({controle(400, "combo")});
    CTTComboBox c;
    ASSERT_TRUE(c.SubclassDlgItem(400, &f));
    for (const char* nom : {"AMX", "Amoxicillin + clavulanic acid 20/10 µg", "CTX", "GEN"})
        c.AddString(CString::FromUtf8(nom));
    c.DisableItem(2, true);
    c.SetCurSel(1);
    auto* boite = qobject_cast<QComboBox*>(c.widget());
    boite->setFixedWidth(110);
    f.widget()->show();
    QHelpEvent repos(QEvent::ToolTip, QPoint(10, 5), boite->mapToGlobal(QPoint(10, 5)));
    QApplication::sendEvent(boite, &repos);
    enregistre(f.widget()->grab().toImage(), "tt_combo_box");
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (w->windowFlags() & Qt::ToolTip) == Qt::ToolTip)
            enregistre(w->grab().toImage(), "tt_combo_box_tooltip");
}

TEST(Galerie, DragDropCombo)
{
    Fenetre f({controle(200, "combo")});
    CDragDropComboBoxEx c;
    ASSERT_TRUE(c.SubclassDlgItem(200, &f));
    for (const char* nom : {"Default", "E. coli 37 °C", "Listeria", "Yeasts and moulds", "Total flora"})
        c.AddString(CString::FromUtf8(nom));
    c.SetCurSel(0);
    f.widget()->show();
    c.combo()->showPopup();
    auto* vue = qobject_cast<QListView*>(c.combo()->view());
    auto centre = [vue](int k) { return vue->visualRect(vue->model()->index(k, 0)).center(); };
    QTest::mousePress(vue->viewport(), Qt::LeftButton, {}, centre(3));
    QTest::mouseMove(vue->viewport(), centre(2));
    QTest::mouseMove(vue->viewport(), centre(1));
    enregistre(vue->parentWidget()->grab().toImage(), "drag_drop_combo_dragging");
    QTest::mouseRelease(vue->viewport(), Qt::LeftButton, {}, centre(1));
    enregistre(f.widget()->grab().toImage(), "drag_drop_combo");
}

TEST(Galerie, OnImageControls)
{
    const int w = 480;
    CMemoryDC dc(w, w, RGB(30, 30, 30));
    // A plate to draw over.
    dc.SelectObject(CBrush(RGB(215, 200, 150)));
    dc.SelectObject(CPen(PS_SOLID, 3, RGB(240, 240, 240)));
    dc.Ellipse(20, 20, w - 20, w - 20);
    CControleCapotFondButton fond;
    CControleLumBasButton basse;
    CControleLumHautButton haute;
    fond.place(w);
    basse.place(w);
    haute.place(w);
    fond.set_etat(true, true);
    basse.set_etat(false, true);
    haute.set_etat(true, false);
    CControlZoom zoom;
    zoom.place(w, false);
    CControlSurImage principal(IDB_ZOOM);
    principal.place(w, false, 0.059, 2.6, 3.6, 1.15);
    CMarque_premier_disque marque;
    marque.place(w);
    CIndicateur_ordre_disques ordre;
    ordre.place(w);
    CSablier sablier;
    sablier.place(w);
    fond.dessine(dc);
    basse.dessine(dc);
    haute.dessine(dc);
    zoom.dessine(dc);
    marque.dessine(dc, 6);
    ordre.dessine(dc, 6);
    sablier.dessine(dc);
    enregistre(dc.picture(), "on_image_controls");

    // Every picture of the instrument buttons, side by side.
    CMemoryDC planche(64 * 4, 64 * 3, RGB(90, 90, 90));
    BoutonInstrument* boutons[] = {&fond, &basse, &haute};
    for (int r = 0; r < 3; ++r) {
        int colonne = 0;
        for (bool allume : {true, false})
            for (bool actif : {true, false}) {
                boutons[r]->set_etat(allume, actif);
                boutons[r]->taille = 60;
                boutons[r]->x = 64 * colonne++ + 2;
                boutons[r]->y = 64 * r + 2;
                boutons[r]->dessine(planche);
            }
    }
    enregistre(planche.picture(), "instrument_buttons");
}

TEST(Galerie, Buttons)
{
    Fenetre f({controle(500, "button", "Bold"), controle(501, "button", "Bold"), controle(502, "button", ""),
               controle(503, "button", "")});
    CBitmapButtonXP a, b;
    ASSERT_TRUE(a.AutoLoad(500, &f));
    ASSERT_TRUE(b.AutoLoad(501, &f));
    b.SetCheck(true);
    CImageButtonWithStyle c, d;
    ASSERT_TRUE(c.SubclassDlgItem(502, &f));
    ASSERT_TRUE(d.SubclassDlgItem(503, &f));
    QImage icone(16, 16, QImage::Format_ARGB32);
    icone.fill(QColor(40, 90, 200));
    c.set_image(icone);
    d.set_image(icone);
    d.EnableWindow(false);
    f.widget()->resize(260, 160);
    enregistre(f.widget()->grab().toImage(), "buttons");
}

} // namespace
