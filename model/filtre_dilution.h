#pragma once
// How the dilution edit control rewrites the typed text, kept apart from
// the widget so that it can be tested without one. Every key the user types
// reaches the control: a text that is no rate is told when it is judged.

#include "platform/core/cstring.h"

#include <optional>

class CFiltre_dilution {
public:
    // `separateur`: the decimal separator of the user's locale.
    explicit CFiltre_dilution(char16_t separateur = u'.') : m_separateur(separateur) {}

    // The text a combo box shows once the control loses the focus and
    // lists: the rate's own text, or nothing when the text is empty or not
    // a rate its field takes as it stands (refused, negative, or giving no
    // concentration: the typed text then stays for its window to tell, and
    // nothing is added).
    std::optional<CString> normalise(const CString& texte) const;

    char16_t separateur() const { return m_separateur; }

private:
    char16_t m_separateur;
};
