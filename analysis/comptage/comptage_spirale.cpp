// Spiral plates: the colonies of the last count sorted into the ring areas of
// the dish outline's grid, and counted from the outermost area inwards until
// enough colonies have been seen (rings mode) or on the two rings ending at
// the first full ring (circles mode of the dilution plater).

#include "analysis/comptage/etapes_comptage.h"

#include "platform/core/numeric.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace {

constexpr double pi_simple = static_cast<double>(3.14159265358979323846f);

// Colonies of a category needed in the rings mode, and in one ring of the
// circles mode.
constexpr int seuil_secteurs = 20;
constexpr int seuil_cercles = 30;

// Categories 0 .. n - 1 enter the total, but not the last one when it is a
// colour to exclude.
int categories_incluses(const CParametres_comptage& p, int n)
{
    return p.m_couleur_exclue ? n - 1 : n;
}

bool retiree(const std::vector<CMarque_colonie>* retirees, int x, int y)
{
    if (retirees == nullptr)
        return false;
    for (const CMarque_colonie& m : *retirees)
        if (m.x == x && m.y == y)
            return true;
    return false;
}

std::int64_t carre(std::int64_t v)
{
    return v * v;
}

// Rings of the rings mode by plater model; a grid reduced to the small dish
// (its radius is that of ring 6) has 6.
int anneaux_secteurs(const CParametres_comptage& p, const CContour_comptage& mire)
{
    if (mire.m_rayon == mire.m_rayons[6])
        return 6;
    switch (p.m_ensemenceur) {
    case ENSEMENCEUR_VORTIPLAT_KX_PLUS: return 13;
    case ENSEMENCEUR_VORTIPLAT_KX: case ENSEMENCEUR_AUTRE: return 12;
    default: return 11;
    }
}

// Circles of the circles mode: 3 on a grid reduced to ring 3, else 6.
int anneaux_cercles(const CContour_comptage& mire)
{
    return mire.m_rayon == mire.m_rayons[3] ? 3 : 6;
}

// Checks shared by both spiral counts.
void verifie_spirale(const CEtape_comptage& e, int n)
{
    if (n < 1 || n > 9)
        throw std::invalid_argument("spiral count: 1 to 9 categories");
    const CAnalyse_colonies& a = e.analyse;
    const std::size_t nb = static_cast<std::size_t>(a.m_nb_colonies);
    if (a.m_centres.size() < nb || a.m_surfaces.size() < nb || a.m_classes.size() < nb || a.m_valeurs.size() < nb)
        throw std::logic_error("spiral count: the last analysis is incomplete");
    for (std::size_t k = 0; k < nb; ++k)
        if (a.m_classes[k] < 0 || a.m_classes[k] >= n)
            throw std::out_of_range("spiral count: a colony's category is outside the parameter set's categories");
}

// Colonies that never enter a spiral area: debris and those in an exclusion zone.
std::vector<bool> colonies_ecartees(const CEtape_comptage& e, double debris)
{
    const CAnalyse_colonies& a = e.analyse;
    const std::size_t nb = static_cast<std::size_t>(a.m_nb_colonies);
    const std::function<bool(int, int)> exclu =
        e.exclusions != nullptr ? e.exclusions->en_pixels(e.hauteur) : std::function<bool(int, int)>();
    std::vector<bool> ecartee(nb, false);
    for (std::size_t k = 0; k < nb; ++k) {
        const int c = a.m_centres[k];
        if (2 * std::sqrt(static_cast<double>(a.m_surfaces[k]) / pi_simple) < debris)
            ecartee[k] = true;
        else if (exclu && exclu(c % e.largeur, c / e.largeur))
            ecartee[k] = true;
    }
    return ecartee;
}

// The mark of colony k, counted or not.
CMarque_colonie marque(const CAnalyse_colonies& a, std::size_t k, int largeur, int classe, bool compte)
{
    CMarque_colonie m;
    const int c = a.m_centres[k];
    m.x = c % largeur;
    m.y = c / largeur;
    m.classe = classe;
    m.rayon = to_int_trunc(std::sqrt(static_cast<double>(a.m_surfaces[k]) / pi_simple));
    m.surface = a.m_surfaces[k];
    m.compte = compte ? 1 : 0;
    m.valeur = static_cast<std::uint16_t>(a.m_valeurs[k] & 0xFFFF);
    return m;
}

// Ring i (1..b) of squared distance d: the smallest j >= 1 with q[j] >= d.
int anneau(const std::int64_t* q, int b, std::int64_t d)
{
    int i = 1;
    while (i < b && q[i] < d)
        ++i;
    return i;
}

using Effectifs = std::vector<std::vector<int>>;

// The limit of each category, from its own colonies per ring, and the limit
// of the total (slot 9), from the colonies of the included categories.
template <typename Limite>
void fixe_limites(int* limites, const Effectifs& h, int n, int incluses, Limite limite)
{
    for (int f = 0; f < n; ++f)
        limites[f] = limite([&](int r) { return h[static_cast<std::size_t>(f)][static_cast<std::size_t>(r)]; });
    limites[9] = limite([&](int r) {
        int s = 0;
        for (int f = 0; f < incluses; ++f)
            s += h[static_cast<std::size_t>(f)][static_cast<std::size_t>(r)];
        return s;
    });
}

// Counts each category within its own limit, and marks the colonies that the
// total counts; category 0 is marked only when the total counts it.
// dans_limite(x, limite) tells whether area index x lies inside a limit.
template <typename DansLimite>
void compte_dans_limites(const CAnalyse_colonies& a, const std::vector<int>& indices, int largeur, const int* limites,
                         int n, int incluses, DansLimite dans_limite, int* total, int* par_categorie,
                         std::vector<CMarque_colonie>* liste)
{
    for (int f = 0; f < n; ++f)
        par_categorie[f] = 0;
    for (std::size_t k = 0; k < indices.size(); ++k) {
        const int x = indices[k];
        const int f = a.m_classes[k];
        if (!dans_limite(x, limites[f]))
            continue;
        ++par_categorie[f];
        const bool dans_total = dans_limite(x, limites[9]);
        if (f != 0 || dans_total) {
            const bool compte = f < incluses && dans_total;
            liste->push_back(marque(a, k, largeur, f, compte));
            if (compte)
                ++*total;
        }
    }
}

}  // namespace

std::vector<int> attribue_secteurs(const CEtape_comptage& e, double debris)
{
    const CContour_comptage& mire = e.mire;
    const int b = anneaux_secteurs(e.parametres, mire);
    std::int64_t q[CContour_comptage::nombre_rayons];
    for (int j = 0; j <= b; ++j)
        q[j] = carre(mire.m_rayons[j]);

    const CAnalyse_colonies& a = e.analyse;
    const std::size_t nb = static_cast<std::size_t>(a.m_nb_colonies);
    const std::vector<bool> ecartee = colonies_ecartees(e, debris);
    std::vector<int> indices(nb, 2 * b + 2);
    for (std::size_t k = 0; k < nb; ++k) {
        if (ecartee[k])
            continue;
        const std::int64_t ax = a.m_centres[k] % e.largeur - static_cast<std::int64_t>(mire.m_centre.x);
        const std::int64_t cy = a.m_centres[k] / e.largeur - static_cast<std::int64_t>(mire.m_centre.y);
        const std::int64_t d = ax * ax + cy * cy;
        if (d > q[b] || d <= q[0])
            continue;
        const int i = anneau(q, b, d);
        bool compte;
        switch (mire.m_type) {
        case MIRE_SPIRALE_ENTIERE: compte = true; break;
        case MIRE_SPIRALE_QUADRANTS: compte = (ax > 0 && cy >= ax) || (ax < 0 && cy <= ax); break;
        case MIRE_SPIRALE_QUADRANTS_AUTRES: compte = (ax >= 0 && cy >= 0) || (ax <= 0 && cy <= 0); break;
        default: compte = false; break;
        }
        indices[k] = compte ? 2 * (b - i) + (ax >= 0 ? 1 : 0) : 2 * b;
    }
    return indices;
}

void compte_secteurs_spirale(const CEtape_comptage& e, double debris, int n, int* limites, int* total,
                             int* par_categorie, std::vector<CMarque_colonie>* liste,
                             const std::vector<CMarque_colonie>* retirees)
{
    verifie_spirale(e, n);
    *total = 0;
    liste->clear();
    const std::vector<int> indices = attribue_secteurs(e, debris);
    const int b = anneaux_secteurs(e.parametres, e.mire);
    const CAnalyse_colonies& a = e.analyse;
    const std::size_t nb = indices.size();

    // Left half-rings only: each ring is judged on one half of the plate.
    Effectifs h(static_cast<std::size_t>(n), std::vector<int>(static_cast<std::size_t>(b), 0));
    for (std::size_t k = 0; k < nb; ++k) {
        const int x = indices[k];
        const int c = a.m_centres[k];
        if (x < 2 * b && x % 2 == 0 && !retiree(retirees, c % e.largeur, c / e.largeur))
            ++h[static_cast<std::size_t>(a.m_classes[k])][static_cast<std::size_t>(x / 2)];
    }
    // Rings added from the outermost until the sum reaches the threshold;
    // b + 1 when the whole grid holds fewer.
    auto limite = [&](auto effectif) {
        int somme = 0;
        for (int r = 0; r < b; ++r) {
            somme += effectif(r);
            if (somme >= seuil_secteurs)
                return r + 1;
        }
        return b + 1;
    };
    const int incluses = categories_incluses(e.parametres, n);
    fixe_limites(limites, h, n, incluses, limite);
    // Both halves of every ring inside the limit count.
    compte_dans_limites(a, indices, e.largeur, limites, n, incluses,
                        [](int x, int l) { return x < 2 * l; }, total, par_categorie, liste);
}

std::vector<int> attribue_cercles(const CEtape_comptage& e, double debris)
{
    const CContour_comptage& mire = e.mire;
    const int c = anneaux_cercles(mire);
    std::int64_t q[CContour_comptage::nombre_rayons];
    for (int j = 0; j <= c; ++j)
        q[j] = carre(mire.m_rayons[j]);

    const CAnalyse_colonies& a = e.analyse;
    const std::size_t nb = static_cast<std::size_t>(a.m_nb_colonies);
    const std::vector<bool> ecartee = colonies_ecartees(e, debris);
    std::vector<int> indices(nb, c + 2);
    for (std::size_t k = 0; k < nb; ++k) {
        if (ecartee[k])
            continue;
        const std::int64_t ax = a.m_centres[k] % e.largeur - static_cast<std::int64_t>(mire.m_centre.x);
        const std::int64_t cy = a.m_centres[k] / e.largeur - static_cast<std::int64_t>(mire.m_centre.y);
        const std::int64_t d = ax * ax + cy * cy;
        // The central disc joins the innermost ring.
        if (d <= q[c])
            indices[k] = c - anneau(q, c, d);
    }
    return indices;
}

void compte_cercles_spirale(const CEtape_comptage& e, double debris, int n, int* limites, int* total,
                            int* par_categorie, std::vector<CMarque_colonie>* liste,
                            const std::vector<CMarque_colonie>* retirees)
{
    verifie_spirale(e, n);
    *total = 0;
    liste->clear();
    const std::vector<int> indices = attribue_cercles(e, debris);
    const int c = anneaux_cercles(e.mire);
    const CAnalyse_colonies& a = e.analyse;
    const std::size_t nb = indices.size();

    Effectifs h(static_cast<std::size_t>(n), std::vector<int>(static_cast<std::size_t>(c), 0));
    for (std::size_t k = 0; k < nb; ++k) {
        const int x = indices[k];
        const int p = a.m_centres[k];
        if (x < c && !retiree(retirees, p % e.largeur, p / e.largeur))
            ++h[static_cast<std::size_t>(a.m_classes[k])][static_cast<std::size_t>(x)];
    }
    // The first ring counted is that of the dispensed volume; a volume the
    // plater does not know leaves no ring to count.
    int i0 = c - e.parametres.m_indice_volume_cercles;
    if (i0 < 0 || i0 > c)
        i0 = c;
    auto limite = [&](auto effectif) {
        for (int r = i0; r < c; ++r)
            if (effectif(r) >= seuil_cercles)
                return r + 1;
        return c;
    };
    const int incluses = categories_incluses(e.parametres, n);
    fixe_limites(limites, h, n, incluses, limite);
    // The two rings that end at the limit count, none before the first ring.
    compte_dans_limites(a, indices, e.largeur, limites, n, incluses,
                        [i0](int x, int l) { return x >= i0 && l - 2 <= x && x < l; }, total, par_categorie, liste);
}
