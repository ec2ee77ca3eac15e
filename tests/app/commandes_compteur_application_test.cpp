// The counter session's commands in the running application: the mode
// switch, the program-wide options applied to every counter session, the
// menu states, the desktop copy of the audit backup, and the instrument
// state refreshed on every document.

#include "tests/app/machine.h"
#include "tests/app/trail_dans_etat.h"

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
#include "tests/support/fake_instrument.h"

#include <QHeaderView>
#include <algorithm>
#include <fstream>
#include <QTreeWidget>

namespace fs = std::filesystem;

namespace {

class CommandesCompteur : public ProgrammeDemarre {
protected:
    void TearDown() override
    {
        EXPECT_TRUE(m.hote.done());
        ProgrammeDemarre::TearDown();
    }
    std::vector<std::string> messages() const { return m.messages(); }
    CMDIFrameWnd& cadre() { return *app->cadre_principal(); }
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
        CRapportCompteurView* rapport = CRapportCompteurView::de_document(&doc);
        if (!rapport || !rapport->resultats().arbre())
            return -1;
        QTreeWidget* arbre = rapport->resultats().arbre();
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
    compteurs().front()->SetModifiedFlag(true);
    m.hote.expect_box(AFX_IDP_ASK_TO_SAVE, IDCANCEL);
    execute_command(cadre(), ID_MODE_ANTIBIO);
    traite_evenements();
    EXPECT_EQ(compteurs().size(), 1u);
    EXPECT_TRUE(app->modele_antibio()->documents().empty());
    EXPECT_TRUE(app->mode_compteur());

    // The zone form of the new session finds no rules file on this machine.
    m.hote.expect_box(AFX_IDP_ASK_TO_SAVE, IDNO).expect_box(IDS_REGLES_NON_INSTALLEES, IDOK);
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

// The switch is made only with its line: with the trail's lock held by
// another process (the wait given up) the user is told before any
// question, and the session, its parameter editor and the mode stay as
// they were, with no line; the lock free, the same command switches, with
// its line once.
TEST_F(CommandesCompteur, ModeSwitchIsRefusedWhileTheTrailCannotTakeItsLine)
{
    ASSERT_EQ(compteurs().size(), 1u);
    CCompteurDoc* compteur = compteurs().front();
    compteur->SetModifiedFlag(true);
    const auto activations = [this] {
        const std::vector<std::string> l = messages();
        return std::count(l.begin(), l.end(), std::string("Inhibition zones mode activated"));
    };
    {
        TrailDansEtat trail(m, EtatTrail::verrou_tenu);
        trail.attend_refus();
        execute_command(cadre(), ID_CHANGER_MODE);
        traite_evenements();
        EXPECT_TRUE(m.hote.done());
    }
    ASSERT_EQ(compteurs().size(), 1u);
    EXPECT_EQ(compteurs().front(), compteur);
    EXPECT_TRUE(compteur->IsModified());
    EXPECT_TRUE(app->modele_antibio()->documents().empty());
    EXPECT_TRUE(app->mode_compteur());
    EXPECT_EQ(activations(), 0);

    m.hote.expect_box(AFX_IDP_ASK_TO_SAVE, IDNO).expect_box(IDS_REGLES_NON_INSTALLEES, IDOK);
    execute_command(cadre(), ID_CHANGER_MODE);
    traite_evenements();
    EXPECT_TRUE(compteurs().empty());
    EXPECT_FALSE(app->mode_compteur());
    EXPECT_EQ(activations(), 1);
}

TEST_F(CommandesCompteur, OptionsApplyToEveryCounterSessionAndAreAudited)
{
    // One account, nobody logged in.
    m.magasin_compte_integre();
    redemarre();
    const size_t deja = messages().size();
    execute_command(cadre(), ID_NOUVELLE_SESSION);
    ASSERT_EQ(compteurs().size(), 2u);
    ASSERT_TRUE(app->concentration_surface());
    execute_command(cadre(), ID_CONCENTRATION_SURFACE);  // already on: nothing
    execute_command(cadre(), ID_CONCENTRATION_TOTALE);
    EXPECT_FALSE(app->concentration_surface());
    EXPECT_EQ(largeurs_colonnes[COLONNE_CONCENTRATION], 0);
    for (CCompteurDoc* doc : compteurs())
        EXPECT_EQ(largeur_concentration(*doc), 0);
    EXPECT_EQ(command_state(cadre(), ID_CONCENTRATION_TOTALE).check(), 1);
    execute_command(cadre(), ID_CONCENTRATION_SURFACE);
    EXPECT_TRUE(app->concentration_surface());
    // Shown again at its stored width in every session, or wider where its
    // title needs more room; the same width in both.
    EXPECT_EQ(largeurs_colonnes[COLONNE_CONCENTRATION], 75);
    const int montree = largeur_concentration(*compteurs().front());
    EXPECT_GE(montree, 75);
    for (CCompteurDoc* doc : compteurs())
        EXPECT_EQ(largeur_concentration(*doc), montree);

    execute_command(cadre(), ID_ZONE_MANUELLE);
    EXPECT_FALSE(app->calcul_mire_automatique());
    for (CCompteurDoc* doc : compteurs())
        EXPECT_TRUE(doc->mire().m_drapeau);
    execute_command(cadre(), ID_ZONE_AUTOMATIQUE);
    EXPECT_TRUE(app->calcul_mire_automatique());

    // One account: automatic saving may be switched; Save is then greyed.
    ASSERT_EQ(app->nombre_comptes(), 1);
    EXPECT_TRUE(command_state(cadre(), ID_SAUVEGARDE_AUTO).enabled());
    execute_command(cadre(), ID_SAUVEGARDE_AUTO);
    EXPECT_TRUE(app->reglages().sauvegarde_automatique());
    EXPECT_FALSE(command_state(cadre(), ID_ENREGISTRER_SESSION).enabled());
    EXPECT_FALSE(command_state(cadre(), ID_ENREGISTRER_SESSION_SOUS).enabled());
    execute_command(cadre(), ID_SAUVEGARDE_MANUELLE);
    EXPECT_TRUE(command_state(cadre(), ID_ENREGISTRER_SESSION).enabled());
    const std::vector<std::string> ecrits = messages();
    EXPECT_EQ(std::vector<std::string>(ecrits.begin() + static_cast<long>(deja), ecrits.end()),
              (std::vector<std::string>{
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
    // The save options, whoever is logged in, and with the robot configured.
    const auto sauvegarde = [this](bool actives) {
        EXPECT_EQ(command_state(cadre(), ID_SAUVEGARDE_AUTO).enabled(), actives);
        EXPECT_EQ(command_state(cadre(), ID_SAUVEGARDE_MANUELLE).enabled(), actives);
        app->reglages().definit_mode_robot(ROBOT_HOTE);
        EXPECT_FALSE(command_state(cadre(), ID_SAUVEGARDE_AUTO).enabled());
        EXPECT_FALSE(command_state(cadre(), ID_SAUVEGARDE_MANUELLE).enabled());
        app->reglages().definit_mode_robot(ROBOT_ABSENT);
    };
    {
        SCOPED_TRACE("no accounts");
        ASSERT_EQ(app->nombre_comptes(), 0);
        sauvegarde(false);
    }
    // The instrument's model, as its camera reports it at the next start.
    app->ferme_programme();
    app->ExitInstance();
    app.reset();
    for (const CString& modele : {CString(u"K3"), CString(u"K5")}) {
        SCOPED_TRACE(modele.ToUtf8());
        LiensInstrument liens(FakeInstrumentLinks::model_code(modele));
        CZentApp::Services s = m.services();
        s.liens = &liens;
        m.hote.expect_box(IDS_ASTUCE, IDOK);
        CZentApp instrument(std::move(s));
        ASSERT_TRUE(instrument.InitInstance());
        ASSERT_EQ(instrument.modele(), modele);
        EXPECT_EQ(command_state(*instrument.cadre_principal(), ID_MODE_ANTIBIO).enabled(), modele != u"K3");
        EXPECT_EQ(command_state(*instrument.cadre_principal(), ID_CHANGER_MODE).enabled(), modele != u"K3");
        instrument.ferme_programme();
        instrument.ExitInstance();
    }

    // One account: nobody logs in.
    m.magasin_compte_integre();
    m.hote.expect_box(IDS_ASTUCE, IDOK);
    app = std::make_unique<CZentApp>(m.services());
    ASSERT_TRUE(app->InitInstance());
    {
        SCOPED_TRACE("one account");
        ASSERT_EQ(app->nombre_comptes(), 1);
        sauvegarde(true);
    }
    // Two accounts or more: the level of the account logged in decides.
    m.magasin_comptes_connexions({k_responsable_paul, k_administrateur_alex});
    redemarre(&k_analyste_anna);
    for (const CompteTest* c : {&k_analyste_anna, &k_responsable_paul, &k_administrateur_alex}) {
        SCOPED_TRACE(CString(c->nom).ToUtf8());
        if (c != &k_analyste_anna)
            reconnecte(m, *app, *c);
        sauvegarde(c->niveau != NIVEAU_ANALYSTE);
    }
}

TEST_F(CommandesCompteur, AuditBackupLandsOnTheDesktop)
{
    fs::create_directories(m.sauvegarde().parent_path());
    {
        std::ofstream f(m.sauvegarde(), std::ios::binary);
        f << std::string("PK\x05\x06 backup", 11);
    }
    execute_command(cadre(), ID_COPIE_SAUVEGARDE_AUDIT);
    const fs::path copie = to_fs_path(paths().folder(Folder::desktop)) / "zent_audit_trail.zip";
    ASSERT_TRUE(fs::exists(copie));
    EXPECT_EQ(read_file(copie), read_file(m.sauvegarde()));
    EXPECT_EQ(copie.string().rfind(m.racine().string(), 0), 0u);
}

TEST_F(CommandesCompteur, InstrumentStateShowsTheCanvasControlsAndChecksTheLighting)
{
    InstrumentSimule instrument;
    CCom_Zent_Usb* usb = nullptr;
    // The running program's link over the simulated instrument.
    const auto installe_lien = [&] { usb = installe_lien_simule(*app, instrument); };
    const auto recoit = [&](const std::string& etat) {
        std::vector<std::uint8_t> rapport(65, 0);
        std::copy(etat.begin(), etat.end(), rapport.begin() + 1);
        usb->analyse_reponse(rapport.data(), rapport.size());
    };
    // One account: nobody logs in.
    m.magasin_compte_integre();
    redemarre();
    installe_lien();
    recoit("ETAT,LH1,LB1,C0");

    {
        CCompteurDoc& doc = *compteurs().front();
        ASSERT_NE(doc.vue_image(), nullptr);
        EXPECT_FALSE(doc.vue_image()->canvas().m_controles_instrument);
        // One account: nobody's lighting is checked.
        ASSERT_EQ(app->nombre_comptes(), 1);
        execute_command(cadre(), WM_ETAT_INSTRUMENT);
        EXPECT_TRUE(doc.vue_image()->canvas().m_controles_instrument);
        EXPECT_TRUE(doc.eclairage_conforme());
    }
    // An analyst among two accounts: the lights differ from the set's.
    m.magasin_comptes_connexions({});
    redemarre(&k_analyste_anna);
    installe_lien();
    recoit("ETAT,LH1,LB1,C0");
    CCompteurDoc& doc = *compteurs().front();
    m.hote.expect_box(IDS_ECLAIRAGE_NON_CONFORME, IDOK);
    execute_command(cadre(), WM_ETAT_INSTRUMENT);
    EXPECT_FALSE(doc.eclairage_conforme());
    // Shown once: the document already knew.
    execute_command(cadre(), WM_ETAT_INSTRUMENT);

    // An inhibition-zone session checks against its own set (upper and lower
    // lights on, dark background).
    m.hote.expect_box(IDS_REGLES_NON_INSTALLEES, IDOK);  // no rules file on this machine
    app->modele_antibio()->OpenDocumentFile(CString(), true);
    app->cadre_principal()->activation_changee();
    auto* zones = dynamic_cast<CAntibioDoc*>(app->modele_antibio()->documents().front().get());
    ASSERT_NE(zones, nullptr);
    execute_command(cadre(), WM_ETAT_INSTRUMENT);
    EXPECT_TRUE(zones->eclairage_conforme());
    recoit("ETAT,LH0,LB1,C0");
    m.hote.expect_box(IDS_ECLAIRAGE_NON_CONFORME, IDOK);
    execute_command(cadre(), WM_ETAT_INSTRUMENT);
    EXPECT_FALSE(zones->eclairage_conforme());
    // The open zone editor's lighting page follows the instrument too.
    // (the editor loads the bacteria list; the missing file was told once)
    execute_command(cadre(), ID_OUVRE_EDITEUR_PARAMETRES);
    ASSERT_NE(editeur_antibio(), nullptr);
    execute_command(cadre(), WM_ETAT_INSTRUMENT);
    EXPECT_NE(editeur_antibio(), nullptr);
    app->reglages().installe_lien_instrument(nullptr);
}
