#pragma once
// CCadrecolore: one colour as a shaded swatch with a vivid frame (the colour
// buttons of the colour classes, the preview of the colour-range dialog);
// disabled, a flat grey box. dessine_cadre_couleur is the drawing itself,
// cree_bitmap_couleur the same swatch as a picture for list images.

#include "platform/ui/controls.h"

#include <QImage>
#include <QPointer>

// A frame colour too light to see on a light dialog (HSL lightness above 87)
// gets a thin grey outline. The vivid colours of the colour classes are
// never that light, so in practice no swatch shows it.
bool contour_gris_necessaire(COLORREF cadre);
// The swatch on `dc` in rectangle r (the DC's clipping is narrowed to r).
void dessine_cadre_couleur(CDC* dc, const CRect& r, COLORREF couleur);
// A size x size white picture with the swatch of side 3/4 size against its
// right edge, centred vertically; null when no picture can be made.
QImage cree_bitmap_couleur(COLORREF couleur, int taille);

class CCadrecolore : public CStatic {
public:
    CCadrecolore();
    ~CCadrecolore() override;

    bool SubclassDlgItem(int id, CWnd* parent);
    // A control of its own in `parent`.
    bool Create(const CRect& rect, CWnd* parent, UINT id);

    virtual void definit_couleur(int rouge, int vert, int bleu);
    COLORREF donne_couleur() const { return RGB(m_rouge, m_vert, m_bleu); }

    // The paint handler on any surface; `actif` is the control's state.
    void OnPaint(CDC& dc, const CRect& client, bool actif) const;

private:
    void installe();

    BYTE m_rouge = 0;
    BYTE m_vert = 0;
    BYTE m_bleu = 0;
    QPointer<QObject> m_filtre;
};
