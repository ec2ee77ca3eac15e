#pragma once
// What the dilution edit control lets through and how it rewrites the typed
// text, kept apart from the widget so that it can be tested without one.

#include "platform/core/cstring.h"

#include <optional>

class CFiltre_dilution {
public:
    // `separateur`: the decimal separator of the user's locale.
    explicit CFiltre_dilution(char16_t separateur = u'.') : m_separateur(separateur) {}

    // Whether a typed character may go to the control. `reste` is the
    // control's text with the current selection removed (what would remain
    // around the character).
    bool accepte(char16_t caractere, const CString& reste) const;

    // The text a combo box shows once the control loses the focus: the
    // rate's own text, or nothing when the text is empty or not a usable
    // rate (the typed text then stays as it is and nothing is added).
    std::optional<CString> normalise(const CString& texte) const;

    char16_t separateur() const { return m_separateur; }

private:
    char16_t m_separateur;
};
