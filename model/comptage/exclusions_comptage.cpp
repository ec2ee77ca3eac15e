#include "model/comptage/exclusions_comptage.h"

#include <memory>

std::function<bool(int x, int y)> CZones_liste_exclusions::en_pixels(int hauteur) const
{
    // Shared: the test is copied along with the std::function that holds it.
    auto echelle = std::make_shared<CListe_exclusions>();
    echelle->copie(m_liste);
    echelle->met_a_echelle(static_cast<float>(hauteur) / 10000.0f);
    return [echelle](int x, int y) { return echelle->contient_point(x, y); };
}
