#pragma once
// The two kinds of label drawn over plate pictures: a text outlined in one
// colour and filled in another, and a bold text on a white rounded box of a
// chosen transparency. On a Qt surface they are drawn as paths and blended
// boxes; on any other surface as plain text in the fill colour.

#include "platform/core/dc.h"

// Text in "Arial" of em size `taille` (pixels) from (x, y), its top-left,
// filled with `remplissage` and outlined with a 1-pixel `contour`.
void dessine_texte_contour(CDC& dc, const CString& texte, int x, int y, double taille, COLORREF remplissage,
                           COLORREF contour);
// The width and height (pixels) that text takes.
CSize taille_texte_contour(const CString& texte, double taille);

// Bold "Verdana" of height `hauteur`; `point` is the text's left (right when
// not `a_gauche`) and top; a white rounded box around it drawn with opacity
// 255 - transparence (opaque for 0), the text in `couleur` over it, with a
// dark edge when that colour is light and a box is drawn.
void dessine_texte_cadre(CDC& dc, const CString& texte, CPoint point, bool a_gauche, int hauteur, COLORREF couleur,
                         int transparence);
