// A modeless dialog (a parameter editor) opened right after a message box
// closed takes the keyboard: the box hands the activation back to its parent
// window once it is gone, and the user's typing must not go there.
#include "platform/ui/dialog.h"
#include "tests/support/window/test_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

namespace {

class Editeur : public CDialog {
    // Its description, in the resources while it lives.
    TestDialogs dialogues;

public:
    Editeur() : CDialog(902)
    {
        dialogues.add(902, R"({ "caption": "Editor", "controls": [
            { "id": 10, "kind": "edit" }, { "id": 1, "kind": "button", "text": "OK" } ] })");
    }
    ~Editeur() override { DestroyWindow(); }
};

TEST(ModelessDialogs, OneOpenedRightAfterAMessageBoxGetsTheKeyboard)
{
    QWidget principale;
    principale.resize(600, 400);
    principale.show();
    principale.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &principale);

    QMessageBox boite(QMessageBox::Information, QStringLiteral("ZENT"), QStringLiteral("Saved"), QMessageBox::Ok,
                      &principale);
    boite.show();
    boite.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &boite);

    // The box is answered and the editor opens at once; the window manager
    // gives the activation back to the box's parent a moment later.
    boite.done(QMessageBox::Ok);
    QMetaObject::invokeMethod(&principale, [&principale] { principale.activateWindow(); }, Qt::QueuedConnection);
    Editeur editeur;
    ASSERT_TRUE(editeur.Create());
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), editeur.dialog());
    auto* saisie = qobject_cast<QLineEdit*>(editeur.dialog()->focusWidget());
    ASSERT_NE(saisie, nullptr);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
    EXPECT_EQ(saisie->text(), QStringLiteral("12"));
}

} // namespace
