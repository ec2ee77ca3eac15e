// Measurement of the colonies: areas, barycentres, contour marks, radii and
// mean colours, and the radius filter.

#include "analysis/colonies/analyse_colonies.h"

#include "platform/core/numeric.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace {

int colonie(int etiquette)
{
    return etiquette < 0 ? -etiquette : etiquette;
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
    m_surfaces.assign(static_cast<size_t>(m_nb_colonies), 0);
    for (const int e : m_etiquettes)
        if (e != 0)
            ++m_surfaces[colonie(e) - 1];
}

void CAnalyse_colonies::calcule_barycentres()
{
    const int W = m_largeur;
    const size_t n = static_cast<size_t>(m_nb_colonies);
    std::vector<long long> sx(n, 0), sy(n, 0);
    for (int y = 0; y < m_hauteur; ++y)
        for (int x = 0; x < W; ++x) {
            const int e = m_etiquettes[static_cast<size_t>(y) * W + x];
            if (e != 0) {
                sx[colonie(e) - 1] += x;
                sy[colonie(e) - 1] += y;
            }
        }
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
    m_relief.assign(taille, 0);
    int* marque = m_relief.data();
    const int* e = m_etiquettes.data();

    // Each pixel meets the four neighbours already passed (left, upper-left,
    // upper, upper-right): between them every pair of 8-neighbours is seen once.
    for (int y = 1; y < H; ++y) {
        for (int x = 1; x < W; ++x) {
            const int p = y * W + x;
            const int ep = e[p];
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
    }

    // Radii from the nearest and farthest contour pixels of each colony.
    const size_t n = static_cast<size_t>(m_nb_colonies);
    if (m_barycentres.size() != n)
        throw std::logic_error("marque_contours: barycentres not measured");
    std::vector<double> plus_petit(n, 1e20), plus_grand(n, 0.0);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const int p = y * W + x;
            if (e[p] == 0 || marque[p] <= seuil_marque_contour)
                continue;
            const size_t k = static_cast<size_t>(colonie(e[p]) - 1);
            const double dx = std::abs(x - m_barycentres[k].x) + 1;
            const double dy = std::abs(y - m_barycentres[k].y) + 1;
            const double d2 = dx * dx + dy * dy;
            if (d2 < plus_petit[k])
                plus_petit[k] = d2;
            if (d2 > plus_grand[k])
                plus_grand[k] = d2;
        }
    }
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
    std::vector<long long> sb(n, 0), sg(n, 0), sr(n, 0);
    const size_t taille = m_etiquettes.size();
    for (size_t p = 0; p < taille; ++p) {
        const int e = m_etiquettes[p];
        if (e == 0)
            continue;
        const size_t k = static_cast<size_t>(colonie(e) - 1);
        sb[k] += pixels[3 * p];
        sg[k] += pixels[3 * p + 1];
        sr[k] += pixels[3 * p + 2];
    }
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
