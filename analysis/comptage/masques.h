#pragma once
// Masks and colours of the counting engine's working pictures. Masks are
// byte planes of largeur x hauteur (pixel (x, y) at y * largeur + x; 0
// background, non-zero inside); pictures are packed 24-bit blue, green, red.

#include "analysis/contour/contour_comptage.h"
#include "platform/core/types.h"

class CSimple_image_DIB;

// Background colour of the dish area: the fullest 10-level colour bin (bin
// 0, every channel below 10, only when no other bin holds a pixel), then the
// fullest level of each channel inside that bin. With a mask, only pixels
// whose mask byte is 0 count. A region without pixels gives black.
void couleur_fond(const CSimple_image_DIB& image, const CContour_comptage& mire, COLORREF& couleur,
                  const BYTE* masque);

// 1 inside the outline (circle boundary included; rectangle right and bottom
// edges excluded), 0 outside.
void construit_masque_mire(BYTE* masque, int largeur, int hauteur, const CContour_comptage& mire);

// dest = source inside the outline shrunk by 2 pixels, 0 outside; source and
// dest may be the same buffer. The int form serves label and height planes.
void applique_mire(const BYTE* source, BYTE* dest, int largeur, int hauteur, const CContour_comptage& mire);
void applique_mire_etiquettes(const int* source, int* dest, int largeur, int hauteur,
                              const CContour_comptage& mire);

// Colour-distance threshold against the background colour `fond`: pixels
// nearer than the sensitivity's distance are background, the others are
// kept by luminance for light (type 0) or dark (1) colonies, or all (2).
void seuille_couleur(const BYTE* pixels, BYTE* masque, int type, COLORREF fond, int sensibilite, int largeur,
                     int hauteur);
// The distance of seuille_couleur for a sensitivity and picture width.
int distance_seuil_couleur(int sensibilite, int largeur);

// Closing by the four-neighbour cross, in place; the one-pixel border is kept.
void ferme_masque(BYTE* masque, int largeur, int hauteur);
// Dilation by the diamond of radius 2, in place; the two-pixel border is kept.
void dilate_masque(BYTE* masque, int largeur, int hauteur);

// Each pixel of the (largeur / 2) x (hauteur / 2) mask is or-ed into its
// 2 x 2 block of the largeur x hauteur mask.
void ajoute_masque_double(const BYTE* demi, BYTE* plein, int largeur, int hauteur);

// The grid symbol in the top-left corner of a 24-bit picture.
void dessine_grille(BYTE* pixels, int largeur, int hauteur);
