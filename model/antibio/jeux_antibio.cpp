/*
 * Applies what a rules file provides to a parameter set that callers hold only as const. Each
 * method asks the list for its writable counterpart and does nothing when it gets null; the actual
 * work is left to free functions on the set.
 */
#include "model/antibio/jeux_antibio.h"

#include "model/antibio/indexe_regles.h"
#include "model/antibio/modification_parametre_antibio.h"
#include "model/reglages/fichiers_parametres.h"

void JeuxAntibio::note_version_regles(const Cparametre_antibio* set, const CString& libelle)
{
    if (Cparametre_antibio* p = m_liste.ecrivable(set))
        p->m_version_regles = libelle;
}

void JeuxAntibio::codes_depuis_index(const Cparametre_antibio* set)
{
    // The flag makes the conversion happen once: a set already kept by name is left alone on later
    // calls.
    if (Cparametre_antibio* p = m_liste.ecrivable(set); p && !p->m_antibiotiques_par_nom) {
        codes_antibiotiques_depuis_index(*p);
        p->m_antibiotiques_par_nom = true;
    }
}

void JeuxAntibio::indexe_antibiotiques(const Cparametre_antibio* set, const std::vector<CRegle_antibiotique>& regles)
{
    // The leading :: reaches the free function; without it the name would find this class's own
    // members.
    if (Cparametre_antibio* p = m_liste.ecrivable(set))
        ::indexe_antibiotiques(*p, regles);
}

void JeuxAntibio::indexe_bacterie(const Cparametre_antibio* set, std::vector<CString>& bacteries)
{
    if (Cparametre_antibio* p = m_liste.ecrivable(set))
        ::indexe_bacterie(*p, bacteries);
}

void JeuxAntibio::efface_sans_regle(const Cparametre_antibio* set, const std::vector<CRegle_antibiotique>& regles)
{
    if (Cparametre_antibio* p = m_liste.ecrivable(set))
        efface_antibiotiques_sans_regle(*p, regles);
}

JeuxAntibio& jeux_parametres_antibio()
{
    static JeuxAntibio jeux(liste_parametres_antibio());
    return jeux;
}
