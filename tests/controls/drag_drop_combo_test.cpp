#include "controls/drag_drop_combo.h"

#include "platform/ui/dialog.h"
#include "platform/ui/qt_convert.h"
#include "tests/controls/controle.h"
#include "tests/support/manual_timers.h"
#include "tests/support/window/test_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QListView>
#include <QMouseEvent>
#include <QTest>

#include <vector>

namespace {

constexpr int k_combo = 200;

// A dialog with the parameter-set combo box; moves are counted.
class Reglages : public CDialog {
    // Its description, in the resources while it lives.
    TestDialogs dialogues;

public:
    explicit Reglages(int elements = 5) : CDialog(903)
    {
        DialogTemplate t;
        t.controls = {controle(k_combo, "combo")};
        dialogues.add(903, t);
        on_notify(k_combo, CBN_ITEMMOVED, [this] { ++deplacements; });
        Create();
        combo.SubclassDlgItem(k_combo, this);
        for (int k = 0; k < elements; ++k) {
            combo.AddString(CString(std::string("Set ") + static_cast<char>('A' + k % 26) + std::to_string(k / 26)));
            combo.SetItemData(k, static_cast<DWORD_PTR>(100 + k));
        }
        combo.SetCurSel(0);
        combo.combo()->showPopup();
    }
    ~Reglages() override { DestroyWindow(); }
    QListView* vue() const { return qobject_cast<QListView*>(combo.combo()->view()); }
    QWidget* liste() const { return vue()->viewport(); }
    QPoint centre(int k) const { return vue()->visualRect(vue()->model()->index(k, 0)).center(); }
    std::vector<std::string> ordre() const
    {
        std::vector<std::string> o;
        for (int k = 0; k < combo.GetCount(); ++k)
            o.push_back(combo.GetLBText(k).ToUtf8());
        return o;
    }
    void glisse(int de, QPoint a)
    {
        QTest::mousePress(liste(), Qt::LeftButton, {}, centre(de));
        QTest::mouseMove(liste(), (centre(de) + a) / 2);
        QTest::mouseMove(liste(), a);
        QTest::mouseRelease(liste(), Qt::LeftButton, {}, a);
    }
    CDragDropComboBoxEx combo;
    int deplacements = 0;
};

TEST(ListeGlissee, WhereADroppedItemEnds)
{
    struct Cas {
        int d, i, arrivee;
    };
    const Cas cas[] = {
        {3, 0, 1},   // above the first item: second place
        {3, 1, 1},   // upwards
        {1, 3, 2},   // downwards: before the item it was dropped on
        {3, -1, 4},  // after the last item
        {4, -1, 4},  // the last item after the last: same place, still a move
        {0, 3, -1},  // the first item stays
        {2, 2, -1},  // on itself
        {1, 0, -1},  // the second item above the first is on itself
    };
    for (const Cas& c : cas)
        EXPECT_EQ(place_apres_deplacement(c.d, c.i, 5), c.arrivee) << c.d << " on " << c.i;
}

TEST(ListeGlissee, TheFourthItemDroppedOnTheFirstBecomesSecond)
{
    Reglages r;
    QTest::mousePress(r.liste(), Qt::LeftButton, {}, r.centre(3));
    QTest::mouseMove(r.liste(), r.centre(2));
    QTest::mouseMove(r.liste(), r.centre(0));
    // The drag shows the insertion line on the list, above the first item.
    auto* ligne = r.vue()->viewport()->findChild<QFrame*>();
    ASSERT_NE(ligne, nullptr);
    ASSERT_FALSE(ligne->isHidden());
    EXPECT_EQ(ligne->geometry().top(), r.vue()->visualRect(r.vue()->model()->index(0, 0)).top() + 1);
    QTest::mouseRelease(r.liste(), Qt::LeftButton, {}, r.centre(0));

    EXPECT_EQ(r.ordre(), (std::vector<std::string>{"Set A0", "Set D0", "Set B0", "Set C0", "Set E0"}));
    EXPECT_EQ(r.combo.GetCurSel(), 1);
    EXPECT_EQ(r.combo.GetItemData(1), 103u);
    EXPECT_EQ(r.deplacements, 1);
    // The drop ends the drag: the line goes, and a move with the button held
    // but no new press drags nothing.
    EXPECT_TRUE(ligne->isHidden());
    r.combo.combo()->showPopup();
    QMouseEvent tenu(QEvent::MouseMove, r.centre(2), r.liste()->mapToGlobal(r.centre(2)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(r.liste(), &tenu);
    EXPECT_TRUE(ligne->isHidden());
    QTest::mouseRelease(r.liste(), Qt::LeftButton, {}, r.centre(2));
    EXPECT_EQ(r.ordre(), (std::vector<std::string>{"Set A0", "Set D0", "Set B0", "Set C0", "Set E0"}));
    EXPECT_EQ(r.deplacements, 1);
}

TEST(ListeGlissee, DropsThatMoveNothingSendNothing)
{
    Reglages r;
    // The first item cannot be dragged.
    r.glisse(0, r.centre(3));
    // An item dropped back on itself.
    r.glisse(2, r.centre(2) + QPoint(0, 1));
    // Released outside the list: the drag is cancelled.
    r.combo.combo()->showPopup();
    r.glisse(2, QPoint(r.centre(2).x(), -40));
    EXPECT_EQ(r.ordre(), (std::vector<std::string>{"Set A0", "Set B0", "Set C0", "Set D0", "Set E0"}));
    EXPECT_EQ(r.deplacements, 0);
}

TEST(ListeGlissee, BelowTheLastItemMovesToTheEndWithItsWholeText)
{
    Reglages r(3);
    const CString longue(std::string(500, 'L'));
    r.combo.DeleteString(1);
    r.combo.InsertString(1, longue);
    r.vue()->setMinimumHeight(8 * r.vue()->sizeHintForRow(0));
    r.combo.combo()->showPopup();
    const QRect dernier = r.vue()->visualRect(r.vue()->model()->index(2, 0));
    ASSERT_LT(dernier.bottom() + 5, r.liste()->height()) << "the list has room below its last item";
    r.glisse(1, QPoint(dernier.center().x(), dernier.bottom() + 4));
    ASSERT_EQ(r.combo.GetCount(), 3);
    EXPECT_EQ(r.combo.GetLBText(2), longue);
    EXPECT_EQ(r.combo.GetCurSel(), 2);
    EXPECT_EQ(r.deplacements, 1);
}

TEST(ListeGlissee, HoldingBeyondTheListScrollsOnTheClock)
{
    struct Cas {
        int distance_en_elements;  // beyond the bottom (> 0) or the top (< 0)
        int periode;
    };
    const Cas cas[] = {{0, 250}, {2, 83}, {1, 125}, {-2, 83}};
    for (const Cas& c : cas) {
        Reglages r(300);
        ManualTimers horloge;
        r.combo.set_timer_service(&horloge);
        const int h = r.vue()->sizeHintForRow(0);
        const int hauteur = r.liste()->height();
        // Start in the middle of the list so that both ways have room.
        r.vue()->scrollTo(r.vue()->model()->index(100, 0), QAbstractItemView::PositionAtTop);
        const int depart = r.vue()->indexAt(QPoint(1, 1)).row();
        QTest::mousePress(r.liste(), Qt::LeftButton, {}, r.centre(depart + 1));
        QTest::mouseMove(r.liste(), r.centre(depart + 2));
        const int y = c.distance_en_elements >= 0 ? hauteur + c.distance_en_elements * h : c.distance_en_elements * h;
        QTest::mouseMove(r.liste(), QPoint(5, y));
        const int timer = c.distance_en_elements >= 0 ? CDragDropList::k_timer_bas : CDragDropList::k_timer_haut;
        EXPECT_TRUE(horloge.running(timer));
        EXPECT_EQ(horloge.interval(timer), c.periode) << c.distance_en_elements;
        // One step at once, then one per period.
        const int pas = c.distance_en_elements >= 0 ? 1 : -1;
        EXPECT_EQ(r.vue()->indexAt(QPoint(1, 1)).row(), depart + pas);
        horloge.advance(c.periode * 3 - 1);
        EXPECT_EQ(r.vue()->indexAt(QPoint(1, 1)).row(), depart + 3 * pas);
        horloge.advance(1);
        EXPECT_EQ(r.vue()->indexAt(QPoint(1, 1)).row(), depart + 4 * pas);
        // Back over the list: the scrolling stops.
        QTest::mouseMove(r.liste(), r.centre(r.vue()->indexAt(QPoint(1, 1)).row()));
        EXPECT_FALSE(horloge.running(timer));
        EXPECT_EQ(horloge.interval(CDragDropList::k_timer_bas) + horloge.interval(CDragDropList::k_timer_haut), 0);
        QTest::mouseRelease(r.liste(), Qt::LeftButton, {}, QPoint(5, -400));
    }
}

} // namespace
