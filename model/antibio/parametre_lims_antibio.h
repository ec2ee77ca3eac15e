#pragma once
// The inhibition-zone set named by the LIMS row of the working sample's
// number, for the zone settings form.

#include "model/compteur/reglage_lims.h"
#include "platform/core/cstring.h"

#include <optional>

class CBDDCommunicationAntibio;
class Cliste_parametre_antibio;

struct ParametreLimsAntibio {
    bool erreur_bdd = false;             // no usable row
    std::optional<bool> bdd_valide;      // whether the link is open after a failed read; unset: not asked
    std::optional<MessageLims> message; // what to tell the user
    bool legende = false;                // the message's caption names its title (a failure of the link)
    int indice_parametre = -1;           // the set to choose, -1 none
};

// Reads the row of `numero` through `lien`. Database errors are answers here,
// never thrown.
ParametreLimsAntibio lit_parametre_lims_antibio(CBDDCommunicationAntibio& lien, const CString& numero,
                                                  const Cliste_parametre_antibio& liste);
