/*
 * Starts every label in its own class and joins classes by relabelling the second one's members,
 * so finding a representative never follows a chain.
 */
#include "analysis/colonies/table_equivalences.h"

#include <algorithm>

CTable_equivalences::CTable_equivalences(int n)
{
    n = std::max(n, 0);
    m_classe.resize(n);
    m_suivant.assign(n, 0);
    m_tete.resize(n);
    m_queue.resize(n);
    for (int i = 0; i < n; ++i) {
        m_classe[i] = i;
        m_tete[i] = i + 1;
        m_queue[i] = i + 1;
    }
}

void CTable_equivalences::fusionne(int a, int b)
{
    const int ca = m_classe[a - 1];
    const int cb = m_classe[b - 1];
    if (ca == cb)
        return;
    // Needs cb's head, so it runs before that head is zeroed.
    for (int k = m_tete[cb]; k != 0; k = m_suivant[k - 1])
        m_classe[k - 1] = ca;
    m_suivant[m_queue[ca] - 1] = m_tete[cb];
    m_queue[ca] = m_queue[cb];
    m_tete[cb] = 0;
    m_queue[cb] = 0;
}
