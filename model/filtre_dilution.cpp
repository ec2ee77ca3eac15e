#include "model/filtre_dilution.h"

#include "model/taux_dilution.h"

std::optional<CString> CFiltre_dilution::normalise(const CString& texte) const
{
    CTauxDilution taux;
    if (texte.IsEmpty() || !CTauxDilution::analyse(texte, false, m_separateur, taux))
        return std::nullopt;
    return taux.texte(m_separateur);
}
