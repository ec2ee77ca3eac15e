// The colour picker and the "Color's range" dialog, driven offscreen on the
// real widgets.

#include "analysis/image/espaces_couleur.h"
#include "parameters/couleurs/rgb_color_control.h"
#include "platform/ui/painter_dc.h"
#include "tests/support/window/scripted_host.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>

#include <utility>
#include <vector>

void PrintTo(const CString& s, std::ostream* os) { *os << '"' << s.ToUtf8() << '"'; }

namespace {

// The host of the dialog: records the commands it receives.
class ParentEnregistreur final : public CWnd {
public:
    std::vector<std::pair<UINT, int>> commandes;
    bool OnCmdMsg(UINT id, int code, CCmdUI* ui) override
    {
        if (!ui)
            commandes.emplace_back(id, code);
        return true;
    }
};

// Pastes `texte` over the whole edit, as one change.
void colle(CWnd& fenetre, int id, const CString& texte)
{
    auto* e = qobject_cast<QLineEdit*>(fenetre.control(id));
    ASSERT_NE(e, nullptr);
    e->setFocus();
    e->selectAll();
    e->insert(QString::fromStdU16String(std::u16string(texte.c_str())));
}

CString texte(CWnd& fenetre, int id) { return fenetre.GetDlgItemText(id); }

void souris(QWidget* w, QEvent::Type type, QPoint p, Qt::KeyboardModifiers touches = Qt::NoModifier)
{
    const Qt::MouseButtons tenus = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::LeftButton, tenus, touches);
    QApplication::sendEvent(w, &e);
}

TEST(PlageCouleur, TypedValuesAreCorrectedInPlace)
{
    ParentEnregistreur parent;
    CRGBcolorcontrol d(&parent);
    d.definit_couleur(225, 130, 85);
    ASSERT_TRUE(d.Create(&parent));
    EXPECT_EQ(texte(d, IDC_EDIT_ROUGE), u"225");
    EXPECT_EQ(texte(d, IDC_EDIT_BLEU), u"85");
    EXPECT_EQ(texte(d, IDC_EDIT_TEINTE), u"19");

    colle(d, IDC_EDIT_ROUGE, u"400");
    EXPECT_EQ(texte(d, IDC_EDIT_ROUGE), u"255");
    EXPECT_EQ(GetRValue(d.donne_couleur()), 255);
    EXPECT_EQ(d.apercu().donne_couleur(), d.donne_couleur());
    EXPECT_EQ(d.picker().donne_couleur(), d.donne_couleur());

    colle(d, IDC_EDIT_LUMINOSITE, u"-5");
    EXPECT_EQ(texte(d, IDC_EDIT_LUMINOSITE), u"0");
    EXPECT_EQ(d.donne_couleur(), RGB(0, 0, 0));
    EXPECT_EQ(texte(d, IDC_EDIT_ROUGE), u"0");

    colle(d, IDC_EDIT_ROUGE, u"200");
    colle(d, IDC_EDIT_VERT, u"abc");
    EXPECT_EQ(texte(d, IDC_EDIT_VERT), u"abc");  // left as typed
    EXPECT_EQ(GetGValue(d.donne_couleur()), 0);
    EXPECT_EQ(GetRValue(d.donne_couleur()), 200);

    colle(d, IDC_EDIT_TEINTE, u"999");
    EXPECT_EQ(texte(d, IDC_EDIT_TEINTE), u"360");
}

TEST(PlageCouleur, EveryRewriteCascadeEnds)
{
    // Each typed value runs through the handlers until the six texts agree;
    // a state coming back would stop it. Count both over a grid of inputs.
    ParentEnregistreur parent;
    CRGBcolorcontrol d(&parent);
    ASSERT_TRUE(d.Create(&parent));
    int saisies = 0;
    for (int v = 0; v <= 255; v += 15)
        for (int canal : {IDC_EDIT_ROUGE, IDC_EDIT_VERT, IDC_EDIT_BLEU}) {
            colle(d, canal, CString::Formatted(u"%d", v));
            ++saisies;
            const COLORREF c = d.donne_couleur();
            EXPECT_EQ(texte(d, IDC_EDIT_ROUGE), CString::Formatted(u"%d", GetRValue(c)));
            EXPECT_EQ(texte(d, IDC_EDIT_VERT), CString::Formatted(u"%d", GetGValue(c)));
            EXPECT_EQ(texte(d, IDC_EDIT_BLEU), CString::Formatted(u"%d", GetBValue(c)));
        }
    for (int t = 0; t <= 360; t += 20)
        for (int v = 0; v <= 100; v += 10)
            for (int champ : {IDC_EDIT_LUMINOSITE, IDC_EDIT_SATURATION}) {
                colle(d, IDC_EDIT_TEINTE, CString::Formatted(u"%d", t));
                colle(d, champ, CString::Formatted(u"%d", v));
                saisies += 2;
                const COLORREF c = d.donne_couleur();
                EXPECT_EQ(texte(d, IDC_EDIT_ROUGE), CString::Formatted(u"%d", GetRValue(c)));
                EXPECT_EQ(d.picker().donne_couleur(), c);
            }
    RecordProperty("saisies", saisies);
    std::printf("inputs %d\n", saisies);
}

TEST(ColorPickerSouris, SquareBarGapAndModifierDrags)
{
    QWidget hote;
    hote.resize(340, 160);
    ParentEnregistreur parent;
    parent.Attach(&hote);
    ColorPicker p;
    p.Create(CRect(0, 0, 330, 150), &parent);
    hote.show();
    QWidget* w = p.widget();
    EXPECT_EQ(w->objectName(), "4");

    // Before the square was drawn a click does nothing.
    souris(w, QEvent::MouseButtonPress, {50, 50});
    EXPECT_TRUE(parent.commandes.empty());
    // A paint draws the square: its left column runs through the hues.
    const QImage vu = w->grab().toImage();
    ASSERT_NE(vu.pixelColor(250, 20), vu.pixelColor(250, 130));

    p.definit_couleur(RGB(200, 60, 40));
    const COLORREF avant = p.donne_couleur();
    const CPoint marque = p.marque();
    souris(w, QEvent::MouseButtonPress, {305, 40});  // the gap
    EXPECT_EQ(p.donne_couleur(), avant);
    EXPECT_EQ(p.marque(), marque);
    EXPECT_TRUE(parent.commandes.empty());

    const QImage avant_clic = w->grab().toImage();
    souris(w, QEvent::MouseButtonPress, {90, 60});
    EXPECT_EQ(p.mode(), ColorPicker::glisse_carre);
    EXPECT_FLOAT_EQ(p.saturation(), 90.0f / 300);
    EXPECT_FLOAT_EQ(p.teinte(), 60.0f / 150);
    EXPECT_EQ(p.marque(), CPoint(90, 60));
    ASSERT_EQ(parent.commandes.size(), 1u);
    EXPECT_EQ(parent.commandes[0], std::make_pair(UINT{4}, 0xFFFF));
    // The bar is drawn again in the new hue at the next paint.
    EXPECT_NE(w->grab().toImage().pixelColor(320, 100), avant_clic.pixelColor(320, 100));

    souris(w, QEvent::MouseMove, {150, 100}, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(p.saturation(), 90.0f / 300);  // kept
    EXPECT_FLOAT_EQ(p.teinte(), 100.0f / 150);
    souris(w, QEvent::MouseMove, {200, 20}, Qt::ShiftModifier);
    EXPECT_FLOAT_EQ(p.saturation(), 200.0f / 300);
    EXPECT_FLOAT_EQ(p.teinte(), 100.0f / 150);  // kept
    // A move outside the square during the press changes nothing.
    souris(w, QEvent::MouseMove, {-40, 20});
    souris(w, QEvent::MouseMove, {200, 400});
    EXPECT_FLOAT_EQ(p.saturation(), 200.0f / 300);
    EXPECT_FLOAT_EQ(p.teinte(), 100.0f / 150);
    souris(w, QEvent::MouseButtonRelease, {200, 20});
    EXPECT_EQ(p.mode(), ColorPicker::glisse_aucun);

    // The bar: only the lightness.
    const CPoint marque_carre = p.marque();
    const float t = p.teinte(), s = p.saturation();
    souris(w, QEvent::MouseButtonPress, {320, 30});
    EXPECT_EQ(p.mode(), ColorPicker::glisse_barre);
    EXPECT_FLOAT_EQ(p.luminosite(), 30.0f / 150);
    EXPECT_EQ(p.teinte(), t);
    EXPECT_EQ(p.saturation(), s);
    EXPECT_EQ(p.marque(), marque_carre);
    CComposantes_couleur hsl;
    hsl[0] = t * 360;
    hsl[1] = 20;
    hsl[2] = s * 100;
    EXPECT_EQ(p.donne_couleur(), hsl_vers_rgb(hsl));
    souris(w, QEvent::MouseMove, {320, 90});
    EXPECT_FLOAT_EQ(p.luminosite(), 90.0f / 150);
    souris(w, QEvent::MouseMove, {100, 90});  // over the square in bar mode: nothing
    EXPECT_FLOAT_EQ(p.luminosite(), 90.0f / 150);
    EXPECT_EQ(p.marque(), marque_carre);
    souris(w, QEvent::MouseButtonRelease, {100, 90});
    parent.Attach(nullptr);
}

TEST(ColorPickerSouris, PaintWithoutImagesStillDrawsTheMarkersAndRetries)
{
    QWidget hote;
    hote.resize(140, 110);
    ParentEnregistreur parent;
    parent.Attach(&hote);
    ColorPicker p;
    // Too narrow for its square: no picture can be made for it.
    p.Create(CRect(0, 0, 25, 100), &parent);
    hote.show();
    QWidget* w = p.widget();
    const QColor fond = w->palette().color(QPalette::Window);
    // Where the bar would be, above and below its marker.
    QImage vu = w->grab().toImage();
    EXPECT_EQ(vu.pixelColor(15, 3), fond);
    EXPECT_EQ(vu.pixelColor(15, 97), fond);
    // Given room, the next paint makes the pictures: a point of the square,
    // one of the bar, away from the markers.
    w->resize(130, 100);
    vu = w->grab().toImage();
    EXPECT_NE(vu.pixelColor(60, 50), fond);
    EXPECT_NE(vu.pixelColor(112, 80), fond);
    parent.Attach(nullptr);
}

TEST(PlageCouleur, PickerChoicesReachTheTexts)
{
    ParentEnregistreur parent;
    CRGBcolorcontrol d(&parent);
    d.definit_couleur(225, 130, 85);
    ASSERT_TRUE(d.Create(&parent));
    QWidget* w = d.picker().widget();
    w->grab();
    const QPoint point((w->width() - ColorPicker::k_largeur_barre - ColorPicker::k_ecart) / 3, w->height() / 2);
    souris(w, QEvent::MouseButtonPress, point);
    souris(w, QEvent::MouseButtonRelease, point);
    const COLORREF c = d.donne_couleur();
    EXPECT_EQ(d.picker().donne_couleur(), c);
    EXPECT_EQ(d.apercu().donne_couleur(), c);
    EXPECT_EQ(texte(d, IDC_EDIT_ROUGE), CString::Formatted(u"%d", GetRValue(c)));
    EXPECT_EQ(texte(d, IDC_EDIT_VERT), CString::Formatted(u"%d", GetGValue(c)));
    EXPECT_EQ(texte(d, IDC_EDIT_BLEU), CString::Formatted(u"%d", GetBValue(c)));
    CComposantes_couleur hsl;
    rgb_vers_hsl(c, hsl);
    EXPECT_EQ(texte(d, IDC_EDIT_TEINTE), CString::Formatted(u"%d", static_cast<int>(hsl[0])));
    EXPECT_TRUE(parent.commandes.empty());  // the picker reports to the dialog only
}

TEST(PlageCouleur, OkAndCancelGoToTheHostAndTheDialogStaysOpen)
{
    ParentEnregistreur parent;
    CRGBcolorcontrol d(&parent);
    ASSERT_TRUE(d.Create(&parent));
    ASSERT_TRUE(press(d, IDOK));
    ASSERT_TRUE(press(d, IDCANCEL));
    close_window(d);
    press_key(d, Qt::Key_Escape);
    const std::vector<std::pair<UINT, int>> attendus{
        {1260, 1}, {1260, 2}, {1260, 2}, {1260, 2}};
    EXPECT_EQ(parent.commandes, attendus);
    ASSERT_TRUE(d.IsWindow());
    EXPECT_TRUE(d.dialog()->isVisible());
    EXPECT_EQ(d.donne_couleur(), RGB(225, 130, 85));
}

TEST(PlageCouleur, OpeningAgainKeepsTheWindowAndPullsItBackOnScreen)
{
    ParentEnregistreur parent;
    CRGBcolorcontrol d(&parent);
    d.definit_couleur(225, 130, 85);
    d.deplace(100000, 100000);  // before the window: only stored
    EXPECT_EQ(d.position(), CPoint(100000, 100000));
    ASSERT_TRUE(d.Create(&parent));
    const QRect zone = d.dialog()->screen()->availableGeometry();
    const QSize taille = d.dialog()->frameGeometry().size();
    EXPECT_EQ(d.position(), CPoint(zone.right() + 1 - taille.width(), zone.bottom() + 1 - taille.height()));

    QWidget* fenetre = d.widget();
    d.definit_couleur(10, 200, 30);
    d.affiche_couleur();
    d.deplace(40, 50);
    EXPECT_EQ(d.widget(), fenetre);
    EXPECT_EQ(texte(d, IDC_EDIT_ROUGE), u"10");
    EXPECT_EQ(texte(d, IDC_EDIT_VERT), u"200");
    EXPECT_EQ(texte(d, IDC_EDIT_BLEU), u"30");
    EXPECT_EQ(d.apercu().donne_couleur(), RGB(10, 200, 30));
    EXPECT_EQ(d.position(), CPoint(40, 50));
    EXPECT_EQ(d.dialog()->pos(), QPoint(40, 50));
    // No correction at the left or the top.
    d.deplace(-30, -20);
    EXPECT_EQ(d.position(), CPoint(-30, -20));
}

} // namespace


// The colour of a colony is the one the count found: the hint says COUNT
// comes first, since a double click on a picture not yet counted picks
// nothing.
TEST(PlageCouleur, TheHintSaysToCountFirst)
{
    ParentEnregistreur parent;
    CRGBcolorcontrol d(&parent);
    ASSERT_TRUE(d.Create(&parent));
    EXPECT_EQ(texte(d, IDC_AIDE_PIPETTE).Left(12), CString(u"COUNT first,"));
}
