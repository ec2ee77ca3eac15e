#pragma once
// What the colony-counter document reaches of the application beyond what
// both modes share: the counter's parameter sets, its options and working
// modes, the session file chooser, the camera and batch waits, the
// signature login and the switch to the other mode. The application
// implements it; tests give a fake.

#include "model/session/hote_session.h"
#include "platform/core/cstring.h"
#include "platform/ui/event_wait.h"

#include <vector>

#include "model/compteur/jeux_compteur.h"

class CCompteurDoc;
class CDocument;

// The luminance-profile window: one for the whole program, modeless.
class DialogueProfilLuminosite {
public:
    virtual ~DialogueProfilLuminosite() = default;
    // Open, and for which document (null: none).
    virtual const void* document() const = 0;
    // Opens (or refills) the window with one point per value.
    virtual void affiche(const void* document, const CString& titre, const std::vector<int>& valeurs) = 0;
    virtual void premier_plan() = 0;
    virtual void ferme() = 0;
};

class HoteCompteur : public HoteSession {
public:
    // The counter's sets: changed through their model's commands alone.
    virtual JeuxCompteur& jeux() = 0;
    const Cliste_parametre& parametres() { return jeux().liste(); }

    // The colony counter becomes the application's mode.
    virtual void mode_compteur() = 0;
    virtual CDocument* document_actif() const = 0;
    // The save-file chooser for a session; false when cancelled.
    virtual bool choisir_fichier_session(CString& chemin) = 0;
    // The counting area is located automatically at each count.
    virtual bool calcul_mire_automatique() const = 0;
    // The luminance-profile window; none until it is built.
    virtual DialogueProfilLuminosite* dialogue_profil() { return nullptr; }
    // Lets `ms` milliseconds go by while the application keeps handling its
    // events (camera frames among them): the waits of the live camera.
    virtual void laisse_passer(int ms) { wait_handling_events(ms); }
    // Menu item ID_AFFICHE_IMAGE_CAMERA (back to the camera picture) becomes available.
    virtual void active_image_camera() {}

    // ---- what the settings form reaches (COUNT and SAVE)
    // The "Concentration option" of the moment (surface or total).
    virtual bool concentration_surface() const { return true; }
    // The start-up login, once, by the first settings form to initialise.
    virtual void connexion_demarrage() {}
    // ---- the report view (review workflow, dropped sessions)
    // Entries of the account store (1: a single user, no logins).
    virtual int nombre_comptes() const { return 1; }
    // The signature login of the logged-in user (two or more accounts):
    // true after a good password.
    virtual bool connexion_signature() { return false; }

    // ---- the document's menu commands
    // The open counter documents, in the template's order (options applied
    // to all of them).
    virtual std::vector<CCompteurDoc*> documents_compteur() { return {}; }
    // The colony counter is the application's mode of the moment.
    virtual bool en_mode_compteur() const { return true; }
    // The options the menu switches (kept by the application).
    virtual void definit_concentration_surface(bool surface) { (void)surface; }
    virtual void definit_calcul_mire_automatique(bool automatique) { (void)automatique; }
    virtual void definit_numerotation_automatique(bool automatique) { (void)automatique; }
    // The counter parameter-set editor, not in creation mode (ID_OUVRE_EDITEUR_PARAMETRES); the
    // open one closed (mode switch).
    virtual void ouvre_editeur_parametres() {}
    virtual void ferme_editeur_parametres() {}
    // After the document agreed to close: it is closed (not during the
    // call: its command is still running), an inhibition-zone session opens,
    // the counter mode ends and the switch is audited.
    virtual void passe_mode_antibio(CCompteurDoc& document) { (void)document; }
    // The session is full: once the running command is over, `document`
    // (not whichever session is active then) is saved under a date name and
    // closed, and a new one opens; one closed meanwhile is left alone.
    virtual void termine_session(CCompteurDoc& document) { (void)document; }
    // Handles the pending events of a batch; false when the batch must stop
    // (Escape pressed, the program quitting).
    virtual bool traite_evenements_lot() { return true; }
    // The audit-trail file (its PDF export).
    virtual CString chemin_audit_trail() const { return {}; }
};
