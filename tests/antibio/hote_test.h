#pragma once
// The application as an inhibition-zone document sees it, on a temporary
// machine root: data, program (factory) and session folders, the user "bob", the
// options and rights the test sets, and the audit entries it received.

#include "antibio/hote_antibio.h"
#include "tests/support/hote_session_test.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/paths.h"
#include "tests/support/files.h"

#include <filesystem>
#include <vector>

// The application as the document sees it, on a temporary machine root.
struct HoteTestAntibio final : HoteSessionTest<HoteAntibio>, AuditSink {
    explicit HoteTestAntibio(const TempFolder& racine) : HoteSessionTest<HoteAntibio>(racine.path())
    {
        // The tests' own pictures, apart from the data folder.
        std::filesystem::create_directories(racine / "data");
        std::filesystem::create_directories(racine / "factory/Antibiotic Rules");
        std::filesystem::create_directories(racine / "sessions");
        r.definit_nom_utilisateur(u"bob");
        dossier = from_fs_path(racine / "sessions");
        libre = false;
        niveau = 0;
        serie = u"K5-0042";
        firmware = u"2.1";
        mes_documents = u"/home/bob/Documents";
    }
    AuditSink& audit() override { return *this; }
    void mode_compteur(bool c) override { mode_choisi = c; }
    bool document_actif(const CDocument*) const override { return true; }
    bool choisir_fichier_pdf(CString& chemin) override
    {
        ++choix_pdf;
        chemin = pdf;
        return !pdf.IsEmpty();
    }
    void avertit_tableur_absent() override { ++avertissements; }
    bool ajoute_audit_trail(CString user, CString message) override
    {
        if (trail_echoue)
            return false;
        entrees.push_back(user + u"|" + message);
        return true;
    }
    // What the document's commands ask of the application, in order.
    void ferme_programme() override { appels_application.push_back(u"exit"); }
    void nouvelle_session_compteur() override { appels_application.push_back(u"counter session"); }
    void definit_distorsion(float d) override { appels_application.push_back(CString::Formatted(u"distortion %g", double(d))); }
    void definit_diametre_etalon(int pixels) override { appels_application.push_back(CString::Formatted(u"diameter %d", pixels)); }
    void envoie_distorsion(const CString& texte) override { appels_application.push_back(u"CD " + texte); }
    void envoie_diametre_etalon(const CString& texte) override { appels_application.push_back(u"PIX " + texte); }

    // The counter mode was asked for (true) or left.
    bool mode_choisi = true;
    // Every line of the trail fails to be written (a full disk).
    bool trail_echoue = false;
    std::vector<CString> entrees;
    std::vector<CString> appels_application;
    CString pdf;
    int choix_pdf = 0, avertissements = 0;
};

// The counter's test host has the same short name; test programs holding
// both modes keep the two classes apart under their own names.
using HoteTest = HoteTestAntibio;
