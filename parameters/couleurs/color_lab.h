#pragma once
// CColorLab: the a*b* plane at L* = 50 with the reference colours of a
// colony-counter parameter set as tolerance zones clipped to the outline of
// the displayable colours. A passive static control: it takes no input and
// sends nothing; its hosts set the tolerance radius and the colours.

#include "parameters/couleurs/plan_lab.h"
#include "parameters/couleurs/statique_peint.h"

#include <QImage>

#include <memory>
#include <optional>

class CColorLab : public CStatiquePeint, public CPlanLab {
public:
    void ajoute_couleur(COLORREF couleur);
    void supprime_couleur(COLORREF couleur);

    // The paint handler on any surface of the client size W x H.
    void OnPaint(CDC& dc, int W, int H);

    // The cached background, for its size; null before the first paint.
    const QImage* fond() const { return m_fond ? &*m_fond : nullptr; }
    const CRegion* region() const { return m_region.get(); }
    // Error code of the last background build (0: built or not needed).
    int derniere_erreur() const { return m_erreur; }

protected:
    // Only the plane inside its outline is painted: the form shows around it.
    bool evenement(QEvent* e) override;

private:
    // Builds the background and the outline for W x H; throws the error code
    // (1: no image could be made).
    void construit_fond(int W, int H);
    std::optional<QImage> m_fond;
    std::unique_ptr<CRegion> m_region;
    int m_erreur = 0;
};
