/*
 * Gives the counting engine the exclusion polygons at image scale, as a point test and as a total
 * area. Both work on scaled copies made at each call, with the same factor, so a height of 2000
 * gives 0.2 in either.
 */
#include "model/adaptateurs_moteur/exclusions_comptage.h"

#include <memory>

std::function<bool(int x, int y)> CZones_liste_exclusions::en_pixels(int hauteur) const
{
    // Shared: the test is copied along with the std::function that holds it.
    auto echelle = std::make_shared<CListe_exclusions>();
    echelle->copie(m_liste);
    echelle->met_a_echelle(static_cast<float>(hauteur) / 10000.0f);
    // The capture keeps the scaled list alive after this function returns.
    return [echelle](int x, int y) { return echelle->contient_point(x, y); };
}

double CZones_liste_exclusions::aire_dans_mire(const CContour_comptage& mire, int hauteur) const
{
    const float f = static_cast<float>(hauteur) / 10000.0f;
    double aire = 0.0;
    for (const CExclusion* zone : m_liste) {
        CExclusion p;
        p.copie_echelle(*zone, f);
        if (mire.est_rectangle()) {
            aire += p.est_dans_rectangle(mire.m_rectangle) ? static_cast<double>(p.aire())
                                                           : p.aire_dans_rectangle(mire.m_rectangle);
        } else {
            // Any outline that is not a rectangle is measured as a circle, from its centre and
            // radius.
            aire += p.est_dans_cercle(mire.m_centre.x, mire.m_centre.y, mire.m_rayon)
                        ? static_cast<double>(p.aire())
                        : p.aire_dans_cercle(mire.m_centre.x, mire.m_centre.y, mire.m_rayon);
        }
    }
    return aire;
}
