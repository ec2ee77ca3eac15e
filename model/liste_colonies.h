#pragma once
// Colony marks: every colony of a count is a mark on the plate image. A
// sample holds three lists (detected, added by hand, removed by hand); the
// counter canvas paints them with CDessin_colonies.

#include "analysis/comptage/marque_colonie.h"
#include "platform/core/types.h"

#include <cstdint>
#include <list>
#include <vector>

class CArchive;
class CDC;

// The most result categories a parameter set can have: seven colour
// classes, the colour to exclude and the colonies of no class.
constexpr int NOMBRE_CATEGORIES_MAX = 9;

class CListe_colonies {
public:
    using iterator = std::list<CMarque_colonie>::iterator;
    using const_iterator = std::list<CMarque_colonie>::const_iterator;

    int GetCount() const { return static_cast<int>(m_marques.size()); }
    bool IsEmpty() const { return m_marques.empty(); }
    void AddTail(const CMarque_colonie& marque) { m_marques.push_back(marque); }
    void RemoveAll() { m_marques.clear(); }
    iterator begin() { return m_marques.begin(); }
    iterator end() { return m_marques.end(); }
    const_iterator begin() const { return m_marques.begin(); }
    const_iterator end() const { return m_marques.end(); }

    // int count, then per mark int x, int y and, from document version 330,
    // int classe. On load, with `halo` set, a mark of class 1 gets valeur 1.
    // A count that the archive cannot hold or a class outside the categories
    // raises CArchiveException.
    void serialise(CArchive& ar, int version_document, bool halo);
    // The nearest mark of a visible category within `distance` pixels (the
    // first of equally near ones), or null; marks 256 pixels or more away
    // are never found. `distance2`, when given, receives the squared distance.
    CMarque_colonie* plus_proche(const bool* visibles, int x, int y, int distance, float* distance2 = nullptr);
    const CMarque_colonie* plus_proche(const bool* visibles, int x, int y, int distance,
                                       float* distance2 = nullptr) const;
    // Same marks (class, x, y) in the same order.
    static bool est_egal(const CListe_colonies& a, const CListe_colonies& b);
    // Appends a copy of every mark of the other list.
    void copie(const CListe_colonies& autre);

private:
    std::list<CMarque_colonie> m_marques;
};

class CDessin_colonies {
public:
    // Draws the marks of the visible categories; categories beyond the
    // colour vectors are not drawn.
    void dessine(const CListe_colonies& liste, const bool* visibles, bool surbrillance, CDC& dc) const;

    std::vector<COLORREF> m_couleurs;             // pen colour per category
    std::vector<COLORREF> m_couleurs_surbrillance;  // highlight colour per category
    int m_taille_reference = 0;
    float m_zoom = 1.0f;
    int m_decalage_x = 0;
    int m_decalage_y = 0;
    int m_style = 0;  // 0 crosses, otherwise squares
    int m_hauteur_ecran = 0;  // screen height in pixels, set by the owner
};
