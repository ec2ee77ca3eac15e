#pragma once
// Fixtures put the counter document's working sample in a given state
// directly (a count, flags, a scale); the program itself changes it only
// through the document's named operations.

#include "counter/compteur_doc.h"

struct WorkingSampleAccess {
    static CEchantillon_compteur& sample(CCompteurDoc& doc) { return doc.m_echantillon; }
};

inline CEchantillon_compteur& working_sample(CCompteurDoc& doc) { return WorkingSampleAccess::sample(doc); }
