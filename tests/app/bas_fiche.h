#pragma once
// The Down key in the number field of a record dialog: the navigation
// block's goes to the next record, the keypad's does not.

#include "platform/core/cstring.h"
#include "platform/ui/dialog.h"

#include <gtest/gtest.h>

#include <QTest>

// `avant` is the number shown first, `apres` the next record's.
inline void verifie_bas_vers_suivant(CDialog& d, int id_numero, const CString& avant, const CString& apres)
{
    EXPECT_EQ(d.GetDlgItemText(id_numero), avant);
    QWidget* numero = d.control(id_numero);
    QTest::keyClick(numero, Qt::Key_Down, Qt::KeypadModifier);
    EXPECT_EQ(d.GetDlgItemText(id_numero), avant);
    QTest::keyClick(numero, Qt::Key_Down);
    EXPECT_EQ(d.GetDlgItemText(id_numero), apres);
}
