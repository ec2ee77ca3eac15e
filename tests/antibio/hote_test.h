#pragma once
// The application as an inhibition-zone document sees it, on a temporary
// machine root: data, program and session folders, the user "bob", the
// options and rights the test sets, and the audit entries it received.

#include "antibio/hote_antibio.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/paths.h"
#include "tests/support/files.h"

#include <filesystem>
#include <vector>

// The application as the document sees it, on a temporary machine root.
struct HoteTestAntibio final : HoteAntibio, AuditSink {
    explicit HoteTestAntibio(const TempFolder& racine)
    {
        std::filesystem::create_directories(racine / "data");
        std::filesystem::create_directories(racine / "program/Antibiotic Rules");
        std::filesystem::create_directories(racine / "sessions");
        r.m_dossier_donnees = from_fs_path(racine / "data");
        r.m_dossier_donnees_valide = true;
        r.m_dossier_programme = from_fs_path(racine / "program");
        r.m_nom_utilisateur = u"bob";
        session = from_fs_path(racine / "sessions");
    }
    CReglages_application& reglages() override { return r; }
    AuditSink& audit() override { return *this; }
    bool droit_edition() const override { return edition; }
    bool droit_reglages() const override { return reglages_; }
    bool droit_usine() const override { return usine; }
    bool droit_approbation() const override { return approbation; }
    bool nom_fichier_libre() const override { return libre; }
    CString dossier_session() const override { return session; }
    bool enregistre_images() const override { return images; }
    bool numerotation_automatique() const override { return numerotation; }
    int nouveau_numero_document() override { return ++documents; }
    bool heure_utc() const override { return utc; }
    CString nom_appareil() const override { return appareil; }
    CString numero_serie() const override { return u"K5-0042"; }
    CString dossier_documents() const override { return u"/home/bob/Documents"; }
    bool& dossier_documents_propose() override { return propose; }
    void mode_compteur(bool c) override { compteur = c; }
    bool document_actif(const CDocument*) const override { return true; }
    void ferme_ecran_accueil() override { ++fermetures; }
    void ouvre_session(const CString& chemin) override { sessions.push_back(chemin); }
    CString code_langue() const override { return langue; }
    CString version_firmware() const override { return u"2.1"; }
    bool choisir_fichier_pdf(CString& chemin) override
    {
        ++choix_pdf;
        chemin = pdf;
        return !pdf.IsEmpty();
    }
    void avertit_tableur_absent() override { ++avertissements; }
    void ajoute_audit_trail(CString user, CString message) override { entrees.push_back(user + u"|" + message); }
    // What the document's commands ask of the application, in order.
    void ferme_programme() override { appels_application.push_back(u"exit"); }
    void nouvelle_session_compteur() override { appels_application.push_back(u"counter session"); }
    void definit_distorsion(float d) override { appels_application.push_back(CString::Formatted(u"distortion %g", double(d))); }
    void definit_diametre_etalon(int pixels) override { appels_application.push_back(CString::Formatted(u"diameter %d", pixels)); }
    void envoie_distorsion(const CString& texte) override { appels_application.push_back(u"CD " + texte); }
    void envoie_diametre_etalon(const CString& texte) override { appels_application.push_back(u"PIX " + texte); }

    CReglages_application r;
    bool edition = true, reglages_ = true, usine = true, approbation = false, libre = false, images = true, numerotation = true, utc = false, propose = false;
    bool compteur = true;
    CString session, appareil;
    int documents = 0, fermetures = 0;
    std::vector<CString> entrees;
    std::vector<CString> sessions;
    std::vector<CString> appels_application;
    CString langue = u"ENU", pdf;
    int choix_pdf = 0, avertissements = 0;
};

// The counter's test host has the same short name; test programs holding
// both modes keep the two classes apart under their own names.
using HoteTest = HoteTestAntibio;
