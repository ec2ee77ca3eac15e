#include "model/antibio/indexe_regles.h"

#include <algorithm>

int positions_antibiotiques(const Cparametre_antibio& parametre)
{
    return std::clamp(parametre.m_nombre_antibiotiques, 0, NOMBRE_ANTIBIOTIQUES_MAX);
}

void indexe_bacterie(Cparametre_antibio& parametre, std::vector<CString>& bacteries)
{
    if (bacteries.empty())
        return;
    parametre.m_indice_bacterie = 0;
    for (size_t i = 0; i < bacteries.size(); ++i) {
        bacteries[i].Trim();
        if (bacteries[i] == parametre.m_bacterie) {
            parametre.m_indice_bacterie = static_cast<int>(i) + 1;
            break;
        }
    }
}

void indexe_antibiotiques(Cparametre_antibio& parametre, const std::vector<CRegle_antibiotique>& regles)
{
    for (int p = 0; p < positions_antibiotiques(parametre); ++p) {
        int& rang = parametre.m_codes_antibiotiques[p];
        rang = 0;
        const CString& nom = parametre.m_antibiotiques[p];
        if (nom.IsEmpty())
            continue;
        for (size_t r = 0; r < regles.size(); ++r)
            if (regles[r].m_code == nom) {
                rang = static_cast<int>(r) + 1;
                break;
            }
    }
}
