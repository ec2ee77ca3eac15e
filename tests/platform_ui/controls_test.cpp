/*
 * Drives dialog controls built from small JSON descriptions and checks them both through the
 * wrapper classes and through the Qt widgets underneath. A test creates a form, subscribes to the
 * notifications it cares about, acts as the user (typing, pressing) or as the program (setters),
 * then reads back the state and the log. Subscription has to come before the action, since the log
 * holds only what arrives afterwards. The template parser is also tested on its own, without a
 * window.
 */
#include "platform/core/resources.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/qt_convert.h"

#include <gtest/gtest.h>

#include <QTreeWidget>

#include <boost/property_tree/json_parser.hpp>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QWidget>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/window/scripted_host.h"
#include "tests/support/window/test_dialogs.h"

namespace {

// Text that is not JSON at all would throw the property tree's own exception, not a ResourceError,
// so the refused samples are well-formed JSON with wrong content.
DialogTemplate from_json(const std::string& json)
{
    boost::property_tree::ptree tree;
    std::istringstream in(json);
    boost::property_tree::read_json(in, tree);
    return parse_dialog_template(901, tree);
}

// A modeless dialog on a description written here; notifications are logged.
class Form : public CDialog {
    // Its description, in the resources while it lives.
    TestDialogs dialogues;

public:
    // The base class receives only the number 901. The description must be registered under that
    // number before Create() builds the window from it.
    explicit Form(const std::string& json) : CDialog(901)
    {
        dialogues.add(901, json);
        Create();
    }
    // Destroying the window here, and not in the base destructor, means the description and the
    // log still exist while it goes down.
    ~Form() override { DestroyWindow(); }
    // The handlers capture id and code by value, because both are gone by the time a notification
    // arrives, and they write to this form's log.
    void log_notifications(int id, std::initializer_list<int> codes)
    {
        for (int code : codes)
            on_notify(static_cast<UINT>(id), code, [this, id, code] { log.push_back({id, code}); });
    }
    // Pairs of control id and notification code, oldest first.
    std::vector<std::pair<int, int>> log;
};

TEST(DialogTemplates, BadDescriptionsAreRefused)
{
    const char* bad[] = {
        R"({ "controls": [ { "id": 5, "kind": "spinner" } ] })",
        R"({ "controls": [ { "id": "five", "kind": "edit" } ] })",
        R"({ "controls": [ { "id": 5 } ] })",
    };
    for (const char* json : bad)
        EXPECT_THROW(from_json(json), ResourceError) << json;
    // No description is registered under this number, so loading fails the same way as a bad
    // description.
    EXPECT_THROW(load_dialog_template(424242), ResourceError);
    const DialogTemplate t = from_json(R"({ "caption": "Réglages", "controls": [
        { "kind": "group", "text": "Lighting", "controls": [ { "id": 7, "kind": "check", "style": "disabled hidden" } ] } ] })");
    EXPECT_EQ(t.caption, CString(u"Réglages"));
    ASSERT_EQ(t.controls.size(), 1u);
    ASSERT_EQ(t.controls[0].children.size(), 1u);
    // The style text is a list of words separated by spaces: "disabled hidden" answers to "hidden"
    // alone.
    EXPECT_TRUE(t.controls[0].children[0].has("hidden"));
    EXPECT_EQ(t.controls[0].children[0].id, 7);
}

TEST(Controls, EditsFollowTheirStyles)
{
    Form f(R"({ "controls": [
        { "id": 10, "kind": "edit", "limit": 4 },
        { "id": 11, "kind": "edit", "style": "readonly", "text": "fixed" },
        { "id": 12, "kind": "edit", "style": "uppercase" },
        { "id": 13, "kind": "edit", "style": "multiline" },
        { "id": 14, "kind": "edit", "style": "disabled" } ] })");
    f.log_notifications(10, {EN_CHANGE});
    // At most four characters, whatever they are: no key is dropped unseen,
    // the dialog judges the text it reads.
    EXPECT_TRUE(type_into(f, 10, u"12a345"));
    // Six characters typed against a limit of four: the first four stay, the letter included, and
    // "45" is cut.
    EXPECT_EQ(f.GetDlgItemText(10), CString(u"12a3"));
    EXPECT_FALSE(f.log.empty());
    // The user cannot type into a read-only or disabled edit; the program can set it.
    EXPECT_FALSE(type_into(f, 11, u"changed"));
    EXPECT_FALSE(type_into(f, 14, u"changed"));
    EXPECT_EQ(f.GetDlgItemText(11), CString(u"fixed"));
    f.SetDlgItemText(11, u"set");
    EXPECT_EQ(f.GetDlgItemText(11), CString(u"set"));
    EXPECT_TRUE(qobject_cast<QLineEdit*>(f.control(11))->isReadOnly());
    type_into(f, 12, u"lot a12");
    // Only letters change; the space and the digits pass through.
    EXPECT_EQ(f.GetDlgItemText(12), CString(u"LOT A12"));
    type_into(f, 13, u"line one\nline two");
    EXPECT_EQ(f.GetDlgItemText(13), CString(u"line one\nline two"));
    EXPECT_NE(qobject_cast<QPlainTextEdit*>(f.control(13)), nullptr);
    f.GetDlgItem(14)->EnableWindow(true);
    // The edit that refused typing above accepts it once enabled, so the style sets only the
    // starting state.
    EXPECT_TRUE(type_into(f, 14, u"now"));
}

TEST(Controls, ComboBoxesKeepItemDataAndOrder)
{
    Form f(R"({ "controls": [
        { "id": 20, "kind": "combo", "style": "sort" },
        { "id": 21, "kind": "combo", "style": "dropdown" } ] })");
    auto* sorted = f.item<CComboBox>(20);
    ASSERT_NE(sorted, nullptr);
    // Each entry's data is the length of its name (16, 10 and 9). AddString returns the sorted
    // position, which is where the data must go; later insertions may then shift the entry, and
    // its data has to move with it.
    for (const char16_t* name : {u"Plate count agar", u"blood agar", u"MacConkey"})
        sorted->SetItemData(sorted->AddString(name), static_cast<DWORD_PTR>(CString(name).GetLength()));
    // The order ignores case: comparing character codes would put "MacConkey" before "blood agar".
    EXPECT_EQ(sorted->GetLBText(0), CString(u"blood agar"));
    EXPECT_EQ(sorted->GetLBText(2), CString(u"Plate count agar"));
    EXPECT_EQ(sorted->GetItemData(1), 9u);  // "MacConkey"
    EXPECT_EQ(sorted->FindStringExact(-1, u"BLOOD AGAR"), 0);
    // Case is ignored in the search, but the whole text must match, so a prefix finds nothing.
    EXPECT_EQ(sorted->FindStringExact(-1, u"blood"), CB_ERR);
    EXPECT_EQ(sorted->SetCurSel(7), CB_ERR);
    EXPECT_EQ(sorted->GetCurSel(), CB_ERR);
    // The return value is the number of entries left: three minus one.
    EXPECT_EQ(sorted->DeleteString(0), 2);
    EXPECT_EQ(sorted->DeleteString(5), CB_ERR);
    // Item data is unsigned, so the error value is compared after the same cast.
    EXPECT_EQ(sorted->GetItemData(9), static_cast<DWORD_PTR>(CB_ERR));

    // A combo box with an edit: what is typed is its text.
    f.log_notifications(21, {CBN_EDITCHANGE, CBN_SELCHANGE});
    EXPECT_TRUE(type_into(f, 21, u"E. coli"));
    EXPECT_EQ(f.GetDlgItemText(21), CString(u"E. coli"));
    EXPECT_FALSE(f.log.empty());
    EXPECT_EQ(f.log.back(), std::make_pair(21, int(CBN_EDITCHANGE)));
}

TEST(Controls, ChecksRadiosAndButtonsNotifyTheDialog)
{
    Form f(R"({ "controls": [
        { "id": 30, "kind": "check", "text": "Relief" },
        { "id": 31, "kind": "radio", "text": "Filled" },
        { "id": 32, "kind": "radio", "text": "Contours" },
        { "id": 33, "kind": "radio", "text": "Small", "style": "group" },
        { "id": 34, "kind": "radio", "text": "Large" },
        { "id": 35, "kind": "button", "text": "Apply", "style": "inline" },
        { "id": 36, "kind": "button", "text": "Hidden", "style": "hidden" },
        { "id": 1, "kind": "button", "text": "OK", "style": "default" } ] })");
    f.log_notifications(30, {BN_CLICKED});
    f.log_notifications(35, {BN_CLICKED});
    EXPECT_TRUE(press(f, 30));
    EXPECT_EQ(f.IsDlgButtonChecked(30), BST_CHECKED);
    EXPECT_TRUE(press(f, 35));
    // A hidden button cannot be pressed, as for a user.
    EXPECT_FALSE(press(f, 36));
    EXPECT_EQ(f.log, (std::vector<std::pair<int, int>>{{30, BN_CLICKED}, {35, BN_CLICKED}}));

    // Two sets of radio buttons: each keeps its own choice.
    press(f, 32);
    // The "group" style on 33 starts a new set, giving 31-32 and 33-34. Choosing 33 therefore
    // leaves 32 checked, while choosing 31 clears it.
    press(f, 33);
    EXPECT_EQ(f.IsDlgButtonChecked(32), BST_CHECKED);
    EXPECT_EQ(f.IsDlgButtonChecked(33), BST_CHECKED);
    press(f, 31);
    EXPECT_EQ(f.IsDlgButtonChecked(32), BST_UNCHECKED);
    EXPECT_EQ(f.IsDlgButtonChecked(33), BST_CHECKED);
    f.CheckDlgButton(34, BST_CHECKED);
    // Checking 34 from the program clears its neighbour 33, just as a click would.
    EXPECT_EQ(f.IsDlgButtonChecked(33), BST_UNCHECKED);

    EXPECT_TRUE(qobject_cast<QPushButton*>(f.control(1))->isDefault());
    f.SetDefID(35);
    EXPECT_TRUE(qobject_cast<QPushButton*>(f.control(35))->isDefault());
    // The default mark moves: giving it to 35 takes it from the OK button.
    EXPECT_FALSE(qobject_cast<QPushButton*>(f.control(1))->isDefault());
}

TEST(Controls, ListViewsHoldRowsColumnsAndSelection)
{
    Form f(R"({ "controls": [ { "id": 40, "kind": "list" } ] })");
    auto* list = f.item<CListCtrl>(40);
    ASSERT_NE(list, nullptr);
    list->InsertColumn(0, u"Sample", LVCFMT_LEFT, 120);
    list->InsertColumn(1, u"Count", LVCFMT_RIGHT, 60);
    EXPECT_EQ(list->GetColumnCount(), 2);
    for (int i = 0; i < 4; ++i) {
        const int row = list->InsertItem(i, CString(std::to_string(100 + i)));
        list->SetItemText(row, 1, CString(std::to_string(i * 10)));
        // The data keeps the row's original number, which identifies it after rows above are
        // deleted.
        list->SetItemData(row, static_cast<DWORD_PTR>(i));
    }
    // A column inserted in front moves the cells right.
    const int sample_width = list->GetColumnWidth(0);
    list->InsertColumn(0, u"#");
    // Row 2 held "102" and "20" in columns 0 and 1; they are now in columns 1 and 2, and the new
    // column 0 is empty.
    EXPECT_EQ(list->GetItemText(2, 1), CString(u"102"));
    EXPECT_EQ(list->GetItemText(2, 2), CString(u"20"));
    EXPECT_TRUE(list->GetItemText(2, 0).IsEmpty());
    // Widths and alignments move with their columns, both ways.
    const auto align = [&](int column) {
        return qobject_cast<QTreeWidget*>(list->widget())->headerItem()->textAlignment(column) & Qt::AlignHorizontal_Mask;
    };
    EXPECT_EQ(list->GetColumnWidth(1), sample_width);
    EXPECT_EQ(align(2), Qt::AlignRight);
    EXPECT_TRUE(list->DeleteColumn(0));
    EXPECT_EQ(list->GetColumnWidth(0), sample_width);
    EXPECT_EQ(align(0), Qt::AlignLeft);
    EXPECT_EQ(align(1), Qt::AlignRight);
    // New rows take their column's alignment.
    const int aligned = list->InsertItem(9, u"x");
    // The row was asked for at 9, past the end, so the index that InsertItem returned is used to
    // find it.
    EXPECT_EQ(qobject_cast<QTreeWidget*>(list->widget())->topLevelItem(aligned)->textAlignment(1) & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    list->DeleteItem(aligned);
    // Put back after the deletion above, which is why three columns are counted at the end.
    list->InsertColumn(0, u"#");

    f.log_notifications(40, {LVN_ITEMCHANGED});
    list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    // The second argument gives the new state bits and the third says which bits to change.
    // Selecting row 3 leaves row 1 selected.
    list->SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(qobject_cast<QTreeWidget*>(list->widget())->selectedItems().size(), 2);
    // The search starts after the given row, and -1 starts at the top. Passing each result back in
    // walks the selection: 1, then 3, then -1 for the end.
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_EQ(list->GetNextItem(1, LVNI_SELECTED), 3);
    EXPECT_EQ(list->GetNextItem(3, LVNI_SELECTED), -1);
    EXPECT_EQ(list->GetNextItem(-1, LVNI_FOCUSED), 3);
    EXPECT_FALSE(f.log.empty());
    EXPECT_TRUE(list->DeleteItem(0));
    EXPECT_EQ(list->GetItemCount(), 3);
    // The old row 1 has moved up to index 0 and kept its data.
    EXPECT_EQ(list->GetItemData(0), 1u);
    // Three rows remain, so index 3 is just past the end.
    EXPECT_FALSE(list->DeleteItem(3));
    EXPECT_TRUE(list->GetItemText(7, 0).IsEmpty());
    list->DeleteAllItems();
    EXPECT_EQ(list->GetItemCount(), 0);
    // Clearing the rows keeps the columns.
    EXPECT_EQ(list->GetColumnCount(), 3);
}

TEST(Controls, SlidersTabsAndProgress)
{
    Form f(R"({ "controls": [
        { "id": 50, "kind": "slider" }, { "id": 51, "kind": "tab" }, { "id": 52, "kind": "progress" } ] })");
    auto* slider = f.item<CSliderCtrl>(50);
    slider->SetRange(0, 20);
    f.log_notifications(50, {SLN_POSCHANGED});
    slider->SetPos(25);
    // 25 is clamped to the top of the range.
    EXPECT_EQ(slider->GetPos(), 20);
    // Unlike the tab control below, the slider does notify when the program moves it.
    EXPECT_EQ(f.log.size(), 1u);

    auto* tabs = f.item<CTabCtrl>(51);
    tabs->InsertItem(0, u"Counts");
    tabs->InsertItem(1, u"Diameters");
    f.log_notifications(51, {TCN_SELCHANGE});
    // SetCurSel returns the previous choice, here 0, because the first tab inserted became current
    // by itself. An index out of range returns -1.
    EXPECT_EQ(tabs->SetCurSel(1), 0);
    EXPECT_EQ(tabs->GetCurSel(), 1);
    EXPECT_EQ(tabs->SetCurSel(5), -1);
    EXPECT_EQ(f.log.size(), 1u);  // the program's own choice sends nothing
    EXPECT_EQ(qobject_cast<QTabBar*>(tabs->widget())->tabText(1), QString("Diameters"));

    auto* progress = f.item<CProgressCtrl>(52);
    // Returns the position before the change, not the new one.
    EXPECT_EQ(progress->SetPos(4), 0);
    EXPECT_EQ(progress->GetPos(), 4);
}

TEST(Controls, VisibilityFocusFontAndColour)
{
    Form f(R"({ "controls": [
        { "id": 60, "kind": "static", "text": "Label" },
        { "id": 61, "kind": "edit" }, { "id": 62, "kind": "edit", "style": "hidden" } ] })");
    // isVisibleTo asks whether the control would show if the form did, so the check does not
    // depend on the form being on screen.
    EXPECT_FALSE(f.control(62)->isVisibleTo(f.widget()));
    f.GetDlgItem(62)->ShowWindow(SW_SHOW);
    EXPECT_TRUE(f.control(62)->isVisibleTo(f.widget()));
    f.GetDlgItem(61)->ShowWindow(SW_HIDE);
    EXPECT_FALSE(f.control(61)->isVisibleTo(f.widget()));
    // Control 62 started hidden and had to be shown first, since a hidden widget cannot hold the
    // focus.
    f.GotoDlgCtrl(f.GetDlgItem(62));
    ASSERT_NE(f.GetFocus(), nullptr);
    EXPECT_EQ(f.GetFocus()->GetDlgCtrlID(), 62);
    EXPECT_EQ(f.GetDlgItem(99), nullptr);

    CWnd* label = f.GetDlgItem(60);
    CFont bold;
    // A negative height means character height in pixels, so -20 gives a pixel size of 20.
    bold.CreateFont(-20, FW_BOLD, false, false, u"Sans Serif");
    label->SetFont(bold);
    label->SetTextColor(RGB(200, 0, 0));
    EXPECT_EQ(label->widget()->font().pixelSize(), 20);
    EXPECT_EQ(label->widget()->font().weight(), QFont::Bold);
    EXPECT_EQ(from_qt_color(label->widget()->palette().color(QPalette::WindowText)), RGB(200, 0, 0));
}

} // namespace
