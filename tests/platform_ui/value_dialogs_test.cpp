/*
 * Drives two small dialogs through their real widgets, one asking for a single value, the other
 * for a user and a domain, and checks what each hands back. Each test queues a driver with the
 * scripted host, DoModal runs it, and results are read after DoModal returns. OK copies the edits
 * out as typed. Closing differs: the value dialog empties its member, while the account dialog
 * leaves the caller's strings as they were. The last test saves a picture of both.
 */
#include "platform/ui/controls.h"
#include "platform/ui/dialogs/windows_account_dialog.h"
#include "platform/ui/dialogs/value_entry_dialog.h"
#include "tests/support/window/scripted_host.h"
#include "resource_ids.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include <string>

namespace {

// A surprise met by the host fails the running test without stopping it.
const auto report = [](const std::string& m) { ADD_FAILURE() << m; };

TEST(CDialogSaisieValeurs, LabelFollowsTheKindOfValue)
{
    struct Case {
        int type;
        const char16_t* label;
    };
    // Types 1 to 3 each have their label; 0 and 4, just outside that range, give an empty one.
    const Case cases[] = {
        {1, u"Please, enter ZENT serial number :"},
        {2, u"Please, enter distortion coefficient :"},
        {3, u"Please, enter standard plate circle diameter (in pixels) :"},
        {0, u""},
        {4, u""},
    };
    for (const auto& c : cases) {
        ScriptedHost host(report);
        CDialogSaisieValeurs dlg(u"", 0);
        // Set before DoModal, since the label must already be right when the driver looks at it.
        dlg.m_type = c.type;
        host.expect_dialog(CDialogSaisieValeurs::IDD, [&](CDialog& d) {
            EXPECT_EQ(d.GetDlgItemText(IDC_LIBELLE), CString(c.label)) << c.type;
            EXPECT_EQ(d.GetWindowText(), CString(u"Input values"));
            // The edit has the focus, ready for typing.
            ASSERT_NE(d.GetFocus(), nullptr);
            EXPECT_EQ(d.GetFocus()->GetDlgCtrlID(), IDC_VALEUR);
            // The driver has to end the dialog itself: one left open is reported by the host as a
            // failure.
            close_window(d);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
}

TEST(CDialogSaisieValeurs, TypedValueAndOkGiveTheValue)
{
    ScriptedHost host(report);
    CDialogSaisieValeurs dlg(u"", 0);
    dlg.m_type = 1;
    host.expect_dialog(CDialogSaisieValeurs::IDD, [](CDialog& d) {
        // The trailing space would reveal any trimming: it must still be there in m_valeur.
        EXPECT_TRUE(type_into(d, IDC_VALEUR, u"ZK40-0042 "));
        EXPECT_TRUE(press(d, IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Taken as typed: the caller converts and checks it.
    EXPECT_EQ(dlg.m_valeur, CString(u"ZK40-0042 "));
    // Neither the typing nor OK raised a message box, so the dialog passed the value on without
    // comment.
    EXPECT_TRUE(host.boxes.empty());
}

TEST(CDialogSaisieValeurs, ClosingGivesCancelAndNoValue)
{
    // Closing the window, Escape and Enter after typing, in turn.
    struct Case {
        const char* how;
        std::function<void(CDialog&)> act;
        INT_PTR result;
        const char16_t* value;
    };
    const Case cases[] = {
        {"close button", [](CDialog& d) { close_window(d); }, IDCANCEL, u""},
        {"escape", [](CDialog& d) { press_key(d, Qt::Key_Escape); }, IDCANCEL, u""},
        {"enter", [](CDialog& d) { press_key(d, Qt::Key_Return); }, IDOK, u"12.5"},
    };
    for (const auto& c : cases) {
        ScriptedHost host(report);
        CDialogSaisieValeurs dlg(u"", 0);
        dlg.m_type = 2;
        // A value from an earlier use. Closing and Escape must leave an empty string, neither this
        // text nor the 12.5 in the edit, so the caller cannot mistake either for an answer.
        dlg.m_valeur = u"left over";
        host.expect_dialog(CDialogSaisieValeurs::IDD, [&](CDialog& d) {
            type_into(d, IDC_VALEUR, u"12.5");
            c.act(d);
        });
        EXPECT_EQ(dlg.DoModal(), c.result) << c.how;
        EXPECT_EQ(dlg.m_valeur, CString(c.value)) << c.how;
    }
}

TEST(CDialogSaisieUtilisateurWindows, OkWritesTheMembersAsTypedAndAsksNoPassword)
{
    CString user = u"old user", domain = u"OLD";
    ScriptedHost host(report);
    // The dialog is given the caller's own strings and writes to them on OK, so they must outlive
    // it.
    CDialogSaisieUtilisateurWindowsReglagesLecture dlg({user, domain});
    host.expect_dialog(IDD_SAISIE_UTILISATEUR_WINDOWS, [](CDialog& d) {
        // On this system the account asked for is a system user's.
        EXPECT_EQ(d.GetWindowText(), CString(u"Entering a system user ID"));
        bool libelle = false;
        for (QLabel* l : d.widget()->findChildren<QLabel*>())
            libelle = libelle || l->text() == QString("System user :");
        EXPECT_TRUE(libelle);
        // Nothing there takes a password: the user's files are read with
        // the rights of the user running the program.
        for (QLineEdit* e : d.widget()->findChildren<QLineEdit*>())
            EXPECT_NE(e->echoMode(), QLineEdit::Password);
        // The first letter is left out because contains() is case-sensitive: this finds both
        // "Password" and "password".
        for (QLabel* l : d.widget()->findChildren<QLabel*>())
            EXPECT_FALSE(l->text().contains("assword")) << l->text().toStdString();
        // The Cancel button exists but cannot be pressed.
        ASSERT_NE(d.GetDlgItem(IDCANCEL), nullptr);
        // isVisibleTo tells whether the button would show whenever its window does, so false means
        // the button itself is hidden. press then refuses it, and the dialog stays open for the
        // typing that follows.
        EXPECT_FALSE(d.control(IDCANCEL)->isVisibleTo(d.widget()));
        EXPECT_FALSE(press(d, IDCANCEL));
        type_into(d, IDC_UTILISATEUR_WINDOWS, u"technicien ");
        // An empty domain is accepted: it replaces the former "OLD" with an empty string.
        type_into(d, IDC_DOMAINE_WINDOWS, u"");
        EXPECT_TRUE(press(d, IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(user, CString(u"technicien "));
    EXPECT_EQ(domain, CString());
}

TEST(CDialogSaisieUtilisateurWindows, ClosingKeepsTheFormerValues)
{
    CString user = u"former", domain = u"LAB";
    ScriptedHost host(report);
    CDialogSaisieUtilisateurWindowsReglagesLecture dlg({user, domain});
    host.expect_dialog(IDD_SAISIE_UTILISATEUR_WINDOWS, [](CDialog& d) {
        type_into(d, IDC_UTILISATEUR_WINDOWS, u"someone else");
        // The typed name stays in the edit: closing does not write to the caller's strings, as OK
        // does.
        close_window(d);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(user, CString(u"former"));
    EXPECT_EQ(domain, CString(u"LAB"));
}

TEST(DialogScreenshots, ValueAndAccountDialogs)
{
    // QImage::save does not create folders, so the target folder is made first; mkpath also
    // succeeds when it exists.
    QDir().mkpath(ZENT_SCREENSHOT_DIR);
    ScriptedHost host(report);
    CDialogSaisieValeurs values(u"", 0);
    values.m_type = 3;
    host.expect_dialog(CDialogSaisieValeurs::IDD, [](CDialog& d) {
        type_into(d, IDC_VALEUR, u"412");
        const QImage shot = screenshot(d);
        EXPECT_FALSE(shot.isNull());
        // ZENT_SCREENSHOT_DIR must be a string literal, as it is joined to the file name by the
        // compiler.
        EXPECT_TRUE(shot.save(ZENT_SCREENSHOT_DIR "/value_entry_dialog.png"));
        press(d, IDOK);
    });
    values.DoModal();

    CString u, dom;
    CDialogSaisieUtilisateurWindowsReglagesLecture account({u, dom});
    host.expect_dialog(IDD_SAISIE_UTILISATEUR_WINDOWS, [](CDialog& d) {
        type_into(d, IDC_UTILISATEUR_WINDOWS, u"technicien");
        EXPECT_TRUE(screenshot(d).save(ZENT_SCREENSHOT_DIR "/windows_account_dialog.png"));
        press(d, IDOK);
    });
    account.DoModal();
}

} // namespace
