/*
 * Edits the list its holder owns: a polygon is appended, then each vertex goes to the last one.
 */
#include "model/exclusions_canevas.h"

#include <memory>

void ExclusionsListe::commence_polygone() { m_liste.AddTail(std::make_unique<CExclusion>()); }

bool ExclusionsListe::ajoute_sommet(CPoint point, float zoom, CSize ecran)
{
    CExclusion* dernier = nullptr;
    for (CExclusion* polygone : m_liste)
        dernier = polygone;
    return dernier && dernier->ajoute_point(point, zoom, ecran);
}
