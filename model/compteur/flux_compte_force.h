#pragma once
// The forced count (F5), in order and without a window: the typed number
// checked, the session file chosen before anything is written, the counts
// typed by class in the force-count dialog made the working sample's, the
// LIMS row and the picture copies in the semi-automatic mode, the record,
// the CSV line, the session's roll-over, the lists told, the audit lines
// and the pictures that could not be written.

#include "model/compteur/compte_force.h"
#include "model/compteur/flux_enregistrement.h"
#include "platform/core/cstring.h"

#include <functional>
#include <optional>

class AuditSink;
class CEchantillon_compteur;
class Cparametre;
class LimsCompteur;
class MagasinSession;

struct EntreeCompteForce {
    const Cparametre* parametre = nullptr;  // the current set
    CString numero;                         // the typed number
    bool semi_automatique = false;          // the LIMS row is written
    CString dilution_remplacee;             // the typed dilution was replaced by 1: what the user was told, else empty
    int hauteur_image = 0;                  // the picture the record will hold (0 x 0: none)
    int largeur_image = 0;
    // A session folder of a fixed number of pictures ends with its last
    // one, without a robot only (session_complete).
    ReglagesEnregistrement reglages;
};

struct DialogueCompteForce {
    std::function<bool()> confirme_numero_vide;
    // The counts typed for `nombre_classes` classes, none above
    // `compte_max` (the session reader's bound for the record's picture);
    // nothing when cancelled.
    std::function<std::optional<CompteForce>(int nombre_classes, long long compte_max)> saisit;
};

enum class IssueCompteForce { numero_refuse, annule, enregistre };

IssueCompteForce force_compte(CEchantillon_compteur& echantillon, const EntreeCompteForce& entree,
                              const DialogueCompteForce& dialogue, MagasinSession& magasin, AuditSink& audit,
                              LimsCompteur* lims);
