#include "controls/tt_combo_box.h"

#include "platform/ui/dialog.h"
#include "tests/controls/controle.h"
#include "tests/support/manual_timers.h"
#include "tests/support/window/test_dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QTest>

namespace {

constexpr int k_combo = 400;

// The tooltip window the combo boxes share, found by its name.
QLabel* bulle()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == CTTComboBox::k_nom_bulle)
            return qobject_cast<QLabel*>(w);
    return nullptr;
}
bool bulle_visible() { return bulle() && bulle()->isVisible(); }
QString texte_bulle() { return bulle() ? bulle()->text() : QString(); }

// Counts the times a window is shown.
class Apparitions final : public QObject {
public:
    int n = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            ++n;
        return false;
    }
};

// A dialog with a narrow antibiotic chooser; choices are counted.
class Choix : public CDialog {
    // Its description, in the resources while it lives.
    TestDialogs dialogues;

public:
    Choix() : CDialog(905)
    {
        combo.set_timer_service(&horloge);
        DialogTemplate t;
        t.controls = {controle(k_combo, "combo")};
        dialogues.add(905, t);
        on_notify(k_combo, CBN_SELCHANGE, [this] { ++choix; });
        Create();
        combo.SubclassDlgItem(k_combo, this);
        for (const char* nom : {"AMX", "Amoxicillin + clavulanic acid 20/10 µg", "CTX", "GEN", "VAN"})
            combo.AddString(CString::FromUtf8(nom));
        boite()->setFixedWidth(90);
        widget()->adjustSize();
    }
    ~Choix() override { DestroyWindow(); }
    QComboBox* boite() const { return qobject_cast<QComboBox*>(combo.widget()); }
    QWidget* liste() const { return boite()->view()->viewport(); }
    // A point on item k, near its left edge (a long item runs past the list).
    QPoint centre(int k) const
    {
        return QPoint(10, boite()->view()->visualRect(boite()->model()->index(k, 0)).center().y());
    }
    // The mouse resting on the box.
    void survole()
    {
        QHelpEvent repos(QEvent::ToolTip, QPoint(10, 5), boite()->mapToGlobal(QPoint(10, 5)));
        QApplication::sendEvent(boite(), &repos);
    }
    // The mouse moving over the open list, no button down.
    void bouge(QPoint p)
    {
        QMouseEvent e(QEvent::MouseMove, p, liste()->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(liste(), &e);
    }
    ManualTimers horloge;
    CTTComboBox combo;
    int choix = 0;
};

TEST(ComboBulle, OnlyACutSelectionShowsItsWholeTextForNineSeconds)
{
    Choix d;
    d.combo.SetCurSel(0);
    d.survole();
    EXPECT_FALSE(bulle_visible());
    d.combo.SetCurSel(1);
    d.survole();
    ASSERT_TRUE(bulle_visible());
    EXPECT_EQ(texte_bulle(), QString::fromUtf8("Amoxicillin + clavulanic acid 20/10 µg"));
    d.horloge.advance(8999);
    EXPECT_TRUE(bulle_visible());
    d.horloge.advance(1);
    EXPECT_FALSE(bulle_visible());

    // A text of its own shows even when the item fits.
    const CString propre(u"Amoxicillin");
    d.combo.SetItemTip(0, &propre);
    d.combo.SetCurSel(0);
    d.survole();
    EXPECT_EQ(texte_bulle(), QString("Amoxicillin"));
    CTTComboBox::SetToolTipDelay(500);
    d.survole();
    d.horloge.advance(500);
    EXPECT_FALSE(bulle_visible());
    CTTComboBox::SetToolTipDelay(9000);
}

TEST(ComboBulle, TheTooltipFollowsTheHoveredItemOnce)
{
    Choix d;
    // A list as narrow as the box, as the dialogs have it.
    d.boite()->view()->parentWidget()->setMaximumWidth(d.boite()->width());
    d.boite()->showPopup();
    ASSERT_LE(d.liste()->width(), 90);
    ASSERT_NE(bulle(), nullptr);
    Apparitions montrees;
    bulle()->installEventFilter(&montrees);
    d.bouge(d.centre(1));
    EXPECT_TRUE(bulle_visible());
    EXPECT_EQ(texte_bulle(), QString::fromUtf8("Amoxicillin + clavulanic acid 20/10 µg"));
    d.bouge(d.centre(1) + QPoint(3, 1));
    EXPECT_EQ(montrees.n, 1) << "the same item is not shown again";
    d.bouge(d.centre(2));
    EXPECT_FALSE(bulle_visible()) << "a short item needs no tooltip";
    // The mouse left the long item: back on it, its tooltip shows again.
    d.bouge(d.centre(1));
    EXPECT_TRUE(bulle_visible());
    EXPECT_EQ(montrees.n, 2);
    bulle()->removeEventFilter(&montrees);
}

TEST(ComboBulle, ItemsThatCannotBeChosen)
{
    Choix d;
    EXPECT_FALSE(d.combo.DisableItem(9, true));
    EXPECT_TRUE(d.combo.DisableItem(3, false));
    EXPECT_FALSE(d.combo.is_item_disabled(3));
    EXPECT_TRUE(d.combo.DisableItem(2, true));
    EXPECT_TRUE(d.combo.DisableItem(3, true));
    d.combo.SetCurSel(1);

    // A click in the list on one of them changes nothing.
    d.boite()->showPopup();
    QTest::mouseClick(d.liste(), Qt::LeftButton, {}, d.centre(2));
    EXPECT_EQ(d.combo.GetCurSel(), 1);
    d.boite()->hidePopup();

    // The wheel steps over them, and stays when none is left that way.
    auto roule = [&](int delta) {
        QWheelEvent roue(QPointF(5, 5), d.boite()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(d.boite(), &roue);
    };
    roule(-120);
    EXPECT_EQ(d.combo.GetCurSel(), 4);
    roule(-120);
    EXPECT_EQ(d.combo.GetCurSel(), 4);
    roule(120);
    EXPECT_EQ(d.combo.GetCurSel(), 1);
    EXPECT_EQ(d.choix, 2);
}

TEST(ComboBulle, AWideListCanEndAtTheBoxsRightEdge)
{
    Choix d;
    d.boite()->view()->setMinimumWidth(300);
    d.combo.SetDropAlignment(CTTComboBox::aligne_droite);
    d.boite()->showPopup();
    QWidget* liste = d.boite()->view()->parentWidget();
    const int droite_boite = d.boite()->mapToGlobal(QPoint(d.boite()->width(), 0)).x();
    EXPECT_EQ(liste->x() + liste->width(), droite_boite);
}

} // namespace
