/*
 * Computes the distance limits of the disc searches and summarises or copies their candidate
 * slots, where a score of 0 marks an empty one.
 */
#include "analysis/antibio/recherche_disques.h"

#include "platform/core/numeric.h"

int limite_centre(int H, int P, float S)
{
    // The limit is 0.84 H P / S: H = 1000, P = 50 and S = 100 give 420.
    const float l = static_cast<float>(H * P) / S * 84.0f;
    return to_int_trunc(l) / 100;
}

int separation_disques(int H, int n)
{
    const double f = n == 12 ? 0.08 : 0.16;
    return to_int_trunc(H * (H * f * f));
}

void bilan_emplacements(const CandidatDisque* emplacements, int n, int& compte, double& moyenne)
{
    compte = 0;
    double somme = 0;
    for (int i = 0; i < n; ++i)
        if (emplacements[i].score != 0) {
            ++compte;
            somme += emplacements[i].score;
        }
    moyenne = compte > 0 ? somme / compte : 0;
}

void copie_emplacements(const CandidatDisque* emplacements, int n, CDisque_antibiotique* disques)
{
    // Empty slots are copied too.
    for (int i = 0; i < n; ++i) {
        disques[i].x = emplacements[i].x;
        disques[i].y = emplacements[i].y;
    }
}
