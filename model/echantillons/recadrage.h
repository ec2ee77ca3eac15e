#pragma once
// Pictures of the first 640 x 480 cameras are kept square: the middle of
// each row, as wide as the picture is high.

class CSimple_image_DIB;

// Cuts a 24-bit picture 640 pixels wide to `hauteur` x `hauteur` from column
// (640 - hauteur) / 2. Returns false, leaving the picture alone, when it is
// not a 24-bit picture 640 wide and at least `hauteur` high, or when
// `hauteur` is not between 1 and 640 (there is then no square to cut).
bool recadre_640(CSimple_image_DIB& image, int hauteur);
