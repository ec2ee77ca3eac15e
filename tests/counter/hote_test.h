#pragma once
// The application as a counter document sees it, on a temporary folder, with
// a real audit trail; options and rights are plain fields the tests set.

#include "counter/hote_compteur.h"
#include "tests/support/hote_session_test.h"
#include "model/reglages/liste_parametre.h"
#include "model/reglages/reglages_application.h"
#include "records/compagnons/dialog_erreur_tableur.h"
#include "platform/core/paths.h"
#include "security/audit/audit_trail.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

// The application as the document sees it, on a temporary folder, with a
// real audit trail; the program is installed there (its factory files in
// racine/factory).
class HoteTest final : public HoteSessionTest<HoteCompteur>, public AuditTrailHost {
public:
    explicit HoteTest(const std::filesystem::path& racine)
        : HoteSessionTest<HoteCompteur>(racine),
          m_trail(from_fs_path(racine / "audit"), from_fs_path(racine / "svg.zip"), *this)
    {
        std::filesystem::create_directories(racine / "audit");
        // The tests' own pictures, apart from the data folder.
        std::filesystem::create_directories(racine / "data");
        m_trail.cree_audit_trail();
        r.definit_nom_utilisateur(u"ana");
        mes_documents = u"/documents";
        for (const char16_t* nom : {u"Set A", u"Set B"}) {
            auto set = std::make_unique<Cparametre>();
            set->m_nom = nom;
            m_liste.ajoute(std::move(set));
        }
    }

    AuditSink& audit() override { return m_trail; }
    JeuxCompteur& jeux() override { return m_jeux; }
    // The tests set their sets up in place.
    Cliste_parametre& parametres() { return m_liste; }
    void mode_compteur() override { ++modes; }
    CDocument* document_actif() const override { return actif; }
    bool choisir_fichier_session(CString& chemin) override
    {
        proposes.push_back(chemin);
        if (choix.empty())
            return false;
        chemin = choix.front();
        choix.pop_front();
        return true;
    }
    bool calcul_mire_automatique() const override { return mire_automatique; }
    DialogueProfilLuminosite* dialogue_profil() override { return profil; }
    bool concentration_surface() const override { return concentration; }
    void connexion_demarrage() override { ++connexions; }
    // No time passes: the waits are noted and `passage` plays what the
    // application would do meanwhile (deliver camera frames).
    void laisse_passer(int ms) override
    {
        attentes.push_back(ms);
        if (passage)
            passage(ms);
    }
    void active_image_camera() override { ++images_camera_activees; }
    bool connexion_signature() override
    {
        ++signatures;
        return signature_acceptee;
    }
    bool choisir_fichier_pdf(CString& chemin) override
    {
        if (pdf_choisis.empty())
            return false;
        chemin = pdf_choisis.front();
        pdf_choisis.pop_front();
        return true;
    }
    int nombre_comptes() const override { return comptes; }
    void avertit_tableur_absent() override { ::avertit_tableur_absent(avertissement_tableur); }
    std::vector<CCompteurDoc*> documents_compteur() override { return documents; }
    bool en_mode_compteur() const override { return mode_compteur_actif; }
    void definit_concentration_surface(bool surface) override { concentration = surface; }
    void definit_calcul_mire_automatique(bool automatique) override { mire_automatique = automatique; }
    void definit_numerotation_automatique(bool automatique) override { numerotation = automatique; }
    void ouvre_editeur_parametres() override { ++editeurs_ouverts; }
    void ferme_editeur_parametres() override { ++editeurs_fermes; }
    void passe_mode_antibio(CCompteurDoc&) override { ++passages_antibio; }
    void termine_session(CCompteurDoc& document) override { sessions_terminees.push_back(&document); }
    bool traite_evenements_lot() override
    {
        ++tours_lot;
        return !lot || lot();
    }
    CString chemin_audit_trail() const override { return m_trail.chemin_audit_trail(); }
    // AuditTrailHost (its splash-screen close is the host's)
    void ferme_ecran_accueil() override { HoteSessionTest::ferme_ecran_accueil(); }
    bool fenetre_principale_existe() const override { return false; }
    void demande_fermeture() override {}

    // The entries of the trail, once its digest is checked.
    std::vector<CString> entrees()
    {
        // (true: the digest does not match the lines)
        EXPECT_FALSE(m_trail.verifie_audit_trail(m_trail.chemin_audit_trail()));
        const std::u16string texte = from_utf16le(read_file(to_fs_path(m_trail.chemin_audit_trail())));
        std::vector<CString> lignes;
        for (size_t debut = 0; debut < texte.size();) {
            size_t fin = texte.find(u'\n', debut);
            if (fin == std::u16string::npos)
                fin = texte.size();
            std::u16string_view ligne(texte.data() + debut, fin - debut);
            if (!ligne.empty() && ligne.back() == u'\r')
                ligne.remove_suffix(1);
            lignes.push_back(CString(ligne));
            debut = fin + 1;
        }
        return lignes;
    }
    bool trace(const CString& message)
    {
        for (const CString& ligne : entrees())
            if (ligne.Find(message) >= 0)
                return true;
        return false;
    }

    bool mire_automatique = true;
    DialogueProfilLuminosite* profil = nullptr;
    int modes = 0;
    bool concentration = true;
    int connexions = 0;
    CDocument* actif = nullptr;
    std::deque<CString> choix;
    std::vector<CString> proposes;
    std::vector<int> attentes;
    std::function<void(int)> passage;
    int images_camera_activees = 0;
    int signatures = 0;
    bool signature_acceptee = false;
    std::deque<CString> pdf_choisis;
    int comptes = 1;  // the account store's entries: one, no logins
    bool avertissement_tableur = true;
    std::vector<CCompteurDoc*> documents;
    bool mode_compteur_actif = true;
    int editeurs_ouverts = 0, editeurs_fermes = 0, passages_antibio = 0, tours_lot = 0;
    // The sessions whose roll-over was asked, in order.
    std::vector<CCompteurDoc*> sessions_terminees;
    // What the batch's event handling answers (none: go on).
    std::function<bool()> lot;

private:
    Cliste_parametre m_liste;
    JeuxCompteur m_jeux{m_liste};
    CAuditTrail m_trail;

public:
    CAuditTrail& trail() { return m_trail; }
};

