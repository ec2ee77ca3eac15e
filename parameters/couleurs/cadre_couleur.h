#pragma once
// CCadrecolore: one colour as a shaded swatch with a vivid frame (the colour
// buttons of the colour classes, the preview of the colour-range dialog);
// disabled, a flat grey box. dessine_cadre_couleur is the drawing itself,
// cree_bitmap_couleur the same swatch as a picture for list images.

#include "parameters/couleurs/statique_peint.h"

#include <QImage>

// A swatch colour too light to see on a light dialog (HSL lightness above 87)
// gets a thin grey outline. The lightness is the swatch's own: its vivid
// frame colour is never above 63 % light, so a test on the frame would leave
// a white swatch with no visible edge.
bool contour_gris_necessaire(COLORREF couleur);
// The swatch on `dc` in rectangle r (the DC's clipping is narrowed to r).
void dessine_cadre_couleur(CDC* dc, const CRect& r, COLORREF couleur);
// A size x size white picture with the swatch of side 3/4 size against its
// right edge, centred vertically; null when no picture can be made.
QImage cree_bitmap_couleur(COLORREF couleur, int taille);

// The click notification of a static control (the same code as a button's).
inline constexpr int STN_CLICKED = BN_CLICKED;

class CCadrecolore : public CStatiquePeint {
public:
    virtual void definit_couleur(int rouge, int vert, int bleu);
    COLORREF donne_couleur() const { return RGB(m_rouge, m_vert, m_bleu); }

    // The paint handler on any surface; `actif` is the control's state.
    void OnPaint(CDC& dc, const CRect& client, bool actif) const;

protected:
    bool evenement(QEvent* e) override;
    void prepare_fenetre() override;

private:
    BYTE m_rouge = 0;
    BYTE m_vert = 0;
    BYTE m_bleu = 0;
};
