/*
 * Maps pixels of the control to the a*b* plane and back, colours that plane at L* = 50, and turns
 * reference colours into zones. calcule_fond scans the pixels row by row and tells the region each
 * time the scan enters or leaves the displayable colours; selected changes become the corners of a
 * polygon. Each reference colour is kept beside its a*b* point, from which zones places one disc
 * before cutting the overlapping ones pairwise.
 */
#include "parameters/couleurs/plan_lab.h"

#include "analysis/image/espaces_couleur.h"
#include "platform/core/numeric.h"

#include <algorithm>
#include <cstdint>

PointAB valeur_pixel_lab(int x, int y, int W, int H)
{
    return {static_cast<double>(x * ETENDUE_PLAN_LAB) / W - 55, static_cast<double>(y * ETENDUE_PLAN_LAB) / H - 81};
}

CPoint pixel_valeur_lab(PointAB p, int W, int H)
{
    return {to_int_trunc((p.a + 55) * W / ETENDUE_PLAN_LAB + 0.5), to_int_trunc((p.b + 81) * H / ETENDUE_PLAN_LAB + 0.5)};
}

double rayon_pixels_lab(double rayon, int H) { return rayon * H / ETENDUE_PLAN_LAB; }

COLORREF couleur_a_l50(COLORREF couleur)
{
    const int r = GetRValue(couleur), g = GetGValue(couleur), b = GetBValue(couleur);
    const double Y = 0.212656 * r + 0.715158 * g + 0.0721856 * b;
    // Black has no lightness to scale: it stays black, at the plane's origin.
    if (Y <= 0)
        return RGB(0, 0, 0);
    const double f = 46.97 / Y;
    // Dark saturated colours scale past 255: clamped, so the point keeps
    // the colour's hue instead of wrapping to an unrelated place.
    const auto canal = [f](int c) { return std::min(255, to_int_trunc(f * c + 0.5)); };
    return RGB(canal(r), canal(g), canal(b));
}

PointAB point_ab_couleur(COLORREF couleur)
{
    // a sits in the second byte and b in the third, as signed values: the byte 0xF6 reads as -10.
    const int lab = rgb_vers_lab(couleur_a_l50(couleur));
    return {static_cast<double>(static_cast<std::int8_t>((lab >> 8) & 0xFF)),
            static_cast<double>(static_cast<std::int8_t>((lab >> 16) & 0xFF))};
}

// ---- gamut outline ----

CPlanLab::CRegion::CRegion(int W, int H) : m_W(W), m_H(H), m_k(H / 15), m_m(m_k - 1), m_n(2 * m_k + 4)
{
    // Slots run down the right border, then up the left one: H = 300 gives m_k = 20, m_m = 19 and
    // 44 slots, with the bottom corners in slots 20 to 23. 9999 marks slots awaiting a point and
    // lets the minimum search of slot m_m + 4 begin high.
    m_points.assign(static_cast<size_t>(std::max(m_n, 0)), CPoint(0, 0));
    for (int i = m_m + 4; i < m_n; ++i)
        if (i >= 0)
            m_points[static_cast<size_t>(i)] = CPoint(9999, 9999);
}

void CPlanLab::CRegion::ajoute_transition(bool entree, int x, int y)
{
    auto P = [this](int i) -> CPoint& { return m_points[static_cast<size_t>(i)]; };
    if (m_points.empty())
        return;
    if (!entree) {
        if (y <= 10) {
            if (P(0).x < x)
                P(0) = CPoint(x, y - 1);
            return;
        }
        if (y > m_H - 15 && m_m + 2 < m_n && m_m + 1 >= 0) {
            if (P(m_m + 1).x < x)
                P(m_m + 1) = CPoint(x, y + 1);
            if (P(m_m + 2).y < y + 1)
                P(m_m + 2) = CPoint(x, y + 1);
        }
        if (y % 15 == 0 && y / 15 != m_k && y / 15 <= m_m)
            P(y / 15) = CPoint(x - 1, y);
        return;
    }
    // The first entry of the scan takes the last slot, the top of the left border. Later ones on
    // every 15th row fill the slots before it: with 44 slots, row 30 goes to slot 41.
    if (P(m_n - 1) == CPoint(9999, 9999)) {
        P(m_n - 1) = CPoint(x - 1, y - 1);
        return;
    }
    if (y % 15 == 0) {
        if (y / 15 != m_k && y / 15 <= m_m + 1)
            P(m_n - 1 - y / 15) = CPoint(x - 1, y);
    } else if (y > m_H - 20 && m_m + 3 >= 0) {
        if (x < P(m_n - 1).x && P(m_m + 3).x < x - 1)
            P(m_m + 3) = CPoint(x - 1, y + 1);
        if (P(m_m + 4).x > x - 1)
            P(m_m + 4) = CPoint(x - 1, y + 1);
    }
}

void CPlanLab::CRegion::cree_region()
{
    CreatePolygonRgn(m_points.data(), static_cast<int>(m_points.size()), ALTERNATE);
    m_points.clear();
    m_points.shrink_to_fit();
}

void CPlanLab::calcule_fond(int W, int H, const std::function<void(int, int, COLORREF)>& pixel, CRegion& region)
{
    // Carried over from the end of one row to the start of the next, so the pixels must be visited
    // in this order.
    bool dedans_avant = false;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const PointAB v = valeur_pixel_lab(x, y, W, H);
            COLORREF c = GRIS_HORS_GAMUT;
            const bool dedans = lab_vers_rgb(50, v.a, v.b, c);
            if (!dedans)
                c = GRIS_HORS_GAMUT;
            if (dedans != dedans_avant) {
                region.ajoute_transition(dedans, x, y);
                dedans_avant = dedans;
            }
            pixel(x, y, c);
        }
    region.cree_region();
}

// ---- reference colours and zones ----

void CPlanLab::ajoute_couleur_liste(COLORREF couleur)
{
    m_liste_couleurs.push_back(couleur);
    m_liste_ab.push_back(point_ab_couleur(couleur));
}

bool CPlanLab::supprime_couleur_liste(COLORREF couleur)
{
    const auto it = std::find(m_liste_couleurs.begin(), m_liste_couleurs.end(), couleur);
    if (it == m_liste_couleurs.end())
        return false;
    // Both lists share their ranks, so the same one is erased in each. Only the first match goes:
    // a colour added twice keeps one entry.
    const auto rang = it - m_liste_couleurs.begin();
    m_liste_couleurs.erase(it);
    if (rang < static_cast<std::ptrdiff_t>(m_liste_ab.size()))
        m_liste_ab.erase(m_liste_ab.begin() + rang);
    return true;
}

std::vector<CDisque_zone> CPlanLab::zones(int W, int H) const
{
    const double rayon = rayon_pixels_lab(m_rayon_tolerance, H);
    std::vector<CDisque_zone> z;
    z.reserve(m_liste_ab.size());
    for (const PointAB& p : m_liste_ab) {
        const CPoint c = pixel_valeur_lab(p, W, H);
        z.emplace_back(c.x, c.y, rayon);
    }
    for (size_t i = 0; i < z.size(); ++i)
        for (size_t j = 0; j < i; ++j) {
            const int dx = z[i].x() - z[j].x(), dy = z[i].y() - z[j].y();
            const int w = dx * dx + dy * dy;
            // Equal centres have no bisector, so neither disc cuts the other. With a radius of 20
            // pixels, centres 30 apart are cut (900 < 1600), centres 40 apart are not.
            if (w > 0 && w < 4 * rayon * rayon) {
                z[i].coupe(z[j].x(), z[j].y());
                z[j].coupe(z[i].x(), z[i].y());
            }
        }
    return z;
}
