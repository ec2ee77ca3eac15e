#include "model/compteur/marque_concentration.h"

#include "analysis/comptage/etapes_comptage.h"
#include "platform/core/number_text.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

#include <limits>

CString chiffre_concentration(double concentration, const Locale& locale)
{
    return show_number(FORME_CONCENTRATION, concentration, locale);
}

CString texte_concentration(float concentration, const Locale& locale)
{
    if (!concentration_calculable(concentration))
        return load_string(IDS_CONCENTRATION_NON_CALCULABLE);
    return chiffre_concentration(concentration, locale);
}

float concentration_lims(float concentration)
{
    return concentration_calculable(concentration) ? concentration : std::numeric_limits<float>::quiet_NaN();
}
