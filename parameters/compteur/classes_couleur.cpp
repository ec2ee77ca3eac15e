#include "parameters/compteur/classes_couleur.h"

#include "analysis/codes/codes_analyse.h"
#include "analysis/colonies/analyse_colonies.h"
#include "analysis/image/espaces_couleur.h"
#include "parameters/compteur/edition_parametre.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

#include <cmath>
#include <utility>

int limite_classes(int milieu)
{
    return milieu == MILIEU_PETRIFILM_EC_CC ? 2 : NOMBRE_ENTREES_CLASSES;
}

int premiere_classe_libre(const Cparametre& p)
{
    for (int k = 0; k < NOMBRE_ENTREES_CLASSES; ++k)
        if (!p.m_classes[k].m_presente)
            return k;
    return NOMBRE_ENTREES_CLASSES;
}

bool nom_classe_utilise(const Cparametre& p, const CString& nom)
{
    for (const CClasse_couleur& c : p.m_classes)
        if (c.m_presente && c.m_nom == nom)
            return true;
    return false;
}

CString nom_nouvelle_classe(const Cparametre& p, COLORREF c)
{
    const CString base = load_string(IDS_PREMIER_NOM_COULEUR + indice_couleur_nommee(c));
    CString nom = base;
    for (int n = 2; nom_classe_utilise(p, nom); ++n)
        nom = CString::Formatted(u"%s %d", base, n);
    return nom;
}

namespace {

// Distance of the colour's hue to 210°, the shorter way round.
double distance_teinte_210(COLORREF c)
{
    CComposantes_couleur hsl;
    rgb_vers_hsl(c, hsl);
    const double h = hsl[0];
    return std::min(std::fabs(h - 210), std::fabs(h - 210 + 360));
}

}  // namespace

bool ordonne_classes_ec_cc(Cparametre& p)
{
    if (distance_teinte_210(p.m_classes[0].m_couleur) <= distance_teinte_210(p.m_classes[1].m_couleur))
        return false;
    std::swap(p.m_classes[0], p.m_classes[1]);
    // The index list stays the used entries in increasing order, as a reload
    // of the file rebuilds it: swapping it too would undo the new order for
    // whatever reads the classes through it, until the next restart.
    reconstruit_classes(p);
    return true;
}

double rayon_tolerance_sensibilite(int sensibilite)
{
    return tolerance_couleur(sensibilite);
}
