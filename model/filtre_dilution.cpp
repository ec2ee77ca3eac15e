#include "model/filtre_dilution.h"

#include "model/compteur/dilution_refusee.h"
#include "model/taux_dilution.h"

std::optional<CString> CFiltre_dilution::normalise(const CString& texte) const
{
    // Only a rate its field takes as it stands is offered again: a rate
    // that is refused, or gives no concentration, never joins a list.
    CTauxDilution taux;
    if (texte.IsEmpty() || juge_dilution_saisie(texte, m_separateur) != DilutionSaisie::utilisable ||
        !CTauxDilution::analyse(texte, false, m_separateur, taux))
        return std::nullopt;
    return taux.texte(m_separateur);
}
