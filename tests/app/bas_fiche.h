#pragma once
// The Down key in the number field of a record dialog: the navigation
// block's goes to the next record, the keypad's does not; Alt+Down in the
// dilution list opens the list and moves nothing.

#include "platform/core/cstring.h"
#include "platform/ui/dialog.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

// `avant` is the number shown first, `apres` the next record's; `id_liste`
// (0: none) is the record's dilution list.
inline void verifie_bas_vers_suivant(CDialog& d, int id_numero, const CString& avant, const CString& apres,
                                     int id_liste = 0)
{
    EXPECT_EQ(d.GetDlgItemText(id_numero), avant);
    QWidget* numero = d.control(id_numero);
    QTest::keyClick(numero, Qt::Key_Down, Qt::KeypadModifier);
    EXPECT_EQ(d.GetDlgItemText(id_numero), avant);
    if (auto* liste = qobject_cast<QComboBox*>(id_liste ? d.control(id_liste) : nullptr)) {
        const QString dilution = liste->currentText();
        QWidget* cible = liste->isEditable() ? static_cast<QWidget*>(liste->lineEdit()) : liste;
        QTest::keyClick(cible, Qt::Key_Down, Qt::AltModifier);
        EXPECT_TRUE(liste->view()->isVisible()) << "Alt+Down did not open the dilution list";
        EXPECT_EQ(d.GetDlgItemText(id_numero), avant) << "Alt+Down moved to another record";
        liste->hidePopup();
        EXPECT_EQ(liste->currentText(), dilution);
    }
    QTest::keyClick(numero, Qt::Key_Down);
    EXPECT_EQ(d.GetDlgItemText(id_numero), apres);
}
