/*
 * Answers with fixed values what a counter document asks of its application, so that a bench can
 * run a document without a main window or a file dialog. The answers that can vary come from
 * members: the pdf path and the parameter list, both open to the bench, and the flag for the
 * documents folder. The object is its own audit sink, so audit entries end here too.
 */
#pragma once
// The application as a counter document sees it in the window benches: every
// right granted, no session folder, pictures not kept.
#include "counter/hote_compteur.h"
#include "model/reglages/liste_parametre.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/services.h"

class HoteBench final : public HoteCompteur, public AuditSink {
public:
    CReglages_application& reglages() override { return m_reglages; }
    AuditSink& audit() override { return *this; }
    JeuxCompteur& jeux() override { return m_jeux; }
    Cliste_parametre& parametres() { return m_liste; }
    bool droit_edition() const override { return true; }
    bool droit_approbation() const override { return true; }
    bool droit_reglages() const override { return true; }
    bool droit_usine() const override { return true; }
    int niveau_acces() const override { return -1; }
    CString code_langue() const override { return u"ENU"; }
    bool numerotation_automatique() const override { return false; }
    bool enregistre_images() const override { return false; }
    CString dossier_session() const override { return {}; }
    bool nom_fichier_libre() const override { return true; }
    int numero_document_suivant() override { return 1; }
    void mode_compteur() override {}
    CDocument* document_actif() const override { return nullptr; }
    void ferme_ecran_accueil() override {}
    bool choisir_fichier_session(CString&) override { return false; }
    CString dossier_documents() const override { return {}; }
    bool dossier_documents_propose() const override { return m_propose; }
    void marque_dossier_documents_propose() override { m_propose = true; }
    bool calcul_mire_automatique() const override { return false; }
    // Drops the entry and still reports success.
    bool ajoute_audit_trail(CString, CString) override { return true; }
    // Takes the place of the file dialog: an empty pdf returns false, as a cancel would, and
    // chemin is overwritten in both cases.
    bool choisir_fichier_pdf(CString& chemin) override
    {
        chemin = pdf;
        return !pdf.IsEmpty();
    }
    CString pdf;

private:
    CReglages_application m_reglages;
    Cliste_parametre m_liste;
    // Built from m_liste, so it must stay declared after it.
    JeuxCompteur m_jeux{m_liste};
    bool m_propose = false;
};
