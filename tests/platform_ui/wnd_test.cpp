// Windows enabled and disabled: what a window owns follows it, except the
// box or dialog being answered over it.

#include "platform/ui/wnd.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>

namespace {

TEST(Wnd, DisablingAWindowLeavesTheBoxBeingAnsweredAnswerable)
{
    QWidget principale;
    principale.show();
    CWnd cadre(&principale);
    QMessageBox boite(QMessageBox::Information, QStringLiteral("ZENT"), QStringLiteral("Hint"), QMessageBox::Ok,
                      &principale);
    // As exec() shows it.
    boite.setWindowModality(Qt::ApplicationModal);
    boite.show();
    QWidget outil(&principale, Qt::Tool);
    outil.show();
    QApplication::processEvents();
    QWidget* focus = boite.focusWidget();
    ASSERT_NE(focus, nullptr);

    EXPECT_FALSE(cadre.EnableWindow(false));
    EXPECT_FALSE(principale.isEnabled());
    EXPECT_FALSE(outil.isEnabled());
    EXPECT_TRUE(boite.isEnabled());
    EXPECT_EQ(boite.focusWidget(), focus);
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_FALSE(boite.isVisible());

    EXPECT_TRUE(cadre.EnableWindow(true));
    EXPECT_TRUE(principale.isEnabled());
    EXPECT_TRUE(outil.isEnabled());
}

}  // namespace
