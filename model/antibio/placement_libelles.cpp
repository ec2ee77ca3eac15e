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

// How far from the centre of `c` the nearest and the farthest point of `r`
// lie.
std::pair<double, double> distances(const RectangleTexte& r, const CercleTexte& c)
{
    const double droite = r.gauche + r.largeur, bas = r.haut + r.hauteur;
    const double dx = std::max({r.gauche - c.x, 0.0, c.x - droite});
    const double dy = std::max({r.haut - c.y, 0.0, c.y - bas});
    const double fx = std::max(std::fabs(c.x - r.gauche), std::fabs(droite - c.x));
    const double fy = std::max(std::fabs(c.y - r.haut), std::fabs(bas - c.y));
    return {std::hypot(dx, dy), std::hypot(fx, fy)};
}

} // namespace

bool couvre_disque(const RectangleTexte& r, const CercleTexte& c, double marge)
{
    return distances(r, c).first < c.rayon + marge;
}

bool traverse_anneau(const RectangleTexte& r, const CercleTexte& c, double marge)
{
    const auto [proche, loin] = distances(r, c);
    return proche < c.rayon + marge && loin > c.rayon - marge;
}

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
    const double ecart = espace.ecart_cercles;
    const auto libre = [&](const RectangleTexte& essai, bool hors_anneaux) {
        const auto couvre = [&](const RectangleTexte& p) { return p.largeur > 0 && p.recouvre(essai); };
        const auto sur_disque = [&](const CercleTexte& c) { return couvre_disque(essai, c, ecart); };
        const auto sur_anneau = [&](const CercleTexte& c) { return traverse_anneau(essai, c, ecart); };
        return dans_le_cadre(essai, espace) && std::none_of(places.begin(), places.end(), couvre) &&
               std::none_of(espace.obstacles.begin(), espace.obstacles.end(), couvre) &&
               std::none_of(espace.disques.begin(), espace.disques.end(), sur_disque) &&
               (!hors_anneaux || std::none_of(espace.anneaux.begin(), espace.anneaux.end(), sur_anneau));
    };
    // Farther, for a text the space's edges, obstacles or discs push away (a
    // corner control larger than the reach), only when the nearer places are
    // taken.
    std::vector<std::pair<int, int>> essais_loin;
    const bool contraint = espace.cadre.largeur > 0 || !espace.obstacles.empty() || !espace.disques.empty() ||
                           !espace.anneaux.empty();
    for (const RectangleTexte& prefere : preferes) {
        const RectangleTexte r = ramene_dans_le_cadre(prefere, espace);
        const auto cherche = [&](const std::vector<std::pair<int, int>>& offsets,
                                 bool hors_anneaux) -> std::optional<RectangleTexte> {
            for (const auto& [i, j] : offsets) {
                RectangleTexte essai = r;
                essai.gauche += i * pas;
                essai.haut += j * pas;
                if (libre(essai, hors_anneaux))
                    return essai;
            }
            return std::nullopt;
        };
        // Clear of the rings if it can be within reach; else across one,
        // still beside its disc, rather than far from it.
        std::optional<RectangleTexte> choisi = cherche(essais, true);
        if (!choisi && !espace.anneaux.empty())
            choisi = cherche(essais, false);
        if (!choisi && contraint) {
            if (essais_loin.empty())
                essais_loin = decalages(3 * std::max(0, pas_max));
            choisi = cherche(essais_loin, true);
            if (!choisi && !espace.anneaux.empty())
                choisi = cherche(essais_loin, false);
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
