#pragma once
// SAVE of the counter settings form, the whole recording sequence in order
// and without a window: the sample's number (the robot's, or the typed one
// checked), the session file chosen before anything is written, the recount
// when the preview is not the present count, the comment and the audit
// lines, the LIMS row and the robot's answer, the record, the CSV line, the
// picture copies and JSON file, the lists told, the session's roll-over and
// the pictures that could not be written. The form gathers the inputs and
// shows the result; what the sequence reaches outside the model comes
// through narrow interfaces (liens_flux_compteur.h).

#include "model/compteur/reglages_enregistrement.h"
#include "platform/core/cstring.h"

#include <functional>

class AuditSink;
class CEchantillon_compteur;
class CameraCompteur;
class LimsCompteur;
class MagasinSession;
class RobotCompteur;

// What one SAVE reads.
struct EntreeEnregistrement {
    int mode = 0;                  // the operating mode (MODE_CHAINE_ROBOT, MODE_SEMI_AUTOMATIQUE, ...)
    CString numero;                // the typed number (the robot's in the chain)
    CString commentaire;           // the typed comment
    bool apercu = false;           // a count is shown
    bool prorata = false;          // the present "Concentration option"
    bool spirale_refusee = false;  // a spiral plate the instrument cannot count
    bool erreur_bdd = false;       // the sample's LIMS row could not be read
    ReglagesEnregistrement reglages;
};

// What the sequence asks of the form on its way.
struct FormulaireEnregistrement {
    // An empty number: the user confirms it is recorded as "??????".
    std::function<bool()> confirme_numero_vide;
    // The number to record, shown before the sample is recorded.
    std::function<void(const CString& numero)> montre_numero;
    // COUNT of the working pictures again (the COUNT workflow).
    std::function<void()> recompte;
};

enum class IssueEnregistrement {
    numero_refuse,  // no usable number: nothing done
    annule,         // the session file choice was cancelled: nothing written
    enregistre,
};

struct ResultatEnregistrement {
    IssueEnregistrement issue = IssueEnregistrement::numero_refuse;
    CString numero;              // the number recorded
    bool bdd_reussie = true;     // the LIMS row was written (or none was due)
    bool recompte = false;       // the plate was counted again first
};

// An "X...X" number loses its marks; an empty one, once confirmed, becomes
// "??????". False when the user refused the empty number.
bool verifie_numero(CString& numero, const std::function<bool()>& confirme_vide);

// The number a sample takes when none was given.
inline constexpr const char16_t* NUMERO_INCONNU = u"??????";

class FluxEnregistrement {
public:
    FluxEnregistrement(MagasinSession& magasin, AuditSink& audit, LimsCompteur* lims, RobotCompteur* robot,
                       CameraCompteur* camera)
        : m_magasin(magasin), m_audit(audit), m_lims(lims), m_robot(robot), m_camera(camera)
    {
    }
    // Records the working sample `echantillon` into the session.
    ResultatEnregistrement enregistre(CEchantillon_compteur& echantillon, const EntreeEnregistrement& entree,
                                      const FormulaireEnregistrement& formulaire);

private:
    bool transmet_lims_robot(CEchantillon_compteur& echantillon, const EntreeEnregistrement& entree);

    MagasinSession& m_magasin;
    AuditSink& m_audit;
    LimsCompteur* m_lims;
    RobotCompteur* m_robot;
    CameraCompteur* m_camera;
};
