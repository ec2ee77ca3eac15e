#pragma once
// What refuses a set file's write (its lock, a write error, another user's
// bytes, a set another program took) is told in a box of its own, unless
// whoever asked for the write gathers it: an editor whose Save the file
// refused tells it with its own note, in one box, not two.

#include "platform/core/cstring.h"

#include <vector>

// While one lives on this thread, the set files' refusals go into it
// instead of a box (the innermost one when they nest).
class RefusFichierParametres {
public:
    RefusFichierParametres();
    ~RefusFichierParametres();
    RefusFichierParametres(const RefusFichierParametres&) = delete;
    RefusFichierParametres& operator=(const RefusFichierParametres&) = delete;

    // The refusals met so far, in the order they came; they are no longer
    // held here.
    std::vector<CString> prend();

    // True when a gatherer took `texte`; false: the caller tells it itself.
    static bool recueille(const CString& texte);

private:
    std::vector<CString> m_textes;
    RefusFichierParametres* m_precedent;
};
