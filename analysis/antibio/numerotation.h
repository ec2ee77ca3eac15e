#pragma once
// Numbering of the discs in the order in which the user reads the plate.

#include "analysis/antibio/disque_antibiotique.h"

// Every plate but the square one: clockwise from the top of the image, the disc
// straight above the centre last; on the 7-antibiotic plate the central disc
// (within 100 pixels of the centre) last. Writes each disc's key into `angle`
// and reorders the first `nombre` records (the found discs, at the front).
void ordonne_disques_angle(int W0, int H0, CDisque_antibiotique* disques, int nb_antibiotiques, int nombre);

// The square 16-antibiotic plate: after undoing the plate's rotation (degrees)
// about its centre, rows of 8 % of the image height from the top, each row left
// to right. `angle` of the records is left unchanged.
void ordonne_disques_lignes(int H0, CDisque_antibiotique* disques, int nombre, double angle_degres, int centre_x,
                            int centre_y);
