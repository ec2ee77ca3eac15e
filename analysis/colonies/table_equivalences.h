#pragma once
// Label equivalence classes for the zone labelling and the merging of maxima.
// Labels are 1-based. Each class is a singly linked list of labels whose head
// is the class's representative; merging splices the second list behind the
// first, so the first class keeps its representative. All storage is sized at
// construction: merging never allocates, which keeps it usable inside pixel loops.

#include <vector>

class CTable_equivalences {
public:
    // n labels 1..n, each alone in its own class.
    explicit CTable_equivalences(int n);

    // Puts b's class behind a's; nothing when both are already in one class.
    void fusionne(int a, int b);

    // The first label of k's class (k itself while k is alone).
    int representant(int k) const { return m_tete[m_classe[k - 1]]; }

    int taille() const { return static_cast<int>(m_classe.size()); }

private:
    // Per label (index k - 1): the class it belongs to and the next label of
    // that class (0 at the end). Per class (indexed by the label that created
    // it): first and last label, 0 once the class was spliced into another.
    std::vector<int> m_classe;
    std::vector<int> m_suivant;
    std::vector<int> m_tete;
    std::vector<int> m_queue;
};
