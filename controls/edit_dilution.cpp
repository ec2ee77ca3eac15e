/*
 * When the edit loses the focus, a rate typed in an editable combo box is rewritten in its normal
 * form, matched against the list, appended there if new, and selected.
 */
#include "controls/edit_dilution.h"

#include "platform/core/locale_info.h"

#include <QComboBox>

namespace {

CString vers_cstring(const QString& texte)
{
    return CString(std::u16string_view(reinterpret_cast<const char16_t*>(texte.utf16()),
                                       static_cast<size_t>(texte.size())));
}

QString vers_qstring(const CString& texte)
{
    return QString::fromUtf16(texte.c_str(), texte.GetLength());
}

}  // namespace

CEditDilution::CEditDilution(QWidget* parent) : QLineEdit(parent) {}

char16_t CEditDilution::separateur() const
{
    return current_locale().decimal_char();
}

CEditDilution* CEditDilution::installe(QComboBox* combo)
{
    if (!combo || !combo->isEditable())
        return nullptr;
    // Made without a parent: setLineEdit gives it to the combo and deletes the former edit, so a
    // pointer taken earlier from lineEdit() dangles.
    auto* edit = new CEditDilution;
    combo->setLineEdit(edit);
    // The combo's items are not completed as the user types: a typed rate
    // is taken as typed (1/5 never becomes 1/50).
    combo->setCompleter(nullptr);
    return edit;
}

void CEditDilution::normalise_dans_combo()
{
    // The combo is the edit's parent once installed; with another parent the cast gives null and
    // the text stays as typed.
    auto* combo = qobject_cast<QComboBox*>(parentWidget());
    if (!combo || text().isEmpty())
        return;
    const std::optional<CString> normal = CFiltre_dilution(separateur()).normalise(vers_cstring(text()));
    if (!normal)
        return;
    const QString rendu = vers_qstring(*normal);
    // An equal entry is reused, so committing the same rate twice adds one entry.
    int indice = combo->findText(rendu, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (indice < 0) {
        combo->addItem(rendu);
        indice = combo->count() - 1;
    }
    combo->setCurrentIndex(indice);
    setText(rendu);
}

void CEditDilution::focusOutEvent(QFocusEvent* event)
{
    normalise_dans_combo();
    QLineEdit::focusOutEvent(event);
}
