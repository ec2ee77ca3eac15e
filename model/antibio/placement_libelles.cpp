#include "model/antibio/placement_libelles.h"

#include <algorithm>
#include <cmath>
#include <optional>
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

bool dans_le_cadre(const RectangleTexte& r, const EspaceTextes& e)
{
    if (e.cadre.largeur <= 0)
        return true;
    return r.gauche >= e.cadre.gauche + e.marge && r.haut >= e.cadre.haut + e.marge &&
           r.gauche + r.largeur <= e.cadre.gauche + e.cadre.largeur - e.marge &&
           r.haut + r.hauteur <= e.cadre.haut + e.cadre.hauteur - e.marge;
}

// `r` moved the least that puts it inside the frame (its left and top edges
// win where it is larger than the frame).
RectangleTexte ramene_dans_le_cadre(RectangleTexte r, const EspaceTextes& e)
{
    if (e.cadre.largeur <= 0)
        return r;
    const auto ramene = [&](double debut, double taille, double cadre_debut, double cadre_taille) {
        const double fin_max = cadre_debut + cadre_taille - e.marge - taille;
        return std::max(cadre_debut + e.marge, std::min(debut, fin_max));
    };
    r.gauche = ramene(r.gauche, r.largeur, e.cadre.gauche, e.cadre.largeur);
    r.haut = ramene(r.haut, r.hauteur, e.cadre.haut, e.cadre.hauteur);
    return r;
}

} // namespace

bool RectangleTexte::recouvre(const RectangleTexte& b) const
{
    return gauche < b.gauche + b.largeur && b.gauche < gauche + largeur && haut < b.haut + b.hauteur &&
           b.haut < haut + hauteur;
}

std::vector<RectangleTexte> place_textes(const std::vector<RectangleTexte>& preferes, double pas, int pas_max,
                                         const EspaceTextes& espace)
{
    const std::vector<std::pair<int, int>> essais = decalages(std::max(0, pas_max));
    std::vector<RectangleTexte> places;
    places.reserve(preferes.size());
    const auto libre = [&](const RectangleTexte& essai) {
        const auto couvre = [&](const RectangleTexte& p) { return p.largeur > 0 && p.recouvre(essai); };
        return dans_le_cadre(essai, espace) && std::none_of(places.begin(), places.end(), couvre) &&
               std::none_of(espace.obstacles.begin(), espace.obstacles.end(), couvre);
    };
    // Farther, for a text the space's edges or obstacles push away (a corner
    // control larger than the reach), only when the nearer places are taken.
    std::vector<std::pair<int, int>> essais_loin;
    const bool contraint = espace.cadre.largeur > 0 || !espace.obstacles.empty();
    for (const RectangleTexte& prefere : preferes) {
        const RectangleTexte r = ramene_dans_le_cadre(prefere, espace);
        const auto cherche = [&](const std::vector<std::pair<int, int>>& offsets) -> std::optional<RectangleTexte> {
            for (const auto& [i, j] : offsets) {
                RectangleTexte essai = r;
                essai.gauche += i * pas;
                essai.haut += j * pas;
                if (libre(essai))
                    return essai;
            }
            return std::nullopt;
        };
        std::optional<RectangleTexte> choisi = cherche(essais);
        if (!choisi && contraint) {
            if (essais_loin.empty())
                essais_loin = decalages(3 * std::max(0, pas_max));
            choisi = cherche(essais_loin);
        }
        // Nowhere free: left out rather than drawn over another text.
        places.push_back(choisi.value_or(RectangleTexte{r.gauche, r.haut, 0, 0}));
    }
    return places;
}

TextesDisques place_textes_disques(const TextesDisques& preferes, double pas, int pas_max, const EspaceTextes& espace)
{
    std::vector<RectangleTexte> tous = preferes.diametres;
    tous.insert(tous.end(), preferes.libelles.begin(), preferes.libelles.end());
    const std::vector<RectangleTexte> places = place_textes(tous, pas, pas_max, espace);
    const auto n = static_cast<std::ptrdiff_t>(preferes.diametres.size());
    return {{places.begin() + n, places.end()}, {places.begin(), places.begin() + n}};
}
