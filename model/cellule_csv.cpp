/*
 * Turns texts and figures into CSV cells. est_nombre_csv is the shared test: it exempts signed
 * figures from the formula protection and decides which texts get another decimal sign.
 * cellule_csv chooses between quoting and protection alone, and both paths go through
 * protege_formule_csv.
 */
#include "model/cellule_csv.h"

#include "platform/core/number_text.h"

namespace {

bool chiffre(char16_t c) { return c >= u'0' && c <= u'9'; }

} // namespace

bool est_nombre_csv(const CString& texte)
{
    const std::u16string_view t = texte.view();
    size_t i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    // Digits on both sides of the separator count together, so "5." and ".5" pass while "+" or ","
    // alone fails.
    size_t chiffres = 0;
    bool separateur = false;
    for (; i < t.size(); ++i) {
        if (chiffre(t[i]))
            ++chiffres;
        else if ((t[i] == u'.' || t[i] == u',') && !separateur)
            separateur = true;
        else
            break;
    }
    if (chiffres == 0)
        return false;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        const size_t debut = i;
        while (i < t.size() && chiffre(t[i]))
            ++i;
        if (i == debut)
            return false;
    }
    // A second separator stops the scan early, so "1,234.5" is refused here.
    return i == t.size();
}

CString protege_formule_csv(const CString& texte)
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
        // A figure such as "-3.5" stays as it is, while "-A1" becomes "'-A1".
        return est_nombre_csv(texte) ? texte : CString(u"'") + texte;
    default:
        return texte;
    }
}

CString guillemets_csv(const CString& texte)
{
    // Protection comes first: once quoted, the text would start with the quote and hide a formula
    // sign.
    CString valeur = protege_formule_csv(texte);
    valeur.Replace(u"\"", u"\"\"");
    return u"\"" + valeur + u"\"";
}

CString sur_une_ligne_csv(const CString& texte)
{
    CString sortie;
    const std::u16string_view t = texte.view();
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == u'\r' || t[i] == u'\n') {
            if (t[i] == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n')
                ++i;
            sortie += u" - ";
        }
        else
            sortie += t[i];
    }
    return sortie;
}

CString cellule_csv(const CString& texte, const CString& separateur)
{
    if ((!separateur.IsEmpty() && texte.Find(separateur) >= 0) || texte.Find(u'"') >= 0)
        return guillemets_csv(texte);
    return protege_formule_csv(texte);
}

CString nombre_csv(const CString& nombre, const CString& separateur)
{
    // With ',' as separator a decimal comma would split the figure, so "3.5" becomes "3,5" only
    // beside ';'.
    if (separateur != u";" || !est_nombre_csv(nombre))
        return nombre;
    return with_decimal_sign(nombre, u',');
}

CString chiffre_affiche(const CString& nombre, const Locale& locale)
{
    return est_nombre_csv(nombre) ? with_decimal_sign(nombre, locale) : nombre;
}
