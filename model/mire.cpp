/*
 * Holds the outline laid over a plate image, a plain circle, a spiral grid or a rectangle, and
 * scales, stores, hit-tests and draws it. m_type decides which fields count: centre and radii for
 * the circular types, m_rectangle for the rectangle. In a grid, the entry of m_rayons that equals
 * m_rayon tells how many circles it has, and both the stored layout and the drawing depend on that
 * equality. Coordinates may come from a file and be extreme, so hit tests compute in wider types
 * than int.
 */
#include "model/mire.h"

#include "platform/core/archive.h"
#include "platform/core/cursor_ids.h"
#include "platform/core/dc.h"
#include "platform/core/numeric.h"

#include <cmath>
#include <cstdint>

namespace {

int echelle(int v, float f)
{
    return to_int_trunc(static_cast<float>(v) * f + 0.5f);
}

// Horizontal or vertical offset of a point at 45 degrees on the circle, the radius times cos 45:
// 100 gives 71.
int diagonale(int rayon)
{
    return to_int_trunc(static_cast<float>(rayon) * 0.707107f + 0.5f);
}

// A whole circle, outlined only.
void cercle(CDC& dc, CPoint c, int rayon)
{
    // An arc whose start and end coincide is drawn as the full ellipse.
    const CPoint depart(c.x + rayon, c.y);
    dc.Arc(CRect(c.x - rayon, c.y - rayon, c.x + rayon, c.y + rayon), depart, depart);
}

// One of the grid's arcs (numbered as in the plater's drawing), of radius rho.
void arc_grille(CDC& dc, CPoint c, int rho, int numero)
{
    const int d = diagonale(rho);
    const CRect carre_arc(c.x - rho, c.y + rho, c.x + rho, c.y - rho);
    CPoint debut, fin;
    // Image y grows downwards, and arcs run counterclockwise, the GDI default. Arcs 1 and 2 then
    // span 135 degrees each and 3 and 4 span 45 each, together one circle; 6 to 9 are its
    // quarters, and 5 is a whole circle. Any other number draws the bottom-to-right quarter.
    switch (numero) {
    case 1: debut = {c.x - d, c.y - d}; fin = {c.x, c.y + rho}; break;
    case 2: debut = {c.x + d, c.y + d}; fin = {c.x, c.y - rho}; break;
    case 3: debut = {c.x, c.y - rho}; fin = {c.x - d, c.y - d}; break;
    case 4: debut = {c.x, c.y + rho}; fin = {c.x + d, c.y + d}; break;
    case 5: debut = {c.x, c.y + rho}; fin = debut; break;
    case 6: debut = {c.x - rho, c.y}; fin = {c.x, c.y + rho}; break;
    case 7: debut = {c.x + rho, c.y}; fin = {c.x, c.y - rho}; break;
    case 8: debut = {c.x, c.y - rho}; fin = {c.x - rho, c.y}; break;
    default: debut = {c.x, c.y + rho}; fin = {c.x + rho, c.y}; break;
    }
    dc.Arc(carre_arc, debut, fin);
}

void segment(CDC& dc, CPoint a, CPoint b)
{
    dc.MoveTo(a);
    dc.LineTo(b);
}

}  // namespace

bool CMire::est_cercle() const
{
    return m_type == MIRE_CERCLE || m_type == MIRE_SPIRALE_QUADRANTS || m_type == MIRE_SPIRALE_ENTIERE ||
           m_type == MIRE_SPIRALE_QUADRANTS_AUTRES;
}

void CMire::copie(const CMire& autre)
{
    *this = autre;
}

void CMire::copie_echelle(const CMire& autre, float f, int dx, int dy)
{
    // The type must be copied first, because est_cercle below tests this object's type. Fields
    // that the type does not use keep their old values.
    m_type = autre.m_type;
    if (est_cercle()) {
        // The shift is added after scaling, so it is in target pixels: 100 at factor 0.5 with dx
        // 10 gives 60.
        m_centre = {add_saturated(echelle(autre.m_centre.x, f), dx), add_saturated(echelle(autre.m_centre.y, f), dy)};
        // The outer radius and the grid radii go through the same rounding, so radii that were
        // equal stay equal, as Serialize and dessine need.
        m_rayon = echelle(autre.m_rayon, f);
        if (m_type != MIRE_CERCLE)
            for (int i = 0; i < NOMBRE_RAYONS_MIRE; ++i)
                m_rayons[i] = echelle(autre.m_rayons[i], f);
    } else if (m_type == MIRE_RECTANGLE) {
        m_rectangle = CRect(add_saturated(echelle(autre.m_rectangle.left, f), dx),
                            add_saturated(echelle(autre.m_rectangle.top, f), dy),
                            add_saturated(echelle(autre.m_rectangle.right, f), dx),
                            add_saturated(echelle(autre.m_rectangle.bottom, f), dy));
    }
}

// The type is not part of the stored data: it must be set before loading, since it selects the
// fields to read. Reading and writing must keep the same order and conditions.
void CMire::Serialize(CArchive& ar)
{
    const bool grille = est_cercle() && m_type != MIRE_CERCLE;
    if (ar.IsStoring()) {
        if (m_type == MIRE_RECTANGLE) {
            ar << m_rectangle.left << m_rectangle.top << m_rectangle.right << m_rectangle.bottom;
        } else if (est_cercle()) {
            ar << m_centre.x << m_centre.y << m_rayon;
            for (int i = 0; i < 7; ++i)
                ar << m_rayons[i];
            if (grille && m_rayons[6] != m_rayon)
                for (int i = 7; i < NOMBRE_RAYONS_MIRE; ++i)
                    ar << m_rayons[i];
        }
        return;
    }
    if (m_type == MIRE_RECTANGLE) {
        ar >> m_rectangle.left >> m_rectangle.top >> m_rectangle.right >> m_rectangle.bottom;
    } else if (est_cercle()) {
        ar >> m_centre.x >> m_centre.y >> m_rayon;
        for (int i = 0; i < 7; ++i)
            ar >> m_rayons[i];
        // This repeats the writer's test on the values just read, so m_rayon and the first seven
        // radii have to come first. When the seventh equals the outer radius, the remaining
        // entries are neither stored nor changed.
        if (grille && m_rayons[6] != m_rayon)
            for (int i = 7; i < NOMBRE_RAYONS_MIRE; ++i)
                ar >> m_rayons[i];
    }
}

bool CMire::contient(int x, int y) const
{
    if (est_cercle()) {
        // In double: an outline read from a file may lie anywhere in the int
        // range, where 64-bit squares overflow; exact for every real picture.
        const double dx = static_cast<double>(x) - m_centre.x;
        const double dy = static_cast<double>(y) - m_centre.y;
        // Leaves a two-pixel margin inside the outline: with radius 50, a point must be less than
        // 48 from the centre.
        const double r = static_cast<double>(m_rayon) - 2;
        return dx * dx + dy * dy < r * r;
    }
    if (m_type == MIRE_RECTANGLE) {
        CRect interieur = m_rectangle;
        // Same margin for the rectangle. PtInRect excludes the right and bottom edges, so a span
        // of 0 to 10 accepts 2 to 7.
        interieur.DeflateRect(2, 2);
        return interieur.PtInRect({x, y});
    }
    return false;
}

int CMire::direction(int x, int y) const
{
    // The y difference is reversed so that positive angles point up in the image. The bounds cut
    // the turn into eight 45-degree sectors centred on the axes and diagonals, numbered
    // counterclockwise from 0 at the left: 2 is below, 4 right, 6 above. A point straight above
    // the centre has angle 1.5708 and gives 6.
    const double a = std::atan2(static_cast<double>(m_centre.y) - y, static_cast<double>(x) - m_centre.x);
    // The left sector straddles the jump from pi to -pi, hence a test at both ends.
    if (a < -2.7488937f || a > 2.7488937f)
        return 0;
    if (a < -1.9634955f)
        return 1;
    if (a < -1.1780972f)
        return 2;
    if (a < -0.3926991f)
        return 3;
    if (a < 0.3926991f)
        return 4;
    if (a < 1.1780972f)
        return 5;
    if (a < 1.9634955f)
        return 6;
    return 7;
}

int CMire::poignee_rectangle(int x, int y, int t) const
{
    // In double, as in contient: corners read from a file may be far away.
    const double t2 = static_cast<double>(t) * t;
    const CRect& r = m_rectangle;
    auto pres = [&](int cx, int cy) {
        const double dx = static_cast<double>(x) - cx;
        const double dy = static_cast<double>(y) - cy;
        return dx * dx + dy * dy < t2;
    };
    // Corners go before edges because a point near a corner is often near an edge too. On a
    // rectangle from (0, 0) to (100, 50) with t = 5, the point (98, 3) has squared distance 13,
    // under 25, and gets the diagonal cursor rather than the right edge's.
    if (pres(r.right, r.top))
        return IDC_SIZENESW;
    if (pres(r.left, r.top))
        return IDC_SIZENWSE;
    if (pres(r.left, r.bottom))
        return IDC_SIZENESW;
    if (pres(r.right, r.bottom))
        return IDC_SIZENWSE;
    auto proche = [t](int a, int b) { return std::llabs(static_cast<long long>(a) - b) < t; };
    if (r.top < y && y < r.bottom && (proche(x, r.right) || proche(x, r.left)))
        return IDC_SIZEWE;
    if (r.left < x && x < r.right && (proche(y, r.top) || proche(y, r.bottom)))
        return IDC_SIZENS;
    return 0;
}

void CMire::dessine(CDC& dc) const
{
    const CPen ancien = dc.GetCurrentPen();
    const CPoint& c = m_centre;
    if (m_type == MIRE_CERCLE) {
        dc.SelectObject(CPen(PS_SOLID, 1, RGB(0, 0, 255)));
        cercle(dc, c, m_rayon);
        dc.SelectObject(CPen(PS_SOLID, 1, RGB(255, 0, 0)));
        cercle(dc, c, m_rayon + 1);
    } else if (m_type == MIRE_RECTANGLE) {
        const CRect& r = m_rectangle;
        const COLORREF couleurs[2] = {RGB(0, 0, 255), RGB(255, 0, 0)};
        // The red outline is the blue one moved a pixel right and down, not enlarged.
        for (int decalage = 0; decalage < 2; ++decalage) {
            dc.SelectObject(CPen(PS_SOLID, 1, couleurs[decalage]));
            const CPoint coins[5] = {{r.left + decalage, r.top + decalage},
                                     {r.right + decalage, r.top + decalage},
                                     {r.right + decalage, r.bottom + decalage},
                                     {r.left + decalage, r.bottom + decalage},
                                     {r.left + decalage, r.top + decalage}};
            dc.Polyline(coins, 5);
        }
    } else if (est_cercle()) {
        // Number of circles to draw, found from the entry that equals the outer radius: a match at
        // index 6 means 7 circles, which are also the only radii Serialize stores for such a grid.
        // Without a match all 14 are drawn.
        int m = 14;
        if (m_rayons[3] == m_rayon)
            m = 4;
        else if (m_rayons[6] == m_rayon)
            m = 7;
        else if (m_rayons[11] == m_rayon)
            m = 12;
        else if (m_rayons[12] == m_rayon)
            m = 13;
        const CPen blanc(PS_SOLID, 1, RGB(255, 255, 255));
        const CPen gris(PS_SOLID, 1, RGB(196, 196, 196));
        const CPen jaune(PS_SOLID, 1, RGB(250, 250, 0));
        const CPen jaune_fonce(PS_SOLID, 1, RGB(128, 128, 0));
        // Each group: the light pen at rho, the darker one at rho + 1.
        struct Groupe {
            // Points to the pens above, which must outlive the groups.
            const CPen* clair;
            const CPen* fonce;
            int arcs[2];
            int nombre;
        };
        Groupe groupes[2];
        int nombre_groupes = 0;
        if (m_type == MIRE_SPIRALE_QUADRANTS) {
            groupes[0] = {&blanc, &gris, {1, 2}, 2};
            groupes[1] = {&jaune, &jaune_fonce, {3, 4}, 2};
            nombre_groupes = 2;
        } else if (m_type == MIRE_SPIRALE_ENTIERE) {
            groupes[0] = {&jaune, &jaune_fonce, {5, 0}, 1};
            nombre_groupes = 1;
        } else {
            groupes[0] = {&blanc, &gris, {6, 7}, 2};
            groupes[1] = {&jaune, &jaune_fonce, {8, 9}, 2};
            nombre_groupes = 2;
        }
        for (int i = 0; i < m; ++i) {
            const int rho = m_rayons[i];
            for (int g = 0; g < nombre_groupes; ++g) {
                dc.SelectObject(*groupes[g].clair);
                for (int a = 0; a < groupes[g].nombre; ++a)
                    arc_grille(dc, c, rho, groupes[g].arcs[a]);
                dc.SelectObject(*groupes[g].fonce);
                for (int a = 0; a < groupes[g].nombre; ++a)
                    arc_grille(dc, c, rho + 1, groupes[g].arcs[a]);
            }
        }
        // Lines from the innermost to the outermost circle separate the sectors. They lie where
        // the arcs end: vertical and diagonal for arcs 1 to 4, vertical and horizontal for 6 to 9.
        // Whole circles have no sectors to separate.
        if (m_type != MIRE_SPIRALE_ENTIERE) {
            const int r = m_rayon;
            const int rho0 = m_rayons[0];
            // The same rounding as in arc_grille makes the diagonals meet the arc ends.
            const int dr = diagonale(r);
            const int d0 = diagonale(rho0);
            for (int passe = 0; passe < 2; ++passe) {
                dc.SelectObject(passe == 0 ? jaune : jaune_fonce);
                const int bas = passe;  // the second pass, one pixel lower
                segment(dc, {c.x + passe, c.y - r + bas}, {c.x + passe, c.y - rho0 + bas});
                segment(dc, {c.x + passe, c.y + r + bas}, {c.x + passe, c.y + rho0 + bas});
                if (m_type == MIRE_SPIRALE_QUADRANTS) {
                    segment(dc, {c.x + dr, c.y + dr + bas}, {c.x + d0, c.y + d0 + bas});
                    segment(dc, {c.x - dr, c.y - dr + bas}, {c.x - d0, c.y - d0 + bas});
                } else {
                    segment(dc, {c.x + r, c.y + bas}, {c.x + rho0, c.y + bas});
                    segment(dc, {c.x - r, c.y + bas}, {c.x - rho0, c.y + bas});
                }
            }
        }
    }
    dc.SelectObject(ancien);
}

