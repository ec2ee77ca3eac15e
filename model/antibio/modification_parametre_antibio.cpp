/*
 * Carries edits of a parameter set into the set itself and into a sample under review. Positions
 * in a set refer to rules by a 1-based row, with 0 for none, and regle_position turns such a row
 * into a rule pointer or null. That pointer is what applique_regle_position expects, so a missing
 * rule clears the sample's position. The functions copy values and do not reclassify zones for a
 * new standard.
 */
#include "model/antibio/modification_parametre_antibio.h"

#include "model/antibio/analyse_echantillon_antibio.h"
#include "model/antibio/indexe_regles.h"
#include "model/antibio/interpretation_antibio.h"
#include "model/echantillons/drapeaux_disque.h"

const CRegle_antibiotique* regle_position(const Cparametre_antibio& p, int i,
                                          const std::vector<CRegle_antibiotique>& regles)
{
    // With three rules, row 3 gives regles[2], while rows 0 and 4 give null.
    const int r = p.m_codes_antibiotiques[i];
    return r > 0 && r <= static_cast<int>(regles.size()) ? &regles[size_t(r - 1)] : nullptr;
}

void efface_antibiotiques_sans_regle(Cparametre_antibio& p, const std::vector<CRegle_antibiotique>& regles)
{
    const int n = positions_antibiotiques(p);
    // Only the name is emptied; the stored row stays as it was.
    for (int i = 0; i < n; ++i)
        if (!regle_position(p, i, regles))
            p.m_antibiotiques[i].Empty();
}

bool choisit_norme_parametre(Cparametre_antibio& p, int norme)
{
    if (p.m_norme == norme)
        return false;
    p.m_norme = norme;
    return true;
}

bool choisit_antibiotique_parametre(Cparametre_antibio& p, int position, int item,
                                    const std::vector<CRegle_antibiotique>& regles)
{
    if (position < 1 || position > NOMBRE_ANTIBIOTIQUES_MAX || item < 0)
        return false;
    // The row is stored even when it lies beyond the rules; only the name is then left empty.
    p.m_codes_antibiotiques[position - 1] = item;
    p.m_antibiotiques[position - 1] =
        item > 0 && item <= static_cast<int>(regles.size()) ? regles[size_t(item - 1)].m_code : CString();
    return true;
}

void prend_antibiotiques_parametre(CEchantillon_antibio& e, const Cparametre_antibio& p)
{
    for (int i = 0; i < NOMBRE_ANTIBIOTIQUES_MAX; ++i) {
        e.m_parametre.m_antibiotiques[i] = p.m_antibiotiques[i];
        e.m_parametre.m_codes_antibiotiques[i] = p.m_codes_antibiotiques[i];
    }
}

bool applique_regle_position(CEchantillon_antibio& e, int i, const CRegle_antibiotique* regle)
{
    if (regle) {
        applique_regle(e, i, *regle);
        e.m_disques[i].drapeaux[DISQUE_INTERPRETE] = 1;
        return true;
    }
    e.m_codes_antibiotiques[i].Empty();
    e.m_noms_antibiotiques[i].Empty();
    e.m_remarques[i].Empty();
    e.m_notes_regles[i].Empty();
    e.m_interpretations[i].Empty();
    // Zero means no breakpoint, so interpreting this position again gives NC at any diameter.
    e.m_seuils_bas[i] = e.m_seuils_haut[i] = 0;
    e.m_seuils_bas_2[i] = e.m_seuils_haut_2[i] = 0;
    e.m_disques[i].drapeaux[DISQUE_INTERPRETE] = 0;
    return false;
}

bool change_bacterie(CEchantillon_antibio& e, int indice, const std::vector<CString>& bacteries)
{
    // Only the index is compared: the same index with a different list of bacteria leaves the
    // stored name unchanged.
    if (e.m_parametre.m_indice_bacterie == indice)
        return false;
    e.m_parametre.m_indice_bacterie = indice;
    e.m_parametre.m_bacterie =
        indice > 0 && indice <= static_cast<int>(bacteries.size()) ? bacteries[size_t(indice - 1)] : CString();
    return true;
}

bool meme_plaque(const CEchantillon_antibio& e, const Cparametre_antibio& p)
{
    // The disc diameters must be exactly equal; no tolerance is applied.
    return e.m_parametre.m_nombre_antibiotiques == p.m_nombre_antibiotiques &&
           e.m_parametre.m_type_disque == p.m_type_disque && e.m_parametre.m_diametre_disque == p.m_diametre_disque;
}

void applique_norme(CEchantillon_antibio& e, const Cparametre_antibio& p)
{
    // The sample keeps the standard both as a word and, in its own parameter copy, as a code, so
    // the two are set together.
    e.m_norme = mot_norme_echantillon(p.m_norme);
    e.m_libelle_regles = p.m_version_regles;
    e.m_parametre.m_norme = p.m_norme;
}
