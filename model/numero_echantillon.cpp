/*
 * Proposes sample numbers by splitting one into a prefix and its trailing digits, then counting
 * up. decompose fills both parts and the joined number; incremente changes the digits and joins
 * again. suit applies the two steps to a session's last number, while numero_libre repeats the
 * second until a number is free.
 */
#include "model/numero_echantillon.h"

namespace {

// The white space of the wide-character classification: the ASCII blanks and
// the Unicode space separators.
bool est_espace(char16_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

bool est_chiffre(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

}  // namespace

void CNumero_echantillon::decompose(const CString& numero)
{
    vide();
    std::u16string_view texte = numero.view();
    while (!texte.empty() && est_espace(texte.back()))
        texte.remove_suffix(1);
    size_t debut = texte.size();
    while (debut > 0 && est_chiffre(texte[debut - 1]))
        --debut;
    m_prefixe = CString(texte.substr(0, debut));
    m_chiffres = CString(texte.substr(debut));
    m_numero_complet = m_prefixe + m_chiffres;
}

const CString& CNumero_echantillon::incremente()
{
    std::u16string& chiffres = m_chiffres.str();
    if (chiffres.empty()) {
        chiffres.assign(1, u'1');
    } else {
        size_t i = chiffres.size();
        bool retenue = true;
        // The carry runs from the last digit: "0099" becomes "0100" at the same width, while "99"
        // turns to "00" with a carry left over, which adds the leading 1.
        while (retenue && i > 0) {
            --i;
            if (chiffres[i] == u'9') {
                chiffres[i] = u'0';
            } else {
                ++chiffres[i];
                retenue = false;
            }
        }
        if (retenue)
            chiffres.insert(chiffres.begin(), u'1');
    }
    m_numero_complet = m_prefixe + m_chiffres;
    return m_numero_complet;
}

void CNumero_echantillon::vide()
{
    m_chiffres.Empty();
    m_prefixe.Empty();
    m_numero_complet.Empty();
}

const CString& CNumero_echantillon::suit(const CString& dernier_numero)
{
    // The marks go first: "XA-0041X" ends in a letter, so it would split without digits and give
    // "XA-0041X1" instead of "A-0042".
    decompose(numero_sans_marques(dernier_numero));
    return incremente();
}

CString numero_marque_supprime(const CString& numero)
{
    return u"X" + numero + u"X";
}

CString numero_sans_marques(const CString& numero)
{
    const int n = numero.GetLength();
    if (n >= 2 && numero[0] == u'X' && numero[n - 1] == u'X')
        return numero.Mid(1, n - 2);
    return numero;
}

CString numero_libre(const CString& numero, const std::function<bool(const CString&)>& pris)
{
    if (!pris(numero))
        return numero;
    // Each step gives a number not met before: the session's finite list
    // ends the search.
    CNumero_echantillon suivant(numero);
    // The split number is tested before any step because it has lost its trailing white space:
    // when "box-8 " is held, "box-8" may be free.
    while (pris(suivant.m_numero_complet))
        suivant.incremente();
    return suivant.m_numero_complet;
}
