/*
 * Finds a dish over a run of camera frames instead of within one, so all progress lives in the
 * object's fields between calls. A frame is first compared with a stored sample to tell whether
 * the picture has settled; the grey quarter-scale copy then goes through one shape search per
 * call, chosen by dish type and attempt number. The last attempt of a sequence turns the best
 * score into a detection, and later calls confirm it after a run of ready frames. Centres are kept
 * in full-resolution pixels although the searches read the quarter-scale picture.
 */
#include "analysis/boite/detection_boite.h"

#include <cmath>
#include <cstdlib>

#include "analysis/boite/recherche_boites.h"
#include "analysis/image/simple_image_dib.h"
#include "analysis/matrice/table_cercle.h"
#include "platform/core/numeric.h"
#include "platform/core/trace.h"

namespace {

// Diameter windows in millimetres, one per attempt.
constexpr double FENETRES_A[3][2] = {{50, 70}, {85, 105}, {133, 153}};
// The first two windows overlap, so a dish of 86 to 98 mm falls within both attempts.
constexpr double FENETRES_B[3][2] = {{78, 98}, {86, 106}, {133, 153}};

// Half the diameter, converted from millimetres to full-resolution pixels and rounded. With
// echelle 100 and F 1600, a 50 mm dish gives 25 / 100 * 1600 = 400 pixels. echelle is a divisor
// and must be positive.
int rayon_pixels(double diametre_mm, float echelle, int F)
{
    return to_int_trunc(diametre_mm * 0.5 / echelle * F + 0.5);
}

}  // namespace

CDetection_boite::CDetection_boite(int type) : m_type_boite(type)
{
    reinitialise_stabilite();
    reinitialise();
}

int CDetection_boite::nombre_essais(int type)
{
    switch (type) {
    case BOITE_RONDE:
        return 3;
    case BOITE_RONDE_B:
        return 4;
    default:
        return 1;
    }
}

// Leaves the centre, the diameter, the stability sample and the count of frames seen as they were.
void CDetection_boite::reinitialise()
{
    m_detection_faite = false;
    m_essais = 0;
    m_meilleur_score = 0;
    m_confirmee = false;
    m_angle = 0;
}

void CDetection_boite::reinitialise_stabilite()
{
    m_compteur_stabilite = -1;
}

bool CDetection_boite::image_stable(const CSimple_image_DIB& image)
{
    // 64-bit arithmetic, as are the sample positions derived from it. The last sample is pixel 99
    // * pas - 1, which never exceeds n - 1.
    const long long n = static_cast<long long>(image.largeur()) * image.hauteur();
    const long long pas = n / NOMBRE_ECHANTILLONS;
    unsigned char echantillon[NOMBRE_ECHANTILLONS * 3];
    const unsigned char* pixels = image.pixels();
    for (int k = 0; k < NOMBRE_ECHANTILLONS; ++k) {
        // A frame of fewer than 99 pixels samples its first pixel.
        const long long i = pas > 0 ? (k + 1) * pas - 1 : 0;
        for (int c = 0; c < 3; ++c)
            echantillon[3 * k + c] = pixels != nullptr && n > 0 ? pixels[3 * i + c] : 0;
    }
    // A negative counter means there is no reference yet, so the frame goes straight to being
    // stored as one.
    if (m_compteur_stabilite >= 0) {
        long long ecarts[3] = {0, 0, 0};
        for (int k = 0; k < NOMBRE_ECHANTILLONS; ++k)
            for (int c = 0; c < 3; ++c)
                ecarts[c] += std::abs(echantillon[3 * k + c] - m_echantillon[3 * k + c]);
        // Each channel is tested alone: a summed difference of 989 passes, 990 fails. A match
        // keeps the old reference, so slow drift adds up against it instead of going unnoticed.
        // The post-increment returns false on the first match (counter 0) and true from the
        // second.
        if (ecarts[0] / 99.0 < 10 && ecarts[1] / 99.0 < 10 && ecarts[2] / 99.0 < 10)
            return m_compteur_stabilite++ >= 1;
    }
    std::copy(echantillon, echantillon + sizeof echantillon, m_echantillon);
    m_compteur_stabilite = 0;
    return false;
}

bool CDetection_boite::detecte_boite(const CSimple_image_DIB& quart, bool stable, float echelle)
{
    // Movement restarts the sequence from its first window, but an earlier m_detection_faite stays
    // set.
    if (!stable) {
        m_essais = 0;
        m_meilleur_score = 0;
        debug_output(u"pas stable\n");
        return false;
    }
    const int essais = nombre_essais(m_type_boite);
    const int i = m_essais;
    // A finished sequence stays finished: further stable frames do nothing until the attempts are
    // reset.
    if (i >= essais)
        return false;
    const int W = quart.largeur();
    const int H = quart.hauteur();
    // Width of the full-resolution frame, since quart is a quarter of it.
    const int F = 4 * W;

    // The bound on i protects the three-row tables: BOITE_RONDE_B has a fourth attempt, which goes
    // to the square search below.
    if ((m_type_boite == BOITE_RONDE || m_type_boite == BOITE_RONDE_B) && i < 3) {
        const double* fenetre = (m_type_boite == BOITE_RONDE ? FENETRES_A : FENETRES_B)[i];
        int cx = m_centre_x, cy = m_centre_y;
        if (detecte_boite_ronde(quart, rayon_pixels(fenetre[0], echelle, F), rayon_pixels(fenetre[1], echelle, F),
                                i == 0 ? 30 : 60, m_meilleur_score, cx, cy)) {
            m_centre_x = cx;
            m_centre_y = cy;
            // The size recorded is the middle of the window, not a measurement: 95 for the 85 to
            // 105 window.
            m_diametre = (fenetre[0] + fenetre[1]) / 2;
            debug_output_format(u"diam: %f, acc: %f\n", m_diametre, m_meilleur_score);
        }
    } else if (m_type_boite == BOITE_RONDE_B) {
        // The square search is a fallback, run only when none of the round windows left a score.
        if (m_meilleur_score == 0 && detecte_boite_carree(quart, m_cote1, m_cote2, m_centre_x, m_centre_y, m_angle)) {
            debug_output(u"boite carrée\n");
            m_meilleur_score = 1;
            m_diametre = (m_cote1 + m_cote2) / 2;
        }
    } else if (m_type_boite == BOITE_CARREE) {
        if (detecte_boite_carree(quart, m_cote1, m_cote2, m_centre_x, m_centre_y, m_angle)) {
            m_meilleur_score = 1;
            m_diametre = (m_cote1 + m_cote2) / 2;
        }
    } else if (m_type_boite == BOITE_MARQUEE) {
        m_meilleur_score = 0;
        int cx = m_centre_x, cy = m_centre_y, a = 0;
        double w = 0, o = 0;
        if (detecte_boite_bande(quart, to_int_trunc(28.5 / echelle * F + 0.5), to_int_trunc(31 / echelle * F + 0.5),
                                10, cx, cy, w, o, a)) {
            m_centre_x = cx;
            m_centre_y = cy;
            m_angle = a;
            // w is in quarter-scale pixels, hence the division by W. The resulting millimetres
            // select the range that the band's distance must fall in; any other width leaves hi at
            // 0 and the dish is rejected.
            const double h = echelle * w / W;
            double lo = 0, hi = 0;
            if (h > 9 && h < 15) {
                lo = 35;
                hi = 45;
            } else if (h > 71 && h < 77) {
                lo = 3;
                hi = 13;
            }
            if (hi > 0) {
                const float t = static_cast<float>(a) * static_cast<float>(pi_f) / 180.0f;
                // Offset of the dish centre from the middle of the picture, brought from full
                // resolution (where the middle is 2 * W) to quarter scale to match o.
                const int dx = (m_centre_x - 2 * W) / 4;
                const int dy = (m_centre_y - 2 * H) / 4;
                // The centre's offset is projected on the axis turned by the angle, then compared
                // with o and converted to millimetres.
                const double d = echelle * std::fabs(-o - (std::cos(t) * dy - std::sin(t) * dx + 0.5)) / W;
                if (d > lo && d < hi) {
                    m_meilleur_score = 1;
                    m_diametre = 50;
                }
            }
        }
    }

    ++m_essais;
    if (m_essais < essais)
        return false;
    if (m_meilleur_score == 0) {
        debug_output(u"echec detect\n");
        return false;
    }
    debug_output_format(u"taille boite: %f\r\n", m_diametre);
    m_detection_faite = true;
    // Starts a new confirmation run; without this, a run already at 3 would make valide_detection
    // refuse forever.
    m_succes_consecutifs = 0;
    return true;
}

bool CDetection_boite::valide_detection(bool prete)
{
    ++m_images_vues;
    // Returns true once per run. If every call is ready from the start, calls 1 to 3 are ignored
    // and call 6 confirms.
    if (m_images_vues <= 3 || m_succes_consecutifs >= 3)
        return false;
    if (!prete) {
        m_succes_consecutifs = 0;
        return false;
    }
    if (++m_succes_consecutifs == 3) {
        m_confirmee = true;
        return true;
    }
    return false;
}

CSimple_image_DIB image_quart_gris(const CSimple_image_DIB& trame)
{
    const int w = trame.largeur();
    const int h = trame.hauteur();
    CSimple_image_DIB gris(w, h, 8);
    trame.convertit_gris(gris, 0);
    CSimple_image_DIB moitie(w / 2, h / 2, 8);
    gris.reduit_moitie(moitie);
    // Halving twice with rounding down gives the same size as w / 4: 103 becomes 51, then 25.
    CSimple_image_DIB quart(w / 4, h / 4, 8);
    moitie.reduit_moitie(quart);
    return quart;
}

// Copies the fields even when nothing was found, so faite must be checked before the others are
// used.
BoiteDetectee boite_de_detection(const CDetection_boite& detection)
{
    BoiteDetectee b;
    b.faite = detection.m_detection_faite;
    b.angle = detection.m_angle;
    b.diametre = detection.m_diametre;
    b.centre_x = detection.m_centre_x;
    b.centre_y = detection.m_centre_y;
    return b;
}
