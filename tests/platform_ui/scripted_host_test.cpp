/*
 * Checks the scripted host that plays the user in dialog tests. A test queues the boxes, dialogs,
 * files and menus it expects, with their answers; while the host lives, message_box, DoModal and
 * ui_services() get those answers, and the host keeps a record of what it was asked. Surprises go
 * to a failure handler, which in most tests here only collects them. Those tests end the host's
 * scope before the final look at the messages, because expectations never met are reported when
 * the host is destroyed.
 */
#include "platform/core/message_box.h"
#include "platform/ui/controls.h"
#include "tests/support/window/scripted_host.h"
#include "tests/support/window/test_dialogs.h"
#include "resource_ids.h"

#include <gtest/gtest.h>

#include <QDialog>

#include <string>
#include <vector>

namespace {

// A dialog described here: an edit, a check box and OK/Cancel; OK asks a
// question first and stays open when the user says no.
class ConfirmDialog : public CDialog {
    // Its description, in the resources while it lives.
    TestDialogs dialogues;

public:
    ConfirmDialog() : CDialog(900)
    {
        DialogTemplate t;
        t.caption = u"Confirm";
        t.controls = {control(10, "edit"), control(11, "check", u"Sure"), control(IDOK, "button", u"OK"),
                      control(IDCANCEL, "button", u"Cancel")};
        // Filed under 900, the number given to CDialog, which is how the dialog and its
        // description are matched.
        dialogues.add(900, t);
    }
    void OnOK() override
    {
        // Any answer but IDYES returns before EndDialog, which leaves the dialog running and typed
        // unchanged.
        if (message_box(u"Really?", MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        // Copied before EndDialog: the widget is gone once DoModal has returned, and the caller
        // can then read only this member.
        typed = GetDlgItemText(10);
        EndDialog(IDOK);
    }
    CString typed;

    static ControlTemplate control(int id, const char* kind, const CString& text = {})
    {
        ControlTemplate c;
        c.id = id;
        c.kind = kind;
        c.text = text;
        return c;
    }
};

// Collects the host's failures instead of failing the test.
struct Failures {
    std::vector<std::string> messages;
    ScriptedHost::Failure handler()
    {
        // The handler keeps a pointer to this object, so a Failures must outlive the host that
        // calls it; the tests declare it outside the host's scope.
        return [this](const std::string& m) { messages.push_back(m); };
    }
};

TEST(ScriptedHost, AnswersExpectedBoxesInOrderAndRecordsThem)
{
    Failures failures;
    {
        ScriptedHost host(failures.handler());
        // One box is expected by string id, one by text, and one with id 0, for a box raised
        // without an id.
        host.expect_box(IDS_MAUVAIS_UTILISATEUR, IDOK).expect_box_text(u"Save changes?", IDNO).expect_box(0, IDRETRY);
        // Asks the host directly because this call carries the string id; the free message_box
        // calls below give only text and flags.
        EXPECT_EQ(host.message_box(u"Wrong user name !", MB_OK | MB_ICONERROR, IDS_MAUVAIS_UTILISATEUR, {}), IDOK);
        EXPECT_EQ(message_box(u"Save changes?", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
        EXPECT_EQ(message_box(u"Disk full", MB_RETRYCANCEL | MB_ICONWARNING), IDRETRY);
        ASSERT_EQ(host.boxes.size(), 3u);
        EXPECT_EQ(host.boxes[0].string_id, IDS_MAUVAIS_UTILISATEUR);
        EXPECT_EQ(host.boxes[0].icon(), unsigned(MB_ICONERROR));
        // The flags of a box are split: MB_YESNOCANCEL comes back here without the question icon
        // it was combined with.
        EXPECT_EQ(host.boxes[1].buttons(), unsigned(MB_YESNOCANCEL));
        EXPECT_EQ(host.boxes[2].text, CString(u"Disk full"));
        EXPECT_TRUE(host.done());
    }
    EXPECT_TRUE(failures.messages.empty());
}

TEST(ScriptedHost, FailsOnWhatItDoesNotExpect)
{
    Failures failures;
    {
        ScriptedHost host(failures.handler());
        // A box nobody expected is dismissed with its cancelling answer.
        EXPECT_EQ(message_box(u"Delete all?", MB_YESNO), IDNO);
        // The cancelling answer depends on the buttons: MB_YESNO has no Cancel and gave IDNO,
        // MB_OKCANCEL gives IDCANCEL.
        EXPECT_EQ(message_box(u"Stop?", MB_OKCANCEL), IDCANCEL);
        // A dialog nobody expected is cancelled without being shown to a driver.
        ConfirmDialog dlg;
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // A box of another number than the one expected.
        host.expect_box(100, IDOK);
        // The mismatch does not use up the expectation: box 100 is named in this failure and again
        // when the host goes.
        message_box(u"Other", MB_OK);
        // A file chooser.
        FileChoice choice;
        std::vector<CString> chosen;
        EXPECT_FALSE(ui_services().choose_file(choice, chosen));
    }
    // ... and the expected box 100 never came.
    ASSERT_EQ(failures.messages.size(), 6u);
    // The messages follow the order of events: two boxes, the dialog, the wrong box, the file
    // chooser, then the box still awaited.
    EXPECT_NE(failures.messages[0].find("unexpected box"), std::string::npos);
    EXPECT_NE(failures.messages[2].find("unexpected dialog 900"), std::string::npos);
    EXPECT_NE(failures.messages[3].find("while waiting for box 100"), std::string::npos);
    EXPECT_NE(failures.messages[4].find("unexpected file chooser"), std::string::npos);
    EXPECT_NE(failures.messages[5].find("box 100 never came"), std::string::npos);
}

TEST(ScriptedHost, DriverWorksTheRealWidgetsAndNestedBoxes)
{
    Failures failures;
    {
        ScriptedHost host(failures.handler());
        ConfirmDialog dlg;
        host.expect_dialog(900, [&](CDialog& d) {
            EXPECT_TRUE(d.dialog()->isVisible());
            type_into(d, 10, u"first");
            press(d, IDOK);             // answered no: stays open
            EXPECT_FALSE(d.ended());
            d.CheckDlgButton(11, BST_CHECKED);
            type_into(d, 10, u"second");
            press(d, IDOK);             // answered yes
        });
        // The driver runs inside DoModal, so both answers are queued before its first press. The
        // first OK gets IDNO and OnOK returns early; the second gets IDYES and ends the dialog.
        host.expect_box_text(u"Really?", IDNO).expect_box_text(u"Really?", IDYES);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        // type_into replaces the text of the edit; if it appended, this would be "firstsecond".
        EXPECT_EQ(dlg.typed, CString(u"second"));
        // The window is gone after DoModal.
        EXPECT_EQ(dlg.widget(), nullptr);
        EXPECT_EQ(host.dialogs, std::vector<UINT>{900});
    }
    EXPECT_TRUE(failures.messages.empty());
}

TEST(ScriptedHost, ReportsADialogItsDriverLeftOpen)
{
    Failures failures;
    {
        ScriptedHost host(failures.handler());
        ConfirmDialog dlg;
        host.expect_dialog(900, [](CDialog& d) { type_into(d, 10, u"x"); });
        // The driver returned without ending the dialog, yet DoModal comes back: the dialog is
        // cancelled and the failure noted once.
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    ASSERT_EQ(failures.messages.size(), 1u);
    EXPECT_NE(failures.messages[0].find("still open"), std::string::npos);
}

TEST(ScriptedHost, FileChoosersClipboardAndShell)
{
    ScriptedHost host([](const std::string& m) { ADD_FAILURE() << m; });
    // The empty second list plays a chooser the user cancels.
    host.expect_file({u"/data/session.sca"}).expect_file({});
    FileChoice choice;
    choice.open = false;
    choice.filter = u"Colony Counter Session (*.sca)|*.sca||";
    std::vector<CString> chosen;
    EXPECT_TRUE(ui_services().choose_file(choice, chosen));
    EXPECT_EQ(chosen, std::vector<CString>{u"/data/session.sca"});
    // chosen still holds the first path at this point; a cancelled chooser returns false and
    // empties it.
    EXPECT_FALSE(ui_services().choose_file(choice, chosen));
    EXPECT_TRUE(chosen.empty());
    ASSERT_EQ(host.file_requests.size(), 2u);
    EXPECT_FALSE(host.file_requests[0].open);

    ui_services().set_clipboard_text(u"12\t34");
    EXPECT_EQ(host.clipboard, CString(u"12\t34"));
    ui_services().shell_open(u"/tmp/report.pdf");
    EXPECT_EQ(host.opened, std::vector<CString>{u"/tmp/report.pdf"});
}

TEST(ScriptedHost, PopupMenusAreAnsweredInOrderAndAnUnexpectedOneFails)
{
    Failures failures;
    {
        ScriptedHost host(failures.handler());
        host.expect_menu(2).expect_menu(0);
        const std::vector<UiServices::MenuItem> items{{1, u"Red"}, {2, u"Blue"}};
        EXPECT_EQ(ui_services().track_popup_menu(items, {10, 20}), 2u);
        EXPECT_EQ(ui_services().track_popup_menu(items, {10, 20}), 0u); // dismissed
        ASSERT_EQ(host.menus.size(), 2u);
        EXPECT_EQ(host.menus[0][1].text, CString(u"Blue"));
        // Checked before the third call, so the single failure counted below comes from that call.
        EXPECT_TRUE(failures.messages.empty());
        // Both queued answers are used up. The result is 0, as for a dismissed menu, so only the
        // failure message tells the two apart.
        EXPECT_EQ(ui_services().track_popup_menu(items, {0, 0}), 0u);
    }
    ASSERT_EQ(failures.messages.size(), 1u);
    EXPECT_NE(failures.messages[0].find("unexpected popup menu"), std::string::npos);
}

} // namespace
