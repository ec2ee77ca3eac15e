#pragma once
// What an inhibition-zone document needs of the running program beyond what
// both modes share: its mode flag, the parameter editors, the light buttons,
// the counter session it may open and the calibration typed in.

#include "model/session/hote_session.h"

class CDocument;

class HoteAntibio : public HoteSession {
public:
    virtual void mode_compteur(bool compteur) = 0;
    virtual bool document_actif(const CDocument* document) const = 0;
    // The parameter editor of the counter (true) or of this mode is open;
    // none until the editors land.
    virtual bool editeur_parametres_ouvert(bool compteur) const
    {
        (void)compteur;
        return false;
    }
    // The canvas's light buttons may be used: a machine with a single
    // account (the application narrows it by the logged-in level).
    virtual bool droit_eclairage() { return reglages().nb_comptes() == 1; }

    // ---- what the document's commands ask of the application
    // The application's counter-mode flag.
    virtual bool mode_compteur_actif() const { return false; }
    // Opens a new colony-counter session (the first template's).
    virtual void nouvelle_session_compteur() {}
    virtual void exporte_audit_trail_pdf() {}
    virtual void definit_distorsion(float distorsion) { (void)distorsion; }
    // The standard plate's diameter typed in: the plate scale follows.
    virtual void definit_diametre_etalon(int pixels) { (void)pixels; }
    // The typed text (padded, "," written ".") for the instrument, sent
    // over its link when one is present: the distortion coefficient (CD) and
    // the standard plate's diameter (PIX).
    virtual void envoie_distorsion(const CString& texte) { (void)texte; }
    virtual void envoie_diametre_etalon(const CString& texte) { (void)texte; }
    // The program is closing: long runs stop.
    virtual bool fin_programme() const { return false; }
};
