// The null camera's empty frame.

#include "model/camera/capture_video.h"

CCapture_video_Nulle::CCapture_video_Nulle()
    : m_image(COTE_IMAGE, COTE_IMAGE, 24)
{
    // A top-down 480 x 480 header; the pixels are let go at once, so callers
    // that look for pixels find none.
    m_image.libere_pixels();
}

void CCapture_video_Nulle::donne_dimensions(int& largeur, int& hauteur) const
{
    // The frame's size: callers read these values back.
    largeur = m_image.largeur();
    hauteur = m_image.hauteur();
}

float champ_apres_camera(bool image_camera, float champ, double echelle_plaque, double zoom)
{
    return image_camera ? static_cast<float>(echelle_plaque / zoom) : champ;
}
