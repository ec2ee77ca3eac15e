// Start-ups and exits of the whole application on a temporary machine.

#include "tests/app/machine.h"

#include "app/main_window.h"
#include "app/ressources_demarrage.h"
#include "app/splash.h"
#include "model/compteur/session_compteur.h"
#include "platform/core/profile.h"
#include "platform/core/resources.h"
#include "tests/support/fake_services.h"
#include "tests/support/files.h"
#include "tests/support/resource_root.h"
#include "resource_ids.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QToolBar>

namespace fs = std::filesystem;

namespace {

QStringList textes(const QList<QAction*>& actions)
{
    QStringList out;
    for (QAction* a : actions)
        out << (a->isSeparator() ? QString("|") : a->objectName().isEmpty() ? a->text() : a->objectName());
    return out;
}

bool commence_par(const std::string& s, const std::string& fin) { return s.find(fin) != std::string::npos; }
bool fin_par(const std::string& s, const std::string& fin)
{
    return s.size() >= fin.size() && s.compare(s.size() - fin.size(), fin.size(), fin) == 0;
}

} // namespace

TEST(Application, FirstStartShowsTheCounterModeAndQuitsWithItsEntries)
{
    Machine m;
    m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
    {
        CZentApp::Services services = m.services();
        services.ecran_accueil = true;
        CZentApp app(std::move(services));
        ASSERT_TRUE(app.InitInstance());
        EXPECT_TRUE(m.hote.done());
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible() && dynamic_cast<CSplashWnd*>(w)) << "the splash is still shown";

        QMainWindow* fenetre = app.cadre_principal()->main_window();
        EXPECT_TRUE(fenetre->isVisible());
        EXPECT_EQ(textes(fenetre->menuBar()->actions()),
                  QStringList({"&Session", "&Mode", "&Options", "&?"})); // no robot: no "Manual use"
        ASSERT_NE(barre_outils(app), nullptr);
        // The toolbar's buttons carry their commands' numbers; "|" separates.
        QStringList outils;
        for (const int id : {ID_NOUVELLE_SESSION, ID_OUVRIR_SESSION, ID_ENREGISTRER_SESSION, 0, ID_EXPORTER_IMAGE,
                             ID_EXPORTER_EXCEL, ID_EXPORTER_PDF, 0, ID_HISTORIQUE_SESSION, ID_EXPORTER_AUDIT_TRAIL,
                             ID_LISTE_AUDIT_TRAIL, 0, ID_CHANGER_MODE})
            outils << (id ? QString::number(id) : QString("|"));
        EXPECT_EQ(textes(barre_outils(app)->actions()), outils);
        // A new counter session is open and active.
        ASSERT_EQ(app.modele_compteur()->documents().size(), 1u);
        EXPECT_TRUE(app.modele_antibio()->documents().empty());
        EXPECT_EQ(app.document_actif(), app.modele_compteur()->documents().front().get());
        EXPECT_TRUE(app.mode_compteur());

        // The box of the missing trail, then the start entry in a trail that verifies.
        const auto entrees = m.entrees();
        ASSERT_EQ(entrees.size(), 1u);
        // No instrument: no serial number, and no "S/N" without one.
        EXPECT_TRUE(fin_par(entrees[0], " - anna - Start ZENT software")) << entrees[0];
        EXPECT_TRUE(m.trail_intact());

        fs::create_directories(ZENT_SCREENSHOT_DIR);
        fenetre->showNormal();
        fenetre->resize(1280, 800);
        traite_evenements();
        EXPECT_TRUE(fenetre->grab().toImage().save(QString(ZENT_SCREENSHOT_DIR) + "/main_window.png"));

        EXPECT_TRUE(app.ferme_programme());
        EXPECT_TRUE(app.modele_compteur()->documents().empty());
        EXPECT_EQ(app.ExitInstance(), 0);
    }
    const auto entrees = m.entrees();
    ASSERT_EQ(entrees.size(), 2u);
    EXPECT_TRUE(fin_par(entrees[1], " - anna - Quit ZENT software")) << entrees[1];
    EXPECT_TRUE(m.trail_intact());
    // The exit copy is the trail itself.
    EXPECT_EQ(read_file(m.sauvegarde()), read_file(m.trail()));
    // The options went back to the data folder's settings file.
    const CString ini = CString::FromUtf8(m.ini().string());
    EXPECT_EQ(GetPrivateProfileInt(u"ColonyCounter", u"Counter session", -1, ini), 1);
    EXPECT_EQ(GetPrivateProfileInt(u"ColonyCounter", u"Record image option", -1, ini), 1);
}

// The exit writes back only the settings this program changed: keys
// another program of the machine folder changed meanwhile keep that
// program's values; the option this one changed gets this one's.
TEST(Application, TheExitWritesBackOnlyTheSettingsThisProgramChanged)
{
    Machine m;
    fs::create_directories(m.ini().parent_path());
    write_file(m.ini(), "[ColonyCounter]\nRecord image option=1\nExcel warning=1\n");
    m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
    const CString ini = from_fs_path(m.ini());
    {
        CZentApp app(m.services());
        ASSERT_TRUE(app.InitInstance());
        ASSERT_EQ(app.reglages().chemin_ini(), ini);
        // The other program's writes.
        ASSERT_TRUE(WritePrivateProfileString(u"ColonyCounter", u"Excel warning", u"0", ini));
        // This one's: pictures no longer recorded.
        execute_command(*app.cadre_principal(), ID_OPTION_IMAGES);
        EXPECT_TRUE(m.hote.done());
        EXPECT_TRUE(app.ferme_programme());
        EXPECT_EQ(app.ExitInstance(), 0);
    }
    EXPECT_EQ(GetPrivateProfileInt(u"ColonyCounter", u"Excel warning", -1, ini), 0);
    EXPECT_EQ(GetPrivateProfileInt(u"ColonyCounter", u"Record image option", -1, ini), 0);
    // A key the file did not hold is written as before.
    EXPECT_EQ(GetPrivateProfileInt(u"ColonyCounter", u"Counter session", -1, ini), 1);
}

TEST(Application, TamperedTrailIsArchivedAndReplaced)
{
    Machine m;
    m.trail_altere({u"velmorantics ZENT software", u"01/02/2026 - 10:00:00 - bob - Start ZENT software S/N "});
    m.hote.expect_box(IDS_AUDIT_TRAIL_CORROMPU, IDOK).expect_box(IDS_ASTUCE, IDOK);
    CZentApp app(m.services());
    ASSERT_TRUE(app.InitInstance());
    EXPECT_TRUE(m.trail_intact());
    EXPECT_EQ(m.entrees().size(), 1u);
    // The altered file is kept as evidence.
    int archives = 0;
    for (const auto& e : fs::directory_iterator(m.commun()))
        archives += e.path().filename().string().find("_C.log") != std::string::npos;
    EXPECT_EQ(archives, 1);
    app.ferme_programme();
    app.ExitInstance();
}

TEST(Application, TrailAlteredWhileRunningClosesTheProgram)
{
    Machine m;
    m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
    CZentApp app(m.services());
    ASSERT_TRUE(app.InitInstance());
    m.trail_altere({u"velmorantics ZENT software", u"someone - removed the lines"});

    m.hote.expect_box(IDS_AUDIT_TRAIL_CORROMPU, IDOK);
    app.OnOptionImages(); // an audited change
    traite_evenements();
    EXPECT_TRUE(m.hote.done());
    // Nothing was written into the altered file, and the program closed.
    EXPECT_EQ(m.entrees(), std::vector<std::string>{"someone - removed the lines"});
    EXPECT_TRUE(app.modele_compteur()->documents().empty());
    EXPECT_FALSE(app.cadre_principal()->main_window()->isVisible());
    // The quit entry finds the trail altered too, and says so again.
    m.hote.expect_box(IDS_AUDIT_TRAIL_CORROMPU, IDOK);
    app.ExitInstance();
    EXPECT_EQ(m.entrees(), std::vector<std::string>{"someone - removed the lines"});
}

TEST(Application, MissingAccountStoreStopsTheStart)
{
    Machine m;
    fs::remove(m.magasin_comptes());
    m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_COMPTES_ILLISIBLES, IDOK);
    CZentApp app(m.services());
    EXPECT_FALSE(app.InitInstance());
    EXPECT_TRUE(app.echec_initialisation());
    EXPECT_EQ(m.hote.boxes.back().icon(), unsigned(MB_ICONERROR));
    app.ExitInstance();
    // The quit entry follows even a failed start; no options are written.
    const auto entrees = m.entrees();
    ASSERT_EQ(entrees.size(), 1u);
    EXPECT_TRUE(commence_par(entrees[0], "Quit ZENT software")) << entrees[0];
    EXPECT_FALSE(fs::exists(m.ini()) &&
                 GetPrivateProfileInt(u"ColonyCounter", u"Counter session", -1, CString::FromUtf8(m.ini().string())) != -1);
}

TEST(Application, SecondStartHandsItsSessionToTheFirstAndWritesNothing)
{
    Machine m;
    m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
    CZentApp premiere(m.services());
    ASSERT_TRUE(premiere.InitInstance());
    const std::string trail = read_file(m.trail());

    const CString session = CString::FromUtf8((m.racine() / "plaques.sca").string());
    {
        CSession_compteur vide;
        vide.enregistre(session, u"", 0);
    }
    {
        CZentApp seconde(m.services());
        seconde.definit_session_ligne_commande(session);
        EXPECT_FALSE(seconde.InitInstance());
        EXPECT_EQ(seconde.cadre_principal(), nullptr);
        EXPECT_EQ(seconde.ExitInstance(), 0);
    }
    EXPECT_EQ(read_file(m.trail()), trail);
    EXPECT_FALSE(fs::exists(m.sauvegarde()));

    // The first copy opens the session it was handed.
    for (int i = 0; i < 50 && premiere.modele_compteur()->documents().size() < 2; ++i)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    ASSERT_EQ(premiere.modele_compteur()->documents().size(), 2u);
    EXPECT_EQ(premiere.modele_compteur()->documents().back()->GetPathName(), session);
    premiere.ferme_programme();
    premiere.ExitInstance();
}

TEST(Application, CancelledStartUpLoginEndsTheStart)
{
    Machine m;
    m.magasin_deux_comptes();
    m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_dialog(IDD_CONNEXION, [](CDialog& d) { close_window(d); });
    CZentApp app(m.services());
    EXPECT_FALSE(app.InitInstance());
    EXPECT_TRUE(app.echec_initialisation());
    EXPECT_FALSE(app.contexte_comptes().etat.m_connexion_faite);
    EXPECT_TRUE(app.modele_compteur()->documents().empty());
    app.ExitInstance();
    const auto entrees = m.entrees();
    ASSERT_EQ(entrees.size(), 2u);
    EXPECT_TRUE(commence_par(entrees[1], "Quit ZENT software")) << entrees[1];
}

// Resources that cannot be read (no folder, no English strings, a strings
// file that is a folder) stop the start with a message, not an exception.
TEST(Application, UnreadableResourcesAreToldAndTheProgramEnds)
{
    TempFolder dossier;
    fs::create_directories(dossier.path() / "sans_textes" / "en");
    fs::create_directories(dossier.path() / "dossier_a_la_place" / "en" / "strings.txt");
    for (const char* racine : {"absente", "sans_textes", "dossier_a_la_place"}) {
        SCOPED_TRACE(racine);
        const ResourceRootOverride installation(dossier.path() / racine);
        set_resources(nullptr);
        RecordingUi ui;
        EXPECT_FALSE(charge_ressources_demarrage());
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_GE(ui.boxes[0].text.Find(u"cannot be read"), 0);
        EXPECT_GE(ui.boxes[0].text.Find(CString::FromUtf8(racine)), 0);
    }
    set_resources(nullptr);
    EXPECT_TRUE(charge_ressources_demarrage());
}

// The splash stays on top of every window: a box or a dialog of the start
// closes it first, so that the question is never behind it.
TEST(Application, TheStartsBoxesAndDialogsAreNeverBehindTheSplash)
{
    Machine m;
    CZentApp::Services services = m.services();
    services.ecran_accueil = true;
    // While the box is up: a splash was made (it goes only once the events
    // run again) and none is in sight.
    const auto verifie = [](const char* quoi) {
        bool fait = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<CSplashWnd*>(w)) {
                fait = true;
                EXPECT_FALSE(w->isVisible()) << quoi << " is behind the splash";
            }
        EXPECT_TRUE(fait) << "no splash before " << quoi;
    };
    // The first start's box about the missing trail, then a start whose
    // login dialog comes first.
    {
        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK, [&] { verifie("the trail's box"); }).expect_box(IDS_ASTUCE, IDOK);
        CZentApp app(services);
        ASSERT_TRUE(app.InitInstance());
        EXPECT_TRUE(m.hote.done());
        app.ExitInstance();
    }
    traite_evenements();
    m.magasin_deux_comptes();
    bool connexion = false;
    m.hote.expect_dialog(IDD_CONNEXION, [&](CDialog& d) {
        connexion = true;
        verifie("the login dialog");
        close_window(d);
    });
    CZentApp app(services);
    EXPECT_FALSE(app.InitInstance());
    EXPECT_TRUE(connexion);
    app.ExitInstance();
}
