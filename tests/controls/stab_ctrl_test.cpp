/*
 * Checks a tab control that shows, hides, enables and disables the dialog controls filed under its
 * pages. The dialog Parametres files six edits two by two under three tabs, and the tests change
 * the selection by code or by a real click, then compare the visibility of all six with the
 * pattern for one page. Clicks are also followed through the notices the dialog receives, each
 * recorded as the tab selected at that moment.
 */
#include "controls/stab_ctrl.h"

#include "platform/ui/dialog.h"
#include "tests/controls/controle.h"
#include "tests/support/window/test_dialogs.h"

#include <gtest/gtest.h>

#include <QTabBar>
#include <QTest>
#include <QWidget>

#include <vector>

namespace {

constexpr int k_onglets = 300;

// A parameter dialog: three tabs, two edits on each page (ids 10 + 2 x page
// and 11 + 2 x page); the selection notices the dialog receives are counted.
class Parametres : public CDialog {
    // Its description, in the resources while it lives.
    TestDialogs dialogues;

public:
    // Tabs are inserted before the edits are attached, because attaching to a tab that does not
    // exist is refused. k / 2 files ids 10 and 11 under page 0, 12 and 13 under 1, 14 and 15 under
    // 2.
    Parametres() : CDialog(904)
    {
        DialogTemplate t;
        t.controls = {controle(k_onglets, "tab")};
        for (int k = 0; k < 6; ++k)
            t.controls.push_back(controle(10 + k, "edit"));
        dialogues.add(904, t);
        on_notify(k_onglets, TCN_SELCHANGE, [this] { notices.push_back(onglets.GetCurSel()); });
        Create();
        onglets.SubclassDlgItem(k_onglets, this);
        for (int k = 0; k < 3; ++k)
            onglets.InsertItem(k, CString(std::string("Page ") + std::to_string(k)));
        for (int k = 0; k < 6; ++k)
            onglets.AttachControlToTab(GetDlgItem(10 + k), k / 2);
    }
    ~Parametres() override { DestroyWindow(); }
    // Which controls are shown, as page numbers (-1: mixed).
    std::vector<bool> visibles() const
    {
        std::vector<bool> v;
        // isVisibleTo leaves aside whether the dialog itself is shown, so each flag depends on the
        // edit alone.
        for (int k = 0; k < 6; ++k)
            v.push_back(control(10 + k)->isVisibleTo(widget()));
        return v;
    }
    // The pattern expected for a page: page(1) sets flags 2 and 3, and a negative page sets none.
    static std::vector<bool> page(int p)
    {
        std::vector<bool> v(6, false);
        if (p >= 0)
            v[static_cast<size_t>(2 * p)] = v[static_cast<size_t>(2 * p + 1)] = true;
        return v;
    }
    QTabBar* barre() const { return qobject_cast<QTabBar*>(onglets.widget()); }
    void clique(int p) { QTest::mouseClick(barre(), Qt::LeftButton, {}, barre()->tabRect(p).center()); }
    CSTabCtrl onglets;
    std::vector<int> notices;
};

TEST(Onglets, TheSelectedPageShowsItsControlsOnly)
{
    Parametres d;
    EXPECT_EQ(d.visibles(), Parametres::page(-1)) << "every control is hidden before the first selection";
    EXPECT_EQ(d.onglets.current_page(), -1);
    // The previous selection returned is 0, although no page was showing: the bar starts on its
    // first tab, while current_page() stays -1 until a selection is made.
    EXPECT_EQ(d.onglets.SetCurSel(2), 0);
    EXPECT_EQ(d.visibles(), Parametres::page(2));
    d.clique(1);
    EXPECT_EQ(d.visibles(), Parametres::page(1));
    // Only the click was notified; the SetCurSel before it changed the page silently.
    EXPECT_EQ(d.notices, std::vector<int>{1});

    // A control filed under a tab that does not exist stays as it was.
    CWnd* edit = d.GetDlgItem(12);  // shown: on page 1
    EXPECT_FALSE(d.onglets.AttachControlToTab(edit, 5));
    EXPECT_TRUE(edit->widget()->isVisibleTo(d.widget()));
}

TEST(Onglets, ADisabledTabCannotBeSelected)
{
    Parametres d;
    d.onglets.SetCurSel(0);
    d.onglets.EnableTab(2, false);
    EXPECT_FALSE(d.onglets.IsTabEnabled(2));
    d.clique(2);
    EXPECT_EQ(d.onglets.GetCurSel(), 0);
    EXPECT_EQ(d.visibles(), Parametres::page(0));
    // The dialog still hears of the click.
    EXPECT_EQ(d.notices, std::vector<int>{0});
    d.onglets.SetCurSel(2);
    EXPECT_EQ(d.onglets.GetCurSel(), 0);
}

TEST(Onglets, DisablingTheCurrentTabSelectsAnEnabledOne)
{
    struct Cas {
        const char* quoi;
        std::vector<int> deja_inactifs;
        int courant, attendu;
    };
    // The next neighbour is not searched for in a circle: from page 2 with page 1 disabled, the
    // choice falls on 0, the first enabled page.
    const Cas cas[] = {
        {"first page: the second", {}, 0, 1},
        {"last page: the one before", {}, 2, 1},
        {"the one before is disabled too: the first enabled", {1}, 2, 0},
        {"first page, second disabled: the third", {1}, 0, 2},
    };
    for (const Cas& c : cas) {
        Parametres d;
        // Selected before the other tabs are disabled, so the tab under test is current when its
        // turn comes.
        d.onglets.SetCurSel(c.courant);
        for (int p : c.deja_inactifs)
            d.onglets.EnableTab(p, false);
        d.onglets.EnableTab(c.courant, false);
        EXPECT_EQ(d.onglets.GetCurSel(), c.attendu) << c.quoi;
        EXPECT_EQ(d.visibles(), Parametres::page(c.attendu)) << c.quoi;
    }
}

TEST(Onglets, TheTabControlDisablesItsPagesAndGivesBackOnlyWhatItTook)
{
    Parametres d;
    d.onglets.SetCurSel(0);
    d.GetDlgItem(13)->EnableWindow(false);  // the owner's own choice
    d.onglets.EnableTab(1, false);
    d.onglets.EnableWindow(false);
    for (int k = 0; k < 6; ++k)
        EXPECT_FALSE(d.GetDlgItem(10 + k)->IsWindowEnabled()) << k;
    d.onglets.EnableWindow(true);
    // k == 3 is id 13, which the owner had disabled and which therefore stays so. Its neighbour 12
    // comes back even though its tab is disabled.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(d.GetDlgItem(10 + k)->IsWindowEnabled(), k != 3) << k;
    d.onglets.EnablePage(2, false);
    EXPECT_FALSE(d.GetDlgItem(14)->IsWindowEnabled());
    EXPECT_FALSE(d.GetDlgItem(15)->IsWindowEnabled());
}

} // namespace
