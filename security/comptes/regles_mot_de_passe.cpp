/*
 * Compares the typed texts directly against fixed rules, without reading the account store.
 */
#include "security/comptes/regles_mot_de_passe.h"

bool respecte_regles_mot_de_passe(const CString& utilisateur, const CString& mot_de_passe)
{
    if (mot_de_passe == utilisateur || mot_de_passe.GetLength() < 12)
        return false;
    bool chiffre = false, autre = false;
    for (char16_t c : mot_de_passe.view()) {
        if (c >= u'0' && c <= u'9')
            chiffre = true;
        else
            autre = true;
    }
    // "123456789012" has only digits and "abcdefghijkl" none, so both fail.
    return chiffre && autre;
}

bool mot_de_passe_different(const CString& utilisateur, const CString& actuel, const CString& nouveau)
{
    return nouveau != utilisateur && nouveau != actuel;
}
