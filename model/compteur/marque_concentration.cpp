/*
 * Derives the text, the shown number and the LIMS value of a concentration from one another, so
 * that their figures agree.
 */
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

double concentration_montree(double concentration)
{
    // Rounds through the text, written and read in the same locale: 123456 becomes 1.235E+05, then
    // 123500. Text that cannot be read back leaves the value unrounded.
    return read_whole_number(chiffre_concentration(concentration), Locale::c()).value_or(concentration);
}

float concentration_lims(float concentration)
{
    if (!concentration_calculable(concentration))
        return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(concentration_montree(concentration));
}
