#pragma once
// The program started on the virtual screen of this folder's main, its main
// window maximised as a user has it, and what the cases do to each window
// they open: wait for the window manager to place it, state its faults,
// photograph it.

#include "tests/app/ecran_reel/ecran_virtuel.h"
#include "tests/app/machine.h"

#include "app/cadres.h"
#include "app/main_window.h"
#include "tests/support/image_files.h"
#include "tests/support/synthetic_plate.h"

#include <QDialog>
#include <QTabBar>

#include <functional>
#include <numeric>

// The window's faults on the screen as they are now, and its picture.
inline void visite(QWidget* fenetre, const QString& nom)
{
    ASSERT_NE(fenetre, nullptr) << nom.toStdString();
    fenetre = fenetre->window();
    ASSERT_TRUE(attend_fenetre_placee(fenetre)) << nom.toStdString() << ": never placed by the window manager";
    photographie(fenetre, nom);
    const std::vector<std::string> fautes = fautes_a_l_ecran(fenetre);
    EXPECT_TRUE(fautes.empty()) << nom.toStdString() << ":"
                                << std::accumulate(fautes.begin(), fautes.end(), std::string(),
                                                   [](std::string a, const std::string& b) { return std::move(a) + "\n  " + b; });
}

// Every enabled tab of the tab bars of `fenetre`, chosen as a user clicks
// them, each visited; the tabs as they were at the end.
inline void visite_onglets(QWidget* fenetre, const QString& nom)
{
    for (QTabBar* barre : fenetre->findChildren<QTabBar*>()) {
        if (!barre->isVisibleTo(fenetre))
            continue;
        const int avant = barre->currentIndex();
        for (int i = 0; i < barre->count(); ++i) {
            if (!barre->isTabEnabled(i))
                continue;
            barre->setCurrentIndex(i);
            visite(fenetre, nom + QStringLiteral("_onglet%1").arg(i));
        }
        barre->setCurrentIndex(avant);
    }
}

// A driver that visits the dialog and its tabs under `nom`, then does
// `puis` (closes it by its title bar's button when none).
inline ScriptedHost::Driver visiteur(const QString& nom, ScriptedHost::Driver puis = {})
{
    return [nom, puis](CDialog& d) {
        visite(d.dialog(), nom);
        visite_onglets(d.dialog(), nom);
        if (puis)
            puis(d);
        else
            close_window(d);
    };
}

class ProgrammeALEcran : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ecran_virtuel().indisponible.empty())
            GTEST_SKIP() << "no virtual screen with a window manager: " << ecran_virtuel().indisponible;
        demarre(m.services());
    }
    // Starts the program on this machine with `services`, between the boxes
    // of a first start the dialogs `connexion` expects (the login), then
    // shows its main window maximised. `avant` is given the program before
    // it starts (the links' settings).
    void demarre(const CZentApp::Services& services, const std::function<void()>& connexion = {},
                 const std::function<void(CZentApp&)>& avant = {})
    {
        m.hauteur_ecran = ecran_virtuel().hauteur;
        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK);
        if (connexion)
            connexion();
        m.hote.expect_box(IDS_ASTUCE, IDOK);
        app = std::make_unique<CZentApp>(services);
        if (avant)
            avant(*app);
        ASSERT_TRUE(app->InitInstance());
        ASSERT_TRUE(m.hote.done());
        app->definit_droit_edition(true);
        principale()->showMaximized();
        ASSERT_TRUE(attend_fenetre_placee(principale()));
    }
    void TearDown() override
    {
        if (!app)
            return;
        for (CDocTemplate* t : {app->modele_compteur(), app->modele_antibio()})
            for (const auto& d : t->documents())
                d->SetModifiedFlag(false);
        app->ferme_programme();
        app->ExitInstance();
        app.reset();
        EXPECT_TRUE(m.hote.done());
    }
    // A square plate imported through the Import command.
    void importe()
    {
        const std::filesystem::path chemin = m.racine() / "plaque.tif";
        ASSERT_TRUE(synthetic::write_tiff(chemin, synthetic::smooth_picture(600, 600), synthetic::TiffForm::rgb));
        m.hote.expect_file({CString::FromUtf8(chemin.string())});
        ASSERT_TRUE(execute_command(*app->cadre_principal(), ID_IMPORTER_IMAGE));
        traite_evenements();
    }
    QWidget* principale() const { return app->fenetre_principale()->widget()->window(); }
    CCadreSession* cadre() const { return dynamic_cast<CCadreSession*>(app->cadre_principal()->MDIGetActive()); }
    QString nom(const char* n) const { return QString::fromUtf8(n); }

    Machine m;
    std::unique_ptr<CZentApp> app;
};
