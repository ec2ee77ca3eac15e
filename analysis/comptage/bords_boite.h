#pragma once
// The dish rim on a radial edge picture (CComptage_colonies::gradient_radial):
// one point on each corner's diagonal and the circle through them.

class CSimple_image_DIB;

// Rim point on the diagonal of corner `direction` (0 top-right, 1 top-left,
// 2 bottom-left, 3 bottom-right); (0, 0) when none.
void cherche_bord(const CSimple_image_DIB& image, int direction, int point[2]);

// Circle through the rim points of the four corners. A centre other than
// (0, 0) is kept and only the radius computed. False, with the centre of the
// picture (unless given) and half its width as radius, when fewer than three
// points were found or the points found give no circle (aligned).
bool ajuste_cercle(const CSimple_image_DIB& image, int centre[2], int& rayon);

// Where the perpendicular bisector of a1 b1 meets that of a2 b2, rounded to
// whole pixels; false when a pair is level or the bisectors are parallel
// (the points are aligned).
bool centre_bisectrices(const int a1[2], const int b1[2], const int a2[2], const int b2[2], int centre[2]);
