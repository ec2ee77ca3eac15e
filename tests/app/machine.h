#pragma once
// A temporary machine for scripted start-ups: every folder under a fresh
// root, the account store of a new installation, a user without
// administrator rights, manual timers and the scripted host answering the
// boxes and dialogs the test expects.

#include "analysis/codes/codes_analyse.h"
#include "app/zent_app.h"
#include "model/camera/capture_video.h"
#include "model/liens/liens_externes.h"
#include "platform/core/paths.h"
#include "tests/support/window/scripted_host.h"
#include "resource_ids.h"
#include "security/comptes/compte_utilisateur.h"
#include "security/comptes/droits.h"
#include "tests/support/fake_identity.h"
#include "tests/support/files.h"
#include "tests/support/manual_timers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QToolBar>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class CAntibioDoc;
class CCom_Zent_Usb;
class CCompteurDoc;
class CReglagesCompteurView;
class InstrumentSimule;

// An account of a test store, with the password it logs in with.
struct CompteTest {
    const char16_t* nom;
    const char16_t* mot_de_passe;
    int niveau;
};
// The analyst of Machine::magasin_deux_comptes.
inline constexpr CompteTest k_analyste_anna{u"anna", u"Secret-42", NIVEAU_ANALYSTE};
// Accounts of the other levels, for Machine::magasin_comptes_connexions.
inline constexpr CompteTest k_lecteur_lea{u"lea", u"Lecture-31", NIVEAU_LECTEUR};
inline constexpr CompteTest k_responsable_paul{u"paul", u"Gestion-77", NIVEAU_MANAGER_ADMIN};
inline constexpr CompteTest k_administrateur_alex{u"alex", u"Admin-913", NIVEAU_ADMINISTRATEUR};
inline constexpr CompteTest k_approbatrice_vera{u"vera", u"Approuve-58", NIVEAU_APPROBATEUR};

// Answers the login dialog as `compte`, through its fields and its OK button.
ScriptedHost::Driver connexion(const CompteTest& compte);
// Answers the signature form of the login dialog as `compte`: the name is
// the user's own, only the password is typed.
ScriptedHost::Driver signature(const CompteTest& compte);

class Machine {
public:
    Machine();
    ~Machine();

    std::filesystem::path racine() const { return m_dossier.path(); }
    std::filesystem::path commun() const { return racine() / "common" / "Zent_Velmorantics"; }
    std::filesystem::path trail() const { return commun() / "zent_audit_trail.log"; }
    std::filesystem::path magasin_comptes() const { return commun() / "zent_user_account.lock"; }
    std::filesystem::path sauvegarde() const { return racine() / "common" / "Documents" / "svg_at_vel.zip"; }
    // The settings file of the data folder of a user without accounts.
    std::filesystem::path ini() const { return racine() / "home/.local/share/ZentK5/ZENT_VELMORANTICS.INI"; }
    // The user's runtime folder, of the single-instance lock.
    std::filesystem::path dossier_instance() const { return m_dossier_instance; }

    // The entries of the trail, after its digest and product lines.
    std::vector<std::string> entrees() const;
    // The messages of the entries after the first (the start of the program),
    // without their date, time and user.
    std::vector<std::string> messages() const;
    // True when the trail's digest agrees with its lines.
    bool trail_intact() const;
    // An audit trail of the present month holding `lignes` under a digest
    // that does not match them (changed by hand).
    void trail_altere(const std::vector<std::u16string>& lignes) const;
    // A store with the built-in entry alone (one account: nobody logs in).
    void magasin_compte_integre() const;
    // A store with the built-in entry and one analyst.
    void magasin_deux_comptes() const;
    // Another program's account console changes the store's accounts as
    // `change` does, and saves them.
    void change_comptes(const std::function<void(std::vector<CCompte_utilisateur>&)>& change) const;
    // Another program's account console gives `nom` the level `niveau`.
    void change_niveau(const CString& nom, int niveau) const;
    // Appends an account with a password set now to the store.
    void ajoute_compte(const CString& nom, const CString& mot_de_passe, int niveau) const;
    // The store of magasin_deux_comptes and `autres`, under the 15-minute
    // idle policy, so that a session can expire and another account log in.
    void magasin_comptes_connexions(std::initializer_list<CompteTest> autres) const;

    // Services of an application on this machine.
    CZentApp::Services services();

    ScriptedHost hote{[](const std::string& m) { ADD_FAILURE() << m; }};
    ManualTimers minuteries;
    FakeIdentity identite;
    int hauteur_ecran = 1080;
    // The GUI thread's waits (camera settling), noted instead of slept;
    // what comes during one (the events a real wait would let run).
    std::vector<int> attentes;
    std::function<void(int ms)> pendant_attente;

private:
    TempFolder m_dossier{"zapp"};
    std::string m_dossier_instance;
};

// The camera of an instrument of the given model code, and no LIMS or robot.
class LiensInstrument final : public LiensExternes {
public:
    explicit LiensInstrument(int modele) : m_modele(modele) {}
    std::unique_ptr<CBDDCommunication> cree_lien_bdd(const CString&) override { return nullptr; }
    std::unique_ptr<CBDDCommunicationAntibio> cree_lien_bdd_antibio(const CString&) override { return nullptr; }
    std::unique_ptr<CConnectionTCPIP> cree_robot() override { return nullptr; }
    std::unique_ptr<CCapture_video> cree_camera() override
    {
        class Camera final : public CCapture_video_Nulle {
        public:
            explicit Camera(int m) : m_m(m) {}
            int type_camera() const override { return 2; }
            int modele_camera() const override { return m_m; }

        private:
            int m_m;
        };
        return std::make_unique<Camera>(m_modele);
    }

private:
    int m_modele;
};

// The program started on a fresh machine: the first start finds no audit
// trail and shows the tip of the day. Fixtures that need more at the end
// do it in their own TearDown, then call this one.
// The started program's counter session and its settings form, once the
// plate `plaque` of the test data was imported through Session > Import
// (nulls, and the test failed, when there is none).
struct CompteurImporte {
    CCompteurDoc* doc = nullptr;
    CReglagesCompteurView* vue = nullptr;
};
CompteurImporte importe_plaque(Machine& m, CZentApp& app, const char* plaque);
// The user's settings of a machine whose samples keep their pictures and
// are saved sample by sample under free names.
void ecrit_reglages_images(const Machine& m);
// The shipped set is a spread plate on PCA/TSA; the test plates show brown
// colonies on a pale agar in 90 mm dishes: the user picks that medium (or
// `milieu`) and dish size in the parameter editor, which tells the form.
void choisit_milieu_des_plaques(CCompteurDoc& doc, int milieu = MILIEU_PCA_TSA_FOND_BLANC);

// While alive, a lock held by another process is not waited for: its busy
// box comes at once.
struct BorneAttenteNulle {
    BorneAttenteNulle();
    ~BorneAttenteNulle();
    BorneAttenteNulle(const BorneAttenteNulle&) = delete;
    BorneAttenteNulle& operator=(const BorneAttenteNulle&) = delete;
};

class ProgrammeDemarre : public ::testing::Test {
protected:
    void SetUp() override
    {
        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
        app = std::make_unique<CZentApp>(m.services());
        ASSERT_TRUE(app->InitInstance());
    }
    void TearDown() override
    {
        app->ferme_programme();
        app->ExitInstance();
    }
    // Quits and starts again on this machine; with two accounts or more in
    // its store, logs in as `compte`.
    void redemarre(const CompteTest* compte = nullptr)
    {
        app->ferme_programme();
        app->ExitInstance();
        app.reset();
        if (compte)
            m.hote.expect_dialog(IDD_CONNEXION, connexion(*compte));
        m.hote.expect_box(IDS_ASTUCE, IDOK);
        app = std::make_unique<CZentApp>(m.services());
        ASSERT_TRUE(app->InitInstance());
        ASSERT_TRUE(m.hote.done());
    }

    Machine m;
    std::unique_ptr<CZentApp> app;
};

// An instrument link over `instrument` in the program's own environment (its
// replies reach the program's members, its commands the main window), with
// no pauses, no device watch and no loader.
std::unique_ptr<CCom_Zent_Usb> lien_simule(CZentApp& app, InstrumentSimule& instrument);
// Gives the running program such a link and returns it.
CCom_Zent_Usb* installe_lien_simule(CZentApp& app, InstrumentSimule& instrument);

// Switches the started program to the zone mode by its command. The
// factory's default set follows a published standard whose rules file is
// not installed on a test machine: the form says so once. The zone
// session then active, or null.
CAntibioDoc* passe_en_zones(Machine& m, CZentApp& app);

// Lets the running session expire and logs in as `compte` (the store of
// Machine::magasin_comptes_connexions).
void reconnecte(Machine& m, CZentApp& app, const CompteTest& compte);

// The main window's toolbar, as the window holds it.
QToolBar* barre_outils(CZentApp& app);
// The menu table whose bar the main window shows (100 the zones', 1100 the
// main frame's own), told by the commands of its items.
UINT menu_montre(CZentApp& app);

// The commands of a mode's menu and accelerator table (IDR_PRINCIPAL,
// IDR_ANTIBIO), each once, in order.
std::vector<UINT> commandes_menus_touches(int table);
// Runs the pending events a few times (replies of local sockets, queued calls).
void traite_evenements(int tours = 5);
// Sends a key press and release to `cible`, as the user's keyboard does.
void appuie(QWidget* cible, int touche, Qt::KeyboardModifiers modificateurs = Qt::NoModifier, bool repetition = false);
// The same key pressed in the program's main window, made active, where its
// focus is: what the active frame's accelerators take from the keyboard.
void appuie_fenetre_principale(CZentApp& app, int touche, Qt::KeyboardModifiers modificateurs = Qt::NoModifier);
