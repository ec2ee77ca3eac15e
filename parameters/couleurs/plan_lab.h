#pragma once
// The rules of the Lab colour plane, without a window: the a*b* plane at
// L* = 50 from a* = -55 (left) to +93 (right) and b* = -81 (top) to +67
// (bottom), the reference colours brought to that lightness, the outline of
// the displayable colours and the tolerance zones of one paint.

#include "parameters/couleurs/disque_zone.h"
#include "platform/core/dc.h"

#include <functional>
#include <utility>
#include <vector>

// The plane covers 148 a*b* units in each direction.
inline constexpr int ETENDUE_PLAN_LAB = 148;
// Pixels whose value has no screen colour.
inline constexpr COLORREF GRIS_HORS_GAMUT = RGB(96, 96, 96);

struct PointAB {
    double a = 0;
    double b = 0;
    friend bool operator==(const PointAB&, const PointAB&) = default;
};

// Pixel (x, y) of a W x H plane to its (a*, b*) value.
PointAB valeur_pixel_lab(int x, int y, int W, int H);
// Point (a*, b*) to its pixel.
CPoint pixel_valeur_lab(PointAB p, int W, int H);
// A radius in a*b* units in pixels of a plane H pixels high.
double rayon_pixels_lab(double rayon, int H);
// The colour scaled to L* = 50 (channels clamped to 255; black stays black).
COLORREF couleur_a_l50(COLORREF couleur);
// The plane point of a reference colour: its a* and b* once scaled to L* = 50.
PointAB point_ab_couleur(COLORREF couleur);

class CPlanLab {
public:
    // The outline of the displayable colours, built from the in/out
    // transitions met while the background is computed row by row: a polygon
    // of 2k + 4 points (k = H / 15) along the right edge, the two bottom
    // corners and the left edge, filled in alternate mode.
    class CRegion : public CRgn {
    public:
        CRegion(int W, int H);
        void ajoute_transition(bool entree, int x, int y);
        // Makes the polygon region of the table and frees the table.
        void cree_region();
        const std::vector<CPoint>& table() const { return m_points; }
        int k() const { return m_k; }

    private:
        int m_W, m_H, m_k, m_m, m_n;
        std::vector<CPoint> m_points;
    };

    virtual ~CPlanLab() = default;

    std::vector<COLORREF> m_liste_couleurs;
    std::vector<PointAB> m_liste_ab;
    double m_rayon_tolerance = 0;

    // Appends a reference colour and its point.
    void ajoute_couleur_liste(COLORREF couleur);
    // Removes the first occurrence and the point at its place; false when absent.
    bool supprime_couleur_liste(COLORREF couleur);

    // Computes every pixel of a W x H plane (row by row, each from the left)
    // into `pixel` and the gamut outline into `region`.
    static void calcule_fond(int W, int H, const std::function<void(int x, int y, COLORREF)>& pixel, CRegion& region);
    // The zones of one paint, cut against each other.
    std::vector<CDisque_zone> zones(int W, int H) const;
};
