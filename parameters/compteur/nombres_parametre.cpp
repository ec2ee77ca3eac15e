#include "parameters/compteur/nombres_parametre.h"

#include "platform/core/locale_info.h"

#include <cstdlib>
#include <string>

namespace {

bool chiffre(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

}  // namespace

CString texte_g(double valeur)
{
    return current_locale().with_decimal_sign(CString::Formatted(u"%g", valeur));
}

CString texte_2f(double valeur)
{
    return current_locale().with_decimal_sign(CString::Formatted(u"%#.2f", valeur));
}

double lit_decimal(const CString& texte)
{
    const std::u16string& s = texte.str();
    const std::u16string signe = current_locale().decimal_sign.str();
    size_t i = 0;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t'))
        ++i;
    std::string nombre;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        nombre += char(s[i++]);
    bool chiffres = false;
    while (i < s.size() && chiffre(s[i])) {
        nombre += char(s[i++]);
        chiffres = true;
    }
    if (!signe.empty() && s.compare(i, signe.size(), signe) == 0) {
        size_t j = i + signe.size();
        std::string decimales;
        while (j < s.size() && chiffre(s[j]))
            decimales += char(s[j++]);
        if (!decimales.empty() || chiffres) {
            nombre += '.' + decimales;
            chiffres = chiffres || !decimales.empty();
        }
    }
    if (!chiffres)
        return 0.0;
    return std::strtod(nombre.c_str(), nullptr);
}
