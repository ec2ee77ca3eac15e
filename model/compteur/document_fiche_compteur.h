#pragma once
// The counter session as the sample record reaches it, below the modes'
// windows: beyond what both modes' records reach, the JSON results file and
// the robot chain's count of records awaiting validation. The counter
// document answers it; the record reads and corrects the samples themselves
// through the results list.

#include "model/compteur/edition_session_compteur.h"
#include "model/session/document_fiche.h"

class CEchantillon_compteur;
class CSession_compteur;

class DocumentFicheCompteur : public DocumentFiche {
public:
    // The session's picture is the camera's (a recount suspends it).
    virtual bool image_camera() const = 0;
    // The user confirms a signature: the question, or the password with
    // two accounts or more.
    virtual bool confirme_signature() = 0;
    // The JSON results file of a recorded sample, written again.
    virtual void exporte_json(const CEchantillon_compteur& echantillon) = 0;
    // Records of the robot chain still to validate; one fewer.
    virtual int nombre_a_valider() const = 0;
    virtual void note_echantillon_valide() = 0;
    // The session whose records the dialog shows, read only.
    virtual const CSession_compteur& session() const = 0;
    // The model's traced edits of its records, and nothing else of it.
    virtual EditionSessionCompteur edition_session() = 0;
};
