/*
 * Formats and reads the editors' numbers through the shared number_text functions, so display and
 * input go through one place.
 */
#include "parameters/compteur/nombres_parametre.h"

#include "platform/core/number_text.h"

CString texte_g(double valeur)
{
    return show_number(u"%g", valeur);
}

CString texte_2f(double valeur)
{
    return show_number(u"%#.2f", valeur);
}

std::optional<double> lit_decimal(const CString& texte)
{
    return read_whole_number(texte);
}

std::optional<double> valeur_champ(const CString& texte, double actuelle, CString (*montre)(double))
{
    // A stored 1.234 shown as "1.23" comes back as 1.234, not 1.23.
    if (texte == montre(actuelle))
        return actuelle;
    return lit_decimal(texte);
}
