#include "model/compteur/marque_concentration.h"

#include "analysis/comptage/etapes_comptage.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

#include <limits>

CString texte_concentration(float concentration)
{
    if (!concentration_calculable(concentration))
        return load_string(IDS_CONCENTRATION_NON_CALCULABLE);
    return CString::Formatted(u"%3.3E", static_cast<double>(concentration));
}

float concentration_lims(float concentration)
{
    return concentration_calculable(concentration) ? concentration : std::numeric_limits<float>::quiet_NaN();
}
