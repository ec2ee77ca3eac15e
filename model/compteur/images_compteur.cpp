/*
 * Helpers for the counter's pictures: the width in mm of one that did not come from the camera,
 * the file names of a picture B and of the copies, and measurements made on pixels. The functions
 * keep no state and can be called in any order. The pixel routines read a fixed depth, 8 bits for
 * the outline search and 24 for the brightness profile, and turn down other pictures with false or
 * an empty result.
 */
#include "model/compteur/images_compteur.h"

#include "analysis/image/regles_fichiers_image.h"
#include "analysis/image/simple_image_dib.h"
#include "model/echantillons/echantillon_compteur.h"
#include "model/echantillons/images_incluses.h"
#include "platform/core/paths.h"

#include <cmath>
#include <filesystem>

// The pixel width alone decides, and a width not listed counts as 100 mm: 2048 pixels give 158 mm,
// 2000 give 100 mm.
float largeur_mm_image(int largeur)
{
    switch (largeur) {
    case 480:
    case 960:
    case 1232:
    case 1236: return 88.9f;
    case 768: return 71.2f;
    case 2048: return 158.0f;
    default: return 100.0f;
    }
}

void fixe_champ_image(CEchantillon_compteur& echantillon, bool image_camera, int largeur)
{
    if (!image_camera)
        echantillon.m_champ_mm = largeur_mm_image(largeur);
}

CString chemin_image_b(const CString& chemin)
{
    const int point = chemin.ReverseFind(u'.');
    const int separateur = chemin.ReverseFind(u'/');
    // A dot before the last slash belongs to a folder, not to an extension: "a.b/photo" gives
    // "a.b/photo (2)", while "a.b/photo.jpg" gives "a.b/photo (2).jpg".
    if (point < 0 || point < separateur)
        return chemin + u" (2)";
    return chemin.Left(point) + u" (2)" + chemin.Mid(point);
}

CSimple_image_DIB importe_image_b(const CString& chemin, const CSimple_image_DIB& image)
{
    const CString chemin_b = chemin_image_b(chemin);
    std::error_code erreur;
    CSimple_image_DIB seconde;
    // The tests stop at the first failure, and the width can only be compared once the import has
    // worked. A missing, unreadable or differently sized B comes back as an empty picture, not as
    // an error.
    if (!std::filesystem::exists(to_fs_path(chemin_b), erreur) || !seconde.importe_image(chemin_b) ||
        seconde.largeur() != image.largeur())
        return CSimple_image_DIB();
    return seconde;
}

CopiesImage noms_copies_image(const CString& dossier, const CString& numero, const CString& extension)
{
    CopiesImage copies;
    CString suffixe;
    // The comparison is exact, so "jpg" in small letters takes the last branch and returns the
    // copies without names.
    if (extension == CString(u"JPG")) {
        copies.format = FORMAT_IMAGE_JPEG;
        suffixe = u".jpg";
    } else if (extension == CString(u"PNG")) {
        copies.format = FORMAT_IMAGE_PNG;
        suffixe = u".png";
    } else {
        return copies;
    }
    // Both endings are passed together so that one base name serves the pair: number 12 gives
    // "12.jpg" and "12_B.jpg" when that base is kept.
    const CString nom = nom_libre(join_path(dossier, nettoie_nom_fichier(numero)), {suffixe, u"_B" + suffixe});
    copies.a = nom + suffixe;
    copies.b = nom + u"_B" + suffixe;
    return copies;
}

// Compares 389 samples of each picture by their correlation, so an even change of brightness or
// contrast does not count as a difference.
bool image_couleur_differente(const CSimple_image_DIB& affichee, const CSimple_image_DIB& travail)
{
    constexpr int ECHANTILLONS = 389;
    if (affichee.est_vide() || travail.est_vide())
        return !affichee.est_vide() || !travail.est_vide();
    const long long pixels = static_cast<long long>(affichee.largeur()) * affichee.hauteur();
    // A frame under 389 pixels still spreads its samples.
    const long long pas = std::max(1LL, pixels / ECHANTILLONS);
    const long long taille_a = affichee.taille_octets();
    const long long taille_b = travail.taille_octets();
    const int oa = affichee.octets_par_pixel();
    const int ob = travail.octets_par_pixel();
    double somme_a = 0, somme_b = 0, carres_a = 0, carres_b = 0, produits = 0;
    for (int i = 0; i < ECHANTILLONS; ++i) {
        const long long p = i * pas;
        // With three bytes or more per pixel, the second one, green, is sampled; a grey picture
        // gives its only byte.
        const long long ia = p * oa + (oa >= 3 ? 1 : 0);
        const long long ib = p * ob + (ob >= 3 ? 1 : 0);
        const double a = ia < taille_a ? affichee.pixels()[ia] : 0;
        const double b = ib < taille_b ? travail.pixels()[ib] : 0;
        somme_a += a;
        somme_b += b;
        carres_a += a * a;
        carres_b += b * b;
        produits += a * b;
    }
    const double moyenne_a = somme_a / ECHANTILLONS, moyenne_b = somme_b / ECHANTILLONS;
    // Taking 6 off and stopping at 0 makes a nearly uniform picture count as flat, and the test
    // below then keeps zero out of the division. Two flat pictures are not different, whatever
    // their brightness; one flat picture against a varied one is.
    const double variance_a = std::max(0.0, carres_a / ECHANTILLONS - moyenne_a * moyenne_a - 6);
    const double variance_b = std::max(0.0, carres_b / ECHANTILLONS - moyenne_b * moyenne_b - 6);
    if (variance_a == 0 || variance_b == 0)
        return variance_a != variance_b;
    // The reduced variances can push this above 1: identical pictures with a variance of 106 give
    // 106 / 100 = 1.06.
    const double correlation =
        (produits / ECHANTILLONS - moyenne_a * moyenne_b) / std::sqrt(variance_a * variance_b);
    return correlation < 0.9;
}

namespace {

// The 3 x 3 block around (x, y) is all white (sums to 9 x 255).
bool bloc_blanc(const CSimple_image_DIB& image, int x, int y)
{
    // The block needs a neighbour on each side, so border and outside positions are refused;
    // marche relies on this when it walks off the picture.
    if (x < 1 || y < 1 || x >= image.largeur() - 1 || y >= image.hauteur() - 1)
        return false;
    int somme = 0;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i)
            somme += image.ligne(y + j)[x + i];
    return somme >= 2295;
}

// First position from (x, y) stepping by (px, py), at most `pas` steps.
bool marche(const CSimple_image_DIB& image, int x, int y, int px, int py, int pas, int& fx, int& fy)
{
    // The start is tested too, so up to pas + 1 positions are read; fx and fy are left unchanged
    // when none is white.
    for (int k = 0; k <= pas; ++k, x += px, y += py)
        if (bloc_blanc(image, x, y)) {
            fx = x;
            fy = y;
            return true;
        }
    return false;
}

} // namespace

bool cherche_bords_mire(const CSimple_image_DIB& image, int x, int y, bool cercle, double& centre_x, double& centre_y,
                        double& diametre)
{
    if (image.est_vide() || image.bits() != 8)
        return false;
    const int h = image.hauteur(), l = image.largeur();
    int hx = 0, hy = 0, bx = 0, by = 0, dx = 0, dy = 0;
    // Looks for the white outline upwards, downwards and to the right of the start; a circle needs
    // no more than these three points.
    if (!marche(image, x, y, 0, -1, h / 2, hx, hy) || !marche(image, x, y, 0, 1, h / 2, bx, by) ||
        !marche(image, x, y, 1, 0, l, dx, dy))
        return false;
    if (cercle) {
        // The circle through the three points.
        const double ax = hx, ay = hy, bxx = bx, byy = by, cx = dx, cy = dy;
        const double d = 2 * (ax * (byy - cy) + bxx * (cy - ay) + cx * (ay - byy));
        // Zero means the points lie on one line or coincide, as when the start is itself on white,
        // and no circle passes through them.
        if (d == 0)
            return false;
        const double a2 = ax * ax + ay * ay, b2 = bxx * bxx + byy * byy, c2 = cx * cx + cy * cy;
        centre_x = (a2 * (byy - cy) + b2 * (cy - ay) + c2 * (ay - byy)) / d;
        centre_y = (a2 * (cx - bxx) + b2 * (ax - cx) + c2 * (bxx - ax)) / d;
        diametre = 2 * std::hypot(ax - centre_x, ay - centre_y);
        return true;
    }
    int gx = 0, gy = 0;
    if (!marche(image, x, y, -1, 0, l, gx, gy))
        return false;
    // The sums are whole numbers and the halves are cut: edges at 10 and 211 give a centre of 110.
    // The diameter is the mean of height and width.
    centre_x = (gx + dx) / 2;
    centre_y = (hy + by) / 2;
    diametre = ((by - hy) + (dx - gx)) / 2;
    return true;
}

std::vector<int> profil_luminosite(const CSimple_image_DIB& image, bool horizontal)
{
    std::vector<int> valeurs;
    if (image.est_vide() || image.bits() != 24)
        return valeurs;
    const auto luminance = [&](int x, int y) {
        const unsigned char* p = image.ligne(y) + 3 * x;
        // The weights add up to 1024, which the shift divides out, so white stays at 255; the
        // bytes are in blue, green, red order.
        return (601 * p[1] + 306 * p[2] + 117 * p[0]) >> 10;
    };
    // The profile follows the middle row from left to right, or the middle column by row index,
    // with one value per pixel.
    if (horizontal) {
        const int y = image.hauteur() / 2;
        for (int x = 0; x < image.largeur(); ++x)
            valeurs.push_back(luminance(x, y));
    } else {
        const int x = image.largeur() / 2;
        for (int y = 0; y < image.hauteur(); ++y)
            valeurs.push_back(luminance(x, y));
    }
    return valeurs;
}
