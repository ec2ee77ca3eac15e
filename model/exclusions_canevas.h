#pragma once
// The exclusion polygons a canvas shows and edits. The canvas reads them as
// const (to draw them and find the one under the pointer) and changes them
// only through these commands: start the polygon being drawn, add its
// vertices until it closes, take one out. Whoever holds the list (the
// session's document, a record dialog's working copy) gives them.

#include "model/exclusion.h"

class ExclusionsCanevas {
public:
    virtual ~ExclusionsCanevas() = default;
    virtual const CListe_exclusions& polygones() const = 0;
    // A new polygon, open, after the others: the one being drawn.
    virtual void commence_polygone() = 0;
    // A vertex clicked for the polygon being drawn (CExclusion::ajoute_point);
    // true once the click closed it. False with no polygon.
    virtual bool ajoute_sommet(CPoint point, float zoom, CSize ecran) = 0;
    // The polygon at 1-based position `numero` taken out; nothing outside
    // the list.
    virtual void retire_polygone(int numero) = 0;
};

// The commands over a list the holder owns.
class ExclusionsListe final : public ExclusionsCanevas {
public:
    explicit ExclusionsListe(CListe_exclusions& liste) : m_liste(liste) {}
    const CListe_exclusions& polygones() const override { return m_liste; }
    void commence_polygone() override;
    bool ajoute_sommet(CPoint point, float zoom, CSize ecran) override;
    void retire_polygone(int numero) override { m_liste.supprime(numero); }

private:
    CListe_exclusions& m_liste;
};
