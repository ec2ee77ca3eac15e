#pragma once
// The counter form of the program started on a temporary machine that
// records every sample into a session file and keeps its pictures, and what
// a user does on it: import, COUNT, SAVE, a batch by its keys, a set made
// by the editor's wizard or changed by its editor.

#include "tests/app/machine.h"

#include "app/main_window.h"
#include "counter/compteur_doc.h"
#include "counter/reglages_compteur_view.h"
#include "model/reglages/editeur_compteur.h"
#include "parameters/compteur/dialog_parametre.h"
#include "platform/core/paths.h"
#include "platform/ui/controls.h"
#include "resource_ids.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>

#include <filesystem>
#include <functional>
#include <memory>

// What a user does on a counter form, whichever program shows it: its
// buttons, COUNT, a set made by the editor's wizard or changed by its editor.
struct GestesCompteur {
    CCompteurDoc* doc = nullptr;
    CReglagesCompteurView* vue = nullptr;

    // A click on a button of the form: it takes the focus, then acts.
    void clique(int id)
    {
        vue->item<CButton>(id)->SetFocus();
        ASSERT_TRUE(press(*vue, id)) << id;
    }
    void compte()
    {
        clique(IDC_COMPTER);
        ASSERT_TRUE(doc->image_comptee());
    }
    CDialog_parametre* editeur() { return dynamic_cast<CDialog_parametre*>(editeur_compteur_ouvert()); }
    // The editor's wizard: even plating in a 90 mm dish, "Dark colonies",
    // then Next until it saves.
    void cree_par_assistant(int bouton)
    {
        clique(bouton);
        CDialog_parametre* e = editeur();
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(e->mode_creation());
        ASSERT_TRUE(press(*e, IDC_TYPE_MANUEL));
        ASSERT_TRUE(type_into(*e, IDC_DIAMETRE_BOITE, u"90"));
        for (int page = 0; page < 8 && editeur(); ++page) {
            if (CWnd* milieu = e->GetDlgItem(IDC_MILIEU_COL_FONCEES); milieu && milieu->widget()->isVisible()) {
                ASSERT_TRUE(press(*e, IDC_MILIEU_COL_FONCEES));
            }
            ASSERT_TRUE(press(*e, IDOK)) << "page " << page;
            QApplication::processEvents();
        }
        ASSERT_EQ(editeur(), nullptr);
        const Cparametre* p = doc->parametre_courant();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->m_type_ensemencement, ENSEMENCEMENT_MANUEL);
        EXPECT_EQ(p->m_milieu, MILIEU_PERSONNALISE);
        EXPECT_FLOAT_EQ(p->m_diametre_boite, 90.0f);
    }
    // "Change" beside the plating, `change` done in the editor, then Save.
    void change_dans_l_editeur(const std::function<void(CDialog_parametre&)>& change)
    {
        clique(IDC_CHANGER_ENSEMENCEMENT);
        CDialog_parametre* e = editeur();
        ASSERT_NE(e, nullptr);
        ASSERT_FALSE(e->mode_creation());
        ASSERT_NO_FATAL_FAILURE(change(*e));
        ASSERT_TRUE(press(*e, IDOK));
        QApplication::processEvents();
        ASSERT_EQ(editeur(), nullptr);
    }
    // The dish diameter typed in the editor.
    void change_diametre(const char16_t* diametre)
    {
        change_dans_l_editeur([&](CDialog_parametre& e) { ASSERT_TRUE(type_into(e, IDC_DIAMETRE_BOITE, diametre)); });
    }
};

// The form of the program started on its temporary machine.
struct FormulaireCompteur : GestesCompteur {
    Machine m;
    std::unique_ptr<CZentApp> app;

    std::filesystem::path session() const { return m.racine() / "plates.sca"; }
    std::filesystem::path json() const { return m.racine() / "json"; }

    // Started with each SAVE saving the session, its results files in json().
    void demarre()
    {
        std::filesystem::create_directories(m.ini().parent_path());
        write_file(m.ini(), "[ColonyCounter]\nAutomatic save option=1\nFreeFileName=1\nRecord image option=1\n"
                            "Excel warning=0\n");
        std::filesystem::create_directories(json());
        std::filesystem::create_directories(m.racine() / "etc");
        write_file(m.racine() / "etc/ZENT_VELMORANTICS.INI", "[ColonyCounter]\nJSONPath=" + json().string() + "/\n");
        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
        app = std::make_unique<CZentApp>(m.services());
        ASSERT_TRUE(app->InitInstance());
        suit_document();
        ASSERT_NE(vue, nullptr);
    }
    void ferme()
    {
        if (!app)
            return;
        app->ferme_programme();
        app->ExitInstance();
        app.reset();
    }
    void suit_document()
    {
        doc = dynamic_cast<CCompteurDoc*>(app->document_actif());
        vue = doc ? dynamic_cast<CReglagesCompteurView*>(doc->vue_reglages()) : nullptr;
    }

    // Session > Import image, answered with `image`.
    void importe(const CString& image)
    {
        m.hote.expect_file({image});
        ASSERT_TRUE(execute_command(*app->cadre_principal(), ID_IMPORTER_IMAGE));
        ASSERT_FALSE(doc->image_comptee());
    }
    // SAVE; the first one names the session file. The route's record.
    const CEchantillon_compteur& enregistre()
    {
        const int avant = doc->nombre_echantillons();
        if (doc->GetPathName().IsEmpty())
            m.hote.expect_file({from_fs_path(session())});
        clique(IDC_ENREGISTRER_ECHANTILLON);
        EXPECT_TRUE(m.hote.done());
        EXPECT_EQ(doc->nombre_echantillons(), avant + 1);
        return *doc->echantillons().back();
    }
    // Ctrl+Shift+F11 through the main window's keys, `image` naming the
    // folder; `entre` before the end, where the batch asks the session's
    // name as Save as does: its own file.
    void lance_lot(const std::filesystem::path& image, const std::function<void()>& entre = {})
    {
        m.hote.expect_file({from_fs_path(image)});
        if (entre)
            entre();
        m.hote.expect_file({from_fs_path(session())});
        QMainWindow* fenetre = app->cadre_principal()->main_window();
        fenetre->activateWindow();
        QApplication::setActiveWindow(fenetre);
        appuie(QApplication::focusWidget() ? QApplication::focusWidget() : fenetre, Qt::Key_F11,
               Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(m.hote.done());
    }
};
