#pragma once
// What both modes' test hosts answer alike: the settings, the rights and
// options as plain fields the tests set, the run's document numbers, the
// folders, and counts of the program commands the documents ask for. Each
// mode's host adds its own members and its audit trail.

#include "model/session/hote_session.h"
#include "model/reglages/reglages_application.h"
#include "tests/support/fake_identity.h"
#include "tests/support/fake_instrument.h"
#include "tests/support/files.h"
#include "tests/support/resource_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

template <class Hote>
class HoteSessionTest : public Hote {
public:
    // The program installed at `installation`, its factory files in
    // <installation>/factory, on a machine whose folders all lie there too;
    // the data folder is made as at start-up, the user's own whoever runs
    // the tests.
    explicit HoteSessionTest(const std::filesystem::path& installation) : r(settings_installed_at(installation, liens.environment()))
    {
        set_paths(paths_under_root(installation));
        EXPECT_TRUE(r.etablit_dossier_donnees());
    }
    ~HoteSessionTest() override { set_paths(std::nullopt); }

    CReglages_application& reglages() override { return r; }
    bool droit_edition() const override { return edition; }
    bool droit_approbation() const override { return approbation; }
    bool droit_reglages() const override { return droit_parametres; }
    bool droit_usine() const override { return droit_reinitialisation; }
    int niveau_acces() const override { return niveau; }
    bool numerotation_automatique() const override { return numerotation; }
    bool enregistre_images() const override { return images; }
    CString dossier_session() const override { return dossier; }
    bool nom_fichier_libre() const override { return libre; }
    int numero_document_suivant() override { return ++compteur; }
    bool heure_utc() const override { return utc; }
    CString nom_appareil() const override { return appareil; }
    CString numero_serie() const override { return serie; }
    CString code_langue() const override { return langue; }
    CString version_firmware() const override { return firmware; }
    CString dossier_documents() const override { return mes_documents; }
    bool dossier_documents_propose() const override { return documents_propose; }
    void marque_dossier_documents_propose() override { documents_propose = true; }
    void ouvre_session(const CString& chemin) override { sessions_ouvertes.push_back(chemin); }
    void ferme_ecran_accueil() override { ++ecrans_accueil_fermes; }
    void affiche_liste_audit_trail() override { ++listes_audit; }
    void affiche_historique_session() override { ++historiques; }
    void ferme_programme() override { ++fermetures; }
    ValeursCalibration valeurs_calibration() const override { return calibration; }

    // Plugs in the instrument `modele` (u"K40", ...): the settings detect it
    // as at start-up; its camera is given back for the test to drive.
    FakeCamera& branche_instrument(const CString& modele) { return liens.plug(r, modele); }

    // A user without the administrator right.
    FakeIdentity identite;
    FakeInstrumentLinks liens;
    CReglages_application r;
    bool edition = true, approbation = false, droit_parametres = true, droit_reinitialisation = true;
    int niveau = -1;
    bool numerotation = true, images = true, libre = true, utc = false, documents_propose = false;
    CString dossier, appareil, serie, firmware, mes_documents;
    CString langue = u"ENU";
    // The last document number given.
    int compteur = 0;
    std::vector<CString> sessions_ouvertes;
    int ecrans_accueil_fermes = 0, listes_audit = 0, historiques = 0, fermetures = 0;
    ValeursCalibration calibration;
};
