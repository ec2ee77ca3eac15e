// The counter session's commands in the running application: the mode
// switch, the program-wide options applied to every counter session, the
// menu states, the desktop copy of the audit backup, and the instrument
// state refreshed on every document.

#include "tests/app/machine.h"

#include "parameters/dialog_info_reglages.h"

#include "model/reglages/editeur_antibio.h"

#include "antibio/antibio_doc.h"
#include "app/main_window.h"
#include "counter/compteur_doc.h"
#include "counter/image_compteur_view.h"
#include "counter/rapport_compteur_view.h"
#include "links/instrument/com_zent_usb.h"
#include "model/compteur/colonnes_resultats.h"
#include "model/compteur/table_resultats.h"
#include "model/reglages/liste_parametre.h"
#include "model/reglages/reglages_modes.h"
#include "resource_ids.h"
#include "security/comptes/droits.h"
#include "tests/links/instrument_simule.h"

#include <QHeaderView>
#include <fstream>
#include <QTreeWidget>

namespace fs = std::filesystem;

namespace {

// Runs commands on the main frame of a started program and reads the outcome from the document
// models, menu states, audit messages and views. A test first queues on m.hote the answer to a
// message box it expects, then executes the command that should raise it; the order of the two
// matters. Program-wide values such as the account count, access level and column widths reach the
// open sessions through app, so tests set them there and then look at the documents. Session
// pointers come from the counter model and are fetched again after a command that may close or
// open one.
class CommandesCompteur : public ProgrammeDemarre {
protected:
    // The queue is checked before the base class closes the program, so a box a test expected must
    // have come from its own commands and not from the shutdown.
    void TearDown() override
    {
        EXPECT_TRUE(m.hote.done());
        ProgrammeDemarre::TearDown();
    }
    std::vector<std::string> messages() const { return m.messages(); }
    CMDIFrameWnd& cadre() { return *app->cadre_principal(); }
    // Builds a new list on each call. The pointers are borrowed from the model and dangle once a
    // session closes, so call it again after a mode switch.
    std::vector<CCompteurDoc*> compteurs()
    {
        std::vector<CCompteurDoc*> out;
        for (const auto& d : app->modele_compteur()->documents())
            out.push_back(dynamic_cast<CCompteurDoc*>(d.get()));
        return out;
    }
    // Width of the concentration column in a document's results list.
    static int largeur_concentration(CCompteurDoc& doc)
    {
        // Gives -1 when the view, its tree or the column is absent. A hidden column measures 0, so
        // a missing list cannot pass for a hidden one.
        CRapportCompteurView* rapport = CRapportCompteurView::de_document(&doc);
        if (!rapport || !rapport->resultats().arbre())
            return -1;
        QTreeWidget* arbre = rapport->resultats().arbre();
        // A column's position in the tree is not its index in the width table, so indice_largeur
        // translates it for the detailed mode before the comparison.
        for (int c = 0; c < arbre->columnCount(); ++c)
            if (indice_largeur(MODE_DETAILS, c) == COLONNE_CONCENTRATION)
                return arbre->header()->sectionSize(c);
        return -1;
    }

};

} // namespace

TEST_F(CommandesCompteur, ModeSwitchClosesTheCounterSessionUnlessTheSaveQuestionIsCancelled)
{
    ASSERT_EQ(compteurs().size(), 1u);
    // An unmodified session would close without a question; the flag is what makes the switch ask.
    compteurs().front()->SetModifiedFlag(true);
    m.hote.expect_box(AFX_IDP_ASK_TO_SAVE, IDCANCEL);
    execute_command(cadre(), ID_MODE_ANTIBIO);
    traite_evenements();
    // Cancel gives up the whole switch, not just the closing: the session stays, no zone session
    // is opened and the mode is unchanged.
    EXPECT_EQ(compteurs().size(), 1u);
    EXPECT_TRUE(app->modele_antibio()->documents().empty());
    EXPECT_TRUE(app->mode_compteur());

    // The zone form of the new session finds no rules file on this machine.
    m.hote.expect_box(AFX_IDP_ASK_TO_SAVE, IDNO).expect_box(IDS_REGLES_NON_INSTALLEES, IDOK);
    // The toggle command goes the same way as ID_MODE_ANTIBIO when the counter mode is on. The
    // cancelled attempt left the session modified, so the save question comes a second time, now
    // answered No.
    execute_command(cadre(), ID_CHANGER_MODE);
    traite_evenements();
    EXPECT_TRUE(compteurs().empty());
    ASSERT_EQ(app->modele_antibio()->documents().size(), 1u);
    EXPECT_EQ(app->document_actif(), app->modele_antibio()->documents().front().get());
    EXPECT_FALSE(app->mode_compteur());
    EXPECT_EQ(command_state(cadre(), ID_MODE_ANTIBIO).check(), 1);
    EXPECT_EQ(command_state(cadre(), ID_MODE_COMPTEUR).check(), 0);
    EXPECT_EQ(messages().back(), "Inhibition zones mode activated");
}

TEST_F(CommandesCompteur, OptionsApplyToEveryCounterSessionAndAreAudited)
{
    // A second session is opened so that the checks below show an option reaching sessions other
    // than the active one.
    execute_command(cadre(), ID_NOUVELLE_SESSION);
    ASSERT_EQ(compteurs().size(), 2u);
    ASSERT_TRUE(app->concentration_surface());
    execute_command(cadre(), ID_CONCENTRATION_SURFACE);  // already on: nothing
    execute_command(cadre(), ID_CONCENTRATION_TOTALE);
    EXPECT_FALSE(app->concentration_surface());
    // This table is shared by the whole program; 0 hides the column, and the loop below checks
    // that the lists already on screen were resized too.
    EXPECT_EQ(largeurs_colonnes[COLONNE_CONCENTRATION], 0);
    for (CCompteurDoc* doc : compteurs())
        EXPECT_EQ(largeur_concentration(*doc), 0);
    EXPECT_EQ(command_state(cadre(), ID_CONCENTRATION_TOTALE).check(), 1);
    execute_command(cadre(), ID_CONCENTRATION_SURFACE);
    EXPECT_TRUE(app->concentration_surface());
    // Shown again at its stored width in every session, or wider where its
    // title needs more room; the same width in both.
    EXPECT_EQ(largeurs_colonnes[COLONNE_CONCENTRATION], 75);
    // The first session's width serves as the reference for the others, since the exact value
    // depends on the title's size.
    const int montree = largeur_concentration(*compteurs().front());
    EXPECT_GE(montree, 75);
    for (CCompteurDoc* doc : compteurs())
        EXPECT_EQ(largeur_concentration(*doc), montree);

    execute_command(cadre(), ID_ZONE_MANUELLE);
    EXPECT_FALSE(app->calcul_mire_automatique());
    // Sessions already open receive the manual setting at once, in addition to the program's own
    // option.
    for (CCompteurDoc* doc : compteurs())
        EXPECT_TRUE(doc->mire().m_drapeau);
    execute_command(cadre(), ID_ZONE_AUTOMATIQUE);
    EXPECT_TRUE(app->calcul_mire_automatique());

    // One account: automatic saving may be switched; Save is then greyed.
    app->definit_nombre_comptes(1);
    EXPECT_TRUE(command_state(cadre(), ID_SAUVEGARDE_AUTO).enabled());
    execute_command(cadre(), ID_SAUVEGARDE_AUTO);
    EXPECT_TRUE(app->reglages().sauvegarde_automatique());
    // Both Save and Save As are greyed while automatic saving is on, and line up again with the
    // manual choice below.
    EXPECT_FALSE(command_state(cadre(), ID_ENREGISTRER_SESSION).enabled());
    EXPECT_FALSE(command_state(cadre(), ID_ENREGISTRER_SESSION_SOUS).enabled());
    execute_command(cadre(), ID_SAUVEGARDE_MANUELLE);
    EXPECT_TRUE(command_state(cadre(), ID_ENREGISTRER_SESSION).enabled());
    // Compares the whole list in order. Seven option commands ran, but the first asked for a state
    // already in force, so six entries are expected.
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "Option sample concentation in proportion to surface deactivated",
                              "Option sample concentation in proportion to surface activated",
                              "Automatic counting area (size & position) deactivated",
                              "Automatic counting area (size & position) activated",
                              "Automatic save activated",
                              "Automatic save deactivated",
                          }));
}

TEST_F(CommandesCompteur, MenuStatesFollowModelAccountsAndRobot)
{
    struct Cas {
        const char* nom;
        int comptes;
        int niveau;
        int robot;
        bool sauvegarde;
    };
    // The same analyst may switch automatic saving when alone but not when there are two accounts.
    // The last row would be allowed by its single account and its level, so the robot alone
    // accounts for the refusal.
    const Cas cas[] = {
        {"one account", 1, NIVEAU_ANALYSTE, ROBOT_ABSENT, true},
        {"analyst among two", 2, NIVEAU_ANALYSTE, ROBOT_ABSENT, false},
        {"manager-admin", 2, NIVEAU_MANAGER_ADMIN, ROBOT_ABSENT, true},
        {"administrator", 3, NIVEAU_ADMINISTRATEUR, ROBOT_ABSENT, true},
        {"robot configured", 1, NIVEAU_ADMINISTRATEUR, ROBOT_HOTE, false},
    };
    const int comptes = app->nombre_comptes();
    const int niveau = app->niveau_acces();
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        app->definit_nombre_comptes(c.comptes);
        app->definit_niveau_acces(c.niveau);
        app->reglages().definit_mode_robot(c.robot);
        EXPECT_EQ(command_state(cadre(), ID_SAUVEGARDE_AUTO).enabled(), c.sauvegarde);
        EXPECT_EQ(command_state(cadre(), ID_SAUVEGARDE_MANUELLE).enabled(), c.sauvegarde);
    }
    app->definit_nombre_comptes(comptes);
    app->definit_niveau_acces(niveau);
    app->reglages().definit_mode_robot(ROBOT_ABSENT);
    // The instrument's model, as its camera reports it at the next start.
    app->ferme_programme();
    app->ExitInstance();
    app.reset();
    for (const CString& modele : {CString(u"K3"), CString(u"K5")}) {
        SCOPED_TRACE(modele.ToUtf8());
        // Declared before the program that keeps its address through s.liens, so it is destroyed
        // after it. The argument selects the model reported, which the assertion on modele()
        // confirms.
        LiensInstrument liens(modele == u"K3" ? 3 : 2);
        CZentApp::Services s = m.services();
        s.liens = &liens;
        // Each start shows the tip box, so an answer is queued before each InitInstance.
        m.hote.expect_box(IDS_ASTUCE, IDOK);
        CZentApp instrument(std::move(s));
        ASSERT_TRUE(instrument.InitInstance());
        ASSERT_EQ(instrument.modele(), modele);
        // On a K3 both ways into the zone mode are greyed, the direct command and the toggle; on a
        // K5 both are available.
        EXPECT_EQ(command_state(*instrument.cadre_principal(), ID_MODE_ANTIBIO).enabled(), modele != u"K3");
        EXPECT_EQ(command_state(*instrument.cadre_principal(), ID_CHANGER_MODE).enabled(), modele != u"K3");
        instrument.ferme_programme();
        instrument.ExitInstance();
    }
    m.hote.expect_box(IDS_ASTUCE, IDOK);
    // app was emptied above; a started program is put back for the fixture's teardown.
    app = std::make_unique<CZentApp>(m.services());
    ASSERT_TRUE(app->InitInstance());
}

TEST_F(CommandesCompteur, AuditBackupLandsOnTheDesktop)
{
    fs::create_directories(m.sauvegarde().parent_path());
    {
        // The inner block closes the stream, so the bytes are on disk before the command copies
        // the file.
        std::ofstream f(m.sauvegarde(), std::ios::binary);
        // The length is given explicitly: four signature bytes, a space and six letters make 11.
        // The content need not be a usable archive, as it is merely compared byte for byte.
        f << std::string("PK\x05\x06 backup", 11);
    }
    execute_command(cadre(), ID_COPIE_SAUVEGARDE_AUDIT);
    const fs::path copie = to_fs_path(paths().folder(Folder::desktop)) / "zent_audit_trail.zip";
    ASSERT_TRUE(fs::exists(copie));
    EXPECT_EQ(read_file(copie), read_file(m.sauvegarde()));
    // rfind from position 0 returns 0 only if the path starts with the root, which proves that the
    // copy went to the test machine's desktop folder.
    EXPECT_EQ(copie.string().rfind(m.racine().string(), 0), 0u);
}

TEST_F(CommandesCompteur, InstrumentStateShowsTheCanvasControlsAndChecksTheLighting)
{
    // The link receives this object's address through env.transport, so it must outlive the link's
    // use.
    InstrumentSimule instrument;
    EnvironnementInstrument env;
    env.transport = &instrument;
    // The pause returns at once, the device watcher ignores its callback and the loader does
    // nothing, so the link runs without waiting or touching real devices.
    env.pause = [](std::chrono::milliseconds) {};
    env.surveille_peripheriques = [](std::function<void(unsigned)>) {
        return std::make_unique<SurveillancePeripheriques>();
    };
    env.lance_chargeur = [] {};
    auto lien = std::make_unique<CCom_Zent_Usb>(env);
    // Ownership passes to the settings two lines below; this plain pointer remains for feeding
    // replies to the link and is valid while it stays installed.
    CCom_Zent_Usb* usb = lien.get();
    app->reglages().installe_lien_instrument(std::move(lien));
    // The text starts at byte 1; byte 0 and the bytes after the text stay zero. The buffer goes
    // straight to the parser, not through the simulated transport.
    std::vector<std::uint8_t> rapport(65, 0);
    const std::string etat = "ETAT,LH1,LB1,C0";
    std::copy(etat.begin(), etat.end(), rapport.begin() + 1);
    usb->analyse_reponse(rapport.data(), rapport.size());

    CCompteurDoc& doc = *compteurs().front();
    ASSERT_NE(doc.vue_image(), nullptr);
    EXPECT_FALSE(doc.vue_image()->canvas().m_controles_instrument);
    // One account: nobody's lighting is checked.
    execute_command(cadre(), WM_ETAT_INSTRUMENT);
    // The canvas controls appear although the lighting check is skipped, so the two effects of the
    // command are independent.
    EXPECT_TRUE(doc.vue_image()->canvas().m_controles_instrument);
    EXPECT_TRUE(doc.eclairage_conforme());
    // An analyst among two accounts: the lights differ from the set's.
    app->definit_nombre_comptes(2);
    app->definit_niveau_acces(NIVEAU_ANALYSTE);
    // One answer serves the two refreshes that follow, because the second must stay silent.
    m.hote.expect_box(IDS_ECLAIRAGE_NON_CONFORME, IDOK);
    execute_command(cadre(), WM_ETAT_INSTRUMENT);
    EXPECT_FALSE(doc.eclairage_conforme());
    // Shown once: the document already knew.
    execute_command(cadre(), WM_ETAT_INSTRUMENT);

    // An inhibition-zone session checks against its own set (upper and lower
    // lights on, dark background).
    m.hote.expect_box(IDS_REGLES_NON_INSTALLEES, IDOK);  // no rules file on this machine
    app->modele_antibio()->OpenDocumentFile(CString(), true);
    // The session was opened directly on the model, so the frame is told of the new active
    // document before the next command is sent through it.
    app->cadre_principal()->activation_changee();
    auto* zones = dynamic_cast<CAntibioDoc*>(app->modele_antibio()->documents().front().get());
    ASSERT_NE(zones, nullptr);
    execute_command(cadre(), WM_ETAT_INSTRUMENT);
    // The very reply that failed the counter session, LH1,LB1,C0, conforms here, so the result
    // depends on the session's own set.
    EXPECT_TRUE(zones->eclairage_conforme());
    const std::string autre = "ETAT,LH0,LB1,C0";
    // Clearing first keeps bytes of the previous reply from trailing the new one. Just LH differs,
    // going from 1 to 0, and that is enough to break conformity.
    std::fill(rapport.begin(), rapport.end(), 0);
    std::copy(autre.begin(), autre.end(), rapport.begin() + 1);
    usb->analyse_reponse(rapport.data(), rapport.size());
    m.hote.expect_box(IDS_ECLAIRAGE_NON_CONFORME, IDOK);
    execute_command(cadre(), WM_ETAT_INSTRUMENT);
    EXPECT_FALSE(zones->eclairage_conforme());
    // The open zone editor's lighting page follows the instrument too.
    // (the editor loads the bacteria list; the missing file was told once)
    execute_command(cadre(), ID_OUVRE_EDITEUR_PARAMETRES);
    ASSERT_NE(editeur_antibio(), nullptr);
    execute_command(cadre(), WM_ETAT_INSTRUMENT);
    // Checks that the editor is still open after the refresh, not what its page displays.
    EXPECT_NE(editeur_antibio(), nullptr);
    app->definit_nombre_comptes(1);
    app->definit_niveau_acces(NIVEAU_MANAGER_ADMIN);
    // Removes the link while the simulated instrument it points to still exists; the local object
    // goes at the end of the test, before the program is closed.
    app->reglages().installe_lien_instrument(nullptr);
}
