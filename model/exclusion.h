#pragma once
// Exclusion polygons: areas of the plate that the user takes out of the count
// (a label, a crack, a bubble). Vertices are whole numbers in units of
// 1/10000 of the image height; a list is scaled to image pixels when it is
// stored and back when it is loaded. A list holds its polygons as values:
// a copy of a list (a record's, a window's working copy) has polygons of its
// own, and a list reached as const gives its polygons as const.

#include "platform/core/types.h"

#include <cstddef>
#include <iterator>
#include <list>
#include <memory>
#include <vector>

class CArchive;
class CDC;

class CExclusion {
public:
    CExclusion() = default;
    CExclusion(const CExclusion&) = delete;
    CExclusion& operator=(const CExclusion&) = delete;

    // The point array.
    int GetSize() const { return static_cast<int>(m_points.size()); }
    const CPoint& operator[](int i) const { return m_points[static_cast<size_t>(i)]; }
    CPoint& operator[](int i) { return m_points[static_cast<size_t>(i)]; }
    void Add(const CPoint& p) { m_points.push_back(p); }
    void RemoveAll() { m_points.clear(); }
    const std::vector<CPoint>& points() const { return m_points; }

    // int n, then n x (int x, int y); a polygon read back is closed.
    void Serialize(CArchive& ar);
    // The deep copy of a list's polygon: its points and closed flag.
    void copie_nouvelle(const CExclusion& autre);
    bool est_egal(const CExclusion& autre) const;
    // Adds a vertex while the user draws; the polygon closes instead when
    // the click falls within 1/128 of the screen diagonal of the first
    // vertex, measured on screen (`ecran`: the screen size in pixels).
    // Returns the closed flag.
    bool ajoute_point(CPoint p, float zoom, CSize ecran);
    void deplace(int dx, int dy);
    // Every coordinate times f, rounded half away from zero.
    void met_a_echelle(float f);
    void copie_echelle(const CExclusion& autre, float f);
    // Every coordinate times numerateur / denominateur (denominateur > 0),
    // exactly, rounded half away from zero, held to the int range. The
    // archive scale: what is stored reads back as written.
    void copie_rapport(const CExclusion& autre, int numerateur, int denominateur);

    // Shoelace area.
    float aire() const;
    // Area of the part inside the disc (arcs counted as arcs).
    double aire_dans_cercle(int cx, int cy, int r) const;
    // Area of the part inside the rectangle, right and bottom edges included.
    double aire_dans_rectangle(const CRect& rect) const;
    // Even-odd point test.
    bool contient_point(int x, int y) const;
    bool est_dans_cercle(int cx, int cy, int r) const;
    bool est_dans_rectangle(const CRect& rect) const;

    // Draws the polygon: while open, the outline so far and a line to the
    // mouse; once closed, hatched. `ecran` as for ajoute_point.
    void dessine(CDC& dc, CPoint souris, bool surbrillance, int numero_surbrillance, int numero, CSize ecran) const;

    bool m_fermee = false;

private:
    std::vector<CPoint> m_points;
};

class CListe_exclusions {
    using Polygones = std::list<std::unique_ptr<CExclusion>>;

public:
    // Walks the polygons as plain pointers (`Polygone`: CExclusion, or
    // const CExclusion through a const list); the list keeps them alive.
    template <class Polygone, class Base>
    class Parcours {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = Polygone*;
        using difference_type = std::ptrdiff_t;
        using pointer = Polygone* const*;
        using reference = Polygone*;

        Parcours() = default;
        explicit Parcours(Base it) : m_it(it) {}
        Polygone* operator*() const { return m_it->get(); }
        Parcours& operator++() { ++m_it; return *this; }
        Parcours operator++(int) { Parcours avant = *this; ++m_it; return avant; }
        Parcours& operator--() { --m_it; return *this; }
        Parcours operator--(int) { Parcours avant = *this; --m_it; return avant; }
        bool operator==(const Parcours& autre) const { return m_it == autre.m_it; }
        bool operator!=(const Parcours& autre) const { return m_it != autre.m_it; }

    private:
        Base m_it;
    };
    using iterator = Parcours<CExclusion, Polygones::iterator>;
    using const_iterator = Parcours<const CExclusion, Polygones::const_iterator>;

    CListe_exclusions() = default;
    // Copies are deep: each polygon is the copy's own.
    CListe_exclusions(const CListe_exclusions& autre) { copie(autre); }
    CListe_exclusions& operator=(const CListe_exclusions& autre);
    CListe_exclusions(CListe_exclusions&&) noexcept = default;
    CListe_exclusions& operator=(CListe_exclusions&&) noexcept = default;

    int GetCount() const { return static_cast<int>(m_polygones.size()); }
    bool IsEmpty() const { return m_polygones.empty(); }
    iterator begin() { return iterator(m_polygones.begin()); }
    iterator end() { return iterator(m_polygones.end()); }
    const_iterator begin() const { return const_iterator(m_polygones.cbegin()); }
    const_iterator end() const { return const_iterator(m_polygones.cend()); }
    void AddTail(std::unique_ptr<CExclusion> polygone) { m_polygones.push_back(std::move(polygone)); }

    // Stores image pixels (scale = image height) or loads them; scale 0
    // (or less) means 10000. Exact both ways: a list stored at a height of
    // at most 10000 rows reads back as it was. Counts read are checked before anything is allocated.
    void serialise(CArchive& ar, int echelle);
    // Appends a deep copy of each of the other list's polygons.
    void copie(const CListe_exclusions& autre);
    // The closed polygons alone, each a copy: what a record takes while one
    // is still being drawn (it is no part of any record until it closes).
    CListe_exclusions fermees() const;
    int nombre_fermees() const;
    // Deletes every polygon.
    void libere();
    // Takes the polygon at 1-based position `numero` out of the list and
    // deletes it; nothing for a position outside the list.
    void supprime(int numero);
    bool est_egal(const CListe_exclusions& autre) const;
    void met_a_echelle(float f);
    // As CExclusion::copie_rapport, on every polygon.
    void met_a_rapport(int numerateur, int denominateur);
    float aire() const;
    bool contient_point(int x, int y) const;
    // As contient_point; `numero` is the 1-based position of the polygon
    // hit, 0 when none.
    bool exclusion_sous_point(int x, int y, int& numero) const;
    void dessine(CDC& dc, CPoint souris, float zoom, int dx, int dy, bool surbrillance, int numero_surbrillance,
                 int premier_numero, CSize ecran) const;

private:
    Polygones m_polygones;
};
