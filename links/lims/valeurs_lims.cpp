/*
 * Converts driver output into program values: UTF-8 bytes to text, calendar fields to a CTime,
 * default-constructed when refused.
 */
#include "links/lims/valeurs_lims.h"

#include <exception>

CString texte_lims(std::string_view octets)
{
    return CString::FromUtf8(octets);
}

CTime temps_lims(int annee, int mois, int jour, int heure, int minute, int seconde)
{
    try {
        return CTime(annee, mois, jour, heure, minute, seconde);
    } catch (const std::exception&) {
        return CTime();
    }
}
