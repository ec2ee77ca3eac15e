#include "controls/edit_dilution.h"

#include "platform/core/locale_info.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Every key the user types reaches the field, on every desktop: a text that
// is no rate is told by its window, never changed unseen ("86,5" once
// became 865 on a desktop writing '.').
TEST(EditDilution, EveryTypedKeyReachesTheField)
{
    for (const char16_t signe : {u'.', u','}) {
        Locale bureau;
        bureau.decimal_sign = CString(signe);
        set_current_locale(bureau);
        CEditDilution edit;
        EXPECT_EQ(edit.separateur(), signe);
        for (const char* tape : {"1/1x0-e.", "86,5", "0,.5,", "12x", "1 000", "1:10", "1.5.3"}) {
            edit.clear();
            QTest::keyClicks(&edit, tape);
            EXPECT_EQ(edit.text(), QString(tape)) << tape;
        }
        // Editing keys still work.
        QTest::keyClick(&edit, Qt::Key_Backspace);
        EXPECT_EQ(edit.text(), QString("1.5."));
    }
    set_current_locale(Locale::c());
}

TEST(EditDilution, NormalisesIntoTheComboOnLosingTheFocus)
{
    QComboBox combo;
    combo.setEditable(true);
    combo.addItems({"1e-1", "1e-2"});
    auto* edit = new CEditDilution;
    combo.setLineEdit(edit);

    edit->setText("1/100");
    QFocusEvent sortie(QEvent::FocusOut);
    QCoreApplication::sendEvent(edit, &sortie);
    EXPECT_EQ(edit->text(), QString("1e-2"));
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.currentIndex(), 1);

    edit->setText("0.500");
    QCoreApplication::sendEvent(edit, &sortie);
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(2), QString("0.5"));
    EXPECT_EQ(combo.currentIndex(), 2);

    // Text that is no rate stays and adds nothing.
    edit->setText("1/0");
    QCoreApplication::sendEvent(edit, &sortie);
    EXPECT_EQ(edit->text(), QString("1/0"));
    EXPECT_EQ(combo.count(), 3);
}

TEST(EditDilution, OutsideAComboTheTextStaysAsTyped)
{
    CEditDilution edit;
    edit.setText("1/100");
    QFocusEvent sortie(QEvent::FocusOut);
    QCoreApplication::sendEvent(&edit, &sortie);
    EXPECT_EQ(edit.text(), QString("1/100"));
}

// Put in place of an editable combo's own edit, it takes the keys typed in
// the combo and nothing the user types is completed from the list: 1/5 stays
// 1/5 beside 1/50.
TEST(EditDilution, InstalledInAnEditableComboOnly)
{
    QComboBox fixe;
    EXPECT_EQ(CEditDilution::installe(&fixe), nullptr);
    EXPECT_EQ(CEditDilution::installe(nullptr), nullptr);

    QComboBox combo;
    combo.setEditable(true);
    combo.addItems({"1", "1/50"});
    CEditDilution* edit = CEditDilution::installe(&combo);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(combo.lineEdit(), edit);
    edit->clear();
    QTest::keyClicks(&combo, "1/5");
    EXPECT_EQ(edit->text(), QString("1/5"));
    QFocusEvent sortie(QEvent::FocusOut);
    QCoreApplication::sendEvent(&combo, &sortie);
    EXPECT_EQ(edit->text(), QString("1/5"));
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentIndex(), 2);
}

}  // namespace
