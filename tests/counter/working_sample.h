#pragma once
// Fixtures put the counter document's working sample in a given state
// directly (a count, flags, a scale); the program itself changes it only
// through the document's named operations. They set the document's current
// set up through the host's list, which holds it (the document reads it).

#include "counter/compteur_doc.h"
#include "model/reglages/liste_parametre.h"

struct WorkingSampleAccess {
    static CEchantillon_compteur& sample(CCompteurDoc& doc) { return doc.m_echantillon; }
};

inline CEchantillon_compteur& working_sample(CCompteurDoc& doc) { return WorkingSampleAccess::sample(doc); }

inline Cparametre& current_set(CCompteurDoc& doc)
{
    return *doc.hote().jeux().liste_des_tests().ecrivable(doc.parametre_courant());
}
