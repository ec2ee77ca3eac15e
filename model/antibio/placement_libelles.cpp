#include "model/antibio/placement_libelles.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Offsets in steps, nearest first (ties: the ones above and to the left
// first, as the order of the table gives them).
std::vector<std::pair<int, int>> decalages(int pas_max)
{
    std::vector<std::pair<int, int>> d;
    for (int j = -pas_max; j <= pas_max; ++j)
        for (int i = -pas_max; i <= pas_max; ++i)
            d.emplace_back(i, j);
    std::stable_sort(d.begin(), d.end(), [](const auto& a, const auto& b) {
        return a.first * a.first + a.second * a.second < b.first * b.first + b.second * b.second;
    });
    return d;
}

} // namespace

bool RectangleTexte::recouvre(const RectangleTexte& b) const
{
    return gauche < b.gauche + b.largeur && b.gauche < gauche + largeur && haut < b.haut + b.hauteur &&
           b.haut < haut + hauteur;
}

std::vector<RectangleTexte> place_textes(const std::vector<RectangleTexte>& preferes, double pas, int pas_max)
{
    const std::vector<std::pair<int, int>> essais = decalages(std::max(0, pas_max));
    std::vector<RectangleTexte> places;
    places.reserve(preferes.size());
    for (const RectangleTexte& r : preferes) {
        RectangleTexte choisi = r;
        for (const auto& [i, j] : essais) {
            RectangleTexte essai = r;
            essai.gauche += i * pas;
            essai.haut += j * pas;
            if (std::none_of(places.begin(), places.end(), [&](const RectangleTexte& p) { return p.recouvre(essai); })) {
                choisi = essai;
                break;
            }
        }
        places.push_back(choisi);
    }
    return places;
}

TextesDisques place_textes_disques(const TextesDisques& preferes, double pas, int pas_max)
{
    std::vector<RectangleTexte> tous = preferes.diametres;
    tous.insert(tous.end(), preferes.libelles.begin(), preferes.libelles.end());
    const std::vector<RectangleTexte> places = place_textes(tous, pas, pas_max);
    const auto n = static_cast<std::ptrdiff_t>(preferes.diametres.size());
    return {{places.begin() + n, places.end()}, {places.begin(), places.begin() + n}};
}
