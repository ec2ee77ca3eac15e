#pragma once
// Quantities shared by the disc searches: the centre limit, the separation of
// kept centres, the ranked list of candidates and the rule that picks the radius.

#include <cstdint>

#include "analysis/antibio/disque_antibiotique.h"
#include "analysis/matrice/insertion_classee.h"

// A pixel may vote only within L of the image centre; the square plate (P = 120) has no limit.
int limite_centre(int H, int P, float S);
inline bool plaque_carree(int P)
{
    return P == 120;
}
inline bool vote_permis(int x, int y, int W, int H, int limite, bool sans_limite)
{
    if (sans_limite)
        return true;
    const long long dx = x - W / 2;
    const long long dy = y - H / 2;
    return dx * dx + dy * dy < static_cast<long long>(limite) * limite;
}

// Smallest squared distance between two kept centres: 8 % of the height on the
// 12-antibiotic plate, 16 % on the others.
int separation_disques(int H, int n);

struct CandidatDisque {
    double score = 0;
    int x = 0;
    int y = 0;
};

// Ranked insertion of a candidate centre into n slots, centres kept D2 apart.
inline bool insere_disque(CandidatDisque* emplacements, int n, const CandidatDisque& c, long long D2)
{
    return insere_classe(emplacements, n, c, [](const CandidatDisque& e) { return e.score; },
                         [&](const CandidatDisque& e) {
                             const long long dx = e.x - c.x;
                             const long long dy = e.y - c.y;
                             return dx * dx + dy * dy < D2;
                         });
}

// Number of filled slots and the mean of their scores.
void bilan_emplacements(const CandidatDisque* emplacements, int n, int& compte, double& moyenne);

// The radius choice of the searches: a radius whose count is higher wins when
// its mean score exceeds 0.75 of the best so far; at an equal count the higher
// mean score wins; ties keep the earlier (smaller) radius.
struct ChoixRayon {
    int compte = 0;
    double score = 0;
    bool propose(int compte_rayon, double score_rayon)
    {
        if ((compte_rayon > compte && score_rayon > 0.75 * score) || (compte_rayon == compte && score_rayon > score)) {
            compte = compte_rayon;
            score = score_rayon;
            return true;
        }
        return false;
    }
};

// Copies the slots' positions into the first n records of the disc table.
void copie_emplacements(const CandidatDisque* emplacements, int n, CDisque_antibiotique* disques);
