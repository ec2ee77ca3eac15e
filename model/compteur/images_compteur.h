#pragma once
// Plain rules about the plate pictures of a colony-counter session: the
// width in mm an imported picture stands for, the name of the second picture
// of a paired plate, the names of the copies of a sample's pictures in the
// image folder, the change test of the live picture and the edge finder of
// the pixel/mm calibration.

#include "platform/core/cstring.h"

#include <vector>

class CEchantillon_compteur;
class CSimple_image_DIB;

// Width in mm of an imported picture of `largeur` pixels.
float largeur_mm_image(int largeur);

// The field of the sample's picture: an imported picture covers what its
// width says, whatever the set or the camera's zoom; the live camera's
// field is the one set with the camera, left as it is.
void fixe_champ_image(CEchantillon_compteur& echantillon, bool image_camera, int largeur);

// The second picture of a growth-medium code 23 plate: " (2)" before the
// extension (the last dot of the file name), or at the end without one.
CString chemin_image_b(const CString& chemin);
// That second picture beside the imported one `image` from `chemin`: empty
// when it is missing, unreadable or of another width.
CSimple_image_DIB importe_image_b(const CString& chemin, const CSimple_image_DIB& image);

// Where the copies of a sample's pictures go in the image folder: the
// sample's number cleaned for file names, then ".jpg" ("JPG") or ".png"
// ("PNG"), its picture B with "_B" before the extension. An existing copy is
// never replaced: the first free "<number>_2", "_3", ... is used (for both).
struct CopiesImage {
    CString a;
    CString b;
    int format = 0;  // FORMAT_IMAGE_JPEG or FORMAT_IMAGE_PNG; 0: nothing is written
};
CopiesImage noms_copies_image(const CString& dossier, const CString& numero, const CString& extension);

// The live picture changed against the work picture: 389 green samples
// spread over the pictures; correlation below 0.9, or variances (less 6)
// that differ when one is 0.
bool image_couleur_differente(const CSimple_image_DIB& affichee, const CSimple_image_DIB& travail);

// From (x, y) of a binarised 8-bit picture, walks up, down and right (and
// left without `cercle`) to the first 3 x 3 block that is all white. With
// `cercle` the circle through the upper, lower and right points, otherwise
// the box's centre and mean side. False when a walk finds nothing.
bool cherche_bords_mire(const CSimple_image_DIB& image, int x, int y, bool cercle, double& centre_x, double& centre_y,
                        double& diametre);

// The brightness profile of a 24-bit picture: (601 G + 306 R + 117 B) >> 10
// of each pixel of the middle row (`horizontal`) or of the middle column.
std::vector<int> profil_luminosite(const CSimple_image_DIB& image, bool horizontal);
