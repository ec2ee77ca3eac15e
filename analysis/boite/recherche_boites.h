#pragma once
// The dish shape searches of the live dish detection, on a quarter-scale 8-bit
// grey picture of the frame (W x H): a round dish by curvature-guided circle
// voting, a square dish and a round dish carrying a straight band by line
// voting and tests on the four strongest lines. Results are in full-resolution
// pixels: a quarter-scale position p becomes 4 p + 2, a length l becomes 4 l.

#include "analysis/matrice/matrice_image.h"

class CSimple_image_DIB;

// Smoothing order of the three searches and the margin it leaves.
constexpr int ORDRE_LISSAGE_BOITE = 13;
constexpr int MARGE_BOITE = (ORDRE_LISSAGE_BOITE + 1) / 2;

// The picture as a matrix, and the Sobel components of its binomial smoothing.
void calcule_gradients_lisses(const CSimple_image_DIB& image, int ordre, CMatrice_image& matrice, CMatrice_image& sx,
                              CMatrice_image& sy);

// The n strongest lines of the picture (angle in degrees, distance row of a
// 180 x D accumulator, D = int(sqrt(W^2 + H^2)) + 1).
void cherche_droites(int ordre, const CMatrice_image& sx, const CMatrice_image& sy, int n, PicDroite* pics);

// Orders line records by increasing angle, the filled ones first.
void trie_pics_droites(int n, PicDroite* pics);

// Two pairs of parallel lines at right angles (also across 0/180 degrees).
// Sorts the records first; needs 4 filled records.
bool est_carre(int n, PicDroite* pics);

// The two parallel lines of a band among the records (sorted first): their
// indices, the smaller angle first. False with fewer than two filled records
// or no parallel pair.
bool paire_droites_paralleles(int n, PicDroite* pics, int& premier, int& second);

// Sides and quarter-scale centre of the square whose four sorted lines are
// `pics`, seen at `angle` degrees.
void geometrie_carre(const PicDroite* pics, int D, int angle, int W, int H, double& cote1, double& cote2, int& cx,
                     int& cy);

// A round dish of full-resolution radius rmin .. rmax: accepted when the best
// vote beats both `meilleur` (kept by the caller between calls) and seuil / 6,
// and either exceeds `seuil` or stands well above the second peak. On success
// `meilleur` takes the vote and the centre is set.
bool detecte_boite_ronde(const CSimple_image_DIB& image, int rmin, int rmax, double seuil, double& meilleur, int& cx,
                         int& cy);

// A square dish: sides, centre and angle (degrees, 90 reported as 89). Without
// one the centre is the picture's middle and the angle 0, the sides unchanged.
bool detecte_boite_carree(const CSimple_image_DIB& image, double& cote1, double& cote2, int& cx, int& cy, int& angle);

// A round dish of radius rmin .. rmax whose vote exceeds `seuil`, carrying a
// band between two parallel lines: the circle's centre (full resolution), the
// band's width and offset from the picture centre (quarter-scale rows) and its
// angle in degrees.
bool detecte_boite_bande(const CSimple_image_DIB& image, int rmin, int rmax, double seuil, int& cx, int& cy,
                         double& largeur, double& decalage, int& angle);
