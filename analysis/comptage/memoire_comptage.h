#pragma once
// The memory a count needs, for sizing the lanes of a batch: each lane keeps
// an engine whose buffers stay from plate to plate, so the lanes that run at
// once must fit in the memory the machine has free, whatever its cores.

#include "analysis/comptage/parametres_comptage.h"

#include <cstddef>

// Bytes a count of a largeur x hauteur picture with the set `parametres`
// holds at its peak, on a new engine or one that counted before: the buffers
// the engine keeps from count to count and those of its largest stage (the
// sweep, the heights beside the squares, the segmentation, the halo search),
// the result picture included.
std::size_t octets_comptage(int largeur, int hauteur, const CParametres_comptage& parametres);

// True where a count with the set `parametres` releases, once its sweep is
// done, the score map of the polarity it does not detect.
bool carte_liberee(const CParametres_comptage& parametres);

// Lanes a batch takes on a machine that has measured none (see
// ReleveVoies): four lanes of two threads count about as fast as eight of
// one on some 8-core machines, where each further lane only holds another
// engine's buffers.
constexpr int k_voies_lot_max = 4;

// Lanes the machine can hold: one per core, no more than `disponible` bytes
// hold at `par_voie` each, and at least one.
int voies_possibles(int coeurs, std::size_t disponible, std::size_t par_voie);

// Lanes of a batch that measures nothing: voies_possibles, at most
// k_voies_lot_max.
int voies_lot(int coeurs, std::size_t disponible, std::size_t par_voie);

// The analysis threads each count of the calling lane may use, so that the
// lanes together keep to the machine's cores (OpenMP's setting is per thread).
void definit_fils_voie(int fils);
