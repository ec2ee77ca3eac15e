/*
 * Checks picture buttons in three ways: which of six pictures a state calls for, how a caption
 * names the pictures to load, and where a styled button puts its single picture. The choice and
 * the placement are plain functions, run over tables of cases. The loading and drawing tests
 * attach buttons to a small real dialog, change their state, and read back the current picture or
 * the pixels of a grab. Each of them declares the dialog before its buttons, so the buttons are
 * destroyed while the dialog still exists.
 */
#include "controls/boutons_image.h"

#include "platform/ui/dialog.h"
#include "platform/ui/qt_convert.h"
#include "tests/support/window/test_dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <algorithm>
#include <tuple>

namespace {

using I = ImageBouton;

ControlTemplate bouton(int id, const char* texte)
{
    ControlTemplate c;
    c.id = id;
    c.kind = "button";
    c.text = CString::FromUtf8(texte);
    c.styles = {"inline"};
    return c;
}

class Boutons : public CDialog {
    // Its description, in the resources while it lives.
    TestDialogs dialogues;

public:
    Boutons() : CDialog(906)
    {
        // The description is registered under 906, the number already handed to the base class,
        // before Create asks for it.
        DialogTemplate t;
        t.controls = {bouton(500, "Bold"), bouton(501, "Nothing"), bouton(502, "")};
        dialogues.add(906, t);
        Create();
    }
    // Runs before the members are destroyed, so the window is gone before its description leaves
    // the resources.
    ~Boutons() override { DestroyWindow(); }
};

TEST(BoutonImages, ThePictureForEachState)
{
    struct Cas {
        const char* quoi;
        bool presse, survole, inactif, coche;
        std::array<bool, 6> presentes;  // up, down, checked, disabled, hover, checked-hover
        I attendu;
    };
    const std::array<bool, 6> toutes{true, true, true, true, true, true};
    const std::array<bool, 6> sans_ch{true, true, true, true, true, false};
    const std::array<bool, 6> haut_seul{true, false, false, false, false, false};
    // The rows fix the order of precedence: pressed beats hovered, checked beats disabled, and
    // disabled cancels the hover look. A picture that is not present falls back, checked-hover to
    // hover, and in the end to the up picture.
    const Cas cas[] = {
        {"pressed", true, true, false, false, toutes, I::bas},
        {"pressed without a down picture", true, false, false, false, haut_seul, I::haut},
        {"hovered", false, true, false, false, toutes, I::survol},
        {"checked and hovered", false, true, false, true, toutes, I::coche_survol},
        {"checked and hovered, no CH: the hover picture", false, true, false, true, sans_ch, I::survol},
        {"checked, not hovered", false, false, false, true, sans_ch, I::coche},
        {"disabled and checked: checked, not disabled", false, false, true, true, toutes, I::coche},
        {"disabled", false, false, true, false, toutes, I::inactif},
        {"disabled and hovered: no hover look", false, true, true, false, toutes, I::inactif},
        {"nothing but up", false, true, true, true, haut_seul, I::haut},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(choisit_image(c.presse, c.survole, c.inactif, c.coche, c.presentes), c.attendu) << c.quoi;
}

TEST(BoutonImages, TheCaptionNamesTheSixPictures)
{
    Boutons d;
    CBitmapButtonXP gras;
    ASSERT_TRUE(gras.AutoLoad(500, &d));
    for (int k = 0; k < 6; ++k)
        EXPECT_FALSE(gras.image(static_cast<I>(k)).isNull()) << k;
    EXPECT_EQ(gras.widget()->size(), gras.image(I::haut).size());
    EXPECT_EQ(gras.current_image(), I::haut);
    gras.SetCheck(true);
    EXPECT_EQ(gras.current_image(), I::coche);
    // Sent by hand, so the hover state does not depend on where the real pointer is.
    QEvent entre(QEvent::Enter);
    QApplication::sendEvent(gras.widget(), &entre);
    EXPECT_EQ(gras.current_image(), I::coche_survol);
    QEvent sort(QEvent::Leave);
    QApplication::sendEvent(gras.widget(), &sort);
    EXPECT_EQ(gras.current_image(), I::coche);  // no longer hovered
    // Disabling leaves the checked picture in place, the same precedence as in the table above.
    gras.EnableWindow(false);
    EXPECT_EQ(gras.current_image(), I::coche);

    // The button draws its picture.
    const QImage vu = gras.widget()->grab().toImage();
    EXPECT_EQ(vu.pixelColor(4, 16), gras.image(I::coche).pixelColor(4, 16));

    // A new caption loads other pictures and keeps the caption.
    gras.SetWindowText(u"Nothing");
    EXPECT_TRUE(gras.image(I::haut).isNull());
    EXPECT_EQ(from_qt(qobject_cast<QAbstractButton*>(gras.widget())->text()), CString(u"Bold"));

    // Without its up picture a button does not load.
    CBitmapButtonXP rien;
    EXPECT_FALSE(rien.AutoLoad(501, &d));
    EXPECT_FALSE(rien.AutoLoad(999, &d));
    // An optional picture missing: false, the others loaded.
    EXPECT_FALSE(gras.LoadBitmaps(u"BoldU", u"BoldD", u"NoSuchC"));
    // The failed call named NoSuchC last, yet the down picture it also named is there.
    EXPECT_FALSE(gras.image(I::bas).isNull());
    // A null name asks for no picture, so it does not count as missing.
    EXPECT_TRUE(gras.LoadBitmaps(u"BoldU", nullptr, u"BoldC"));
}

TEST(BoutonStyle, ThePicturePlaceFollowsTheAlignment)
{
    const CRect c(10, 20, 110, 60);  // 100 by 40
    struct Cas {
        DWORD style;
        int largeur, hauteur, x, y;
    };
    // With a 16 by 16 picture, the centre is x = 10 + (100 - 16) / 2 = 52 and y = 20 + (40 - 16) /
    // 2 = 32; right is 110 - 16 = 94, bottom 60 - 16 = 44. BS_CENTER is BS_LEFT and BS_RIGHT
    // together, and BS_VCENTER is BS_TOP and BS_BOTTOM together, so testing a single bit would
    // send those rows to an edge.
    const Cas cas[] = {
        {0, 16, 16, 52, 32},
        {BS_LEFT, 16, 16, 10, 32},
        {BS_RIGHT, 16, 16, 94, 32},
        {BS_CENTER, 16, 16, 52, 32},
        {BS_RIGHT | BS_TOP, 16, 16, 94, 20},
        {BS_BOTTOM, 16, 16, 52, 44},
        {BS_RIGHT, 120, 16, 10, 32},  // wider than the room: at the left
        {BS_BOTTOM, 16, 50, 52, 20},  // taller: cut to the room
        {BS_VCENTER, 16, 16, 52, 32},
    };
    for (const Cas& k : cas) {
        EXPECT_EQ(CImageButtonWithStyle::ImageLeft(c, k.largeur, k.style), k.x) << k.style;
        EXPECT_EQ(CImageButtonWithStyle::ImageTop(c, k.hauteur, k.style), k.y) << k.style;
    }
}

TEST(BoutonStyle, DrawsItsPictureCentredAndGreyWhenDisabled)
{
    Boutons d;
    CImageButtonWithStyle b;
    ASSERT_TRUE(b.SubclassDlgItem(502, &d));
    b.widget()->setFixedSize(80, 30);
    QImage rouge(16, 16, QImage::Format_RGB32);
    rouge.fill(Qt::red);
    b.set_image(rouge);
    // Counts the pure red pixels and finds their first and last columns. With no red at all, the
    // columns keep their starting values, the width and -1.
    auto rouges = [&] {
        const QImage vu = b.widget()->grab().toImage();
        int n = 0, gauche = vu.width(), droite = -1;
        for (int y = 0; y < vu.height(); ++y)
            for (int x = 0; x < vu.width(); ++x)
                if (vu.pixelColor(x, y) == QColor(Qt::red)) {
                    ++n;
                    gauche = std::min(gauche, x);
                    droite = std::max(droite, x);
                }
        return std::tuple{n, gauche, droite};
    };
    // 256 is 16 by 16: the picture is neither scaled nor cut. Centred in 80 pixels it would cover
    // columns 32 to 47, leaving 32 on either side.
    const auto [n, gauche, droite] = rouges();
    EXPECT_EQ(n, 256);
    // As far from either edge, give or take the style's frame.
    EXPECT_NEAR(gauche, 80 - 1 - droite, 4);
    b.EnableWindow(false);
    EXPECT_EQ(std::get<0>(rouges()), 0) << "disabled, the picture is greyed";
}

} // namespace
