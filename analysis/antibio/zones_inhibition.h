#pragma once
// Radius of the inhibition zone around each disc, from radial profiles of the
// plate's colour channels: the strongest step of each profile, the channel
// with the strongest step, and the gradient profile for wells.
//
// A profile is N = 3 int(H0 / 4) bins of a third of a pixel by 16 columns (one
// per disc slot), cell (b, i) at b * 16 + i; a cell without pixels is NaN.

#include <cstdint>
#include <vector>

#include "analysis/antibio/disque_antibiotique.h"
#include "platform/core/numeric.h"

inline constexpr int colonnes_profil = 16;
inline int nombre_classes_profil(int H0)
{
    return 3 * to_int_trunc(H0 * 0.25);
}

// Edge bin of every disc (0 = none) and its strength, searched from the disc
// outward up to 0.21 H0 (0.15 H0 on the 16-antibiotic plate). `montant`: the
// zone is darker than the lawn in this profile.
std::vector<int> mesure_rayons_zones(int W0, int H0, const std::vector<double>& profil, int r, int n,
                                     double* forces, int nb_antibiotiques, bool montant);
// Edge bin of one disc on a rising profile whose step correlation exceeds the threshold; 0 when none.
int mesure_rayon_zone(int W0, int H0, const std::vector<double>& profil, int r, int disque, double seuil);
// Pearson correlation of the profile with a step at bin e, in [-1, 1] (NaN over an empty cell).
double correlation_marche(int e, int r, int W0, const std::vector<double>& profil, int disque);

// The edge of the channel with the strictly strongest step: red, else green, else blue.
int choisit_bord_canal(double force_rouge, double force_vert, double force_bleu, int bord_rouge, int bord_vert,
                       int bord_bleu);

// Masks of W0 x H0 bytes, 1 = left out of the profiles.
// Round dish as the instrument frames it (the dish centred in a picture
// CHAMP_INSTRUMENT_MM high): everything beyond 0.4 H0 of the centre.
void masque_boite_ronde(int W0, int H0, std::uint8_t* masque);
// The same circle, 0.4 x CHAMP_INSTRUMENT_MM, about a dish found at
// (centre_x, centre_y) on a picture `champ_mm` high.
inline constexpr double CHAMP_INSTRUMENT_MM = 88.9;
void masque_boite_ronde_detectee(int W0, int H0, int centre_x, int centre_y, double champ_mm, std::uint8_t* masque);
void masque_boite_carree(int W0, int H0, double angle_degres, double cote, int centre_x, int centre_y,
                         std::uint8_t* masque);
void marque_disques(int W0, int H0, const CDisque_antibiotique* disques, int r, int n, std::uint8_t* masque);
