// The counter settings form on a counter document: the counting parameters
// typed in the form (750 ms timers, bounds, audit pairs, limits), the
// plus/minus buttons and trackbars, the dilution list of the settings file,
// Enter in the form, COUNT and SAVE on a synthetic plate, the refused sample
// number, the robot's answer and the session roll-over.

#include "counter/reglages_compteur_view.h"

#include "formulaire_test.h"
#include "hote_test.h"
#include "model/compteur/dilution_refusee.h"
#include "model/compteur/regles_reglages_compteur.h"
#include "model/reglages/notifications_parametres.h"
#include "model/reglages/reglages_modes.h"
#include "platform/core/profile.h"
#include "platform/ui/controls.h"
#include "tests/support/window/scripted_host.h"
#include "tests/support/window/typed_dilutions.h"
#include "resource_ids.h"
#include "tests/support/manual_timers.h"
#include "tests/support/recording_counter_editor.h"
#include "tests/support/spiral_plate.h"
#include "tests/support/synthetic_plate.h"
#include "tests/support/default_button.h"
#include "tests/support/settings_file.h"
#include "tests/counter/working_sample.h"

#include "tests/support/desktop_locale.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

namespace {

namespace fs = std::filesystem;

class VueTemoin final : public CView {
public:
    void OnUpdate(CView*, LPARAM hint, CObject*) override { hints.push_back(hint); }
    std::vector<LPARAM> hints;
};

// A robot link that notes what it is told.
class RobotTemoin final : public CConnectionTCPIP {
public:
    bool initialise(const CString&, int) override { return true; }
    bool demarre_reception() override { return true; }
    bool envoie_compte(int code) override
    {
        codes.push_back(code);
        code_pendant_envoi.push_back(code_resultat());
        return true;
    }
    bool envoie_termine() override
    {
        ++termines;
        return true;
    }
    std::vector<int> codes;
    std::vector<int> code_pendant_envoi;
    int termines = 0;
};

// A LIMS link whose data source exists and whose update succeeds or fails;
// its row's medium code is looked up in the application's keep list.
class BddTemoin final : public CBDDCommunication {
public:
    BddTemoin() = default;
    explicit BddTemoin(const std::vector<CString>* liste, CString milieu) : conserver(liste)
    {
        m_code_milieu = std::move(milieu);
    }
    bool lit_configuration() override { return true; }
    bool ouvre() override { return ouvre_ok; }
    bool est_a_conserver() override { return conserver ? code_a_conserver(*conserver, m_code_milieu) : true; }
    bool dsn_existe() override { return true; }
    long lit_echantillon(const CString&) override
    {
        if (echoue)
            throw CDBException(u"locked");
        return 1;
    }
    void ecrit_echantillon(const CString& numero, const std::function<void(CBDDCommunication&)>& modifie) override
    {
        if (echoue)
            throw CDBException(u"locked");
        numeros.push_back(numero);
        modifie(*this);
    }
    const std::vector<CString>* conserver = nullptr;
    bool echoue = false;
    bool ouvre_ok = true;
    std::vector<CString> numeros;
};

// The camera of a robot-chain test: never ready.
class CameraJamaisPrete final : public CCapture_video_Nulle {
public:
    bool image_prete() const override
    {
        ++sondages;
        return false;
    }
    mutable int sondages = 0;
};

class Formulaire : public ::testing::Test {
protected:
    Formulaire() : hote(racine.path())
    {
        prepare_hote_formulaire(hote);
        hote.mire_automatique = false;
        set_command_receiver([this](UINT id) { commandes.push_back(id); });
        cree_formulaire(vue, doc, parent, minuteries, 700);
        doc.AddView(&temoin);
        parent.show();
    }
    ~Formulaire() override
    {
        set_command_receiver(nullptr);
        doc.RemoveView(&temoin);
    }
    void TearDown() override { EXPECT_TRUE(ui.done()); }

    void demarre()
    {
        vue.OnInitialUpdate();
        QApplication::processEvents();
    }

    // A plate of `colonies` dark colonies, imported into the document.
    void importe_plaque(int colonies = 12)
    {
        synthetic::PlateSpec spec;
        spec.size = 400;
        spec.agar = RGB(150, 110, 60);
        spec.random.count = colonies;
        spec.random.min_radius = 4;
        spec.random.max_radius = 7;
        spec.random.gap = 6;
        synthetic::Plate plaque = synthetic::make_plate(spec);
        const CString chemin = from_fs_path(racine / "plaque.png");
        ASSERT_GT(plaque.image.enregistre_image(chemin, 4), 0);
        doc.importe_fichier_image(chemin);
    }

    // A click on the button: it takes the focus, then acts.
    bool clique(int id)
    {
        vue.item<CButton>(id)->SetFocus();
        return press(vue, id);
    }
    // The field is left: the focus goes to COUNT.
    void quitte()
    {
        vue.item<CButton>(IDC_COMPTER)->SetFocus();
        QApplication::processEvents();
    }
    Cparametre& courant() { return current_set(doc); }
    // The form adjusts the sensitivity of custom media (and yeasts and moulds) only.
    void sensibilite_reglable() { courant().m_milieu = MILIEU_PERSONNALISE; }
    CString texte(int id) const { return vue.GetDlgItemText(id); }
    int audits(const CString& debut)
    {
        int n = 0;
        for (const CString& ligne : hote.entrees())
            n += ligne.Find(debut) >= 0;
        return n;
    }
    // The working sample's rate, as the form shows it.
    CString taux() const { return doc.echantillon().m_taux_dilution.texte(separateur_decimal()); }
    // `refuse` entered in the dilution field is told in the field's words,
    // and the rate before it is kept.
    void verifie_dilution_refusee(const CString& refuse, DilutionEntry entree)
    {
        check_refused_dilution(
            vue, IDC_LISTE_DILUTIONS, ui,
            [](const CString& t, const CString& garde) {
                return message_dilution_saisie(DilutionSaisie::refusee, t, garde, false);
            },
            refuse, entree, [this] { return taux(); });
    }
    // After the rate 1/25, `refuse` is typed and SAVE pressed: it is told,
    // and the sample is recorded at 1/25 with no trail line `trace`.
    void enregistre_dilution_refusee(const CString& refuse, const CString& trace)
    {
        enter_dilution(vue, IDC_LISTE_DILUTIONS, u"1/25", DilutionEntry::typed);
        ASSERT_TRUE(type_into(vue, IDC_LISTE_DILUTIONS, refuse));
        ui.expect_box_text(message_dilution_saisie(DilutionSaisie::refusee, refuse, u"1/25", false), IDOK);
        ASSERT_TRUE(clique(IDC_ENREGISTRER_ECHANTILLON));
        ASSERT_TRUE(ui.done());
        ASSERT_EQ(doc.nombre_echantillons(), 1);
        EXPECT_EQ(doc.echantillons().back()->m_taux_dilution.texte(), CString(u"1/25"));
        EXPECT_EQ(audits(trace), 0);
    }

    TempFolder racine{"zformulaire"};
    ScriptedHost ui{[](const std::string& m) { ADD_FAILURE() << m; }};
    HoteTest hote;
    CCompteurDoc doc{hote};
    ManualTimers minuteries;
    QWidget parent;
    CReglagesCompteurView vue;
    VueTemoin temoin;
    std::vector<UINT> commandes;
};

TEST_F(Formulaire, FirstUpdateRegistersTheFormRunsTheLoginAndShowsTheSet)
{
    sensibilite_reglable();
    demarre();
    EXPECT_EQ(doc.vue_reglages(), &vue);
    EXPECT_EQ(hote.connexions, 1);
    EXPECT_EQ(texte(IDC_SENSIBILITE), CString(u"50"));
    EXPECT_EQ(texte(IDC_TAILLE_DEBRIS), CString(u"0.00"));
    EXPECT_EQ(texte(IDC_UFC_MIN), CString(u"30"));
    EXPECT_EQ(texte(IDC_NUMERO_ECHANTILLON), CString(u"1"));
    EXPECT_EQ(vue.item<CSliderCtrl>(IDC_CURSEUR_SENSIBILITE)->GetPos(), 50);
    // Nothing counted yet: Enter counts.
    EXPECT_TRUE(is_default_button(vue, IDC_COMPTER));
    // Nothing typed: nothing pending.
    minuteries.advance(1000);
    EXPECT_EQ(audits(u"Change settings"), 0);
}

TEST_F(Formulaire, TypedParametersAreBoundedAppliedWhenTheFieldIsLeftAndAuditedOnce)
{
    sensibilite_reglable();
    demarre();
    struct Cas {
        int id;
        const char16_t* tape;
        const char16_t* affiche;
        const char16_t* audit;
    };
    const Cas cas[] = {
        {IDC_SENSIBILITE, u"0", u"1", u"Sensitivity : 1 (was before: 50)"},  // a sensitivity is 1 to 100
        {IDC_SENSIBILITE, u"150", u"100", u"Sensitivity : 100 (was before: 1)"},
        {IDC_TAILLE_DEBRIS, u"7", u"5.0", u"Min diameter of colonies: 5.000000 (was before: 0.000000)"},
        {IDC_TAILLE_DEBRIS, u"-1", u"0.0", u"Min diameter of colonies: 0.000000 (was before: 5.000000)"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(CString(c.tape).ToUtf8());
        ASSERT_TRUE(type_into(vue, c.id, c.tape));
        // No pause applies anything, however long.
        minuteries.advance(5000);
        EXPECT_EQ(audits(c.audit), 0);
        EXPECT_EQ(texte(c.id), CString(c.tape));
        quitte();
        EXPECT_EQ(audits(c.audit), 1);
        // A size out of the range is corrected once the field is left.
        EXPECT_EQ(texte(c.id), CString(c.affiche));
    }
    EXPECT_EQ(courant().m_sensibilite, 100);
    EXPECT_EQ(courant().m_diametre_debris, 0.0f);
    EXPECT_EQ(vue.item<CSliderCtrl>(IDC_CURSEUR_SENSIBILITE)->GetPos(), 100);
    // Each application is one pair: the set's name, then the field.
    EXPECT_EQ(audits(u"Change settings \"Set A\""), 4);

    // A typist pausing mid-number ("86" of "86,5" in the debris size, "4"
    // of "42" in the sensitivity): nothing is applied at the pause; the
    // number is judged whole when the field is left.
    ASSERT_TRUE(type_into(vue, IDC_SENSIBILITE, u"4"));
    minuteries.advance(2000);
    auto* sensibilite = qobject_cast<QLineEdit*>(vue.control(IDC_SENSIBILITE));
    QKeyEvent deux(QEvent::KeyPress, 0, Qt::NoModifier, QString("2"));
    QApplication::sendEvent(sensibilite, &deux);
    EXPECT_EQ(texte(IDC_SENSIBILITE), CString(u"42"));
    ASSERT_TRUE(type_into(vue, IDC_TAILLE_DEBRIS, u"86"));  // leaves the sensitivity
    EXPECT_EQ(audits(u"Sensitivity : 42 (was before: 100)"), 1);
    EXPECT_EQ(audits(u"Sensitivity : 4 "), 0);
    minuteries.advance(2000);
    EXPECT_EQ(courant().m_diametre_debris, 0.0f);
    EXPECT_EQ(audits(u"Min diameter of colonies: 5.000000 (was before: 0.000000)"), 1);
    auto* debris = qobject_cast<QLineEdit*>(vue.control(IDC_TAILLE_DEBRIS));
    for (const QChar ch : QString(",5")) {
        QKeyEvent touche(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(debris, &touche);
    }
    EXPECT_EQ(texte(IDC_TAILLE_DEBRIS), CString(u"86,5"));
    ui.expect_box(IDS_NOMBRE_REFUSE, IDOK);
    quitte();
    EXPECT_EQ(courant().m_diametre_debris, 0.0f);
    EXPECT_EQ(audits(u"Min diameter of colonies: 5.000000 (was before: 0.000000)"), 1);
    // The parameter file was written.
    EXPECT_TRUE(fs::exists(to_fs_path(chemin_parametres(hote.reglages()))));
}

// The typed-number table key by key into the form's debris size and
// sensitivity on four desktops: a number is applied when the field is left
// (a size out of the range corrected then), never on a pause; a text that
// is not one number applies nothing and is told, in the field's words, when
// the field is left, the field showing the set's value again. The trail gets one pair of lines per applied value, in
// one form of figure whatever the desktop, and nothing else.
TEST_F(Formulaire, NumbersTypedIntoTheFormOnEveryDesktop)
{
    sensibilite_reglable();
    demarre();
    struct Cas {
        int id;
        const char16_t* tape;
        std::optional<float> point, virgule;  // the value kept; nothing: told
        bool corrige;                          // held to the range at the pause
    };
    const Cas cas[] = {
        {IDC_TAILLE_DEBRIS, u"86,5", {}, 5.0f, true},      {IDC_TAILLE_DEBRIS, u"86.5", 5.0f, 5.0f, true},
        {IDC_TAILLE_DEBRIS, u"0,5", {}, 0.5f, false},      {IDC_TAILLE_DEBRIS, u"0.5", 0.5f, 0.5f, false},
        {IDC_TAILLE_DEBRIS, u"1,25", {}, 1.25f, false},    {IDC_TAILLE_DEBRIS, u"1e-3", 0.001f, 0.001f, false},
        {IDC_TAILLE_DEBRIS, u"abc", {}, {}, false},        {IDC_TAILLE_DEBRIS, u"", {}, {}, false},
        {IDC_TAILLE_DEBRIS, u"0,5x", {}, {}, false},       {IDC_TAILLE_DEBRIS, u"12", 5.0f, 5.0f, true},
        {IDC_SENSIBILITE, u"86,5", {}, {}, false},         {IDC_SENSIBILITE, u"86.5", {}, {}, false},
        {IDC_SENSIBILITE, u"1e-3", {}, {}, false},         {IDC_SENSIBILITE, u"abc", {}, {}, false},
        {IDC_SENSIBILITE, u"", {}, {}, false},             {IDC_SENSIBILITE, u"0,5x", {}, {}, false},
        {IDC_SENSIBILITE, u"12", 12.0f, 12.0f, false},
    };
    for (const char* bureau : {"C.UTF-8", "de_CH.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
        const DesktopLocale desktop(bureau);
        ASSERT_TRUE(desktop.available()) << bureau << ": run scripts/install-deps";
        const bool virgule = std::string(bureau) == "fr_FR.UTF-8" || std::string(bureau) == "ru_RU.UTF-8";
        const auto signe = [virgule](CString t) {
            if (virgule)
                t.Replace(u'.', u',');
            return t;
        };
        for (const Cas& c : cas) {
            const bool debris = c.id == IDC_TAILLE_DEBRIS;
            SCOPED_TRACE(std::string(bureau) + (debris ? " debris \"" : " sensitivity \"") + CString(c.tape).ToUtf8() + "\"");
            // From 3 mm and 40, values no case keeps.
            ASSERT_TRUE(type_into(vue, IDC_TAILLE_DEBRIS, u"3"));
            ASSERT_TRUE(type_into(vue, IDC_SENSIBILITE, u"40"));
            quitte();
            ASSERT_EQ(courant().m_diametre_debris, 3.0f);
            ASSERT_EQ(courant().m_sensibilite, 40);
            const Cparametre avant = courant();
            const size_t lignes = hote.entrees().size();
            ASSERT_TRUE(type_into(vue, c.id, c.tape));
            minuteries.advance(750);
            const std::optional<float> lu = virgule ? c.virgule : c.point;
            const float garde = debris ? avant.m_diametre_debris : static_cast<float>(avant.m_sensibilite);
            // Nothing applied while the field holds the text, pause or not.
            EXPECT_EQ(texte(c.id), CString(c.tape));
            EXPECT_EQ(hote.entrees().size(), lignes);
            if (!lu)
                ui.expect_box(debris ? IDS_NOMBRE_REFUSE : IDS_ENTIER_REFUSE, IDOK);
            // The field is left: the focus goes to COUNT.
            quitte();
            if (lu) {
                // Applied, shown as typed or as corrected.
                EXPECT_EQ(texte(c.id), c.corrige ? signe(u"5.0") : CString(c.tape));
            }
            const float attendu = lu.value_or(garde);
            if (debris) {
                EXPECT_EQ(courant().m_diametre_debris, attendu);
                EXPECT_EQ(vue.item<CSliderCtrl>(IDC_CURSEUR_DEBRIS)->GetPos(), position_debris(attendu));
            } else {
                EXPECT_EQ(courant().m_sensibilite, static_cast<int>(attendu));
                EXPECT_EQ(vue.item<CSliderCtrl>(IDC_CURSEUR_SENSIBILITE)->GetPos(), static_cast<int>(attendu));
            }
            if (!lu) {
                ASSERT_FALSE(ui.boxes.empty());
                const std::string dit = ui.boxes.back().text.ToUtf8();
                const std::string nom = debris ? "Min diameter of colonies (mm): \"" : "Sensitivity: \"";
                EXPECT_EQ(dit.rfind(nom + CString(c.tape).ToUtf8() + "\" is not a", 0), 0u) << dit;
                EXPECT_EQ(texte(c.id), debris ? signe(u"3.00") : CString(u"40"));
                minuteries.advance(750);
                EXPECT_EQ(hote.entrees().size(), lignes);
                continue;
            }
            // One pair of lines: the set's name, then the value in one form.
            const CString ligne = debris ? CString::Formatted(u"Min diameter of colonies: %f (was before: %f)",
                                                              static_cast<double>(attendu), 3.0)
                                         : CString::Formatted(u"Sensitivity : %d (was before: 40)", static_cast<int>(attendu));
            ASSERT_EQ(hote.entrees().size() - lignes, 2u);
            EXPECT_GE(hote.entrees().back().Find(ligne), 0) << hote.entrees().back().ToUtf8();
        }
        // The buttons step 0.05 mm and show the step in the desktop's sign.
        ASSERT_TRUE(type_into(vue, IDC_TAILLE_DEBRIS, u"1"));
        quitte();
        ASSERT_TRUE(clique(IDC_DEBRIS_PLUS));
        EXPECT_EQ(texte(IDC_TAILLE_DEBRIS), signe(u"1.05"));
        // A button's step is applied at once.
        EXPECT_FLOAT_EQ(courant().m_diametre_debris, 1.05f);
    }
}

// The typed-number table key by key into the four CFU limits on four
// desktops: a limit is a whole number; any other text applies nothing and
// writes no line while it is typed or after the pause, and is told in the
// field's words when the field is left, the field showing the set's limit
// again and the set whole as it was. A whole number is applied once, with
// one pair of lines.
TEST_F(Formulaire, WholeNumbersTypedIntoTheLimitsOnEveryDesktop)
{
    courant().m_limites = 1;
    demarre();
    struct Limite {
        int id;
        int Cparametre::*valeur;
        const char* nom;    // in the refusal
        const char* ligne;  // the trail's line, before the figures
        int bonne;          // a whole number the pair takes
    } const limites[] = {
        {IDC_UFC_MIN, &Cparametre::m_ufc_min, "Min number of colonies", "Change min number of colonie: ", 12},
        {IDC_UFC_MAX, &Cparametre::m_ufc_max, "Max number of colonies", "Change max number of colonies: ", 1200},
        {IDC_UFC_CARACTERISTIQUES_MIN, &Cparametre::m_ufc_caracteristiques_min, "Min number of characteristic colonies",
         "Change min number of characteristic colonies: ", 12},
        {IDC_UFC_CARACTERISTIQUES_MAX, &Cparametre::m_ufc_caracteristiques_max, "Max number of characteristic colonies",
         "Change max number of characteristic colonies: ", 1200},
    };
    const char16_t* const refuses[] = {u"86,5", u"86.5", u"0,5", u"1,25", u"1e-3", u"abc", u"", u"0,5x"};
    for (const char* bureau : {"C.UTF-8", "de_CH.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
        const DesktopLocale desktop(bureau);
        ASSERT_TRUE(desktop.available()) << bureau << ": run scripts/install-deps";
        for (const Limite& l : limites) {
            for (const char16_t* tape : refuses) {
                SCOPED_TRACE(std::string(bureau) + " " + l.nom + " \"" + CString(tape).ToUtf8() + "\"");
                const Cparametre avant = courant();
                const CString montre = texte(l.id);
                const size_t lignes = hote.entrees().size();
                ASSERT_TRUE(type_into(vue, l.id, tape));
                minuteries.advance(750);
                EXPECT_EQ(texte(l.id), CString(tape));
                EXPECT_EQ(hote.entrees().size(), lignes);
                ui.expect_box(IDS_ENTIER_REFUSE, IDOK);
                vue.item<CButton>(IDC_COMPTER)->SetFocus();
                QApplication::processEvents();
                ASSERT_TRUE(ui.done());
                const std::string dit = ui.boxes.back().text.ToUtf8();
                EXPECT_EQ(dit.rfind(std::string(l.nom) + ": \"" + CString(tape).ToUtf8() + "\" is not a whole number", 0), 0u)
                    << dit;
                EXPECT_EQ(texte(l.id), montre);
                minuteries.advance(750);
                EXPECT_TRUE(courant().est_egal(avant));
                EXPECT_EQ(hote.entrees().size(), lignes);
            }
            SCOPED_TRACE(std::string(bureau) + " " + l.nom + " " + std::to_string(l.bonne));
            const int avant = courant().*l.valeur;
            const size_t lignes = hote.entrees().size();
            ASSERT_TRUE(type_into(vue, l.id, CString::Formatted(u"%d", l.bonne)));
            minuteries.advance(750);
            vue.item<CButton>(IDC_COMPTER)->SetFocus();
            QApplication::processEvents();
            EXPECT_EQ(courant().*l.valeur, l.bonne);
            if (avant != l.bonne) {
                ASSERT_EQ(hote.entrees().size() - lignes, 2u);
                EXPECT_GE(hote.entrees().back().Find(CString::FromUtf8(l.ligne) +
                                                     CString::Formatted(u"%d (was before: %d)", l.bonne, avant)),
                          0)
                    << hote.entrees().back().ToUtf8();
            } else {
                EXPECT_EQ(hote.entrees().size(), lignes);
            }
        }
    }
}

// Typing over part of the debris size: the keys after a size out of the
// range never join a corrected text ("5.0,5" once), and a value typed back
// to the set's own writes no line.
TEST_F(Formulaire, DebrisTypedOverASelectionAndBackToItsValue)
{
    demarre();
    ASSERT_TRUE(type_into(vue, IDC_TAILLE_DEBRIS, u"0.50"));
    quitte();
    ASSERT_EQ(courant().m_diametre_debris, 0.5f);
    auto* edit = qobject_cast<QLineEdit*>(vue.control(IDC_TAILLE_DEBRIS));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->setSelection(0, 2);  // "0."
    for (const QChar ch : QString("5,5")) {
        QKeyEvent bas(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &bas);
    }
    EXPECT_EQ(texte(IDC_TAILLE_DEBRIS), CString(u"5,550"));
    const size_t lignes = hote.entrees().size();
    minuteries.advance(750);
    EXPECT_EQ(hote.entrees().size(), lignes);
    EXPECT_EQ(courant().m_diametre_debris, 0.5f);
    ui.expect_box(IDS_NOMBRE_REFUSE, IDOK);
    vue.item<CButton>(IDC_COMPTER)->SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(texte(IDC_TAILLE_DEBRIS), CString(u"0.50"));
    // A pause on a value typed back to the set's own: no line.
    ASSERT_TRUE(type_into(vue, IDC_TAILLE_DEBRIS, u"0.6"));
    ASSERT_TRUE(type_into(vue, IDC_TAILLE_DEBRIS, u"0.5"));
    quitte();
    EXPECT_EQ(hote.entrees().size(), lignes);
}

// The CFU limits: a typed limit is stored (a negative one as 0, and traced
// as stored) and written to the set file with its lines; a pair whose
// maximum is below its minimum applies to no sample until corrected. The
// box switched on reads the four fields: a negative limit is 0, a maximum
// below its minimum is cleared, so both pairs apply, each value the set
// takes traced. A change is in the set file exactly when its lines are in
// the trail: refused by the trail, nothing of it is kept.
TEST_F(Formulaire, LimitPairsAreKeptInTheFileExactlyWithTheirLines)
{
    courant().m_limites = 1;
    demarre();
    const fs::path fichier = to_fs_path(chemin_parametres(hote.reglages()));
    // The set as its file holds it.
    const auto dans_le_fichier = [&] {
        Cliste_parametre liste;
        charge_parametres(hote.reglages(), liste);
        return *liste.element(liste.cherche_nom(courant().m_nom));
    };
    EXPECT_TRUE(vue.GetDlgItem(IDC_UFC_MIN)->IsWindowEnabled());
    ASSERT_TRUE(type_into(vue, IDC_UFC_MIN, u"400"));
    quitte();
    EXPECT_EQ(courant().m_ufc_min, 400);
    EXPECT_EQ(courant().m_ufc_max, 300);
    EXPECT_EQ(audits(u"Change min number of colonie: 400 (was before: 30)"), 1);
    EXPECT_EQ(dans_le_fichier().m_ufc_min, 400);
    // The working sample keeps its limits until the pair agrees.
    EXPECT_EQ(doc.echantillon().m_parametre.m_ufc_min, 30);
    ASSERT_TRUE(type_into(vue, IDC_UFC_MAX, u"500"));
    quitte();
    EXPECT_EQ(doc.echantillon().m_parametre.m_ufc_min, 400);
    EXPECT_EQ(doc.echantillon().m_parametre.m_ufc_max, 500);
    // A negative limit is stored as 0, and the line says 0.
    ASSERT_TRUE(type_into(vue, IDC_UFC_CARACTERISTIQUES_MAX, u"-5"));
    quitte();
    EXPECT_EQ(courant().m_ufc_caracteristiques_max, 0);
    EXPECT_EQ(texte(IDC_UFC_CARACTERISTIQUES_MAX), CString(u"0"));
    EXPECT_EQ(audits(u"Change max number of characteristic colonies: 0 (was before: 150)"), 1);
    EXPECT_EQ(audits(u"-5"), 0);

    // Off, an inconsistent pair written in the fields, on again: the
    // maximum below its minimum is cleared, the negative minimum is 0.
    ASSERT_TRUE(press(vue, IDC_LIMITES_UFC));
    EXPECT_EQ(courant().m_limites, 0);
    EXPECT_EQ(dans_le_fichier().m_limites, 0);
    EXPECT_FALSE(vue.GetDlgItem(IDC_UFC_MAX)->IsWindowEnabled());
    vue.SetDlgItemText(IDC_UFC_MAX, u"100");
    vue.SetDlgItemText(IDC_UFC_CARACTERISTIQUES_MIN, u"-4");
    const size_t avant_case = hote.entrees().size();
    ASSERT_TRUE(press(vue, IDC_LIMITES_UFC));
    EXPECT_EQ(courant().m_limites, 1);
    EXPECT_EQ(courant().m_ufc_max, 0);
    EXPECT_EQ(texte(IDC_UFC_MAX), CString(u"0"));
    EXPECT_EQ(courant().m_ufc_caracteristiques_min, 0);
    EXPECT_EQ(texte(IDC_UFC_CARACTERISTIQUES_MIN), CString(u"0"));
    EXPECT_EQ(doc.echantillon().m_parametre.m_ufc_min, 400);
    EXPECT_EQ(doc.echantillon().m_parametre.m_ufc_max, 0);
    const std::vector<CString> entrees = hote.entrees();
    const std::vector<CString> lignes_case(entrees.begin() + static_cast<long>(avant_case), entrees.end());
    ASSERT_EQ(lignes_case.size(), 4u);
    EXPECT_GE(lignes_case[0].Find(u"Change settings \"Set A\""), 0);
    EXPECT_GE(lignes_case[1].Find(u"Limits for number of colonies: On (was before: Off)"), 0);
    EXPECT_GE(lignes_case[2].Find(u"Change max number of colonies: 0 (was before: 500)"), 0);
    EXPECT_GE(lignes_case[3].Find(u"Change min number of characteristic colonies: 0 (was before: 15)"), 0);
    const Cparametre fichier_apres = dans_le_fichier();
    EXPECT_EQ(fichier_apres.m_limites, 1);
    EXPECT_EQ(fichier_apres.m_ufc_max, 0);
    EXPECT_EQ(fichier_apres.m_ufc_caracteristiques_min, 0);
    EXPECT_EQ(audits(u"Limits for number of colonies: Off (was before: On)"), 1);

    // The trail cannot take a line (its file is a folder): neither the box
    // nor a typed limit changes the set or its file, the user told.
    const size_t lignes = hote.entrees().size();
    const Cparametre garde_set = courant();
    const auto octets = [&] {
        std::ifstream f(fichier, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    };
    const std::string fichier_avant = octets();
    const fs::path trail = to_fs_path(hote.chemin_audit_trail());
    const fs::path garde = trail.string() + ".garde";
    fs::rename(trail, garde);
    fs::create_directory(trail);
    ui.expect_box(IDS_TRACE_IMPOSSIBLE, IDOK);
    ASSERT_TRUE(press(vue, IDC_LIMITES_UFC));
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(vue.IsDlgButtonChecked(IDC_LIMITES_UFC), BST_CHECKED);
    ASSERT_TRUE(type_into(vue, IDC_UFC_MIN, u"12"));
    ui.expect_box(IDS_TRACE_IMPOSSIBLE, IDOK);
    quitte();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(texte(IDC_UFC_MIN), CString(u"400"));
    EXPECT_TRUE(courant().est_egal(garde_set));
    EXPECT_EQ(octets(), fichier_avant);
    fs::remove(trail);
    fs::rename(garde, trail);
    EXPECT_EQ(hote.entrees().size(), lignes);
}

// Every value of the form that goes into the set (the four limits, the
// sensitivity, the debris size and the limits box), changed through its
// control with the trail usable, the trail refused (its file a folder) and
// the set file refused (its name a folder): the set and its file take the
// change exactly when its lines are in the trail, and a refusal is told
// with the field showing the set's value again.
TEST_F(Formulaire, EachSettingIsInTheSetFileExactlyWhenItsLinesAreInTheTrail)
{
    sensibilite_reglable();
    courant().m_limites = 1;
    demarre();
    ASSERT_TRUE(enregistre_parametres(hote.reglages(), hote.parametres()));
    const fs::path fichier = to_fs_path(chemin_parametres(hote.reglages()));
    const fs::path trail = to_fs_path(hote.chemin_audit_trail());
    const auto dans_le_fichier = [&] {
        Cliste_parametre liste;
        charge_parametres(hote.reglages(), liste);
        return *liste.element(liste.cherche_nom(courant().m_nom));
    };
    struct Cas {
        const char* nom;
        int id;  // the edit typed into, or the box pressed
        const char16_t* tape;
        const char16_t* ligne;
    };
    const Cas cas[] = {
        {"minimum", IDC_UFC_MIN, u"12", u"Change min number of colonie: 12 (was before: 30)"},
        {"maximum", IDC_UFC_MAX, u"280", u"Change max number of colonies: 280 (was before: 300)"},
        {"characteristic minimum", IDC_UFC_CARACTERISTIQUES_MIN, u"16",
         u"Change min number of characteristic colonies: 16 (was before: 15)"},
        {"characteristic maximum", IDC_UFC_CARACTERISTIQUES_MAX, u"140",
         u"Change max number of characteristic colonies: 140 (was before: 150)"},
        {"sensitivity", IDC_SENSIBILITE, u"42", u"Sensitivity : 42 (was before: 50)"},
        {"debris size", IDC_TAILLE_DEBRIS, u"2", u"Min diameter of colonies: 2.000000 (was before: 0.000000)"},
        {"limits box", IDC_LIMITES_UFC, nullptr, u"Limits for number of colonies: Off (was before: On)"},
    };
    enum class Refus { aucun, trail, fichier };
    for (const Cas& c : cas) {
        for (const Refus refus : {Refus::trail, Refus::fichier, Refus::aucun}) {
            SCOPED_TRACE(std::string(c.nom) +
                         (refus == Refus::aucun ? " written" : refus == Refus::trail ? " trail refused" : " file refused"));
            const Cparametre avant = courant();
            const Cparametre fichier_avant = dans_le_fichier();
            const size_t lignes_avant = hote.entrees().size();
            const CString affiche = c.tape ? texte(c.id) : CString();
            const fs::path cache = (refus == Refus::trail ? trail : fichier).string() + ".cache";
            if (refus != Refus::aucun) {
                fs::rename(refus == Refus::trail ? trail : fichier, cache);
                fs::create_directory(refus == Refus::trail ? trail : fichier);
                // The trail's refusal in its words; the file's in the system's.
                ui.expect_box(refus == Refus::trail ? IDS_TRACE_IMPOSSIBLE : 0, IDOK);
            }
            if (c.tape) {
                ASSERT_TRUE(type_into(vue, c.id, c.tape));
                quitte();
            } else {
                ASSERT_TRUE(press(vue, c.id));
            }
            EXPECT_TRUE(ui.done());
            if (refus != Refus::aucun) {
                fs::remove(refus == Refus::trail ? trail : fichier);
                fs::rename(cache, refus == Refus::trail ? trail : fichier);
                EXPECT_TRUE(courant().est_egal(avant));
                EXPECT_EQ(hote.entrees().size(), lignes_avant);
                EXPECT_TRUE(dans_le_fichier().est_egal(fichier_avant));
                if (c.tape)
                    EXPECT_EQ(texte(c.id), affiche);
                else
                    EXPECT_EQ(vue.IsDlgButtonChecked(c.id), BST_CHECKED);
                continue;
            }
            EXPECT_FALSE(courant().est_egal(avant));
            EXPECT_TRUE(dans_le_fichier().est_egal(courant()));
            const std::vector<CString> entrees = hote.entrees();
            ASSERT_EQ(entrees.size(), lignes_avant + 2);
            EXPECT_GE(entrees[lignes_avant].Find(u"Change settings \"Set A\""), 0);
            EXPECT_GE(entrees[lignes_avant + 1].Find(c.ligne), 0) << entrees[lignes_avant + 1].ToUtf8();
        }
    }
}

TEST_F(Formulaire, PlusMinusButtonsAndTrackbarsStep)
{
    sensibilite_reglable();
    demarre();
    ASSERT_TRUE(press(vue, IDC_BOUTON_SENSIBILITE_MOINS));
    ASSERT_TRUE(press(vue, IDC_BOUTON_SENSIBILITE_MOINS));
    EXPECT_EQ(texte(IDC_SENSIBILITE), CString(u"48"));
    ASSERT_TRUE(press(vue, IDC_BOUTON_SENSIBILITE_PLUS));
    EXPECT_EQ(texte(IDC_SENSIBILITE), CString(u"49"));
    ASSERT_TRUE(press(vue, IDC_DEBRIS_PLUS));
    EXPECT_EQ(texte(IDC_TAILLE_DEBRIS), CString(u"0.05"));
    EXPECT_EQ(vue.item<CSliderCtrl>(IDC_CURSEUR_DEBRIS)->GetPos(), 1);
    // At 0 mm the minus button does nothing.
    ASSERT_TRUE(press(vue, IDC_DEBRIS_MOINS));
    ASSERT_TRUE(press(vue, IDC_DEBRIS_MOINS));
    EXPECT_EQ(texte(IDC_TAILLE_DEBRIS), CString(u"0.00"));
    EXPECT_EQ(vue.item<CSliderCtrl>(IDC_CURSEUR_DEBRIS)->GetPos(), 0);
    // The trackbars write their value.
    vue.item<CSliderCtrl>(IDC_CURSEUR_DEBRIS)->SetPos(30);
    EXPECT_EQ(texte(IDC_TAILLE_DEBRIS), CString(u"1.50"));
    vue.item<CSliderCtrl>(IDC_CURSEUR_SENSIBILITE)->SetPos(70);
    EXPECT_EQ(texte(IDC_SENSIBILITE), CString(u"70"));
    minuteries.advance(750);
    EXPECT_EQ(courant().m_sensibilite, 70);
    EXPECT_FLOAT_EQ(courant().m_diametre_debris, 1.5f);
}

TEST_F(Formulaire, DilutionListPersistsAndShortListsAreCompleted)
{
    // 18 items stored: all come back, the 17th and 18th from the file.
    CReglages_application& r = hote.reglages();
    r.WriteProfileInt(u"ColonyCounter", u"Nb element dilution", 18);
    r.WriteProfileString(u"ColonyCounter", u"Taux dilution 16", u"1/3");
    r.WriteProfileString(u"ColonyCounter", u"Taux dilution 17", u"1/7");
    // Fewer keys than items: the built-in table fills the gaps.
    r.WriteProfileString(u"ColonyCounter", u"Taux dilution 2", u"1/20");
    demarre();
    CComboBox* liste = vue.item<CComboBox>(IDC_LISTE_DILUTIONS);
    ASSERT_EQ(liste->GetCount(), 18);
    EXPECT_EQ(liste->GetLBText(0), CString(u"1"));
    EXPECT_EQ(liste->GetLBText(2), CString(u"1/20"));
    EXPECT_EQ(liste->GetLBText(3), CString(u"1e-3"));
    EXPECT_EQ(liste->GetLBText(13), CString(u"0.5"));
    EXPECT_EQ(liste->GetLBText(17), CString(u"1/7"));
    // A dilution typed in the combo reaches the working sample.
    ASSERT_TRUE(type_into(vue, IDC_LISTE_DILUTIONS, u"1/30"));
    EXPECT_EQ(doc.echantillon().m_taux_dilution.texte().ToUtf8(), "1/30");
}

// A minimum typed above its maximum is kept in the set until corrected, and
// the sample SAVE records keeps the pair it was evaluated with: no record
// holds a minimum above its maximum. Corrected, the next one takes the set's.
TEST_F(Formulaire, ASampleRecordedWhileTheSetsLimitPairIsInconsistentKeepsItsOwn)
{
    courant().m_limites = 1;
    demarre();
    importe_plaque();
    ASSERT_TRUE(type_into(vue, IDC_UFC_MIN, u"400"));
    quitte();
    ASSERT_EQ(courant().m_ufc_min, 400);
    ASSERT_EQ(courant().m_ufc_max, 300);
    ASSERT_TRUE(clique(IDC_COMPTER));
    ASSERT_TRUE(clique(IDC_ENREGISTRER_ECHANTILLON));
    ASSERT_EQ(doc.nombre_echantillons(), 1);
    const Cparametre& premier = doc.echantillons().back()->m_parametre;
    EXPECT_EQ(premier.m_ufc_min, 30);
    EXPECT_EQ(premier.m_ufc_max, 300);

    ASSERT_TRUE(type_into(vue, IDC_UFC_MAX, u"500"));
    quitte();
    ASSERT_TRUE(clique(IDC_COMPTER));
    ASSERT_TRUE(clique(IDC_ENREGISTRER_ECHANTILLON));
    ASSERT_EQ(doc.nombre_echantillons(), 2);
    const Cparametre& second = doc.echantillons().back()->m_parametre;
    EXPECT_EQ(second.m_ufc_min, 400);
    EXPECT_EQ(second.m_ufc_max, 500);
}

// Rates typed key by key into the dilution list, then Tab: the rate's own
// text is shown, listed once and selected, and the working sample takes it;
// the sample recorded keeps it.
TEST_F(Formulaire, ATypedDilutionIsNormalisedListedAndRecorded)
{
    demarre();
    importe_plaque();
    check_typed_dilutions(vue, IDC_LISTE_DILUTIONS, [this] { return doc.echantillon().m_taux_dilution.texte(); });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(type_into(vue, IDC_LISTE_DILUTIONS, u"0.0500"));
    ASSERT_TRUE(press_key(vue, Qt::Key_Tab));
    ASSERT_TRUE(clique(IDC_COMPTER));
    ASSERT_TRUE(clique(IDC_ENREGISTRER_ECHANTILLON));
    ASSERT_EQ(doc.nombre_echantillons(), 1);
    EXPECT_EQ(doc.echantillons().back()->m_taux_dilution.texte(), CString(u"0.05"));
}

// Dilutions typed and pasted on four desktops: each is the rate typed, read
// whole, or told in the field's words when the field is left, the rate
// before the typing kept and shown again; the working sample, its count's
// concentration and the sample SAVE records are those of the kept rate.
TEST_F(Formulaire, DilutionsTypedAndPastedOnEveryDesktopAreTheRateOrTold)
{
    demarre();
    importe_plaque();
    ASSERT_TRUE(clique(IDC_COMPTER));
    for (const char* bureau : {"C.UTF-8", "de_CH.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
        const DesktopLocale desktop(bureau);
        ASSERT_TRUE(desktop.available()) << bureau << ": run scripts/install-deps";
        const bool virgule = separateur_decimal() == u',';
        for (const DilutionEntry entree : {DilutionEntry::typed, DilutionEntry::pasted}) {
            SCOPED_TRACE(std::string(bureau) + (entree == DilutionEntry::typed ? " typed" : " pasted"));
            enter_dilution(vue, IDC_LISTE_DILUTIONS, u"1/40", entree);
            ASSERT_EQ(taux(), CString(u"1/40"));
            const float concentration = doc.echantillon().m_concentration;
            std::vector<const char16_t*> refuses = texts_no_rate();
            if (!virgule)
                refuses.insert(refuses.end(), texts_rate_with_a_comma().begin(), texts_rate_with_a_comma().end());
            for (const char16_t* texte : refuses) {
                SCOPED_TRACE(CString(texte).ToUtf8());
                verifie_dilution_refusee(texte, entree);
                ASSERT_FALSE(ui.boxes.empty());
                EXPECT_EQ(ui.boxes.back().text.ToUtf8().rfind("Dilution: \"" + CString(texte).ToUtf8() + "\" is not a dilution rate", 0),
                          0u)
                    << ui.boxes.back().text.ToUtf8();
                EXPECT_EQ(doc.echantillon().m_concentration, concentration);
            }
            if (virgule) {
                enter_dilution(vue, IDC_LISTE_DILUTIONS, u"86,5", entree);
                EXPECT_EQ(taux(), CString(u"86,5"));
                enter_dilution(vue, IDC_LISTE_DILUTIONS, u"2,5e-3", entree);
                EXPECT_EQ(taux(), CString(u"2,5e-3"));
            }
            // '.' is read on every desktop.
            enter_dilution(vue, IDC_LISTE_DILUTIONS, u"0.5", entree);
            EXPECT_EQ(taux(), virgule ? CString(u"0,5") : CString(u"0.5"));
        }
    }
    // A text that is no rate, then SAVE: told, and the sample is recorded
    // at the kept rate.
    enregistre_dilution_refusee(u"12x", u"Dilution rate: 12");
}

// A rate the field refuses (no rate, a negative one), typed or pasted, is
// told and never joins the list, so the settings file never keeps it; one
// that gives no concentration is taken as told but not offered again. Every
// item the list offers is then taken without a word, and SAVE records the
// rate kept.
TEST_F(Formulaire, ARefusedDilutionIsNeverListedNorRecorded)
{
    demarre();
    importe_plaque();
    ASSERT_TRUE(clique(IDC_COMPTER));
    auto* liste = qobject_cast<QComboBox*>(vue.control(IDC_LISTE_DILUTIONS));
    ASSERT_NE(liste, nullptr);
    const auto listee = [liste](const CString& texte) { return liste->findText(to_qt(texte)) >= 0; };
    enter_dilution(vue, IDC_LISTE_DILUTIONS, u"0.5", DilutionEntry::typed);
    const int nombre = liste->count();
    std::vector<const char16_t*> refuses = texts_no_rate();
    refuses.insert(refuses.end(), {u"-2", u"-1/100", u"-1e-2", u"-0.5", u"-1e3"});
    for (const DilutionEntry entree : {DilutionEntry::typed, DilutionEntry::pasted})
        for (const char16_t* texte : refuses) {
            SCOPED_TRACE(CString(texte).ToUtf8());
            verifie_dilution_refusee(texte, entree);
            EXPECT_EQ(liste->count(), nombre);
            EXPECT_FALSE(listee(texte));
        }
    // 0 gives no concentration: told, taken, not listed.
    ui.expect_box_text(message_dilution_saisie(DilutionSaisie::sans_concentration, u"0"), IDOK);
    enter_dilution(vue, IDC_LISTE_DILUTIONS, u"0", DilutionEntry::typed);
    ASSERT_TRUE(ui.done());
    EXPECT_EQ(taux(), CString(u"0"));
    EXPECT_FALSE(listee(u"0"));
    for (int i = 0; i < liste->count(); ++i) {
        liste->setCurrentIndex(i);
        EXPECT_EQ(juge_dilution_saisie(taux(), separateur_decimal()), DilutionSaisie::utilisable) << i;
    }
    enregistre_dilution_refusee(u"-2", u"Dilution rate: -2");
}

// The dilution list over starts of the form on one settings file.
class FormulaireDilutions : public ::testing::Test {
protected:
    FormulaireDilutions() : hote(racine.path()) { write_settings_file(hote.reglages()); }
    // The form is opened, `agit` acts on it, and it is closed again (which
    // writes the list to the settings file).
    void ouvre(const std::function<void(CCompteurDoc&, CReglagesCompteurView&)>& agit)
    {
        CCompteurDoc doc{hote};
        QWidget parent;
        CReglagesCompteurView vue;
        cree_formulaire(vue, doc, parent, minuteries, 700);
        vue.OnInitialUpdate();
        agit(doc, vue);
    }

    TempFolder racine{"zdilutions"};
    ScriptedHost ui{[](const std::string& m) { ADD_FAILURE() << m; }};
    HoteTest hote;
    ManualTimers minuteries;
};

// A settings file that lists refused texts (written by an earlier version,
// or by hand): the list offers none of them, and the file loses them at the
// next write.
TEST_F(FormulaireDilutions, RefusedTextsOfTheSettingsFileAreNotOffered)
{
    CReglages_application& r = hote.reglages();
    r.WriteProfileInt(u"ColonyCounter", u"Nb element dilution", 20);
    r.WriteProfileString(u"ColonyCounter", u"Taux dilution 5", u"-2");
    r.WriteProfileString(u"ColonyCounter", u"Taux dilution 16", u"-2");
    r.WriteProfileString(u"ColonyCounter", u"Taux dilution 17", u"abc");
    r.WriteProfileString(u"ColonyCounter", u"Taux dilution 18", u"0");
    r.WriteProfileString(u"ColonyCounter", u"Taux dilution 19", u"1/3");
    ouvre([](CCompteurDoc& doc, CReglagesCompteurView& vue) {
        auto* liste = qobject_cast<QComboBox*>(vue.control(IDC_LISTE_DILUTIONS));
        ASSERT_NE(liste, nullptr);
        ASSERT_EQ(liste->count(), 16);
        EXPECT_EQ(liste->itemText(4), QString("1e-4"));
        EXPECT_EQ(liste->itemText(5), QString("1e-6"));
        EXPECT_EQ(liste->itemText(15), QString("1/3"));
        for (int i = 0; i < liste->count(); ++i) {
            liste->setCurrentIndex(i);
            EXPECT_EQ(juge_dilution_saisie(doc.echantillon().m_taux_dilution.texte(separateur_decimal()),
                                           separateur_decimal()),
                      DilutionSaisie::utilisable)
                << i;
        }
    });
    EXPECT_EQ(hote.reglages().GetProfileInt(u"ColonyCounter", u"Nb element dilution", 0), 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_NE(hote.reglages().GetProfileString(u"ColonyCounter", cle_dilution(i)), CString(u"-2")) << i;
}

TEST_F(FormulaireDilutions, EighteenItemsComeBackAtTheNextStart)
{
    ouvre([](CCompteurDoc&, CReglagesCompteurView& vue) {
        CComboBox* liste = vue.item<CComboBox>(IDC_LISTE_DILUTIONS);
        liste->AddString(u"1/3");
        liste->AddString(u"1/7");
    });
    EXPECT_EQ(hote.reglages().GetProfileInt(u"ColonyCounter", u"Nb element dilution", 0), 18);
    EXPECT_EQ(hote.reglages().GetProfileString(u"ColonyCounter", u"Taux dilution 17"), CString(u"1/7"));
}

TEST_F(Formulaire, EnterMovesOnFromTheCommentAndPressesTheDefaultFromTheDilution)
{
    demarre();
    importe_plaque();
    ASSERT_TRUE(type_into(vue, IDC_COMMENTAIRE_COMPTEUR, u"fine"));
    ASSERT_TRUE(press_key(vue, Qt::Key_Return));
    EXPECT_FALSE(doc.image_comptee());
    EXPECT_NE(QApplication::focusWidget(), vue.control(IDC_COMMENTAIRE_COMPTEUR));

    // In the dilution edit, Enter presses the default button (COUNT here).
    vue.definit_bouton_defaut(IDC_COMPTER);
    ASSERT_TRUE(type_into(vue, IDC_LISTE_DILUTIONS, u"1e-1"));
    ASSERT_TRUE(press_key(vue, Qt::Key_Return));
    EXPECT_TRUE(doc.image_comptee());
}

TEST_F(Formulaire, CountThenSaveRecordsOnceAndTheConcentrationOptionForcesARecount)
{
    demarre();
    importe_plaque(15);
    vue.item<CButton>(IDC_COMPTER)->SetFocus();
    ASSERT_TRUE(press(vue, IDC_COMPTER));
    ASSERT_TRUE(doc.image_comptee());
    const int compte = doc.echantillon().m_nombre_ufc;
    EXPECT_GT(compte, 0);
    EXPECT_TRUE(doc.echantillon().m_compte_automatique);

    temoin.hints.clear();
    vue.item<CButton>(IDC_ENREGISTRER_ECHANTILLON)->SetFocus();
    ASSERT_TRUE(press(vue, IDC_ENREGISTRER_ECHANTILLON));
    ASSERT_EQ(doc.nombre_echantillons(), 1);
    EXPECT_EQ(doc.echantillons().back()->m_nombre_ufc, compte);
    EXPECT_NE(std::find(temoin.hints.begin(), temoin.hints.end(), HINT_COMPTEUR_ECHANTILLON_AJOUTE),
              temoin.hints.end());
    EXPECT_EQ(audits(u"Enumeration of sample \"1\" with settings \"Set A\"."), 1);
    // A second SAVE before a new count does nothing.
    ASSERT_TRUE(press(vue, IDC_ENREGISTRER_ECHANTILLON));
    EXPECT_EQ(doc.nombre_echantillons(), 1);
    EXPECT_EQ(audits(u"Enumeration of sample"), 1);

    // The option changed after a count: SAVE counts again first (the
    // sample's option byte follows the option of the new count).
    ASSERT_TRUE(clique(IDC_COMPTER));
    hote.concentration = false;
    ASSERT_TRUE(clique(IDC_ENREGISTRER_ECHANTILLON));
    ASSERT_EQ(doc.nombre_echantillons(), 2);
    EXPECT_FALSE(doc.echantillons().back()->m_prorata);
}

TEST_F(Formulaire, EmptyNumberInSemiAutomaticModeCancelledCountsNothingAcceptedRecordsQuestionMarks)
{
    hote.reglages().definit_mode_fonctionnement(MODE_SEMI_AUTOMATIQUE);
    hote.numerotation = false;
    doc.numero_echantillon().vide();
    demarre();
    importe_plaque();
    vue.SetDlgItemText(IDC_NUMERO_ECHANTILLON, u"");
    ui.expect_box(IDS_NUMERO_NON_DEFINI, IDCANCEL);
    vue.item<CButton>(IDC_COMPTER)->SetFocus();
    ASSERT_TRUE(press(vue, IDC_COMPTER));
    EXPECT_FALSE(doc.image_comptee());
    EXPECT_EQ(texte(IDC_NUMERO_ECHANTILLON), CString(u"??????"));
    EXPECT_EQ(QApplication::focusWidget(), vue.control(IDC_NUMERO_ECHANTILLON));

    // A LIMS without the number's row: recorded, no JSON file.
    const fs::path json = racine / "json";
    fs::create_directories(json);
    write_settings_file(hote.reglages(), {{u"ColonyCounter", u"JSONPath", from_fs_path(json)}});
    hote.reglages().lit_configuration();
    // Reading the file chose the mode again: no LIMS table is named there.
    hote.reglages().definit_mode_fonctionnement(MODE_SEMI_AUTOMATIQUE);
    auto bdd = std::make_unique<BddTemoin>();
    bdd->echoue = true;
    hote.reglages().installe_lien_bdd(std::move(bdd));
    vue.SetDlgItemText(IDC_NUMERO_ECHANTILLON, u"");
    ui.expect_box(IDS_NUMERO_NON_DEFINI, IDOK).expect_box(2513, IDOK);
    vue.item<CButton>(IDC_ENREGISTRER_ECHANTILLON)->SetFocus();
    ASSERT_TRUE(press(vue, IDC_ENREGISTRER_ECHANTILLON));
    ASSERT_EQ(doc.nombre_echantillons(), 1);
    EXPECT_EQ(doc.echantillons().back()->m_numero, CString(u"??????"));
    EXPECT_TRUE(fs::is_empty(json));
}

TEST_F(Formulaire, RobotChainRecordsUnderTheRobotsNumberAndAnswersTheCodeTable)
{
    CReglages_application& r = hote.reglages();
    // The keep list of the settings file: plates of these media are kept.
    write_settings_file(r, {{u"ColonyCounter", u"Conserver", u"TSA;VRBG"}});
    r.lit_configuration();
    r.definit_mode_fonctionnement(MODE_CHAINE_ROBOT);
    r.definit_mode_robot(ROBOT_HOTE);
    auto robot_possede = std::make_unique<RobotTemoin>();
    RobotTemoin& robot = *robot_possede;
    r.installe_robot(std::move(robot_possede));
    auto camera_possedee = std::make_unique<CameraJamaisPrete>();
    CameraJamaisPrete& camera = *camera_possedee;
    r.installe_camera(std::move(camera_possedee));
    demarre();
    importe_plaque(10);

    struct Cas {
        bool source;
        const char16_t* milieu;  // the growth-medium code of the sample's row
        bool erreur_bdd;
        int attendu;
    };
    const Cas cas[] = {
        {false, u"VRBG", false, 1}, {false, u"PCA", false, 1}, {true, u"VRBG", false, 3},
        {true, u"PCA", false, 1},   {true, u"vrbg", false, 1}, {true, u"TSA", false, 3},
        {true, u"TSA", true, 5},
    };
    int numero = 100;
    for (const Cas& c : cas) {
        SCOPED_TRACE(CString(c.milieu).ToUtf8() + " " + std::to_string(c.attendu));
        r.installe_lien_bdd(c.source ? std::make_unique<BddTemoin>(&r.conserver(), c.milieu) : nullptr);
        doc.note_erreur_bdd(c.erreur_bdd);
        r.robot()->recoit_numero(CString::Formatted(u"R%d", ++numero));
        hote.attentes.clear();
        if (!c.source)
            ui.expect_box(2513, IDOK);  // the LIMS update without a link
        doc.UpdateAllViews(nullptr, 0);
        vue.OnBnClickedSave();
        ASSERT_FALSE(robot.codes.empty());
        EXPECT_EQ(robot.codes.back(), c.attendu);
        EXPECT_EQ(robot.code_pendant_envoi.back(), c.attendu);
        EXPECT_EQ(r.robot()->code_resultat(), CODE_ROBOT_AUCUN);
        EXPECT_EQ(doc.echantillons().back()->m_numero, CString::Formatted(u"R%d", numero));
        EXPECT_FALSE(r.robot()->numero_en_attente());
        // A camera never ready: 20 waits of 600 ms and one of 500 ms.
        EXPECT_EQ(std::count(hote.attentes.begin(), hote.attentes.end(), 600), 20);
        EXPECT_EQ(std::count(hote.attentes.begin(), hote.attentes.end(), 500), 0);
    }
    // With the LIMS error the counts are recorded as zero.
    EXPECT_EQ(doc.echantillons().back()->m_nombre_ufc, 0);
    EXPECT_GT(doc.echantillons().front()->m_nombre_ufc, 0);
    EXPECT_GE(robot.termines, 3);
    EXPECT_GT(camera.sondages, 0);
}

TEST_F(Formulaire, TheSessionRollsOverAtItsConfiguredSize)
{
    CReglages_application& r = hote.reglages();
    write_settings_file(r, {{u"ColonyCounter", u"SCAPath", from_fs_path(racine / "sca/")},
                            {u"ColonyCounter", u"NbreImagesSession", u"3"}});
    r.lit_configuration();
    demarre();
    importe_plaque(8);
    for (int i = 0; i < 3; ++i) {
        vue.item<CButton>(IDC_ENREGISTRER_ECHANTILLON)->SetFocus();
        vue.OnBnClickedSave();
        doc.set_preview(false);
        QApplication::processEvents();
        EXPECT_EQ(hote.sessions_terminees.size(), i == 2 ? 1u : 0u) << i;
    }
    ASSERT_EQ(doc.nombre_echantillons(), 3);
    // The roll-over of this session, not a bare command for whichever is
    // active when it runs.
    EXPECT_EQ(hote.sessions_terminees, std::vector<CCompteurDoc*>{&doc});
    EXPECT_TRUE(commandes.empty());
}

TEST_F(Formulaire, SpiralSetOnTheK40WithAnOutlineTooWideCountsNothingAndRefusesSave)
{
    hote.branche_instrument(u"K40");
    courant().m_type_ensemencement = ENSEMENCEMENT_SPIRALE;
    demarre();
    importe_plaque(8);
    doc.mire().m_rayon = doc.image_affichee()->largeur() / 2;
    vue.item<CButton>(IDC_COMPTER)->SetFocus();
    ASSERT_TRUE(press(vue, IDC_COMPTER));
    EXPECT_EQ(doc.echantillon().m_nombre_ufc, 0);
    EXPECT_TRUE(doc.echantillon().m_colonies_detectees.IsEmpty());
    vue.item<CButton>(IDC_ENREGISTRER_ECHANTILLON)->SetFocus();
    ASSERT_TRUE(press(vue, IDC_ENREGISTRER_ECHANTILLON));
    EXPECT_EQ(doc.nombre_echantillons(), 0);
    EXPECT_EQ(texte(IDC_NUMERO_ECHANTILLON), CString(u"??????"));
}

TEST_F(Formulaire, ParameterChangeKindsRecountOrNot)
{
    demarre();
    importe_plaque(10);
    ASSERT_TRUE(clique(IDC_COMPTER));
    ASSERT_TRUE(doc.image_comptee());
    struct Cas {
        NATURE_MODIF_PARAMETRE nature;
        bool recompte;
    };
    // Kinds that recount in preview, and those that only re-apply (5 is
    // no kind at all).
    const Cas cas[] = {{MODIF_LIMITES, false},      {MODIF_VOLUME, false},   {NATURE_MODIF_PARAMETRE(5), false},
                       {MODIF_AFFICHAGE, true},     {MODIF_DIAMETRE, true},  {MODIF_ENSEMENCEMENT, true},
                       {MODIF_MARQUAGE, true}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nature);
        working_sample(doc).m_nombre_ufc = -7;
        doc.maj_vue_reglages({MAJ_PARAMETRE_MODIFIE, doc.indice_parametre(), c.nature});
        EXPECT_EQ(doc.echantillon().m_nombre_ufc != -7, c.recompte);
        EXPECT_TRUE(doc.image_comptee() || !c.recompte);
    }
    // Another set's change is not this document's.
    working_sample(doc).m_nombre_ufc = -7;
    doc.maj_vue_reglages({MAJ_PARAMETRE_MODIFIE, 1, MODIF_AFFICHAGE});
    EXPECT_EQ(doc.echantillon().m_nombre_ufc, -7);

    // A sensitivity change in the robot chain while in preview: stored and
    // saved, no recount.
    hote.reglages().definit_mode_fonctionnement(MODE_CHAINE_ROBOT);
    sensibilite_reglable();
    vue.applique_droits();
    ASSERT_TRUE(type_into(vue, IDC_SENSIBILITE, u"60"));
    quitte();
    EXPECT_EQ(courant().m_sensibilite, 60);
    EXPECT_EQ(doc.echantillon().m_nombre_ufc, -7);
}

TEST_F(Formulaire, WorkerEndRecomputesTheTotalFromTheDetectedList)
{
    demarre();
    importe_plaque(10);
    ASSERT_TRUE(clique(IDC_COMPTER));
    const int detectees = doc.echantillon().m_colonies_detectees.GetCount();
    working_sample(doc).m_nombre_ufc = 0;
    vue.OnRecalculeResultats();
    EXPECT_EQ(doc.echantillon().m_nombre_ufc, detectees);
}

} // namespace

namespace {

TEST_F(Formulaire, ACancelledSessionFileWritesNothingAnywhere)
{
    CReglages_application& r = hote.reglages();
    r.definit_sauvegarde_automatique(true);
    const fs::path csv = racine / "export.csv";
    r.WriteProfileString(u"ColonyCounter", u"Export_CSV", from_fs_path(csv));
    const fs::path json = racine / "json";
    fs::create_directories(json);
    write_settings_file(r, {{u"ColonyCounter", u"JSONPath", from_fs_path(json)}});
    r.lit_configuration();
    demarre();
    importe_plaque(8);
    ASSERT_TRUE(clique(IDC_COMPTER));
    const size_t lignes = hote.entrees().size();
    // The file chooser is cancelled (no answer queued).
    ASSERT_TRUE(clique(IDC_ENREGISTRER_ECHANTILLON));
    EXPECT_EQ(hote.proposes.size(), 1u);
    EXPECT_EQ(doc.nombre_echantillons(), 0);
    EXPECT_EQ(hote.entrees().size(), lignes);
    EXPECT_FALSE(fs::exists(csv));
    EXPECT_TRUE(fs::is_empty(json));
    EXPECT_TRUE(doc.GetPathName().IsEmpty());
    // Chosen the next time: recorded and saved.
    hote.choix.push_back(from_fs_path(racine / "s.sca"));
    ASSERT_TRUE(clique(IDC_ENREGISTRER_ECHANTILLON));
    EXPECT_EQ(doc.nombre_echantillons(), 1);
    EXPECT_TRUE(fs::exists(racine / "s.sca"));
}

} // namespace

// With a robot configured, the form's first update runs the document's
// working-mode command of the mode of the moment: captions, numbering.
TEST_F(Formulaire, FirstUpdateRunsTheWorkingModeCommand)
{
    CReglages_application& r = hote.reglages();
    r.definit_mode_robot(ROBOT_HOTE);
    r.definit_mode_fonctionnement(MODE_SEMI_AUTOMATIQUE);
    r.installe_lien_bdd(std::make_unique<BddTemoin>());
    demarre();
    EXPECT_TRUE(r.bdd_valide());
    EXPECT_EQ(r.mode_fonctionnement(), 2);
    EXPECT_EQ(texte(IDC_ENREGISTRER_ECHANTILLON), CString(u"Validate"));
    EXPECT_EQ(texte(IDC_COMPTER), CString(u"TEST"));
    EXPECT_FALSE(hote.numerotation);
}

TEST_F(Formulaire, FirstUpdateInStandAloneModeCaptionsCount)
{
    hote.reglages().definit_mode_robot(ROBOT_HOTE);
    hote.reglages().definit_mode_fonctionnement(MODE_AUTONOME);
    demarre();
    EXPECT_EQ(texte(IDC_ENREGISTRER_ECHANTILLON), CString(u"COUNT"));
    EXPECT_EQ(texte(IDC_COMPTER), CString(u"TEST"));
    EXPECT_TRUE(hote.numerotation);
}

namespace {

// Corrections on the canvas, as the image view passes them on: a detected
// mark moved to the removed list, or a mark added, then the results redone.
void retire_marque(CEchantillon_compteur& e, const CMarque_colonie& marque)
{
    e.m_colonies_detectees = synthetic::without_mark(e.m_colonies_detectees, marque.x, marque.y);
    e.m_colonies_supprimees.AddTail(marque);
    --e.m_ufc_classe[marque.classe];
    if (marque.compte)
        --e.m_nombre_ufc;
}

void ajoute_marque(CEchantillon_compteur& e, int x, int y)
{
    CMarque_colonie marque;
    marque.x = x;
    marque.y = y;
    marque.compte = 1;
    e.m_colonies_ajoutees.AddTail(marque);
    ++e.m_ufc_classe[0];
    ++e.m_nombre_ufc;
}

// The 48 colonies of the spiral test plate counted, two marks of the
// outermost left half-ring removed, one mark added, then COUNT again.
struct CasCorrections {
    bool spirale;
    int compte;
    int apres_retraits;
    int apres_ajout;
    bool volume_change;
};

class Corrections : public Formulaire {
protected:
    void verifie(const CasCorrections& c)
    {
        courant().m_type_ensemencement = c.spirale ? ENSEMENCEMENT_SPIRALE : ENSEMENCEMENT_MANUEL;
        courant().m_ensemenceur = ENSEMENCEUR_GYRELLO;
        demarre();
        synthetic::Plate plaque = synthetic::make_plate(synthetic::spiral_plate());
        const CString chemin = from_fs_path(racine / "spirale.png");
        ASSERT_GT(plaque.image.enregistre_image(chemin, 4), 0);
        doc.importe_fichier_image(chemin);
        doc.mire().m_type = c.spirale ? MIRE_SPIRALE_ENTIERE : MIRE_CERCLE;
        doc.mire().m_centre = {synthetic::spiral_side / 2, synthetic::spiral_side / 2};
        doc.mire().m_rayon = synthetic::spiral_outline_radius;
        for (int j = 0; j < NOMBRE_RAYONS_MIRE; ++j)
            doc.mire().m_rayons[j] = synthetic::spiral_ring_radius(j);
        ASSERT_TRUE(clique(IDC_COMPTER));
        CEchantillon_compteur& e = working_sample(doc);
        ASSERT_EQ(e.m_nombre_ufc, c.compte);
        const float volume = e.m_volume;
        ASSERT_GT(volume, 0.0f);
        const auto concentration = [&e] {
            return static_cast<float>(e.m_nombre_ufc / e.m_taux_dilution.applique(e.m_volume));
        };

        std::vector<CMarque_colonie> gauches;
        for (const CMarque_colonie& m : e.m_colonies_detectees)
            if (synthetic::in_outer_left_half_ring(m.x, m.y))
                gauches.push_back(m);
        ASSERT_EQ(gauches.size(), 20u);
        for (const size_t k : {3u, 11u}) {
            retire_marque(e, gauches[k]);
            vue.resultats_modifies();
        }
        EXPECT_EQ(e.m_nombre_ufc, c.apres_retraits);
        EXPECT_EQ(e.m_ufc_classe[0], c.apres_retraits);
        EXPECT_EQ(e.m_colonies_detectees.GetCount(), c.apres_retraits);
        EXPECT_EQ(e.m_colonies_supprimees.GetCount(), 2);
        EXPECT_EQ(e.m_volume != volume, c.volume_change);
        EXPECT_FLOAT_EQ(e.m_concentration, concentration());

        ajoute_marque(e, synthetic::spiral_side / 2, 60);
        vue.resultats_modifies();
        EXPECT_EQ(e.m_nombre_ufc, c.apres_ajout);
        // COUNT again on the corrected picture: the corrections apply once.
        ASSERT_TRUE(clique(IDC_COMPTER));
        EXPECT_EQ(e.m_nombre_ufc, c.apres_ajout);
        EXPECT_EQ(e.m_colonies_supprimees.GetCount(), 2);
        EXPECT_FLOAT_EQ(e.m_concentration, concentration());
    }
};

// Spiral: the outermost ring holds 20 on its left half, so it alone counts
// (25); two removed leave 18 there, so the next ring joins (25 + 14 - 2).
TEST_F(Corrections, SpiralRemovalsBringTheNextRingInAndTheConcentrationFollows)
{
    verifie({true, 25, 37, 38, true});
}

// Any other plate keeps the canvas's own arithmetic.
TEST_F(Corrections, APlainPlateIsNotCountedAgain)
{
    verifie({false, 48, 46, 47, false});
}

// The form with the run's counter notifications, so that the parameter
// editor (a recording one) can be open.
class FormulaireEditeur : public Formulaire, public FenetresParametres<Cliste_parametre> {
protected:
    FormulaireEditeur() { installe_notifications(&notifications, nullptr); }
    ~FormulaireEditeur() override
    {
        notifications.oublie_editeur();
        installe_notifications(nullptr, nullptr);
    }
    std::vector<DocumentParametres*> documents() override { return {&doc}; }
    DocumentParametres* document_actif() override { return &doc; }
    std::unique_ptr<EditeurParametres<Cliste_parametre>> cree_editeur() override
    {
        return std::make_unique<RecordingCounterEditor>(editeur);
    }
    CSize taille_ecran() const override { return {1920, 1080}; }
    void etat_instrument() override {}

    NotificationsCompteur notifications{hote.reglages(), hote.parametres(), *this};
    CounterEditorRecord editeur;
};

TEST_F(FormulaireEditeur, AnImportWhileTheEditorIsOpenCountsAtOnce)
{
    demarre();
    ASSERT_TRUE(doc.editeur_compteur_ouvert && doc.compte_si_editeur_ouvert);
    struct Cas {
        int editeur;  // -1 closed, else the editor's mode (1: creating a set)
        bool compte;
    };
    const Cas cas[] = {{-1, false}, {0, true}, {1, false}, {0, true}, {-1, false}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.editeur);
        if (c.editeur < 0)
            notifications.oublie_editeur();
        else
            notifications.ouvre_dialogue_parametre(static_cast<unsigned char>(c.editeur));
        EXPECT_EQ(doc.editeur_compteur_ouvert(), c.editeur >= 0);
        temoin.hints.clear();
        working_sample(doc).m_nombre_ufc = -1;
        importe_plaque(9);
        EXPECT_EQ(doc.image_comptee(), c.compte);
        EXPECT_EQ(doc.echantillon().m_nombre_ufc > 0, c.compte);
        // Not counted: the views are told of the new picture instead.
        if (!c.compte) {
            EXPECT_NE(std::find(temoin.hints.begin(), temoin.hints.end(), HINT_COMPTEUR_IMAGE), temoin.hints.end());
        }
    }
}

// A form that goes leaves its document nothing that would call it.
TEST_F(FormulaireEditeur, AClosedFormLeavesNoHookBehind)
{
    CCompteurDoc autre_doc{hote};
    auto autre = std::make_unique<CReglagesCompteurView>();
    autre->set_timer_service(&minuteries);
    autre->Create(&parent);
    autre_doc.AddView(autre.get());
    autre->OnInitialUpdate();
    ASSERT_EQ(autre_doc.vue_reglages(), autre.get());
    ASSERT_TRUE(autre_doc.editeur_compteur_ouvert && autre_doc.compte_si_editeur_ouvert);
    autre.reset();
    EXPECT_EQ(autre_doc.vue_reglages(), nullptr);
    EXPECT_FALSE(autre_doc.editeur_compteur_ouvert);
    EXPECT_FALSE(autre_doc.compte_si_editeur_ouvert);
}

} // namespace
