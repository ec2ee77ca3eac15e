#pragma once
// Fixtures set an inhibition-zone document's current set up through the
// run's list, which holds it (the document reads it).

#include "antibio/antibio_doc.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/liste_parametre.h"

inline Cparametre_antibio& current_set(CAntibioDoc& doc)
{
    return *liste_parametres_antibio().ecrivable(doc.parametre());
}
