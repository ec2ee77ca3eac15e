#pragma once
// The program started on the virtual screen of this folder's main, its main
// window maximised as a user has it, and what the cases do to each window
// they open: wait for the window manager to place it, state its faults,
// photograph it; a plate imported, counted and saved in the counter session
// and its record opened, a file chooser shown for real, the switch to the
// inhibition-zone mode.

#include "tests/app/ecran_reel/ecran_virtuel.h"
#include "tests/app/machine.h"
#include "tests/app/programme_maximise.h"

#include "antibio/antibio_doc.h"
#include "antibio/reglages_antibio_view.h"
#include "app/cadres.h"
#include "app/main_window.h"
#include "counter/compteur_doc.h"
#include "counter/rapport_compteur_view.h"
#include "platform/ui/frame.h"
#include "resource_ids.h"
#include "tests/support/image_files.h"
#include "tests/support/results_list.h"
#include "tests/support/synthetic_plate.h"
#include "tests/support/window/real_file_chooser.h"

#include <QDialog>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>

#include <filesystem>
#include <algorithm>
#include <functional>
#include <initializer_list>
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
        ASSERT_TRUE(demarre_maximise(m, app, services, connexion, avant));
        ASSERT_TRUE(m.hote.done());
        ASSERT_TRUE(attend_fenetre_placee(principale()));
    }
    void TearDown() override
    {
        if (!app)
            return;
        ferme_sans_enregistrer(*app);
        app.reset();
        // The program left by ending the event loops: until the application's
        // own loop has run again, every loop started after (a message box's,
        // a file chooser's) would end at once. It runs, for no time.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        EXPECT_TRUE(m.hote.done());
    }
    QWidget* principale() const { return app->fenetre_principale()->widget()->window(); }
    // The counter session's settings form.
    CWnd& formulaire() { return *cadre()->interne().GetPane(0, 1); }
    // A square plate imported into the counter session through the Import command.
    void importe_plaque()
    {
        const std::filesystem::path chemin = m.racine() / "plaque.tif";
        ASSERT_TRUE(synthetic::write_tiff(chemin, synthetic::smooth_picture(600, 600), synthetic::TiffForm::rgb));
        m.hote.expect_file({CString::FromUtf8(chemin.string())});
        ASSERT_TRUE(execute_command(*app->cadre_principal(), ID_IMPORTER_IMAGE));
        traite_evenements();
    }
    // A counted plate saved as the counter session's first sample.
    void compte_et_enregistre()
    {
        importe_plaque();
        ASSERT_TRUE(press(formulaire(), IDC_COMPTER));
        ASSERT_TRUE(press(formulaire(), IDC_ENREGISTRER_ECHANTILLON));
        auto* doc = dynamic_cast<CCompteurDoc*>(app->document_actif());
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(doc->nombre_echantillons(), 1);
    }
    // The record of the counter session's first sample, opened by a double
    // click on its row and handed to `conduite`.
    void ouvre_fiche_compteur(const ScriptedHost::Driver& conduite)
    {
        auto* doc = dynamic_cast<CCompteurDoc*>(app->document_actif());
        ASSERT_NE(doc, nullptr);
        const CResultats_compteur& liste = CRapportCompteurView::de_document(doc)->resultats();
        bool ouvert = false;
        m.hote.expect_dialog(IDD_ECHANTILLON_COMPTEUR, [&](CDialog& fiche) {
            ouvert = true;
            conduite(fiche);
        });
        double_click_row(*liste.arbre(), liste.table().ligne_echantillon(0));
        EXPECT_TRUE(ouvert);
    }
    // A real file chooser for the next one the program shows, visited as
    // `nom` and cancelled; true when it came.
    template <class Action>
    bool visite_choix(const QString& nom, Action action)
    {
        RealFileChooser choix(m.hote, [](const std::string& e) { ADD_FAILURE() << e; });
        choix.expect([nom](QFileDialog& d) {
            visite(&d, nom);
            d.reject();
        });
        action();
        traite_evenements();
        return choix.shown.size() == 1;
    }
    // The inhibition-zone mode, switched to by the Mode menu's command: its
    // session, with its settings form in `reglages`.
    void passe_en_zones()
    {
        // The factory's set follows a standard not installed here: told once.
        m.hote.expect_box(IDS_REGLES_NON_INSTALLEES, IDOK);
        execute_command(*app->cadre_principal(), ID_CHANGER_MODE);
        traite_evenements();
        zones = dynamic_cast<CAntibioDoc*>(app->document_actif());
        ASSERT_NE(zones, nullptr);
        reglages = dynamic_cast<CReglagesAntibioView*>(zones->vue_reglages_antibio());
        ASSERT_NE(reglages, nullptr);
    }
    // A second session of the mode in force opened by its command, then
    // the session frames restored (as by the restore button of the
    // maximised frame) and maximised again: each time every frame lies in
    // the main window's client without a scroll bar, and each frame shows
    // every one of `commandes` it holds wholly inside it, none cut by a
    // parent; `obligatoires` are held by every frame. Photographed as `nom`.
    void verifie_cadres_restaures(const QString& nom, std::initializer_list<int> commandes,
                                  std::initializer_list<int> obligatoires)
    {
        ASSERT_TRUE(execute_command(*app->cadre_principal(), ID_NOUVELLE_SESSION));
        traite_evenements();
        QMdiArea* zone = app->cadre_principal()->mdi_area();
        ASSERT_EQ(zone->subWindowList().size(), 2);
        const auto verifie = [&](const std::string& quand, bool maximise) {
            const QRect client = zone->viewport()->rect();
            EXPECT_FALSE(zone->horizontalScrollBar()->isVisible()) << quand << ": a scroll bar under the frames";
            EXPECT_FALSE(zone->verticalScrollBar()->isVisible()) << quand << ": a scroll bar beside the frames";
            for (QMdiSubWindow* s : zone->subWindowList()) {
                const std::string cadre = quand + ", frame \"" + s->windowTitle().toStdString() + "\"";
                if (maximise && s != zone->activeSubWindow())
                    continue;
                EXPECT_TRUE(client.contains(s->geometry()))
                    << cadre << ": " << s->width() << 'x' << s->height() << " at " << s->x() << ',' << s->y()
                    << " outside the client of " << client.width() << 'x' << client.height();
                const QRect interieur = s->contentsRect();
                // Its panes as wide as their content: none scrolls sideways.
                for (QScrollArea* a : s->findChildren<QScrollArea*>())
                    EXPECT_FALSE(a->horizontalScrollBar()->isVisible())
                        << cadre << ": a scroll bar under the pane of " << a->widget()->metaObject()->className();
                for (int id : commandes) {
                    QWidget* w = nullptr;
                    for (QWidget* c : s->findChildren<QWidget*>(QString::number(id)))
                        if (c->isVisibleTo(s))
                            w = c;
                    const bool obligatoire = std::find(obligatoires.begin(), obligatoires.end(), id) != obligatoires.end();
                    if (!w) {
                        EXPECT_FALSE(obligatoire) << cadre << ": command " << id << " missing";
                        continue;
                    }
                    const std::string quoi =
                        cadre + ": command " + std::to_string(id) + " \"" + w->property("text").toString().toStdString() + "\"";
                    EXPECT_TRUE(interieur.contains(QRect(w->mapTo(s, QPoint(0, 0)), w->size()))) << quoi << " outside its frame";
                    for (QWidget* p = w->parentWidget(); p && p != s; p = p->parentWidget())
                        if (!p->rect().contains(QRect(w->mapTo(p, QPoint(0, 0)), w->size()))) {
                            ADD_FAILURE() << quoi << " cut by its parent " << p->metaObject()->className() << ' '
                                          << p->objectName().toStdString();
                            break;
                        }
                    // Its text whole: the button is as wide as its text asks.
                    if (auto* b = qobject_cast<QPushButton*>(w)) {
                        EXPECT_GE(b->width(), b->minimumSizeHint().width()) << quoi << " narrower than its text";
                    }
                }
            }
        };
        zone->activeSubWindow()->showNormal();
        traite_evenements();
        for (QMdiSubWindow* s : zone->subWindowList())
            EXPECT_FALSE(s->isMaximized()) << s->windowTitle().toStdString() << " still maximised";
        visite(principale(), nom + QStringLiteral("_restaurees"));
        verifie("restored", false);
        zone->activeSubWindow()->showMaximized();
        traite_evenements();
        visite(principale(), nom + QStringLiteral("_maximisees"));
        verifie("maximised", true);
    }
    CCadreSession* cadre() const { return dynamic_cast<CCadreSession*>(app->cadre_principal()->MDIGetActive()); }
    QString nom(const char* n) const { return QString::fromUtf8(n); }

    Machine m;
    std::unique_ptr<CZentApp> app;
    CAntibioDoc* zones = nullptr;
    CReglagesAntibioView* reglages = nullptr;
};
