#pragma once
// The edit control in which the user types a dilution rate: only the
// characters of the three forms get through, and inside a combo box the text
// is rewritten in the rate's own form when the control loses the focus and
// added to the combo's list.

#include "model/filtre_dilution.h"

#include <QLineEdit>

class QComboBox;

class CEditDilution : public QLineEdit {
    Q_OBJECT

public:
    // Takes the decimal separator of the locale in force.
    explicit CEditDilution(QWidget* parent = nullptr);

    char16_t separateur() const { return m_filtre.separateur(); }

    // Puts a dilution edit in place of the own edit of the editable combo
    // box `combo`, which owns it from then on; null when there is no such combo.
    static CEditDilution* installe(QComboBox* combo);

    // Inside a combo box: the typed rate in its own form, found in the list
    // or added to it, and selected. Text that is no usable rate stays as it is.
    void normalise_dans_combo();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CFiltre_dilution m_filtre;
};
