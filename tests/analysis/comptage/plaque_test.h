#pragma once
// A synthetic plate set up for the counting engine, and a polygon exclusion
// zone in the engine's form.

#include "analysis/colonies/analyse_colonies.h"
#include "analysis/comptage/comptage_colonies.h"
#include "analysis/image/simple_image_dib.h"
#include "tests/support/synthetic_plate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <vector>

namespace comptage_test {

// Polygons in 1/10000 of the picture height, scaled to pixels with rounding
// half away from zero and tested by the even-odd rule.
class Polygones : public CZones_exclues {
public:
    std::vector<std::vector<CPoint>> m_polygones;

    std::function<bool(int, int)> en_pixels(int hauteur) const override
    {
        const float f = static_cast<float>(hauteur) / 10000.0f;
        std::vector<std::vector<CPoint>> p = m_polygones;
        for (auto& poly : p)
            for (CPoint& q : poly)
                q = {static_cast<int>(std::lround(q.x * f)), static_cast<int>(std::lround(q.y * f))};
        return [p](int x, int y) {
            for (const auto& poly : p) {
                bool dedans = false;
                for (std::size_t i = 0; i < poly.size(); ++i) {
                    const CPoint& a = poly[i];
                    const CPoint& b = poly[(i + 1) % poly.size()];
                    if ((a.y > y) != (b.y > y)) {
                        const float xc = float(b.x - a.x) * float(y - a.y) / float(b.y - a.y) + float(a.x);
                        if (xc > float(x))
                            dedans = !dedans;
                    }
                }
                if (dedans)
                    return true;
            }
            return false;
        };
    }

    // Shoelace areas of the scaled polygons; the tests keep them inside the outline.
    double aire_dans_mire(const CContour_comptage&, int hauteur) const override
    {
        const double f = static_cast<double>(static_cast<float>(hauteur) / 10000.0f);
        double aire = 0.0;
        for (const auto& poly : m_polygones) {
            double a = 0.0;
            for (std::size_t i = 0; i < poly.size(); ++i) {
                const CPoint& p = poly[i];
                const CPoint& q = poly[(i + 1) % poly.size()];
                a += double(std::lround(p.x * f)) * double(std::lround(q.y * f)) -
                     double(std::lround(q.x * f)) * double(std::lround(p.y * f));
            }
            aire += std::abs(a) / 2;
        }
        return aire;
    }
};

// The engine with its picture, result picture and circle outline, counted
// through the front.
struct Comptage {
    synthetic::Plate plaque;
    CSimple_image_DIB resultat;
    CContour_comptage mire;
    CParametres_comptage parametres;
    const CZones_exclues* exclusions = nullptr;
    CComptage_colonies moteur;
    std::vector<CMarque_colonie> liste;
    std::vector<int> categories;
    int total = -1;
    bool grille = false;
    int limites[nombre_limites_spirale] = {};

    explicit Comptage(const synthetic::PlateSpec& spec)
        : plaque(synthetic::make_plate(spec)), resultat(spec.size, spec.size, 24)
    {
        mire.m_type = MIRE_CERCLE;
        mire.m_centre = {static_cast<int>(plaque.dish_x + 0.5), static_cast<int>(plaque.dish_y + 0.5)};
        mire.m_rayon = static_cast<int>(plaque.dish_radius) - 4;  // inside the bright rim
        parametres.m_diametre_boite = 90.0f;
    }

    CDemande_comptage demande(float debris_mm = 0.0f) const
    {
        CDemande_comptage d;
        d.source = &plaque.image;
        d.cote_mm = 90.0f;
        d.mire = mire;
        d.exclusions = exclusions;
        d.parametres = parametres;
        d.sensibilite = 50;
        d.taille_debris = debris_mm;
        return d;
    }

    void adopte(CResultat_comptage r)
    {
        total = r.total;
        categories = std::move(r.par_categorie);
        liste = std::move(r.colonies);
        resultat = std::move(r.image);
        grille = r.grille;
        std::copy(std::begin(r.limites), std::end(r.limites), std::begin(limites));
    }

    void compte(float debris_mm = 0.0f) { adopte(moteur.compte(demande(debris_mm))); }

    // This engine counts another picture with another outline.
    void compte_autre(const CSimple_image_DIB& image, const CContour_comptage& contour)
    {
        CDemande_comptage d = demande();
        d.source = &image;
        d.mire = contour;
        adopte(moteur.compte(d));
    }

    // Index of the true colony within `tolerance` pixels of the mark, or -1.
    int colonie_vraie(const CMarque_colonie& m, double tolerance) const
    {
        for (std::size_t i = 0; i < plaque.colonies.size(); ++i)
            if (std::hypot(m.x - plaque.colonies[i].x, m.y - plaque.colonies[i].y) <= tolerance)
                return static_cast<int>(i);
        return -1;
    }
};

// Hash (FNV-1a) of everything a count hands back: the listed colonies, the
// painted result picture and the label image the colour picking reads. Equal
// hashes mean the same count to the bit.
inline std::uint64_t empreinte_comptage(const std::vector<CMarque_colonie>& liste, const CSimple_image_DIB& resultat,
                                        const CAnalyse_colonies& analyse)
{
    std::uint64_t h = 1469598103934665603ull;
    auto ajoute = [&](long long v) {
        h ^= static_cast<std::uint64_t>(v);
        h *= 1099511628211ull;
    };
    for (const CMarque_colonie& m : liste) {
        ajoute(m.x);
        ajoute(m.y);
        ajoute(m.classe);
        ajoute(m.rayon);
        ajoute(m.surface);
        ajoute(m.compte);
        ajoute(m.valeur);
    }
    const BYTE* p = resultat.pixels();
    for (int i = 0; i < resultat.taille_octets(); ++i)
        ajoute(p[i]);
    for (const int e : analyse.m_etiquettes)
        ajoute(e);
    return h;
}

}  // namespace comptage_test
