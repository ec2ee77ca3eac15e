#pragma once
// The inhibition-zone analysis of one plate picture: disc search on the working
// image, refinement at full resolution, numbering, and the zone radius of each
// disc. What the parameter set and the instrument supply comes in as values.

#include "analysis/antibio/disque_antibiotique.h"
#include "analysis/codes/codes_analyse.h"
#include "analysis/image/simple_image_dib.h"

#include <vector>

struct ParametresAntibiogramme {
    int type_disque = DISQUE_PAPIER;           // TYPE_DISQUE: selects the search method
    int code_diametre = DIAMETRE_DISQUE_6_MM;  // DIAMETRE_DISQUE of paper discs
    int nb_antibiotiques = 6;  // 6, 7, 8, 12 or 16
    float echelle = 100;       // millimetres covered by the image height
    bool modele_K40 = false;
    bool mueller_hinton = false; // culture medium code 1
    double hauteur_camera_mm = 0; // camera above the plate (hauteur_camera_modele); 0: no instrument
};

// The dish found by the live detection: its rotation (degrees), mean side or
// diameter and centre, in full-resolution pixels.
struct BoiteDetectee {
    bool faite = false;
    double angle = 0;
    double diametre = 0;
    int centre_x = 0;
    int centre_y = 0;
};

struct ResultatAntibiogramme {
    bool methode_disponible = true; // false for a disc type outside TYPE_DISQUE
    int echelle_travail = 1;        // v: 2 when the picture was halved
    int rmin = 0, rmax = 0;         // radius range in working pixels
    int rayon = 0;                  // common disc radius, full-resolution pixels
    int nombre = 0;                 // discs found, at the front of the table
    // The value form only: one record per antibiotic, the found ones first,
    // numbered, with their centres and zone radii in full-resolution pixels.
    std::vector<CDisque_antibiotique> disques;
};

// Milliseconds one analysis spent in each of its stages, added to what the
// record holds; filled only when the caller points at one.
struct DureesAntibiogramme {
    double gradient = 0;    // the working picture halved, its grey levels and gradient
    double recherche = 0;   // the disc search
    double affinage = 0;    // the discs refined at full resolution and numbered
    double zones = 0;       // the zone radii
};

// Everything one zone analysis reads.
struct DemandeAntibiogramme {
    const CSimple_image_DIB* plaque = nullptr;  // the 24-bit plate picture, not owned
    ParametresAntibiogramme parametres;
    BoiteDetectee boite;
    DureesAntibiogramme* durees = nullptr;  // or null: no stage is timed
};

// Plate size in millimetres from the number of antibiotics (120: the square plate).
int taille_plaque(int nb_antibiotiques);

// Radius search range in working pixels for a picture of height H0 at working scale v.
void plage_rayons(const ParametresAntibiogramme& p, int H0, int v, int& rmin, int& rmax);

// Runs the whole analysis on a 24-bit plate picture. `disques` holds one
// record per antibiotic, cleared by the caller; found discs come first, numbered,
// with their centres and zone radii in full-resolution pixels.
ResultatAntibiogramme analyse_antibiogramme(const CSimple_image_DIB& plaque, const ParametresAntibiogramme& p,
                                             const BoiteDetectee& boite, CDisque_antibiotique* disques,
                                             DureesAntibiogramme* durees = nullptr);
// The same as one value in, one value out (the discs in the result). Throws
// std::invalid_argument for a missing picture or a number of antibiotics
// outside 1 .. 16.
ResultatAntibiogramme analyse_antibiogramme(const DemandeAntibiogramme& demande);
