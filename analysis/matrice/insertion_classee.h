#pragma once
// Ranked insertion with separation, shared by the peak searches: a list of n
// slots kept in decreasing score, where a slot counts as filled when its score
// is not 0 and no two filled slots conflict (same line, centres too close).

// A candidate goes to the first slot k whose score is lower than its own (only
// that slot is examined); when the first filled slot m that conflicts with it
// lies before k the candidate is dropped; otherwise slots k .. m - 1 move one
// place down (m, or the last slot when none conflicts, being overwritten) and
// the candidate takes slot k. Returns whether it was inserted.
template <class Emplacement, class Score, class Conflit>
bool insere_classe(Emplacement* emplacements, int n, const Emplacement& candidat, Score score, Conflit conflit)
{
    const double s = score(candidat);
    int k = 0;
    while (k < n && !(score(emplacements[k]) < s))
        ++k;
    if (k == n)
        return false;
    int m = -1;
    for (int i = 0; i < n; ++i)
        if (score(emplacements[i]) != 0 && conflit(emplacements[i])) {
            m = i;
            break;
        }
    if (m >= 0 && m < k)
        return false;
    const int dernier = m >= 0 ? m : n - 1;
    for (int i = dernier; i > k; --i)
        emplacements[i] = emplacements[i - 1];
    emplacements[k] = candidat;
    return true;
}
