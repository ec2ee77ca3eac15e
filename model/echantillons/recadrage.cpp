#include "model/echantillons/recadrage.h"

#include "analysis/image/simple_image_dib.h"

#include <cstring>

namespace {
constexpr int LARGEUR_ANCIENNE = 640;
}

bool recadre_640(CSimple_image_DIB& image, int hauteur)
{
    if (hauteur < 1 || hauteur > LARGEUR_ANCIENNE || image.est_vide() || image.bits() != 24 ||
        image.largeur() != LARGEUR_ANCIENNE || image.hauteur() < hauteur)
        return false;
    const int decalage = (LARGEUR_ANCIENNE - hauteur) / 2;
    CSimple_image_DIB carre(hauteur, hauteur, 24);
    for (int r = 0; r < hauteur; ++r)
        std::memcpy(carre.ligne(r), image.ligne(r) + 3 * decalage, static_cast<size_t>(3 * hauteur));
    image = std::move(carre);
    return true;
}
