/*
 * Converts between picture pixels and display pixels for a square canvas that zooms in steps of
 * 1.25. The origin is kept in picture pixels and the zoom as a level, from which the factor is
 * recomputed. reinitialise() must run before zoom(), since it sets the level's upper bound, and
 * each zoom step ends by clamping the origin to the picture.
 */
#include "counter/image_wnd.h"

#include "platform/core/numeric.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float k_pas_zoom = 1.25f;

} // namespace

// ---- geometry ----

float GeometrieCanvas::echelle() const
{
    return static_cast<float>(cote_affichage) * facteur / static_cast<float>(std::max(1, cote_image));
}

CPoint GeometrieCanvas::origine_affichage() const
{
    const double e = echelle();
    return {to_int_round(origine_x * e), to_int_round(origine_y * e)};
}

CPoint GeometrieCanvas::vers_image(CPoint a) const
{
    const double e = echelle();
    const CPoint o = origine_affichage();
    // At scale 0.5 with no offset, display 100 gives picture 200.
    return {to_int_trunc((a.x + o.x) / e + 0.5), to_int_trunc((a.y + o.y) / e + 0.5)};
}

float GeometrieCanvas::facteur_max(int h)
{
    if (h <= 480)
        return static_cast<float>(h * 7.46 / 480);
    if (h <= 1028)
        return static_cast<float>(h * 2 * 7.46 / 480);
    return static_cast<float>(h * 70 / 2048);
}

// For h = 480 the limit is 7.46, and ln 7.46 / ln 1.25 = 9.006 gives 9 levels.
int GeometrieCanvas::niveau_max_pour(int h)
{
    const double c = facteur_max(h);
    return c > 1 ? to_int_trunc(std::log(c) / std::log(1.25)) : 0;
}

void GeometrieCanvas::reinitialise(int h)
{
    cote_image = h > 0 ? h : 480;
    niveau = 0;
    niveau_max = niveau_max_pour(cote_image);
    facteur = 1.0f;
    origine_x = origine_y = 0;
}

bool GeometrieCanvas::zoom(bool avant, CPoint p)
{
    if (avant ? niveau >= niveau_max : niveau <= 0)
        return false;
    // The image point under p stays where it is.
    const double e = echelle();
    const double qx = p.x / e, qy = p.y / e;
    niveau += avant ? 1 : -1;
    facteur = static_cast<float>(std::pow(double(k_pas_zoom), niveau));
    if (niveau == 0) {
        origine_x = origine_y = 0;
        return true;
    }
    const double k = avant ? 1 / 1.25 : 1.25;
    // Zooming in with qx = 100 moves the origin by 20 pixels.
    origine_x += qx - qx * k;
    origine_y += qy - qy * k;
    borne();
    return true;
}

void GeometrieCanvas::borne()
{
    const double fenetre = cote_image / static_cast<double>(facteur);
    const double limite = std::max(0.0, cote_image - fenetre);
    origine_x = std::clamp(origine_x, 0.0, limite);
    origine_y = std::clamp(origine_y, 0.0, limite);
}

