#pragma once
// A counter document with its report view and a few small forced records
// on a temporary root, and the record dialog opened on one of them from its
// row and run by the scripted host: the common ground of the record
// dialog's workflow tests.

#include "records/compteur/dialog_echantillon_compteur.h"

#include "counter/compteur_doc.h"
#include "counter/rapport_compteur_view.h"
#include "counter/resultats_compteur.h"
#include "platform/core/paths.h"
#include "tests/support/window/scripted_host.h"
#include "resource_ids.h"
#include "tests/counter/hote_test.h"
#include "tests/support/files.h"
#include "tests/support/image_ecrite.h"
#include "tests/support/recorded_samples.h"
#include "tests/support/image_files.h"
#include "tests/support/document_writers.h"
#include "tests/records/fiche_ligne.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <optional>

class SessionEchantillons : public ::testing::Test {
protected:
    explicit SessionEchantillons(const std::string& prefixe) : racine(prefixe), hote(racine.path()), doc(hote)
    {
        doc.OnNewDocument();
        vue = new CRapportCompteurView;
        vue->Create(&parent);
        doc.AddView(vue);
        vue->definit_fabrique_dialogue([](CResultats_compteur& l) {
            return std::make_unique<CDialog_echantillon_compteur>(l);
        });
    }
    ~SessionEchantillons() override
    {
        doc.RemoveView(vue);
        delete vue;
    }
    void TearDown() override { EXPECT_TRUE(ui.done()); }

    // Forced records (nothing to count) on one small picture, then the list.
    void echantillons(std::initializer_list<const char16_t*> numeros,
                      const std::function<void(CEchantillon_compteur&)>& prepare = {})
    {
        const std::filesystem::path image = racine / "data" / "plaque.png";
        synthetic::write_png(image, synthetic::smooth_picture(64, 64), synthetic::PngForm::rgb);
        note_image_du_programme(image);
        for (const char16_t* numero : numeros) {
            auto e = std::make_unique<CEchantillon_compteur>();
            e->m_numero = numero;
            e->m_images[0].chemin = from_fs_path(image);
            e->m_images[0].taille = static_cast<int>(std::filesystem::file_size(image));
            e->m_largeur_image = e->m_hauteur_image = 64;
            e->m_champ_mm = 90.0f;
            e->m_nombre_ufc = 12;
            e->m_parametre.m_nom = u"Set A";
            if (prepare)
                prepare(*e);
            doc.ajoute_a_la_liste(std::move(e));
        }
        vue->OnInitialUpdate();
    }
    // The session's record, set up in place as a fixture may (the program
    // reads it only, and changes it through the model).
    CEchantillon_compteur& echantillon(int i) { return RecordedSamplesAccess::record(RecordedSamplesAccess::session(doc), static_cast<size_t>(i)); }
    // Runs the dialog on record i, opened by a double click on its row, with
    // `conduite` as the user; the dialog's end code.
    INT_PTR ouvre(int i, std::function<void(CDialog_echantillon_compteur&)> conduite)
    {
        return ouvre_fiche_ligne(ui, vue->resultats(), i, std::move(conduite));
    }
    // Record i given the figures the record dialog's own engine counts on
    // it (the dialog opened on it, then cancelled), as a record counted
    // when it was recorded holds them: the dialog keeps only what its user
    // changes, with its lines.
    void compte_de_la_fiche(int i) { compte_comme_la_fiche(ui, vue->resultats(), i, echantillon(i)); }
    // The session saved and opened again, as the program opens a session
    // file (with a robot configured, that counts the records to validate).
    void enregistre_et_rouvre()
    {
        const CString chemin = from_fs_path(racine / "session.sca");
        ASSERT_TRUE(DocumentWritersAccess::save(doc, chemin));
        ASSERT_TRUE(doc.OnOpenDocument(chemin));
        vue->OnInitialUpdate();
    }

    TempFolder racine;
    HoteTest hote;
    ScriptedHost ui{[](const std::string& m) { ADD_FAILURE() << m; }};
    CCompteurDoc doc;
    QWidget parent;
    CRapportCompteurView* vue = nullptr;
};
