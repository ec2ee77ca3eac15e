#pragma once
// Dilution rates typed key by key into a dilution combo box, then Tab: what
// the field shows once it lost the focus, and whether that text is new to
// the list (every list the program fills holds "1" and "1e-2" and none of
// the other texts shown here).

#include "platform/ui/qt_convert.h"
#include "platform/ui/wnd.h"
#include "tests/support/window/scripted_host.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QComboBox>
#include <QLineEdit>

#include <functional>
#include <string>
#include <vector>

struct TypedDilution {
    const char16_t* typed;
    const char16_t* shown;
    bool added;
};

inline const std::vector<TypedDilution>& typed_dilutions()
{
    static const std::vector<TypedDilution> cases = {
        {u"1/100", u"1e-2", false},      // a fraction of a power of ten
        {u"1/40", u"1/40", true},        // another fraction
        {u"0.0010", u"0.001", true},     // a plain number
        {u"2.5e-3", u"2.5e-3", true},    // a mantissa and a power of ten
        {u"1e3", u"1000", true},         // a positive power: the number
        {u"1/2", u"1/2", true},
        {u" 1/8 ", u"1/8", true},        // blanks around a rate
        {u"1/40", u"1/40", false},       // typed again: listed once
        {u"1", u"1", false},
    };
    return cases;
}

// Types each case into combo `id` of the shown `window`, then presses Tab:
// the field shows the rate's own text, the list holds it once, selected,
// and `rate` (the rate the program took, as text) is that text too.
inline void check_typed_dilutions(CWnd& window, int id, const std::function<CString()>& rate)
{
    QWidget* top = window.widget()->window();
    top->activateWindow();
    QApplication::setActiveWindow(top);
    auto* list = qobject_cast<QComboBox*>(window.control(id));
    ASSERT_NE(list, nullptr);
    for (const TypedDilution& c : typed_dilutions()) {
        SCOPED_TRACE(CString(c.typed).ToUtf8());
        const int before = list->count();
        ASSERT_TRUE(type_into(window, id, c.typed));
        ASSERT_TRUE(press_key(window, Qt::Key_Tab));
        EXPECT_NE(QApplication::focusWidget(), list);
        EXPECT_EQ(from_qt(list->lineEdit()->text()), CString(c.shown));
        EXPECT_EQ(list->count(), before + (c.added ? 1 : 0));
        int listed = 0;
        for (int i = 0; i < list->count(); ++i)
            listed += list->itemText(i) == to_qt(c.shown);
        EXPECT_EQ(listed, 1);
        EXPECT_EQ(list->currentText(), to_qt(c.shown));
        EXPECT_EQ(rate(), CString(c.shown));
    }
}

// Texts that are no rate, on every desktop ('.' is read on all of them),
// and those that are one only where the desktop writes ','.
inline const std::vector<const char16_t*>& texts_no_rate()
{
    static const std::vector<const char16_t*> texts = {
        u"abc#1/2zz", u"0.2.5", u"1//8", u"12x", u"1 000", u"1:10", u"1.5.3", u"1/ 8", u"e-2", u"1e", u"", u"1/0",
    };
    return texts;
}
inline const std::vector<const char16_t*>& texts_rate_with_a_comma()
{
    static const std::vector<const char16_t*> texts = {u"86,5", u"0,5", u"2,5e-3"};
    return texts;
}

// How a text reaches the field: typed key by key, or pasted whole.
enum class DilutionEntry { typed, pasted };

// Puts `text` into combo `id` of `window` by `entry`, then presses Tab.
inline void enter_dilution(CWnd& window, int id, const CString& text, DilutionEntry entry)
{
    auto* list = qobject_cast<QComboBox*>(window.control(id));
    ASSERT_NE(list, nullptr);
    if (entry == DilutionEntry::typed) {
        ASSERT_TRUE(type_into(window, id, text));
    } else {
        QLineEdit* edit = list->lineEdit();
        QApplication::clipboard()->setText(to_qt(text));
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(edit->text(), to_qt(text));
    }
    ASSERT_TRUE(press_key(window, Qt::Key_Tab));
}

// A text that is no rate on the desktop in force, typed or pasted into
// combo `id` then Tab: told once in a box, in the words `told` gives for
// the text and the rate kept; the field shows the rate kept again, and
// `rate` (the rate the program holds, as text) is unchanged.
inline void check_refused_dilution(CWnd& window, int id, ScriptedHost& ui,
                                   const std::function<CString(const CString&, const CString&)>& told,
                                   const CString& text, DilutionEntry entry, const std::function<CString()>& rate)
{
    auto* list = qobject_cast<QComboBox*>(window.control(id));
    ASSERT_NE(list, nullptr);
    const CString before = rate();
    ui.expect_box_text(told(text, before), IDOK);
    enter_dilution(window, id, text, entry);
    ASSERT_TRUE(ui.done());
    EXPECT_EQ(from_qt(list->lineEdit()->text()), before);
    EXPECT_EQ(rate(), before);
}
