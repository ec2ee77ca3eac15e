#pragma once
// The inhibition-zone session as the sample record reaches it, below the
// modes' windows: beyond what both modes' records reach, its modified state,
// its save under its own name, the LIMS row of a sample and its list of
// recorded samples. The zone
// document answers it.

#include "model/session/document_fiche.h"

class CEchantillon_antibio;
class ListeEchantillonsAntibio;

class DocumentFicheAntibio : public DocumentFiche {
public:
    virtual bool session_modifiee() const = 0;
    virtual void marque_session_modifiee(bool modifiee) = 0;
    // Saved under the name it has (the automatic save).
    virtual void enregistre_session() = 0;
    // The sample's values into its LIMS row.
    virtual void enregistre_echantillon_bdd(const CEchantillon_antibio& echantillon) = 0;
    // The session's recorded samples, which the record's traced edits change.
    virtual ListeEchantillonsAntibio& liste_echantillons() = 0;
};
