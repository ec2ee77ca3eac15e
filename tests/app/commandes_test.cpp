// The application's commands: options and their audit entries, the mode
// switch, shell open, account management, About and system information,
// and what the keyboard filter does.

#include "tests/app/machine.h"

#include "antibio/antibio_doc.h"
#include "app/a_propos.h"
#include "app/infos_systeme.h"
#include "app/main_window.h"
#include "app/profil_luminosite.h"
#include "counter/compteur_doc.h"
#include "model/compteur/session_compteur.h"
#include "parameters/dialog_graphe_lum.h"
#include "model/antibio/session_antibio.h"
#include "platform/core/locale_info.h"
#include "platform/core/version_info.h"
#include "platform/ui/controls.h"
#include "platform/ui/qt_convert.h"
#include "platform/ui/qt_ui_services.h"
#include "accounts/dialog_liste_audit_trail.h"
#include "reports/publication_classeur.h"
#include "resource_ids.h"
#include "tests/support/image_files.h"
#include "tests/support/settings_file.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>

namespace fs = std::filesystem;

namespace {

class Commandes : public ProgrammeDemarre {
protected:
    std::vector<std::string> messages() const { return m.messages(); }
};

} // namespace

TEST_F(Commandes, OptionsAreAuditedOnlyWhenTheyChange)
{
    execute_command(*app->cadre_principal(), ID_OPTION_IMAGES);
    EXPECT_FALSE(app->enregistre_images());
    execute_command(*app->cadre_principal(), ID_OPTION_IMAGES);
    EXPECT_TRUE(app->enregistre_images());
    execute_command(*app->cadre_principal(), ID_NUMEROTATION_AUTO); // already on: nothing
    execute_command(*app->cadre_principal(), ID_NUMEROTATION_MANUELLE);
    execute_command(*app->cadre_principal(), ID_NUMEROTATION_MANUELLE); // already off: nothing
    EXPECT_FALSE(app->numerotation_automatique());
    EXPECT_EQ(messages(), (std::vector<std::string>{"Record picture option deactivated",
                                                    "Record picture option activated",
                                                    "Bar-coded, keybord input sample numbering activated"}));
    // The menu shows the state.
    EXPECT_EQ(command_state(*app->cadre_principal(), ID_NUMEROTATION_MANUELLE).check(), 1);
    EXPECT_EQ(command_state(*app->cadre_principal(), ID_NUMEROTATION_AUTO).check(), 0);
}

// The web site is asked of the desktop as the address it is, not as a file.
TEST_F(Commandes, WebSiteOpensAsItsAddress)
{
    execute_command(*app->cadre_principal(), ID_SITE_WEB);
    ASSERT_EQ(m.hote.opened.size(), 1u);
    EXPECT_EQ(m.hote.opened[0], CString(u"https://www.velmorantics.com"));
    EXPECT_EQ(shell_open_url(m.hote.opened[0]).toString(), QString("https://www.velmorantics.com"));
}

// Without a counter session to answer it, the switch only changes the mode
// the next new session takes (the session's own switch closes it: see the
// counter command tests).
TEST_F(Commandes, SwitchModeWithoutACounterSessionSetsTheModeOfTheNextOne)
{
    app->document_actif()->OnCloseDocument();
    ASSERT_TRUE(app->modele_compteur()->documents().empty());
    execute_command(*app->cadre_principal(), ID_CHANGER_MODE);
    EXPECT_FALSE(app->mode_compteur());
    EXPECT_EQ(command_state(*app->cadre_principal(), ID_MODE_ANTIBIO).check(), 1);
    // No rules file on this machine: the zone form says so.
    m.hote.expect_box(IDS_REGLES_NON_INSTALLEES, IDOK);
    execute_command(*app->cadre_principal(), ID_NOUVELLE_SESSION);
    ASSERT_EQ(app->modele_antibio()->documents().size(), 1u);
    EXPECT_EQ(app->document_actif(), app->modele_antibio()->documents().front().get());
    EXPECT_NE(dynamic_cast<CMainAntibioFrame*>(app->cadre_principal()->MDIGetActive()), nullptr);
    // The inhibition-zone session's own switch: it closes and a counter
    // session opens in its place.
    execute_command(*app->cadre_principal(), ID_CHANGER_MODE);
    EXPECT_TRUE(app->mode_compteur());
    EXPECT_TRUE(app->modele_antibio()->documents().empty());
    ASSERT_EQ(app->modele_compteur()->documents().size(), 1u);
    EXPECT_EQ(app->document_actif(), app->modele_compteur()->documents().front().get());
}

// The zone session's switch with changes: the save prompt answered Yes
// saves them, closes the session and opens a counter session with its menu;
// the switch is audited once.
TEST_F(Commandes, ZoneSessionSwitchSavesThenOpensACounterSession)
{
    app->document_actif()->OnCloseDocument();
    app->definit_mode_compteur(false);
    m.hote.expect_box(IDS_REGLES_NON_INSTALLEES, IDOK); // no rules file on this machine
    auto* zones = dynamic_cast<CAntibioDoc*>(app->modele_antibio()->OpenDocumentFile(CString(), true));
    ASSERT_NE(zones, nullptr);
    app->cadre_principal()->activation_changee();
    ASSERT_EQ(menu_montre(*app), 100u);
    zones->SetModifiedFlag(true);
    const fs::path session = m.racine() / "zones.bio";
    m.hote.expect_box(AFX_IDP_ASK_TO_SAVE, IDYES).expect_file({from_fs_path(session)});
    execute_command(*app->cadre_principal(), ID_MODE_COMPTEUR);
    EXPECT_TRUE(m.hote.done());
    EXPECT_TRUE(fs::exists(session));
    EXPECT_TRUE(app->modele_antibio()->documents().empty());
    ASSERT_EQ(app->modele_compteur()->documents().size(), 1u);
    EXPECT_EQ(app->document_actif(), app->modele_compteur()->documents().front().get());
    EXPECT_TRUE(app->mode_compteur());
    EXPECT_EQ(menu_montre(*app), 1100u);
    const std::vector<std::string> ecrits = messages();
    EXPECT_EQ(std::count(ecrits.begin(), ecrits.end(), "Colony counter mode activated"), 1);
}

// Exit from a zone session takes the program's close path: the save prompt
// of the changed session comes, and Cancel keeps everything open.
TEST_F(Commandes, ZoneSessionExitAsksToSaveFirst)
{
    m.hote.expect_box(IDS_REGLES_NON_INSTALLEES, IDOK); // no rules file on this machine
    auto* zones = dynamic_cast<CAntibioDoc*>(app->modele_antibio()->OpenDocumentFile(CString(), true));
    ASSERT_NE(zones, nullptr);
    app->cadre_principal()->activation_changee();
    zones->SetModifiedFlag(true);
    execute_command(*app->cadre_principal(), ID_APP_EXIT);
    m.hote.expect_box(AFX_IDP_ASK_TO_SAVE, IDCANCEL);
    traite_evenements();
    EXPECT_TRUE(m.hote.done());
    EXPECT_EQ(app->modele_antibio()->documents().size(), 1u);
    EXPECT_TRUE(app->cadre_principal()->main_window()->isVisible());
    zones->SetModifiedFlag(false);
}

TEST_F(Commandes, ShellOpenTakesOnlyOpenCommands)
{
    const CString session = CString::FromUtf8((m.racine() / "zones.bio").string());
    CDocument_echantillons contexte;
    enregistre_session_antibio(session, EnteteSessionAntibio(), {}, contexte);
    EXPECT_FALSE(app->OnDDECommand(u"[print(\"" + session + u"\")]"));
    EXPECT_TRUE(app->modele_antibio()->documents().empty());
    m.hote.expect_box(IDS_REGLES_NON_INSTALLEES, IDOK);
    EXPECT_TRUE(app->OnDDECommand(u"[open(\"" + session + u"\")]"));
    ASSERT_EQ(app->modele_antibio()->documents().size(), 1u);
    EXPECT_EQ(app->modele_antibio()->documents().front()->GetPathName(), session);
}

TEST_F(Commandes, RobotEndOfSessionLeavesAnEmptySessionAlone)
{
    CDocument* avant = app->document_actif();
    execute_command(*app->cadre_principal(), WM_FIN_SESSION);
    EXPECT_EQ(app->document_actif(), avant);
    EXPECT_EQ(app->modele_compteur()->documents().size(), 1u);
}

TEST_F(Commandes, RobotEndOfSessionSavesAndRollsOverOnlyWithTheRightToSave)
{
    const CString chemin = CString::FromUtf8((m.racine() / "run.sca").string());
    {
        CSession_compteur session;
        auto echantillon = std::make_unique<CEchantillon_compteur>();
        echantillon->m_numero = u"7";
        session.ajoute_a_la_liste(std::move(echantillon));
        session.enregistre(chemin, u"", 0);
    }
    CDocument* ouverte = app->OpenDocumentFile(chemin);
    ASSERT_NE(ouverte, nullptr);
    ASSERT_EQ(app->document_actif(), ouverte);
    write_settings_file(app->reglages(), {{u"ColonyCounter", u"SCAPath", from_fs_path(m.racine()) + u"/"}});
    app->reglages().lit_configuration();

    // Without the edit or approval right the session is kept, samples and all.
    app->definit_droit_edition(false);
    ASSERT_FALSE(app->droit_approbation());
    m.hote.expect_box(IDS_ENREGISTREMENT_SANS_DROIT, IDOK);
    execute_command(*app->cadre_principal(), WM_FIN_SESSION);
    EXPECT_EQ(app->document_actif(), ouverte);
    EXPECT_EQ(app->modele_compteur()->documents().size(), 2u);

    app->definit_droit_edition(true);
    execute_command(*app->cadre_principal(), WM_FIN_SESSION);
    // Saved, closed, and a new empty session in its place.
    ASSERT_NE(app->document_actif(), nullptr);
    EXPECT_TRUE(app->document_actif()->GetPathName().IsEmpty());
    EXPECT_EQ(app->modele_compteur()->documents().size(), 2u);
    int sauvees = 0;
    for (const auto& f : fs::directory_iterator(m.racine()))
        sauvees += f.path().extension() == ".sca" && f.path().filename() != "run.sca";
    EXPECT_EQ(sauvees, 1);
}

TEST_F(Commandes, TheCounterPicturesBrightnessProfileOpensOnce)
{
    auto* doc = dynamic_cast<CCompteurDoc*>(app->document_actif());
    ASSERT_NE(doc, nullptr);
    const auto image = [&](const std::string& nom, int cote) {
        synthetic::write_png(m.racine() / nom, synthetic::pattern_picture(cote, cote), synthetic::PngForm::rgb);
        return CString::FromUtf8((m.racine() / nom).string());
    };
    doc->importe_fichier_image(image("a.png", 480));
    execute_command(*app->cadre_principal(), ID_PROFIL_HORIZONTAL);
    CDialogGrapheLum* profil = profil_luminosite_ouvert();
    ASSERT_NE(profil, nullptr);
    const GuardedPtr<CDialogGrapheLum> garde(profil);
    EXPECT_EQ(profil->m_nb_points, 480);
    EXPECT_EQ(profil->m_titre, CString(u"Profil de luminosite en abscisse"));
    execute_command(*app->cadre_principal(), ID_PROFIL_VERTICAL);
    EXPECT_EQ(profil_luminosite_ouvert(), profil);
    // Another picture size: the window goes with the old profile.
    doc->importe_fichier_image(image("b.png", 960));
    EXPECT_EQ(profil_luminosite_ouvert(), nullptr);
    EXPECT_FALSE(garde);

    // Cancel: closed at once, the object goes after its event; the menu then
    // opens a new window and the document's next import deletes nothing twice.
    execute_command(*app->cadre_principal(), ID_PROFIL_HORIZONTAL);
    CDialogGrapheLum* second = profil_luminosite_ouvert();
    ASSERT_NE(second, nullptr);
    const GuardedPtr<CDialogGrapheLum> garde_second(second);
    press_key(*second, Qt::Key_Escape);
    EXPECT_EQ(profil_luminosite_ouvert(), nullptr);
    doc->importe_fichier_image(image("c.png", 480));
    EXPECT_TRUE(garde_second);
    QApplication::processEvents();
    EXPECT_FALSE(garde_second);
    execute_command(*app->cadre_principal(), ID_PROFIL_VERTICAL);
    ASSERT_NE(profil_luminosite_ouvert(), nullptr);
    EXPECT_EQ(profil_luminosite_ouvert()->m_nb_points, 480);
    press_key(*profil_luminosite_ouvert(), Qt::Key_Escape);
    QApplication::processEvents();
}

TEST_F(Commandes, AccountManagementNeedsAnAdministrator)
{
    enum Ouvre { refus, editeur, console };
    const auto commande = [this](Ouvre ouvre) {
        const size_t dialogues = m.hote.dialogs.size();
        if (ouvre == refus)
            m.hote.expect_box(IDS_ADMINISTRATEUR_REQUIS, IDOK);
        else
            m.hote.expect_dialog(ouvre == editeur ? IDD_GESTION_COMPTES : IDD_AFFICHAGE_COMPTES, [](CDialog& d) {
                // The window the user sees is the real one, found by its name.
                EXPECT_TRUE(d.widget()->isVisible());
                EXPECT_EQ(d.widget()->objectName(), QString::number(d.template_id()));
                close_window(d);
            });
        execute_command(*app->cadre_principal(), ID_COMPTES_UTILISATEURS);
        EXPECT_TRUE(m.hote.done());
        EXPECT_EQ(m.hote.dialogs.size(), dialogues + (ouvre == refus ? 0u : 1u));
    };

    // No accounts: the first administrator may be made.
    ASSERT_EQ(app->nombre_comptes(), 0);
    commande(editeur);
    // One account: nobody logs in; the user's groups decide.
    m.magasin_compte_integre();
    redemarre();
    ASSERT_EQ(app->nombre_comptes(), 1);
    ASSERT_EQ(app->niveau_acces(), NIVEAU_AUCUN);
    commande(editeur);
    m.identite.groups = {"velmorantics-zent-approver"};
    m.identite.ids["velmorantics-zent-approver"] = 1000;
    commande(refus);
    m.identite.groups.clear();

    // Two accounts or more: the level of the account logged in decides.
    m.magasin_comptes_connexions({k_lecteur_lea, k_responsable_paul, k_administrateur_alex});
    redemarre(&k_lecteur_lea);
    struct Cas {
        const CompteTest* compte;
        Ouvre ouvre;
    };
    for (const Cas& c : {Cas{&k_lecteur_lea, refus}, Cas{&k_analyste_anna, refus}, Cas{&k_responsable_paul, console},
                         Cas{&k_administrateur_alex, console}}) {
        SCOPED_TRACE(CString(c.compte->nom).ToUtf8());
        if (c.compte != &k_lecteur_lea)
            reconnecte(m, *app, *c.compte);
        ASSERT_EQ(app->niveau_acces(), c.compte->niveau);
        commande(c.ouvre);
    }
}

TEST_F(Commandes, AuditTrailHistoryListsTheTrailFiles)
{
    m.hote.expect_dialog(IDD_LISTE_AUDIT_TRAIL, [](CDialog& d) {
        EXPECT_TRUE(d.widget()->isVisible());
        // The machine's live trail is listed.
        const CListCtrlEx& liste = static_cast<CDialogAffichageListeAuditTrail&>(d).m_liste;
        ASSERT_EQ(liste.GetItemCount(), 1);
        EXPECT_EQ(liste.GetItemText(0, 2), CString(u"zent_audit_trail.log"));
        close_window(d);
    });
    execute_command(*app->cadre_principal(), ID_LISTE_AUDIT_TRAIL);
    EXPECT_TRUE(m.hote.done());
}

// While an inhibition-zone session is active, its command ID_EXPORTER_AUDIT_TRAIL and the
// audit-trail list's icon cell both write the trail as a PDF report, open it
// and audit it under the user.
TEST_F(Commandes, AuditTrailPdfFromAnInhibitionZoneSession)
{
    m.hote.expect_box(IDS_REGLES_NON_INSTALLEES, IDOK); // no rules file on this machine
    ASSERT_NE(app->modele_antibio()->OpenDocumentFile(CString(), true), nullptr);
    app->cadre_principal()->activation_changee();
    ASSERT_NE(dynamic_cast<CAntibioDoc*>(app->document_actif()), nullptr);
    const fs::path commande = m.racine() / "commande.pdf";
    const fs::path liste = m.racine() / "liste.pdf";

    m.hote.expect_file({from_fs_path(commande)});
    execute_command(*app->cadre_principal(), ID_EXPORTER_AUDIT_TRAIL);
    m.hote.expect_dialog(IDD_LISTE_AUDIT_TRAIL, [&](CDialog& d) {
        auto& dialogue = static_cast<CDialogAffichageListeAuditTrail&>(d);
        ASSERT_EQ(dialogue.m_liste.GetItemText(0, 2), CString(u"zent_audit_trail.log"));
        m.hote.expect_file({from_fs_path(liste)});
        dialogue.sur_clic_liste(0, 0);
        close_window(d);
    });
    execute_command(*app->cadre_principal(), ID_LISTE_AUDIT_TRAIL);
    EXPECT_TRUE(m.hote.done());

    for (const fs::path& pdf : {commande, liste})
        EXPECT_EQ(read_file(pdf).substr(0, 5), "%PDF-") << pdf;
    EXPECT_EQ(m.hote.opened, (std::vector<CString>{from_fs_path(commande), from_fs_path(liste)}));
    const std::vector<std::string> ecrits = messages();
    for (const fs::path& pdf : {commande, liste})
        EXPECT_EQ(std::count(ecrits.begin(), ecrits.end(), "Exporting PDF file \"" + pdf.string() + "\""), 1) << pdf;
}

// On a desktop with no application for the file's type, an export the
// program opens once written tells the user where it was written, in both
// modes and for the workbook as for the PDF report.
TEST_F(Commandes, AnExportNoApplicationOpensTellsWhereItWasWritten)
{
    m.hote.desktop_opens = false;
    m.hote.default_applications[type_mime_xlsx] = u"libreoffice-calc.desktop";
    struct Cas {
        const char* nom;
        bool zones;
        UINT commande;
        bool choix;        // a file chooser asks for the name
        int message;
    };
    const Cas cas[] = {
        {"counter: audit trail in PDF", false, ID_EXPORTER_AUDIT_TRAIL, true, IDS_FICHIER_NON_OUVERT},
        {"counter: session workbook", false, ID_EXPORTER_EXCEL, false, IDS_CLASSEUR_NON_OUVERT},
        {"zones: audit trail in PDF", true, ID_EXPORTER_AUDIT_TRAIL, true, IDS_FICHIER_NON_OUVERT},
        {"zones: session workbook", true, ID_EXPORTER_EXCEL, false, IDS_CLASSEUR_NON_OUVERT},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        if (c.zones && app->mode_compteur()) {
            m.hote.expect_box(IDS_REGLES_NON_INSTALLEES, IDOK);  // no rules file on this machine
            ASSERT_TRUE(execute_command(*app->cadre_principal(), ID_CHANGER_MODE));
            traite_evenements();
            ASSERT_FALSE(app->mode_compteur());
        }
        const fs::path pdf = m.racine() / (std::string(c.zones ? "zones" : "counter") + ".pdf");
        if (c.choix)
            m.hote.expect_file({from_fs_path(pdf)});
        const size_t ouverts = m.hote.opened.size();
        const size_t boites = m.hote.boxes.size();
        m.hote.expect_box(c.message, IDOK);
        EXPECT_TRUE(execute_command(*app->cadre_principal(), c.commande));
        EXPECT_TRUE(m.hote.done());
        ASSERT_EQ(m.hote.opened.size(), ouverts + 1);
        const CString ecrit = m.hote.opened.back();
        EXPECT_TRUE(fs::is_regular_file(to_fs_path(ecrit))) << ecrit.ToUtf8();
        if (c.choix) {
            EXPECT_EQ(ecrit, from_fs_path(pdf));
        }
        ASSERT_EQ(m.hote.boxes.size(), boites + 1);
        // The box names the file, whole.
        EXPECT_GE(m.hote.boxes.back().text.Find(ecrit), 0) << m.hote.boxes.back().text.ToUtf8();
    }
}

TEST_F(Commandes, AboutBoxNamesModelVersionsAndPicture)
{
    // No instrument reports a firmware version: the line ends with the
    // program's own version. Without an instrument the product is "ZENT"
    // alone: no model text follows it.
    CString sans_firmware;
    m.hote.expect_dialog(CAboutDlg::IDD, [&sans_firmware](CDialog& d) {
        EXPECT_EQ(d.GetWindowText(), CString(u"About ZENT"));
        sans_firmware = d.GetDlgItemText(IDC_VERSIONS);
        EXPECT_EQ(sans_firmware, u"ZENT, version " + CInfo_version().version_produit());
        EXPECT_NE(sans_firmware.Right(1), CString(u" "));
        EXPECT_EQ(d.GetDlgItemText(IDC_NOYAU).Right(3), CString(u"1.2"));
        fs::create_directories(ZENT_SCREENSHOT_DIR);
        screenshot(d).save(QString(ZENT_SCREENSHOT_DIR) + "/about_box.png");
        press(d, IDOK);
    });
    execute_command(*app->cadre_principal(), ID_A_PROPOS);
    ASSERT_TRUE(m.hote.done());
    // A firmware version follows it.
    m.hote.expect_dialog(CAboutDlg::IDD, [&sans_firmware](CDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(IDC_VERSIONS), sans_firmware + u" 2.7");
        press(d, IDOK);
    });
    CAboutDlg avec_firmware(app->modele(), u"2.7");
    avec_firmware.DoModal();
    EXPECT_TRUE(m.hote.done());
    // An instrument's model follows the product's name, in the title as in
    // the versions line.
    for (const char16_t* modele : {u"K3", u"K5", u"K12", u"K40"}) {
        const CString produit = u"ZENT " + CString(modele);
        m.hote.expect_dialog(CAboutDlg::IDD, [&produit](CDialog& d) {
            EXPECT_EQ(d.GetWindowText(), u"About " + produit);
            EXPECT_EQ(d.GetDlgItemText(IDC_VERSIONS).Left(produit.GetLength() + 10), produit + u", version ");
            press(d, IDOK);
        });
        CAboutDlg instrument(modele, CString());
        instrument.DoModal();
        EXPECT_TRUE(m.hote.done()) << produit.ToUtf8();
    }
    struct Cas {
        const char16_t* modele;
        int bitmap;
    };
    for (const Cas c : {Cas{u"K3", BITMAP_MODELE_K3}, Cas{u"K5", BITMAP_MODELE_K5}, Cas{u"K12", BITMAP_MODELE_K12}, Cas{u"K40", BITMAP_MODELE_AUTRE},
                        Cas{u"No instrument", BITMAP_MODELE_AUTRE}})
        EXPECT_EQ(bitmap_modele(c.modele), c.bitmap);
}

TEST_F(Commandes, SystemInformationIsBuiltAwayFromTheWindowAndExportedInTheLanguagesEncoding)
{
    SourcesSysteme sources;
    sources.systeme = [] { return CString(u"Test OS, Linux 6.1\r\n64 bits operating system"); };
    sources.processeur = [] { return CString(u"Test CPU"); };
    sources.charge_processeur = [] { return CString(u"12.50"); };
    sources.memoire = [] { return CString(u"RAM installed : 1024MB\r\nAvailable memory : 512MB\r\nPercentage of RAM used : 50"); };
    sources.cartes_graphiques = [] { return CString(u"é-gpu (1234:5678)\r\n"); };
    const std::string attendu =
        "Operating system : \r\nTest OS, Linux 6.1\r\n64 bits operating system\r\n\r\nProcessor : \r\nTest CPU\r\n"
        "CPU usage (percentage of time) : 12.50%\r\n\r\nRAM : \r\nRAM installed : 1024MB\r\nAvailable memory : "
        "512MB\r\nPercentage of RAM used : 50%\r\n\r\nGraphics card : \r\n\xC3\xA9-gpu (1234:5678)\r\n";

    struct Cas {
        const char16_t* langue;
        std::string octets;
    };
    const std::string ansi = [&] {
        std::string a = attendu;
        a.replace(a.find("\xC3\xA9"), 2, "\xE9"); // Windows-1252
        return a;
    }();
    const std::string utf16 = std::string("\xFF\xFE", 2) + to_utf16le(CString::FromUtf8(attendu).view());
    for (const Cas& c : {Cas{u"ENU", ansi}, Cas{u"fra", ansi}, Cas{u"", ansi}, Cas{u"CHS", utf16}}) {
        SCOPED_TRACE(CString(c.langue).ToUtf8());
        const fs::path fichier = m.racine() / "infos.txt";
        m.hote.expect_dialog(CCaract_systDlg::IDD, [&](CDialog& d) {
            auto& dialogue = static_cast<CCaract_systDlg&>(d);
            // The window shows at once; the text follows.
            EXPECT_EQ(d.GetDlgItemText(IDC_TEXTE), CString(u"Loading ..."));
            // The measurements' thread hands the text to the window's events:
            // they are run until it arrives (a generous bound for loaded machines).
            QElapsedTimer attente;
            attente.start();
            while (d.GetDlgItemText(IDC_TEXTE) == CString(u"Loading ...") && attente.elapsed() < 60000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            std::string montre = attendu;
            for (size_t p; (p = montre.find("\r\n")) != std::string::npos;)
                montre.erase(p, 1);
            ASSERT_EQ(d.GetDlgItemText(IDC_TEXTE).ToUtf8(), montre);
            EXPECT_EQ(dialogue.texte().ToUtf8(), attendu);
            fs::create_directories(ZENT_SCREENSHOT_DIR);
            screenshot(d).save(QString(ZENT_SCREENSHOT_DIR) + "/system_information.png");
            m.hote.expect_file({CString::FromUtf8(fichier.string())});
            EXPECT_TRUE(press(d, IDC_EXPORTER));
            press(d, IDOK);
        });
        CCaract_systDlg dialogue(c.langue, sources);
        dialogue.DoModal();
        EXPECT_EQ(read_file(fichier), c.octets);
    }
}

TEST(InfosSysteme, ProcessorLoadFromTheKernelCounters)
{
    unsigned long long occupe = 0, total = 0;
    ASSERT_TRUE(CCpuUsage::lit_ligne("cpu  100 20 30 800 50 0 0 0 0 0", occupe, total));
    EXPECT_EQ(total, 1000u);
    EXPECT_EQ(occupe, 150u); // idle and waiting for input/output are not busy
    EXPECT_FALSE(CCpuUsage::lit_ligne("cpu0 1 2 3 4", occupe, total));
    EXPECT_FALSE(CCpuUsage::lit_ligne("cpu 1 2", occupe, total));
    // The first reading only starts the measure.
    CCpuUsage usage;
    EXPECT_EQ(usage.lit_charge(), 0.0f);
    const float charge = usage.lit_charge();
    EXPECT_GE(charge, 0.0f);
    EXPECT_LE(charge, 100.0f);
}

namespace {

class DialogueFictif final : public DialogueEchantillonOuvert {
public:
    QWidget* fenetre() const override { return const_cast<QLineEdit*>(&champ); }
    bool navigue(int touche) override
    {
        touches.push_back(touche);
        return prend;
    }
    QLineEdit champ;
    std::vector<int> touches;
    bool prend = true;
};

} // namespace

TEST_F(Commandes, CursorKeysMoveTheOpenRecordOnly)
{
    DialogueFictif dialogue;
    app->definit_dialogue_echantillon(&dialogue);
    struct Cas {
        int touche;
        Qt::KeyboardModifiers modificateurs;
        bool repetition;
        int virtuelle; // 0: not taken
    };
    for (const Cas c : {Cas{Qt::Key_Up, Qt::NoModifier, false, 0x26}, Cas{Qt::Key_Down, Qt::NoModifier, false, 0x28},
                        Cas{Qt::Key_PageUp, Qt::NoModifier, false, 0x21},
                        Cas{Qt::Key_PageDown, Qt::NoModifier, false, 0x22},
                        Cas{Qt::Key_Up, Qt::KeypadModifier, false, 0}, Cas{Qt::Key_Down, Qt::NoModifier, true, 0},
                        Cas{Qt::Key_Down, Qt::AltModifier, false, 0}, Cas{Qt::Key_Up, Qt::AltModifier, false, 0},
                        Cas{Qt::Key_PageDown, Qt::AltModifier, false, 0},
                        Cas{Qt::Key_Down, Qt::ControlModifier, false, 0x28},
                        Cas{Qt::Key_Left, Qt::NoModifier, false, 0}}) {
        SCOPED_TRACE(c.touche);
        dialogue.touches.clear();
        appuie(&dialogue.champ, c.touche, c.modificateurs, c.repetition);
        EXPECT_EQ(dialogue.touches, c.virtuelle ? std::vector<int>{c.virtuelle} : std::vector<int>{});
    }
    // Keys of other windows are not the record's.
    dialogue.touches.clear();
    appuie(app->cadre_principal()->main_window(), Qt::Key_Up);
    EXPECT_TRUE(dialogue.touches.empty());
    app->definit_dialogue_echantillon(nullptr);
}

TEST_F(Commandes, KeypadDecimalKeyTypesTheLocalesSign)
{
    const Locale avant = current_locale();
    for (const char16_t* signe : {u",", u"."}) {
        Locale l;
        l.decimal_sign = signe;
        set_current_locale(l);
        QLineEdit champ;
        QKeyEvent touche(QEvent::KeyPress, Qt::Key_Period, Qt::KeypadModifier, ".");
        QApplication::sendEvent(&champ, &touche);
        EXPECT_EQ(champ.text(), to_qt(signe));
    }
    set_current_locale(avant);
}
