#pragma once
// The live dish detection that each document keeps across camera frames: when
// the picture has settled, a bounded sequence of shape searches (one per
// stable frame) finds a round dish of a known size, a square dish or a marked
// round dish; the best result is kept, the dish centre can be refined from
// the picture's own symmetry, and the result is confirmed over further frames.

#include <cstdint>

#include "analysis/antibio/analyse_antibiogramme.h"

class CSimple_image_DIB;

class CDetection_boite {
public:
    enum : int { BOITE_RONDE = 0, BOITE_CARREE = 1, BOITE_MARQUEE = 2, BOITE_RONDE_B = 3 };
    static constexpr int NOMBRE_ECHANTILLONS = 99;

    explicit CDetection_boite(int type);

    // Look for the dish again: no detection, no attempt, nothing found.
    void reinitialise();
    // The next frame becomes the stability reference.
    void reinitialise_stabilite();

    // Whether the full-resolution 24-bit frame has stayed within a mean
    // difference of 10 per channel of the reference over 99 sampled pixels:
    // true from the second matching frame after the reference frame.
    bool image_stable(const CSimple_image_DIB& image);

    // One attempt of the sequence on the quarter-scale grey frame (`stable`
    // false resets the sequence). `echelle` is the millimetres covered by the
    // full-resolution frame across its width. True only on the call that ends
    // a sequence with a dish.
    bool detecte_boite(const CSimple_image_DIB& quart, bool stable, float echelle);

    // The dish centre (full-resolution pixels) from the autocorrelation of the
    // quarter-scale frame, the candidate nearer the previous centre.
    void centre_boite(const CSimple_image_DIB& quart, int precedent_x, int precedent_y, int& x, int& y) const;

    // Confirmation after a detection: more than 3 frames seen in all and 3
    // ready frames in a row.
    bool valide_detection(bool prete);

    std::int32_t m_type_boite = 0;
    unsigned char m_echantillon[NOMBRE_ECHANTILLONS * 3] = {};
    std::int32_t m_compteur_stabilite = -1;
    bool m_detection_faite = false;
    std::int32_t m_essais = 0;
    double m_meilleur_score = 0;
    bool m_confirmee = false;
    std::int32_t m_images_vues = 0;
    double m_diametre = 0;  // mm for round and marked dishes, mean side in pixels for a square one
    double m_cote1 = 0;
    double m_cote2 = 0;
    std::int32_t m_centre_x = 0;
    std::int32_t m_centre_y = 0;
    std::int32_t m_angle = 0;
    std::int32_t m_succes_consecutifs = 0;
    // Magnification of the camera's zoom window chosen for the dish found,
    // written and read by the counter document (1: no zoom). The detection's
    // own resets leave it: the owner sets it with each new dish.
    float m_ratio_image = 1.0f;

    // Attempts per sequence of a dish type.
    static int nombre_essais(int type);
};

// The picture detecte_boite and centre_boite are handed: the 24-bit frame in
// grey, halved twice.
CSimple_image_DIB image_quart_gris(const CSimple_image_DIB& trame);

// What the inhibition-zone analysis reads of a detection: whether a dish was
// found, its angle, size and centre (for the square plate's mask and rows).
BoiteDetectee boite_de_detection(const CDetection_boite& detection);
