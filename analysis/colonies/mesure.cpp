// Measurement of the colonies: areas, barycentres, contour marks, radii and
// mean colours, and the radius filter.

#include "analysis/colonies/analyse_colonies.h"

#include "analysis/parallelisme/remplissage.h"
#include "platform/core/numeric.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace {

int colonie(int etiquette)
{
    return etiquette < 0 ? -etiquette : etiquette;
}

// Small pictures stay on one thread: starting a team costs more.
constexpr std::size_t pixels_parallele_min = 16384;

// Folds of one value per colony over the rows (or blocks) of the label
// image, shared among threads: `ligne(y, partiels)` folds row y into a
// thread's own arrays of n values (array a starting at departs[a]), and
// `reunit(a, total, partiel)` then folds each thread's arrays into `totaux`
// in no set order. Only for folds whose result does not depend on that
// order: sums of integers, minima, maxima.
template <typename T, typename Ligne, typename Reunit>
void replie_lignes(int lignes, [[maybe_unused]] std::size_t pixels, std::size_t n, std::vector<std::vector<T>>& totaux,
                   const std::vector<T>& departs, Ligne ligne, Reunit reunit)
{
    const std::size_t nb = totaux.size();
    for (std::size_t a = 0; a < nb; ++a)
        totaux[a].assign(n, departs[a]);
#pragma omp parallel if (pixels >= pixels_parallele_min)
    {
        std::vector<std::vector<T>> partiels(nb);
        for (std::size_t a = 0; a < nb; ++a)
            partiels[a].assign(n, departs[a]);
#pragma omp for schedule(static)
        for (int y = 0; y < lignes; ++y)
            ligne(y, partiels);
#pragma omp critical(replie_lignes)
        for (std::size_t a = 0; a < nb; ++a)
            for (std::size_t k = 0; k < n; ++k)
                totaux[a][k] = reunit(a, totaux[a][k], partiels[a][k]);
    }
}

constexpr auto ajoute = [](std::size_t, auto a, auto b) { return a + b; };

// Blocks of the flat label image folded by one thread at a time.
constexpr std::size_t pixels_bloc = 16384;

int nombre_blocs(std::size_t pixels)
{
    return static_cast<int>((pixels + pixels_bloc - 1) / pixels_bloc);
}

}  // namespace

void CAnalyse_colonies::mesure(const BYTE* pixels, bool avec_couleurs)
{
    if (avec_couleurs && pixels == nullptr)
        throw std::invalid_argument("mesure: colours asked without pixels");
    calcule_surfaces();
    calcule_barycentres();
    marque_contours();
    m_valeurs.assign(static_cast<size_t>(m_nb_colonies), 0);
    if (avec_couleurs)
        calcule_couleurs(pixels);
}

void CAnalyse_colonies::calcule_surfaces()
{
    const int* etiquettes = m_etiquettes.data();
    const size_t taille = m_etiquettes.size();
    std::vector<std::vector<int>> surfaces(1);
    replie_lignes<int>(nombre_blocs(taille), taille, static_cast<size_t>(m_nb_colonies), surfaces, {0},
                       [&](int b, std::vector<std::vector<int>>& s) {
                           const size_t fin = std::min(taille, (static_cast<size_t>(b) + 1) * pixels_bloc);
                           for (size_t p = static_cast<size_t>(b) * pixels_bloc; p < fin; ++p)
                               if (etiquettes[p] != 0)
                                   ++s[0][static_cast<size_t>(colonie(etiquettes[p]) - 1)];
                       },
                       ajoute);
    m_surfaces = std::move(surfaces[0]);
}

void CAnalyse_colonies::calcule_barycentres()
{
    const int W = m_largeur;
    const size_t n = static_cast<size_t>(m_nb_colonies);
    const int* etiquettes = m_etiquettes.data();
    std::vector<std::vector<long long>> sommes(2);  // x, y
    replie_lignes<long long>(m_hauteur, static_cast<size_t>(W) * static_cast<size_t>(std::max(m_hauteur, 0)), n,
                             sommes, {0, 0},
                             [&](int y, std::vector<std::vector<long long>>& s) {
                                 const int* e = etiquettes + static_cast<size_t>(y) * W;
                                 for (int x = 0; x < W; ++x)
                                     if (e[x] != 0) {
                                         const size_t k = static_cast<size_t>(colonie(e[x]) - 1);
                                         s[0][k] += x;
                                         s[1][k] += y;
                                     }
                             },
                             ajoute);
    const std::vector<long long>& sx = sommes[0];
    const std::vector<long long>& sy = sommes[1];
    m_barycentres.assign(n, CPoint());
    for (size_t k = 0; k < n; ++k) {
        const long long a = k < m_surfaces.size() ? m_surfaces[k] : 0;
        if (a > 0)
            m_barycentres[k] = CPoint(static_cast<int>(sx[k] / a), static_cast<int>(sy[k] / a));
    }
}

void CAnalyse_colonies::marque_contours()
{
    const int W = m_largeur;
    const int H = m_hauteur;
    const size_t taille = static_cast<size_t>(W) * H;
    if (m_etiquettes.size() != taille)
        throw std::logic_error("marque_contours: no label image");
    remplit_en_parallele(m_relief, taille, 0);
    int* marque = m_relief.data();
    const int* e = m_etiquettes.data();

    // Each pixel meets the four neighbours already passed (left, upper-left,
    // upper, upper-right): between them every pair of 8-neighbours is seen once.
    // A row writes marks only in itself and the row above, and a mark only
    // rises (none, then against the background, then against another
    // colony), so the marks do not depend on the order the rows are passed
    // in. Threads take bands of rows; a band's first row, which marks the
    // band above, waits until every band is done.
    const auto marque_ligne = [&](int y) {
        for (int x = 1; x < W; ++x) {
            const int p = y * W + x;
            const int ep = e[p];
            // The background far from any colony, most of the picture.
            if ((ep | e[p - 1] | e[p - W - 1] | e[p - W] | e[p - W + 1]) == 0)
                continue;
            bool touche_fond = false;
            bool touche_autre = false;
            for (const int q : {p - 1, p - W - 1, p - W, p - W + 1}) {
                const int eq = e[q];
                if (eq == ep || eq + ep == 0)
                    continue;
                if (eq != 0) {
                    if (ep != 0)
                        marque[q] = marque_contour_contact;
                    else if (marque[q] != marque_contour_contact)
                        marque[q] = marque_contour_externe;
                    touche_autre = true;
                } else {
                    touche_fond = true;
                }
            }
            if (ep != 0 && touche_autre)
                marque[p] = marque_contour_contact;
            else if (ep != 0 && touche_fond && marque[p] != marque_contour_contact)
                marque[p] = marque_contour_externe;
        }
    };
    constexpr int lignes_bande = 8;
    const int nb_bandes = (H + lignes_bande - 1) / lignes_bande;
#pragma omp parallel if (taille >= pixels_parallele_min)
    {
#pragma omp for schedule(static)
        for (int b = 0; b < nb_bandes; ++b)
            for (int y = b * lignes_bande + 1; y < std::min(H, (b + 1) * lignes_bande); ++y)
                marque_ligne(y);
#pragma omp for schedule(static)
        for (int b = 1; b < nb_bandes; ++b)
            marque_ligne(b * lignes_bande);
    }

    // Radii from the nearest and farthest contour pixels of each colony.
    const size_t n = static_cast<size_t>(m_nb_colonies);
    if (m_barycentres.size() != n)
        throw std::logic_error("marque_contours: barycentres not measured");
    // Squared distances: the nearest (array 0) and the farthest (array 1).
    std::vector<std::vector<double>> extremes(2);
    const CPoint* barycentres = m_barycentres.data();
    replie_lignes<double>(H, taille, n, extremes, {1e20, 0.0},
                          [&](int y, std::vector<std::vector<double>>& d) {
                              for (int x = 0; x < W; ++x) {
                                  const int p = y * W + x;
                                  if (e[p] == 0 || marque[p] <= seuil_marque_contour)
                                      continue;
                                  const size_t k = static_cast<size_t>(colonie(e[p]) - 1);
                                  const double dx = std::abs(x - barycentres[k].x) + 1;
                                  const double dy = std::abs(y - barycentres[k].y) + 1;
                                  const double d2 = dx * dx + dy * dy;
                                  if (d2 < d[0][k])
                                      d[0][k] = d2;
                                  if (d2 > d[1][k])
                                      d[1][k] = d2;
                              }
                          },
                          [](size_t tableau, double a, double b) {
                              return tableau == 0 ? std::min(a, b) : std::max(a, b);
                          });
    const std::vector<double>& plus_petit = extremes[0];
    const std::vector<double>& plus_grand = extremes[1];
    m_rayons.assign(n, 0);
    m_rayons_ext.assign(n, 0);
    for (size_t k = 0; k < n; ++k) {
        if (plus_grand[k] <= 0.0)
            continue;  // no contour pixel (a colony without pixels): radius 0
        m_rayons_ext[k] = to_int_round(std::sqrt(plus_grand[k]));
        m_rayons[k] = to_int_trunc((std::sqrt(plus_petit[k]) + std::sqrt(plus_grand[k]) + 1) * 0.5);
    }
}

void CAnalyse_colonies::calcule_couleurs(const BYTE* pixels)
{
    const size_t n = static_cast<size_t>(m_nb_colonies);
    const size_t taille = m_etiquettes.size();
    const int* etiquettes = m_etiquettes.data();
    std::vector<std::vector<long long>> sommes(3);  // blue, green, red
    replie_lignes<long long>(nombre_blocs(taille), taille, n, sommes, {0, 0, 0},
                             [&](int b, std::vector<std::vector<long long>>& s) {
                                 const size_t fin = std::min(taille, (static_cast<size_t>(b) + 1) * pixels_bloc);
                                 for (size_t p = static_cast<size_t>(b) * pixels_bloc; p < fin; ++p) {
                                     const int e = etiquettes[p];
                                     if (e == 0)
                                         continue;
                                     const size_t k = static_cast<size_t>(colonie(e) - 1);
                                     s[0][k] += pixels[3 * p];
                                     s[1][k] += pixels[3 * p + 1];
                                     s[2][k] += pixels[3 * p + 2];
                                 }
                             },
                             ajoute);
    const std::vector<long long>& sb = sommes[0];
    const std::vector<long long>& sg = sommes[1];
    const std::vector<long long>& sr = sommes[2];
    m_couleurs.assign(n, 0);
    for (size_t k = 0; k < n; ++k) {
        const long long a = k < m_surfaces.size() ? m_surfaces[k] : 0;
        if (a > 0)
            m_couleurs[k] = RGB(static_cast<int>(sr[k] / a), static_cast<int>(sg[k] / a),
                                static_cast<int>(sb[k] / a));
    }
}

namespace {

// Keeps the entries of v whose new number is not 0, in order, when v holds one
// entry per old colony; leaves other vectors (not measured) as they are.
template <typename T>
void compacte(std::vector<T>& v, const std::vector<int>& nouveau, size_t ancien_n)
{
    if (v.size() != ancien_n)
        return;
    size_t j = 0;
    for (size_t k = 0; k < ancien_n; ++k)
        if (nouveau[k + 1] != 0)
            v[j++] = v[k];
    v.resize(j);
}

}  // namespace

void CAnalyse_colonies::garde_rayon(int seuil)
{
    const size_t n = static_cast<size_t>(m_nb_colonies);
    if (m_rayons.size() != n)
        throw std::logic_error("garde_rayon: radii not measured");
    std::vector<int> nouveau(n + 1, 0);
    int garde = 0;
    for (size_t k = 0; k < n; ++k)
        if (static_cast<unsigned>(m_rayons[k]) > static_cast<unsigned>(seuil))
            nouveau[k + 1] = ++garde;

    compacte(m_centres, nouveau, n);
    compacte(m_rayons, nouveau, n);
    compacte(m_rayons_ext, nouveau, n);
    compacte(m_surfaces, nouveau, n);
    compacte(m_barycentres, nouveau, n);
    compacte(m_couleurs, nouveau, n);
    compacte(m_valeurs, nouveau, n);
    compacte(m_classes, nouveau, n);
    for (int& e : m_etiquettes) {
        if (e > 0)
            e = nouveau[e];
        else if (e < 0)
            e = -nouveau[-e];
    }
    m_nb_colonies = garde;
}
