/*
 * Looks at the first character to decide whether a cell could be taken for a formula, and only
 * then scans the whole text to let a plain number through.
 */
#include "model/exports/cellule_csv.h"

namespace {

// A decimal number as a spreadsheet reads one: sign, digits with at most one
// point, an optional exponent; nothing else.
bool est_nombre(std::u16string_view t)
{
    std::size_t i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    // Digits before and after the point count together, so "5." and ".5" pass while "." and "+"
    // fail.
    std::size_t chiffres = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= u'0' && t[i] <= u'9')
            ++chiffres;
        else if (t[i] == u'.' && !point)
            point = true;
        else
            break;
    }
    if (chiffres == 0)
        return false;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        const std::size_t debut = i;
        while (i < t.size() && t[i] >= u'0' && t[i] <= u'9')
            ++i;
        if (i == debut)
            return false;
    }
    return i == t.size();
}

} // namespace

CString neutralise_formule_csv(const CString& texte)
{
    if (texte.IsEmpty())
        return texte;
    switch (texte[0]) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
        // For "-2+3" the scan stops at the second sign, index 2 of 4, so the cell becomes "'-2+3".
        return est_nombre(texte.view()) ? texte : u'\'' + texte;
    default:
        return texte;
    }
}
