#pragma once
// The sample's settings read from the LIMS row of its number, for the
// counter settings form in the robot chain and the semi-automatic mode: the
// parameter set named by the row's medium (else germ) code, the plated
// volume and the dilution rate.

#include "model/taux_dilution.h"
#include "platform/core/cstring.h"

#include <optional>
#include <vector>

class CBDDCommunication;
class Cliste_parametre;

// A failure of the link itself: shown (or traced in the robot chain) with
// its caption string and icon.
struct MessageLims {
    int titre = 0;
    CString texte;
    unsigned icone = 0;
};

struct ReglageLims {
    bool erreur_bdd = false;        // no usable row: the robot is told so at SAVE
    bool bdd_valide = false;        // whether the link is open afterwards
    std::vector<MessageLims> messages;
    int indice_parametre = -1;      // the set to select, -1 none
    std::optional<float> volume;    // the plated volume (not for a spiral set)
    CTauxDilution dilution;         // the sample's dilution once a set is chosen
    CString texte_dilution;         // the rate read, as the form's list writes it
    CString dilution_remplacee;     // the row's dilution was no rate: what the user is told, else empty
    CString dilution_lue;           // the row's dilution held more than the rate: the trail's line, else empty
    CString erreur;                 // what is missing or unusable in the row (one line each), or empty
};

// A plated volume as the LIMS sent it (the column's text): a finite number
// above 0 that a float holds; nothing otherwise.
std::optional<float> volume_lims(const CString& texte);

// Reads the row of `numero` through `lien` (null: no link), opening the link
// first when `bdd_valide` says it is closed. The link's dilution value is
// rewritten in the form's text. Database errors are answers here, never
// thrown.
ReglageLims lit_reglage_lims(CBDDCommunication* lien, bool bdd_valide, const CString& numero,
                              const Cliste_parametre& liste, char16_t separateur);
