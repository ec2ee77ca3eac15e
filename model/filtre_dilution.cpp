#include "model/filtre_dilution.h"

#include "model/taux_dilution.h"

bool CFiltre_dilution::accepte(char16_t caractere, const CString& reste) const
{
    if (caractere < 0x21 || (caractere >= u'0' && caractere <= u'9'))
        return true;
    CString interdits;
    if (caractere == u'-') {
        interdits = u"/-";
    } else if (caractere == u'/') {
        interdits = CString(u"/eE-.") + m_separateur;
    } else if (caractere == u'e' || caractere == u'E') {
        interdits = u"/eE";
    } else if (caractere == m_separateur || caractere == u'.') {
        // The desktop's sign and '.' alike, one of them once.
        interdits = CString(u"/.") + m_separateur;
    } else {
        return false;
    }
    return reste.FindOneOf(interdits) < 0;
}

std::optional<CString> CFiltre_dilution::normalise(const CString& texte) const
{
    CTauxDilution taux;
    if (texte.IsEmpty() || !CTauxDilution::analyse(texte, false, m_separateur, taux))
        return std::nullopt;
    return taux.texte(m_separateur);
}
