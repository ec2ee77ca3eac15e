// Pictures of every control for people to look at, written to the build
// folder's screenshots/ (never compared pixel by pixel).
#include "controls/boutons_image.h"
#include "controls/controles_sur_image.h"
#include "controls/drag_drop_combo.h"
#include "controls/line_plot.h"
#include "controls/list_ctrl_ex.h"
#include "controls/stab_ctrl.h"
#include "controls/tt_combo_box.h"

#include "platform/core/number_text.h"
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

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// The ASSERT leaves this function but not the calling test, which goes on to its other checks. An
// existing folder is no error for mkpath, so tests can run in any order.
void enregistre(const QImage& image, const char* nom)
{
    QDir().mkpath(ZENT_SCREENSHOT_DIR);
    ASSERT_FALSE(image.isNull()) << nom;
    EXPECT_TRUE(image.save(QString(ZENT_SCREENSHOT_DIR "/") + nom + ".png")) << nom;
}

// The pixels of `carre` where `apres` differs from `avant`.
int pixels_changes(const QImage& avant, const QImage& apres, const QRect& carre)
{
    // The square is clipped to the first picture, so one that sticks out is counted for its inner
    // part. The second picture must be at least as large, since nothing clips to it.
    int n = 0;
    const QRect dedans = carre.intersected(avant.rect());
    for (int y = dedans.top(); y <= dedans.bottom(); ++y)
        for (int x = dedans.left(); x <= dedans.right(); ++x)
            n += avant.pixel(x, y) != apres.pixel(x, y);
    return n;
}

// The pixels of `carre` in `image` of exactly `couleur`.
int pixels_de(const QImage& image, const QRect& carre, COLORREF couleur)
{
    // COLORREF keeps red in its lowest byte and QRgb keeps it higher up, so the colour is rebuilt
    // from its parts. The mask drops the alpha byte, which may differ between image formats.
    // Blended edge pixels do not match and are not counted.
    const QRgb cherche = qRgb(GetRValue(couleur), GetGValue(couleur), GetBValue(couleur));
    int n = 0;
    const QRect dedans = carre.intersected(image.rect());
    for (int y = dedans.top(); y <= dedans.bottom(); ++y)
        for (int x = dedans.left(); x <= dedans.right(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (cherche & 0xFFFFFF);
    return n;
}

// What a user must see of a plot in its picture `vue`: every text inside
// it, the end labels reading the plot's own limits, the axis title, and
// each curve drawn in its colour inside the frame (at least `trace` pixels).
void verifie_trace(CLinePlot& plot, const QImage& vue, const std::vector<COLORREF>& couleurs, int trace)
{
    const QSize taille = plot.widget()->size();
    ASSERT_EQ(vue.size(), taille);
    // The plot is painted a second time on a surface that records each text with its box. It has
    // the widget's size, so the layout is the one seen in the picture.
    TextBoxesDC dc(taille.width(), taille.height());
    plot.OnPaint(dc, CRect(0, 0, taille.width(), taille.height()));
    std::vector<std::string> textes;
    for (const auto& [texte, r] : dc.texts) {
        EXPECT_TRUE(QRect(0, 0, taille.width(), taille.height()).contains(QRect(r.left, r.top, r.Width(), r.Height())))
            << texte << " at " << r.left << ',' << r.top << ' ' << r.Width() << 'x' << r.Height();
        textes.push_back(texte);
    }
    const auto montre = [&](const CString& t) { return std::find(textes.begin(), textes.end(), t.ToUtf8()) != textes.end(); };
    // Builds the format from the number of decimals, so 2 gives "%0.2f", and passes it to
    // show_number, so that the expected text follows the program's own way of writing numbers.
    const auto chiffres = [](float v, int decimales) {
        return show_number(CString::Formatted(u"%%0.%df", decimales).c_str(), static_cast<double>(v));
    };
    for (const CString& limite : {chiffres(plot.x_min(), plot.m_x_decimals), chiffres(plot.x_max(), plot.m_x_decimals),
                                  chiffres(plot.y_min(), plot.m_y_decimals), chiffres(plot.y_max(), plot.m_y_decimals)})
        EXPECT_TRUE(montre(limite)) << limite.ToUtf8() << " not among " << ::testing::PrintToString(textes);
    EXPECT_TRUE(montre(plot.m_x_title)) << ::testing::PrintToString(textes);
    const PlotLayout l = plot_layout(plot);
    // The frame must keep more than half the width and a third of the height; otherwise the labels
    // would have squeezed the curves, and the pixel counts below would mean little.
    ASSERT_GT(l.plot.Width(), taille.width() / 2);
    ASSERT_GT(l.plot.Height(), taille.height() / 3);
    EXPECT_TRUE(QRect(0, 0, taille.width(), taille.height()).contains(QRect(l.plot.left, l.plot.top, l.plot.Width(), l.plot.Height())));
    // One pixel is taken off each side, so the frame's own line is not searched for curve colours.
    const QRect cadre(l.plot.left + 1, l.plot.top + 1, l.plot.Width() - 2, l.plot.Height() - 2);
    for (const COLORREF c : couleurs)
        EXPECT_GE(pixels_de(vue, cadre, c), trace) << std::hex << c;
}

class Fenetre : public CDialog {
    // Its description, in the resources while it lives.
    TestDialogs dialogues;

public:
    explicit Fenetre(std::vector<ControlTemplate> controles) : CDialog(907)
    {
        // The controls are moved into the description, which must be registered under the base
        // class's number before Create builds the window from it.
        DialogTemplate t;
        t.caption = u"Gallery";
        t.controls = std::move(controles);
        dialogues.add(907, t);
        Create();
    }
    // The window is destroyed here, before the member that holds its description goes.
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
        // InsertItem makes the row and fills its first column; the loop after it can then set the
        // other two.
        l.InsertItem(r, CString::FromUtf8(lignes[r][0]));
        for (int c = 1; c < 3; ++c)
            l.SetItemText(r, c, CString::FromUtf8(lignes[r][c]));
    }
    // Colours are set at three levels: a column, a row and a single cell. Column 2 and row 3 cross
    // at the guest's "never", so the picture also shows which of the two wins there.
    l.SetColumnColors(2, RGB(235, 240, 250), RGB(60, 60, 60));
    l.SetRowColors(3, RGB(245, 245, 245), RGB(150, 150, 150));
    l.SetCellColors(1, 1, RGB(255, 230, 200), RGB(160, 60, 0));
    auto* e = new QLineEdit;
    CEdit editeur(e);
    l.SetDefaultEditor(&editeur);
    // The editor is opened on "review" before the grab, so the picture shows a cell being edited.
    l.EditCell(2, 0);
    enregistre(f.widget()->grab().toImage(), "list_ctrl_ex");
    // Ends the edit while the editor still exists: it is declared after the list and so is
    // destroyed before it.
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
        // A dome that reaches 180 at x = 128 and falls to 180 - 60 = 120 at x = 0, with a ripple
        // of 8 either way. The smoothed curve is the same dome without the ripple, so the two stay
        // close but can be told apart.
        profil.push_back({x, 180 - 60 * std::pow((x - 128) / 128, 2.0f) + 8 * std::sin(x / 5)});
        lisse.push_back({x, 180 - 60 * std::pow((x - 128) / 128, 2.0f)});
    }
    plot.AddCurve(u"Measured", RGB(30, 80, 200), 0, profil);
    plot.AddCurve(u"Smoothed", RGB(220, 80, 30), 0, lisse);
    plot.widget()->grab();
    // The handler is called directly with the centre of the frame, so the picture does not depend
    // on the real pointer.
    plot.OnMouseMove(plot_layout(plot).plot.CenterPoint(), false);
    fenetre.show();
    const QImage vue = plot.widget()->grab().toImage();
    enregistre(vue, "line_plot");
    // Both curves across the plot's width, inside its frame.
    verifie_trace(plot, vue, {RGB(30, 80, 200), RGB(220, 80, 30)}, plot_layout(plot).plot.Width() / 2);

    CLinePlot barres;
    barres.Create(CRect(0, 0, 480, 300), 0, &parent, 2);
    std::vector<PointCourbe> histo;
    // Twenty bars, 5 apart from 0 to 95. Their heights run between 20 and 79 in a scattered but
    // fixed order, 20, 57, 34 and so on, so each run draws the same picture.
    for (int k = 0; k < 20; ++k)
        histo.push_back({static_cast<float>(k * 5), static_cast<float>(20 + (k * 37) % 60)});
    // The third argument is 1 here, for filled bars, where the curves above pass 0.
    barres.AddCurve(u"Counts", RGB(40, 150, 60), 1, histo);
    // SetYLock takes an address, so the value needs a variable of its own.
    const bool oui = true;
    barres.SetYLock(&oui);
    const QImage vue_barres = barres.widget()->grab().toImage();
    enregistre(vue_barres, "line_plot_bars");
    // Filled bars: far more of their colour than a line gives.
    verifie_trace(barres, vue_barres, {RGB(40, 150, 60)}, plot_layout(barres).plot.Width() * 4);
    // The lock set above must show in the layout as a closed y axis.
    EXPECT_TRUE(plot_layout(barres).y_closed);
}

TEST(Galerie, PageTabs)
{
    std::vector<ControlTemplate> c = {controle(300, "tab")};
    const char* etiquettes[] = {"Minimum area", "Maximum area", "Contrast", "Dilution"};
    // Each edit gets an id of its own, 10 to 13, because it is looked up later. The labels are
    // never looked up and share -1.
    for (int k = 0; k < 4; ++k) {
        c.push_back(controle(-1, "static", etiquettes[k]));
        c.push_back(controle(10 + k, "edit"));
    }
    Fenetre f(c);
    CSTabCtrl t;
    ASSERT_TRUE(t.SubclassDlgItem(300, &f));
    for (const char* nom : {"Counting", "Colours", "Exclusion"})
        t.InsertItem(t.GetItemCount(), CString::FromUtf8(nom));
    // Dividing by 2 puts edits 10 and 11 on the first tab and 12 and 13 on the second; the third
    // tab gets none.
    for (int k = 0; k < 4; ++k)
        t.AttachControlToTab(f.GetDlgItem(10 + k), k / 2);
    t.SetCurSel(0);
    // Both filled fields belong to the selected first tab, so their texts are in the picture.
    f.SetDlgItemText(10, u"12");
    f.SetDlgItemText(11, u"4000");
    enregistre(f.widget()->grab().toImage(), "stab_ctrl");
    // Each caption whole, inside the control.
    auto* barre = qobject_cast<QTabBar*>(f.control(300));
    ASSERT_NE(barre, nullptr);
    // A tab narrower than its text would cut the caption, and one ending past the bar's width
    // would be partly hidden.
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
    // Selects the long name, which cannot fit in the 110 pixels set below; that is the case the
    // tooltip is for.
    c.SetCurSel(1);
    auto* boite = qobject_cast<QComboBox*>(c.widget());
    boite->setFixedWidth(110);
    f.widget()->show();
    // Sent by hand, so the test need not wait for the delay before a tooltip appears.
    QHelpEvent repos(QEvent::ToolTip, QPoint(10, 5), boite->mapToGlobal(QPoint(10, 5)));
    QApplication::sendEvent(boite, &repos);
    enregistre(f.widget()->grab().toImage(), "tt_combo_box");
    // A tooltip is a window of its own and is missing from the dialog's grab, so it is looked for
    // among the top-level windows. Qt::ToolTip is made of several bits, one of them shared with
    // ordinary windows, hence the comparison with the whole value.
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
    // Works out the position at each call, so it follows the list if the list scrolls or changes
    // its order.
    auto centre = [vue](int k) { return vue->visualRect(vue->model()->index(k, 0)).center(); };
    // Picks up "Yeasts and moulds", at index 3, and takes it over index 2 to index 1.
    QTest::mousePress(vue->viewport(), Qt::LeftButton, {}, centre(3));
    QTest::mouseMove(vue->viewport(), centre(2));
    QTest::mouseMove(vue->viewport(), centre(1));
    // Taken with the button still down, while the drag is in progress. The view's parent is
    // grabbed, so the popup's border is included.
    enregistre(vue->parentWidget()->grab().toImage(), "drag_drop_combo_dragging");
    // The drop goes upwards, so the item takes the place of the one it was dropped on and becomes
    // second.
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
    // The states are mixed so the picture shows a button that is on, one that is off and one that
    // is disabled.
    fond.set_etat(true, true);
    basse.set_etat(false, true);
    haute.set_etat(true, false);
    // With the instrument's buttons shown, the canvas puts its own controls
    // in their other place.
    CControlZoom zoom;
    zoom.place(w, true);
    CControlSurImage principal(IDB_ZOOM);
    principal.place(w, true, 0.059, 2.6, 3.6, 1.15);
    CMarque_premier_disque marque;
    marque.place(w);
    CIndicateur_ordre_disques ordre;
    ordre.place(w);
    CSablier sablier;
    sablier.place(w);
    // Each drawn on the picture at its own place, inside it, and nowhere
    // else; the zoom's picture is a column in the middle of its square.
    struct Element {
        // The two rectangles differ for the zoom alone, whose picture fills just a column of its
        // square.
        const char* nom;
        QRect carre;    // where it is drawn
        QRect visible;  // what must lie inside the picture
        std::function<void()> dessine;
    };
    // Reads the place when the table is built, so each control must have been placed before that.
    const auto carre = [](const auto& e) { return QRect(e.x, e.y, e.taille, e.taille); };
    // The five controls a user clicks must stay first: the overlap check further down stops at
    // index 5 and leaves out the badge, the arrow and the hourglass.
    const Element elements[] = {
        {"background", carre(fond), carre(fond), [&] { fond.dessine(dc); }},
        {"lower light", carre(basse), carre(basse), [&] { basse.dessine(dc); }},
        {"upper light", carre(haute), carre(haute), [&] { haute.dessine(dc); }},
        {"zoom", carre(zoom), QRect(zoom.gauche_fenetre(), zoom.y, zoom.largeur_fenetre(), zoom.taille),
         [&] { zoom.dessine(dc); }},
        {"push control", carre(principal), carre(principal), [&] { principal.dessine(dc); }},
        {"first disc", carre(marque), carre(marque), [&] { marque.dessine(dc, 6); }},
        {"disc order", carre(ordre), carre(ordre), [&] { ordre.dessine(dc, 6); }},
        {"hourglass", carre(sablier), carre(sablier), [&] { sablier.dessine(dc); }},
    };
    const QRect image(0, 0, w, w);
    for (const Element& e : elements) {
        SCOPED_TRACE(e.nom);
        EXPECT_TRUE(image.contains(e.visible)) << e.visible.x() << ',' << e.visible.y() << ' ' << e.visible.width();
        // A deep copy, so drawing on dc cannot alter the earlier picture.
        const QImage avant = dc.picture().copy();
        e.dessine();
        // At least a tenth of the visible area must change: the push control is 28 wide here, so
        // 28 * 28 / 10 = 78 pixels. The count over the whole image must then equal the count
        // inside the square, which proves that nothing was drawn outside it.
        const int changes = pixels_changes(avant, dc.picture(), e.carre);
        EXPECT_GE(changes, e.visible.width() * e.visible.height() / 10);
        EXPECT_EQ(pixels_changes(avant, dc.picture(), image), changes);
    }
    // The controls a user clicks cover none of the others.
    for (size_t i = 0; i < 5; ++i)
        for (size_t j = i + 1; j < 5; ++j)
            EXPECT_FALSE(elements[i].visible.intersects(elements[j].visible)) << elements[i].nom << " / " << elements[j].nom;
    enregistre(dc.picture(), "on_image_controls");

    // Every picture of the instrument buttons, side by side.
    CMemoryDC planche(64 * 4, 64 * 3, RGB(90, 90, 90));
    BoutonInstrument* boutons[] = {&fond, &basse, &haute};
    for (int r = 0; r < 3; ++r) {
        // One row per button, in the order on and enabled, on and disabled, off and enabled, off
        // and disabled. The comparison below relies on this order for its state numbers.
        int colonne = 0;
        for (bool allume : {true, false})
            for (bool actif : {true, false}) {
                boutons[r]->set_etat(allume, actif);
                // Size and position are written directly instead of calling place(), to fit the
                // sheet's grid: 60 pixels in a cell of 64, with a margin of 2, so the fourth
                // starts at 3 * 64 + 2 = 194.
                boutons[r]->taille = 60;
                boutons[r]->x = 64 * colonne++ + 2;
                boutons[r]->y = 64 * r + 2;
                boutons[r]->dessine(planche);
            }
    }
    enregistre(planche.picture(), "instrument_buttons");
    // Each state of a button its own picture: on or off, enabled or not.
    const QImage vue = planche.picture();
    for (int r = 0; r < 3; ++r)
        for (int a = 0; a < 4; ++a) {
            const QImage tuile = vue.copy(64 * a + 2, 64 * r + 2, 60, 60);
            // A tile of bare background, the same grey as the sheet. A drawn button must differ
            // from it in more than 360 of its 3600 pixels.
            QImage fond_planche(60, 60, tuile.format());
            fond_planche.fill(QColor(90, 90, 90));
            EXPECT_GT(pixels_changes(fond_planche, tuile, tuile.rect()), 60 * 60 / 10) << r << ' ' << a;
            for (int b = a + 1; b < 4; ++b)
                EXPECT_GT(pixels_changes(tuile, vue.copy(64 * b + 2, 64 * r + 2, 60, 60), tuile.rect()), 60)
                    << "button " << r << ": states " << a << " and " << b << " look alike";
        }
}

TEST(Galerie, Buttons)
{
    Fenetre f({controle(500, "button", "Bold"), controle(501, "button", "Bold"), controle(502, "button", ""),
               controle(503, "button", "")});
    // Both load the pictures named by the same caption, "Bold", so what differs between them in
    // the picture comes from the checked state.
    CBitmapButtonXP a, b;
    ASSERT_TRUE(a.AutoLoad(500, &f));
    ASSERT_TRUE(b.AutoLoad(501, &f));
    b.SetCheck(true);
    CImageButtonWithStyle c, d;
    ASSERT_TRUE(c.SubclassDlgItem(502, &f));
    ASSERT_TRUE(d.SubclassDlgItem(503, &f));
    QImage icone(16, 16, QImage::Format_ARGB32);
    icone.fill(QColor(40, 90, 200));
    // The same icon goes to both buttons and the second is then disabled, so the picture shows the
    // normal and the greyed look together.
    c.set_image(icone);
    d.set_image(icone);
    d.EnableWindow(false);
    f.widget()->resize(260, 160);
    enregistre(f.widget()->grab().toImage(), "buttons");
}

} // namespace
