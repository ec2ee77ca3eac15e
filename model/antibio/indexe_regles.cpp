/*
 * Converts between antibiotic codes and the numbers a parameter set holds for them, and finds the
 * bacterium's place in its list. Numbers are 1-based throughout, 0 meaning none. The field
 * m_codes_antibiotiques serves two purposes: codes_antibiotiques_depuis_index reads it as built-in
 * code indexes, while indexe_antibiotiques overwrites it with rule rows. A set stored by index
 * must therefore have its codes restored before its rows are computed.
 */
#include "model/antibio/indexe_regles.h"

#include <algorithm>
#include <iterator>

int positions_antibiotiques(const Cparametre_antibio& parametre)
{
    return std::clamp(parametre.m_nombre_antibiotiques, 0, NOMBRE_ANTIBIOTIQUES_MAX);
}

void indexe_bacterie(Cparametre_antibio& parametre, std::vector<CString>& bacteries)
{
    if (bacteries.empty())
        return;
    // Cleared first, so a bacterium absent from the list does not keep the position found in an
    // earlier one.
    parametre.m_indice_bacterie = 0;
    for (size_t i = 0; i < bacteries.size(); ++i) {
        // Trimmed before the comparison, which is exact: a name with trailing blanks would not
        // match otherwise.
        bacteries[i].Trim();
        if (bacteries[i] == parametre.m_bacterie) {
            parametre.m_indice_bacterie = static_cast<int>(i) + 1;
            break;
        }
    }
}

void indexe_antibiotiques(Cparametre_antibio& parametre, const std::vector<CRegle_antibiotique>& regles)
{
    for (int p = 0; p < positions_antibiotiques(parametre); ++p)
        parametre.m_codes_antibiotiques[p] = ligne_regle(parametre.m_antibiotiques[p], regles);
}

int ligne_regle(const CString& code, const std::vector<CRegle_antibiotique>& regles)
{
    // An empty position must give 0 even if some rule has an empty code.
    if (code.IsEmpty())
        return 0;
    for (size_t r = 0; r < regles.size(); ++r)
        if (regles[r].m_code == code)
            return static_cast<int>(r) + 1;
    return 0;
}

namespace {

// Index 1 to 57 of the stored sets; index 0 is the empty code.
constexpr const char16_t* CODES_ANTIBIOTIQUES[] = {
    u"AMC", u"AMX", u"AN", u"ATM", u"AZM", u"B", u"C", u"CAZ",
    u"CFS", u"CIP", u"CLI", u"CPO", u"CRO", u"CS", u"CTT", u"CTX",
    u"CXM", u"CZ", u"DO", u"E", u"FA", u"FEP", u"FOS", u"FOX",
    u"FT", u"GEN", u"GM", u"IPM", u"ISP", u"K", u"KAN", u"L",
    u"LVX", u"MOX", u"MXF", u"NA", u"NET", u"NOR", u"OFX", u"OX",
    u"P", u"PEF", u"PIP", u"PT", u"RA", u"S", u"SPI", u"SPX",
    u"STR", u"SXT", u"TCC", u"TEC", u"TEL", u"TIC", u"TM", u"TZP",
    u"VA",
};
constexpr int NOMBRE_CODES = static_cast<int>(std::size(CODES_ANTIBIOTIQUES));

} // namespace

CString code_antibiotique_indice(int indice)
{
    if (indice < 1 || indice > NOMBRE_CODES)
        return {};
    // Index 1 gives AMC and 57 gives VA. Stored sets rely on these places, so inserting or
    // reordering entries in the table would change the antibiotics they name.
    return CODES_ANTIBIOTIQUES[indice - 1];
}

void codes_antibiotiques_depuis_index(Cparametre_antibio& parametre)
{
    for (int p = 0; p < positions_antibiotiques(parametre); ++p)
        parametre.m_antibiotiques[p] = code_antibiotique_indice(parametre.m_codes_antibiotiques[p]);
}
