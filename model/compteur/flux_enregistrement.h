#pragma once
// SAVE of the counter settings form, the whole recording sequence in order
// and without a window: the sample's number (the robot's, or the typed one
// checked), the session file chosen before anything is written, the recount
// when the preview is not the present count, the comment and the audit
// lines, the LIMS row and the robot's answer, the record, the CSV line, the
// picture copies and JSON file, the lists told, the session's roll-over and
// the pictures that could not be written. The form gathers the inputs and
// shows the result; what the sequence reaches outside the model comes
// through narrow interfaces (liens_flux_compteur.h). The forced count
// (flux_compte_force.h) records through the same settings and steps.

#include "platform/core/cstring.h"

#include <functional>
#include <vector>

class AuditSink;
class CConnectionTCPIP;
class CEchantillon_compteur;
class CameraCompteur;
class LimsCompteur;
class MagasinSession;
class RobotCompteur;

// ---- what SAVE and the forced count both read of the settings and the
// session before they record: who records, how figures are written, the
// files the recording writes and the session's roll-over. One struct,
// filled in one place, so the two recordings cannot read them apart.

struct ReglagesEnregistrement {
    CString utilisateur;          // who records, for the audit trail
    char16_t separateur = u'.';   // the locale's decimal sign
    bool sauvegarde = false;      // each recording saves the session file
    bool export_csv = false;      // an automatic CSV file was configured at start-up
    int nombre_exclusions = 0;    // the session's exclusion zones
    // The roll-over: a session folder of a fixed number of pictures, the
    // robot configuration and the settings' operating mode.
    CString chemin_sca;
    int mode_robot = 0;
    int mode_fonctionnement = 0;
    int nombre_images_session = 0;
};

// Whether the automatic chain's recordings roll the session over too. SAVE's
// do; a forced count is typed by hand at the instrument, and with a robot
// configured its session is the chain's to close.
enum class BasculeChaine { comprise, exclue };

// Whether the recording that brought the session to `nombre` samples starts
// a new session: a session folder, no robot configured (or, when `chaine`
// includes it, the automatic chain), and the configured size reached. SAVE
// and the forced count both ask it.
bool session_complete(const ReglagesEnregistrement& reglages, int nombre, BasculeChaine chaine);

// ---- the steps SAVE and the forced count share

// SAVE counts again unless the preview shows a count made with the present
// "Concentration option".
bool recompte_avant_enregistrement(bool apercu, bool prorata_du_compte, bool prorata_actuel);

// The typed comment, followed by " .. " when there is one, then the notes of
// the hand corrections and of the count limits.
void prepare_commentaire(CEchantillon_compteur& echantillon, const CString& commentaire);

// The audit lines of a recorded count, by SAVE or by a forced count: the
// enumeration (a forced count's says so), the colony counts, the dilution
// and concentration with the number of exclusion zones, and the typed
// comment when there is one. separateur: the locale's decimal sign.
std::vector<CString> lignes_audit_enregistrement(const CEchantillon_compteur& echantillon,
                                                 const CString& commentaire, char16_t separateur,
                                                 int nombre_exclusions, bool compte_force = false);

// In the robot chain, a plate whose LIMS row could not be read goes to the
// LIMS with nothing counted: total, concentration and the result classes'
// figures are 0.
void efface_resultats(CEchantillon_compteur& echantillon);

// The robot's answer: the result code set, sent, then cleared.
void repond_robot(CConnectionTCPIP& robot, int code);

// ---- SAVE

// What one SAVE reads.
struct EntreeEnregistrement {
    int mode = 0;                  // the operating mode (MODE_CHAINE_ROBOT, MODE_SEMI_AUTOMATIQUE, ...)
    CString numero;                // the typed number (the robot's in the chain)
    CString commentaire;           // the typed comment
    bool apercu = false;           // a count is shown
    bool prorata = false;          // the present "Concentration option"
    bool spirale_refusee = false;  // a spiral plate the instrument cannot count
    bool erreur_bdd = false;       // the sample's LIMS row could not be read
    CString dilution_remplacee;    // the dilution given was replaced by 1: what the user was told, else empty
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
    trace_impossible,  // the audit trail cannot take a line: nothing done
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
    bool transmet_lims_robot(const CEchantillon_compteur& valeurs, const EntreeEnregistrement& entree);

    MagasinSession& m_magasin;
    AuditSink& m_audit;
    LimsCompteur* m_lims;
    RobotCompteur* m_robot;
    CameraCompteur* m_camera;
};
