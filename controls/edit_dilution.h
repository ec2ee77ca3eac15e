#pragma once
// The edit control in which the user types a dilution rate: every key gets
// through, and inside a combo box a rate is rewritten in its own form when
// the control loses the focus and added to the combo's list; a text that is
// no rate stays for its window to tell.

#include "model/filtre_dilution.h"

#include <QLineEdit>

class QComboBox;

class CEditDilution : public QLineEdit {
    Q_OBJECT

public:
    explicit CEditDilution(QWidget* parent = nullptr);

    // The decimal separator of the locale in force.
    char16_t separateur() const;

    // Puts a dilution edit in place of the own edit of the editable combo
    // box `combo`, which owns it from then on; null when there is no such combo.
    static CEditDilution* installe(QComboBox* combo);

    // Inside a combo box: the typed rate in its own form, found in the list
    // or added to it, and selected. Text that is no usable rate stays as it is.
    void normalise_dans_combo();

protected:
    void focusOutEvent(QFocusEvent* event) override;
};
