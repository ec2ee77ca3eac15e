// The application's instrument commands and events, given a link over a
// simulated instrument (the program itself never makes one), and the camera
// at exit.

#include "tests/app/machine.h"

#include "app/main_window.h"
#include "platform/core/locale_info.h"
#include "links/instrument/com_zent_usb.h"
#include "model/reglages/editeur_compteur.h"
#include "model/reglages/liste_parametre.h"
#include "resource_ids.h"
#include "security/comptes/droits.h"
#include "tests/links/instrument_simule.h"
#include "tests/support/recording_counter_editor.h"

namespace {

// Fixture of a started program whose instrument link writes to a simulated instrument. Tests run a
// command and compare the recorded reports, or feed a reply straight to the link's parser.
class Instrument : public ProgrammeDemarre {
protected:
    void SetUp() override
    {
        // The base class starts the program first, since the link is installed in `app`.
        ProgrammeDemarre::SetUp();
        installe_lien();
    }
    // Puts `autres` with the analyst and the built-in entry in the store,
    // starts again logged in as `compte`, with a new link.
    void redemarre_connecte(std::initializer_list<CompteTest> autres, const CompteTest& compte)
    {
        // The accounts must be in the store before the restart, which logs in with one of them;
        // the link comes last, in the restarted program.
        m.magasin_comptes_connexions(autres);
        redemarre(&compte);
        installe_lien();
    }
    void installe_lien()
    {
        lien_usb = installe_lien_simule(*app, instrument);
        // Drops whatever was written while the link was installed, so that a test can compare the
        // whole record with its own commands.
        instrument.efface_ecrits();
    }
    std::vector<std::string> messages() const { return m.messages(); }
    // The 65 bytes expected for a command without data: byte 0 stays zero, the three letters take
    // bytes 1 to 3 and the rest is zero. `commande` must hold at least three characters.
    std::vector<std::uint8_t> rapport(const char* commande)
    {
        std::vector<std::uint8_t> r(65, 0);
        std::copy_n(commande, 3, r.begin() + 1);
        return r;
    }
    // Hands a reply to the link as a 65-byte report with the text from byte 1. The copy is not
    // bounded, so `texte` may hold 64 characters at most.
    void recoit(const std::string& texte)
    {
        std::vector<std::uint8_t> r(65, 0);
        std::copy(texte.begin(), texte.end(), r.begin() + 1);
        lien_usb->analyse_reponse(r.data(), r.size());
    }

    InstrumentSimule instrument;
    // Not owned by the fixture; installe_lien must renew it after a restart, before recoit is used
    // again.
    CCom_Zent_Usb* lien_usb = nullptr;
};

} // namespace

TEST_F(Instrument, MechanicalTestAsksFirst)
{
    m.hote.expect_box(IDS_QUESTION_TEST_MECANIQUE, IDNO);
    execute_command(*app->cadre_principal(), ID_TEST_MECANIQUE);
    // The refusal is checked before the second run, so the single report found at the end can only
    // come from the accepted one.
    EXPECT_TRUE(instrument.ecrits_().empty());
    m.hote.expect_box(IDS_QUESTION_TEST_MECANIQUE, IDYES);
    execute_command(*app->cadre_principal(), ID_TEST_MECANIQUE);
    EXPECT_TRUE(m.hote.done());
    EXPECT_EQ(instrument.ecrits_(), std::vector<std::vector<std::uint8_t>>{rapport("Tst")});
}

TEST_F(Instrument, UpdateModeAsksFirst)
{
    // The answer is prepared before the command, because the question is asked while the command
    // runs.
    m.hote.expect_box(IDS_QUESTION_MODE_MISE_A_JOUR, IDYES);
    execute_command(*app->cadre_principal(), ID_MODE_MISE_A_JOUR);
    EXPECT_TRUE(m.hote.done());
    EXPECT_EQ(instrument.ecrits_(), std::vector<std::vector<std::uint8_t>>{rapport("EBL")});
}

TEST_F(Instrument, ALightChangedByHandIsAuditedForAnAnalyst)
{
    // One account: nobody logs in, nothing to audit.
    m.magasin_compte_integre();
    redemarre();
    installe_lien();
    ASSERT_EQ(app->nombre_comptes(), 1);
    recoit("ETAT,LH1,LB0,C1");
    {
        // Messages are compared before and after the command, so those already there from the
        // start-up do not count.
        const auto avant = messages();
        execute_command(*app->cadre_principal(), WM_LUMIERE_HAUTE);
        EXPECT_EQ(messages(), avant);
    }

    redemarre_connecte({k_lecteur_lea, k_responsable_paul, k_administrateur_alex}, k_analyste_anna);
    // The new link has received nothing yet, so the state is fed again. The texts expected below
    // say upper lights on and lower lights off, beside LH1 and LB0 here.
    recoit("ETAT,LH1,LB0,C1");
    const struct {
        const CompteTest* compte;
        unsigned commande;
        const char* message; // none: not audited
    } cas[] = {
        {&k_analyste_anna, WM_LUMIERE_HAUTE, "A non-authorised user manually switched the upper lights on"},
        {&k_analyste_anna, WM_LUMIERE_BASSE, "A non-authorised user manually switched the lower lights off"},
        {&k_lecteur_lea, WM_FOND, "A non-authorised user manually set the white background"},
        {&k_responsable_paul, WM_LUMIERE_HAUTE, nullptr},
        {&k_administrateur_alex, WM_FOND, nullptr},
    };
    for (const auto& c : cas) {
        // Neighbouring rows of one account share a session; a login is made only when the account
        // changes.
        if (app->nom_utilisateur() != CString(c.compte->nom))
            reconnecte(m, *app, *c.compte);
        // Taken after the login, so that a message written by the login itself is not counted as
        // the command's.
        const auto avant = messages();
        execute_command(*app->cadre_principal(), c.commande);
        auto apres = messages();
        if (c.message) {
            // The size is asserted first: back() would be undefined on an empty list, and exactly
            // one new message is wanted.
            ASSERT_EQ(apres.size(), avant.size() + 1) << c.commande;
            EXPECT_EQ(apres.back(), c.message);
        } else {
            EXPECT_EQ(apres, avant) << c.commande;
        }
    }
}

TEST_F(Instrument, WithoutALinkTheCommandsDoNothing)
{
    // An analyst among two accounts, whose changes by hand would be audited.
    redemarre_connecte({}, k_analyste_anna);
    app->reglages().installe_lien_instrument(nullptr);
    const auto avant = messages();
    // The casts give the braced list a single element type, which the range for needs to deduce
    // it.
    for (unsigned commande : {unsigned(ID_TEST_MECANIQUE), unsigned(ID_MODE_MISE_A_JOUR), unsigned(WM_LUMIERE_HAUTE),
                              unsigned(WM_LUMIERE_BASSE), unsigned(WM_FOND), unsigned(ID_COMMANDE_CAMERA)})
        execute_command(*app->cadre_principal(), commande);
    EXPECT_TRUE(m.hote.done()); // no question asked
    EXPECT_EQ(messages(), avant);
}

namespace {

// Counts how often it is stopped and when it goes.
class CameraComptee final : public CCapture_video_Nulle {
public:
    // Both counters belong to the test, so they can still be read once the camera is deleted.
    CameraComptee(int& arrets, int& arrets_a_la_destruction) : m_arrets(arrets), m_final(arrets_a_la_destruction) {}
    // Keeps the number of stops at the moment of deletion: 1 means stopped once beforehand, 0
    // deleted without a stop, and the test's initial -1 never deleted.
    ~CameraComptee() override { m_final = m_arrets; }
    void arrete() override { ++m_arrets; }

private:
    int& m_arrets;
    int& m_final;
};

} // namespace

TEST_F(Instrument, ExitStopsTheCameraOnceBeforeDeletingIt)
{
    int arrets = 0, arrets_a_la_destruction = -1;
    app->reglages().installe_camera(std::make_unique<CameraComptee>(arrets, arrets_a_la_destruction));
    app->ferme_programme();
    app->ExitInstance();
    // A second exit must find nothing left to stop: the count stays at 1.
    app->ExitInstance();
    EXPECT_EQ(arrets, 1);
    EXPECT_EQ(arrets_a_la_destruction, 1);
    EXPECT_EQ(app->reglages().camera(), nullptr);
    EXPECT_EQ(app->reglages().lien_instrument(), nullptr);
}

namespace {

// A minimal document: always active, on the set at index 0, ignoring redisplay requests.
struct DocumentSeul final : DocumentParametres {
    void maj_vue_reglages(NotificationParametre) override {}
    bool actif() const override { return true; }
    int indice_parametre() const override { return 0; }
    CRect rect_vue_ecran() const override { return {0, 0, 100, 100}; }
    void applique_colonnes() override {}
};

// Offers that one document as both the list and the active one. The editors it creates report to
// `editeur`, which lives here, so the counts can be read whatever becomes of an editor.
struct FenetresCompteur final : FenetresParametres<Cliste_parametre> {
    std::vector<DocumentParametres*> documents() override { return {&doc}; }
    DocumentParametres* document_actif() override { return &doc; }
    std::unique_ptr<EditeurParametres<Cliste_parametre>> cree_editeur() override
    {
        return std::make_unique<RecordingCounterEditor>(editeur);
    }
    CSize taille_ecran() const override { return {1280, 1024}; }
    void etat_instrument() override {}
    DocumentSeul doc;
    CounterEditorRecord editeur;
};

} // namespace

TEST_F(Instrument, TheStateRefreshRedisplaysTheOpenCounterEditorsLighting)
{
    FenetresCompteur fenetres;
    Cliste_parametre liste;
    NotificationsCompteur notifications(app->reglages(), liste, fenetres);
    // The installed notifications are kept and put back at the end; otherwise the program would be
    // left with a pointer to a local object that is gone. The call sets both, so the zone one is
    // passed along unchanged.
    NotificationsCompteur* compteur_avant = notifications_compteur();
    NotificationsAntibio* antibio_avant = notifications_antibio();
    installe_notifications(&notifications, antibio_avant);
    execute_command(*app->cadre_principal(), WM_ETAT_INSTRUMENT);
    EXPECT_EQ(fenetres.editeur.lighting_refreshes, 0);  // no editor open
    notifications.ouvre_dialogue_parametre(0);
    execute_command(*app->cadre_principal(), WM_ETAT_INSTRUMENT);
    EXPECT_EQ(fenetres.editeur.lighting_refreshes, 1);
    // Without a USB link the refresh does nothing.
    auto lien = app->reglages().installe_lien_instrument(nullptr);
    // The editor is still open, so a count that stays at 1 shows that the missing link alone
    // stopped the refresh.
    execute_command(*app->cadre_principal(), WM_ETAT_INSTRUMENT);
    EXPECT_EQ(fenetres.editeur.lighting_refreshes, 1);
    app->reglages().installe_lien_instrument(std::move(lien));
    installe_notifications(compteur_avant, antibio_avant);
}

// A zone session's service inputs typed in their dialog: the values are the
// application's, their texts go to the instrument.
TEST_F(Instrument, ZoneSessionSendsTheTypedDistortionAndDiameter)
{
    m.hote.expect_box(IDS_REGLES_NON_INSTALLEES, IDOK); // no rules file on this machine
    ASSERT_NE(app->modele_antibio()->OpenDocumentFile(CString(), true), nullptr);
    app->cadre_principal()->activation_changee();
    const Locale avant = current_locale();
    const CString virgule = u",";
    // Only the decimal sign differs from the current locale: "0,5" is typed with a comma, yet the
    // instrument must receive "0.5" with a point.
    Locale francaise = avant;
    francaise.decimal_sign = virgule;
    set_current_locale(francaise);
    const auto saisit = [&](UINT commande, const CString& texte) {
        // The dialog runs inside the command, so its script is set beforehand; the record is
        // cleared just before the command to hold only what this entry sends.
        m.hote.expect_dialog(IDD_SAISIE_VALEURS, [&](CDialog& d) {
            EXPECT_TRUE(type_into(d, IDC_VALEUR, texte));
            press(d, IDOK);
        });
        instrument.efface_ecrits();
        execute_command(*app->cadre_principal(), commande);
        EXPECT_TRUE(m.hote.done());
    };
    // One report with the value's text from byte 4, right after the three letters: "CD_" and "0.5"
    // fill bytes 1 to 6. Comparing the whole list also shows that nothing else was sent.
    const auto envoye = [](const char* commande, const std::string& charge) {
        std::vector<std::uint8_t> r(65, 0);
        std::copy_n(commande, 3, r.begin() + 1);
        std::copy(charge.begin(), charge.end(), r.begin() + 4);
        return std::vector<std::vector<std::uint8_t>>{r};
    };
    saisit(ID_SAISIE_DISTORSION, u"0,5");
    // Restored before the checks, so a failure there cannot leave the comma to later tests; "812"
    // has no decimal sign and needs none.
    set_current_locale(avant);
    EXPECT_FLOAT_EQ(app->distorsion(), 0.5f);
    EXPECT_EQ(instrument.ecrits_(), envoye("CD_", "0.5"));
    saisit(ID_SAISIE_DIAMETRE_ETALON, u"812");
    EXPECT_EQ(app->diametre_plaque_etalon(), CString(u"812"));
    EXPECT_EQ(instrument.ecrits_(), envoye("PIX", "812"));
}
