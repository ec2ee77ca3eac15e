#pragma once
// The set the shared plates are counted with, as the editor's wizard makes
// it: even plating in a 90 mm dish, dark colonies (lit from above and below,
// on the dark background). Header only: the support library stays below the
// model.

#include "model/parametre.h"

inline Cparametre parametre_plaques(float diametre = 90.0f)
{
    Cparametre p;
    p.m_nom = u"Plates";
    p.m_type_ensemencement = ENSEMENCEMENT_MANUEL;
    p.m_diametre_boite = diametre;
    p.m_milieu = MILIEU_PERSONNALISE;
    p.m_type_milieu_personnalise = 1;
    p.m_eclairage_haut = 1;
    p.m_eclairage_bas = 1;
    p.m_fond = 1;
    p.calcule_surface();
    return p;
}
