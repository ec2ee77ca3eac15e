#pragma once
// What the multi-scale sweep shares between its generic part and its AVX-512
// row sweep: the sides and the maps.

#include "analysis/detecteur/detecteur_colonies.h"
#include "analysis/detecteur/detecteur_noyau.h"

#include <cstddef>

namespace detecteur {

// One window side of the sweep with everything its pixels need.
struct Echelle {
    Noyau noyau;
    int cote;
    int demi;      // half the outer side: the margin the windows need
    bool complet;  // visits every pixel, not only those that responded
    double seuil;  // response a pixel needs to be refined at a sparse side
};

// The maps of one row of the sweep, from its first column: entry x is the
// pixel of column x.
struct Cartes {
    score_carte* claire;
    score_carte* sombre;
    taille_fenetre* taille_claire;
    taille_fenetre* taille_sombre;

    // Keeps the better score of column i: bright when at least two planes are
    // brighter inside, dark otherwise. A tie keeps the larger side, visited
    // first. NaN never passes.
    void note(std::ptrdiff_t i, const double t[3], double score, int cote) const
    {
        const int positifs = (t[0] > 0) + (t[1] > 0) + (t[2] > 0);
        const score_carte note = score_carte(256 * score);
        if (positifs >= 2) {
            if (note > claire[i]) {
                claire[i] = note;
                taille_claire[i] = taille_fenetre(cote);
            }
        } else if (note > sombre[i]) {
            sombre[i] = note;
            taille_sombre[i] = taille_fenetre(cote);
        }
    }
};

#if defined(__x86_64__)
// One side over the columns debut .. fin - 1 (at least eight) of the row that
// starts at pixel ligne (the row of cartes), with AVX-512 (F and DQ): only where
// platform::vector_width() is 8.
void balaye_huit(const Echelle& e, const Cartes& cartes, const unsigned char* masque, std::ptrdiff_t ligne,
                 int debut, int fin);
// The same with AVX2, four pixels at a time (at least four columns): where
// platform::vector_width() is 4.
void balaye_quatre(const Echelle& e, const Cartes& cartes, const unsigned char* masque, std::ptrdiff_t ligne,
                   int debut, int fin);
#endif

} // namespace detecteur
