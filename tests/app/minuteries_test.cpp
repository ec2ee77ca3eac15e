// The session-idle timer: started and restarted by the user's keys and
// mouse at each policy value, and what its expiry does.

#include "tests/app/machine.h"

#include "app/main_window.h"
#include "resource_ids.h"
#include "security/comptes/droits.h"

#include <QMainWindow>
#include <QApplication>
#include <QMouseEvent>

#include <algorithm>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

enum class Geste { touche, souris };

void geste(QWidget* cible, Geste g)
{
    if (g == Geste::touche) {
        appuie(cible, Qt::Key_A);
        return;
    }
    QMouseEvent mouvement(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
    QApplication::sendEvent(cible, &mouvement);
}

struct Session {
    Machine machine;
    std::unique_ptr<CZentApp> app;

    // A start with two accounts under the idle policy `index`, and the login.
    explicit Session(int index)
    {
        machine.magasin_deux_comptes();
        fs::create_directories(machine.racine() / "common/ZentK5");
        write_file(machine.racine() / "common/ZentK5/ZENT_VELMORANTICS.INI",
                      "[ColonyCounter]\nTemps inactivite session=" + std::to_string(index) + "\n");
        machine.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_dialog(IDD_CONNEXION, connexion(k_analyste_anna)).expect_box(IDS_ASTUCE, IDOK);
        app = std::make_unique<CZentApp>(machine.services());
        EXPECT_TRUE(app->InitInstance());
        EXPECT_EQ(app->nom_utilisateur(), CString(u"anna"));
    }
    ~Session()
    {
        if (app) {
            app->ferme_programme();
            app->ExitInstance();
        }
    }
    QWidget* fenetre() const { return app->cadre_principal()->main_window(); }
    int connexions() const
    {
        return static_cast<int>(std::count(machine.hote.dialogs.begin(), machine.hote.dialogs.end(), 57691u));
    }
};

} // namespace

TEST(Inactivite, EachPolicyGivesItsPeriodAndActivityRestartsIt)
{
    struct Cas {
        int index;
        std::int64_t periode_ms; // 0: no idle timer
        Geste geste;
    };
    for (const Cas c : {Cas{0, 900000, Geste::touche}, Cas{1, 1800000, Geste::souris}, Cas{2, 3600000, Geste::touche},
                        Cas{3, 0, Geste::souris}}) {
        SCOPED_TRACE(c.index);
        Session s(c.index);
        geste(s.fenetre(), c.geste);
        if (c.periode_ms == 0) {
            EXPECT_FALSE(s.machine.minuteries.running(TIMER_INACTIVITE));
            s.machine.minuteries.advance(24LL * 3600 * 1000);
            EXPECT_EQ(s.connexions(), 1);
            continue;
        }
        ASSERT_TRUE(s.machine.minuteries.running(TIMER_INACTIVITE));
        s.machine.minuteries.advance(c.periode_ms - 1);
        geste(s.fenetre(), c.geste); // restarts the full period
        s.machine.minuteries.advance(c.periode_ms - 1);
        EXPECT_EQ(s.connexions(), 1);
        // Expiry: the entry, then the login again.
        s.machine.hote.expect_dialog(IDD_CONNEXION, [&](CDialog& d) {
            const auto e = s.machine.entrees();
            EXPECT_NE(e.back().find(" - anna - Expired session. Disconnection"), std::string::npos) << e.back();
            connexion(k_analyste_anna)(d);
        });
        s.machine.minuteries.advance(1);
        EXPECT_EQ(s.connexions(), 2);
        // The typing in the login dialog was activity: the period runs again.
        EXPECT_TRUE(s.machine.minuteries.running(TIMER_INACTIVITE));
        EXPECT_EQ(s.app->modele_compteur()->documents().size(), 1u);
        // The reconnection is over: the next expiry asks for a login again.
        s.machine.hote.expect_dialog(IDD_CONNEXION, connexion(k_analyste_anna));
        s.machine.minuteries.advance(c.periode_ms);
        EXPECT_EQ(s.connexions(), 3);
    }
}

TEST(Inactivite, CancelledLoginClosesTheSessionsAndTheProgram)
{
    Session s(0);
    geste(s.fenetre(), Geste::touche);
    s.machine.hote.expect_dialog(IDD_CONNEXION, [](CDialog& d) { close_window(d); });
    s.machine.minuteries.advance(900000);
    traite_evenements();
    EXPECT_EQ(s.connexions(), 2);
    EXPECT_TRUE(s.app->modele_compteur()->documents().empty());
    EXPECT_FALSE(s.fenetre()->isVisible());
    s.app->ExitInstance();
    const auto e = s.machine.entrees();
    ASSERT_GE(e.size(), 2u);
    EXPECT_NE(e[e.size() - 2].find("anna - Expired session. Disconnection"), std::string::npos);
    EXPECT_NE(e.back().find("Quit ZENT software"), std::string::npos);
    s.app.reset();
}

TEST(Inactivite, ExpiryDoesNothingWithoutTwoAccountsOrBeforeTheLogin)
{
    // No accounts or one: nobody logs in, and the idle policy of the settings
    // file is not applied.
    for (const int comptes : {0, 1}) {
        SCOPED_TRACE(comptes);
        Machine m;
        if (comptes == 1)
            m.magasin_compte_integre();
        fs::create_directories(m.racine() / "common/ZentK5");
        write_file(m.racine() / "common/ZentK5/ZENT_VELMORANTICS.INI", "[ColonyCounter]\nTemps inactivite session=0\n");
        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
        CZentApp app(m.services());
        ASSERT_TRUE(app.InitInstance());
        ASSERT_EQ(app.nombre_comptes(), comptes);
        const size_t avant = m.entrees().size();
        appuie(app.cadre_principal()->main_window(), Qt::Key_Space);
        EXPECT_FALSE(m.minuteries.running(TIMER_INACTIVITE));
        m.minuteries.advance(900000);
        EXPECT_TRUE(m.hote.dialogs.empty());
        EXPECT_EQ(m.entrees().size(), avant);
        app.ferme_programme();
        app.ExitInstance();
    }
    // Two accounts: the user's typing in the start-up login is activity, but
    // no session runs yet to expire.
    {
        Machine m;
        m.magasin_comptes_connexions({});
        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK)
            .expect_dialog(IDD_CONNEXION,
                           [&m](CDialog& d) {
                               const size_t avant = m.entrees().size();
                               appuie(d.widget(), Qt::Key_Space);
                               EXPECT_FALSE(m.minuteries.running(TIMER_INACTIVITE));
                               m.minuteries.advance(900000);
                               EXPECT_EQ(m.hote.dialogs.size(), 1u);
                               EXPECT_EQ(m.entrees().size(), avant);
                               connexion(k_analyste_anna)(d);
                           })
            .expect_box(IDS_ASTUCE, IDOK);
        CZentApp app(m.services());
        ASSERT_TRUE(app.InitInstance());
        EXPECT_TRUE(m.hote.done());
        EXPECT_EQ(app.nom_utilisateur(), CString(u"anna"));
        app.ferme_programme();
        app.ExitInstance();
    }
}

namespace {

// Another program on the machine folder, in a process of its own, sets the
// idle policy `index` in the shared settings file.
void autre_programme_ecrit_inactivite(const Session& s, int index)
{
    const CString ini = s.app->chemin_ini();
    const pid_t enfant = ::fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0)
        ::_exit(ecrit_politique(k_cle_temps_inactivite, index, ini) ? 0 : 1);
    int statut = 0;
    ASSERT_EQ(::waitpid(enfant, &statut, 0), enfant);
    ASSERT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0);
}

} // namespace

// The idle policy another program sets while this one runs applies here at
// the next key or mouse move, or when the period started before it ends: a
// period set where there was none starts; "never" set during a period
// leaves it without a login; a longer period set during one runs to its
// new end.
TEST(Inactivite, APolicyAnotherProgramSetsAppliesAtTheNextActivityOrExpiry)
{
    struct Cas {
        const char* quoi;
        int ici, ailleurs;
        bool geste_apres; // the user's move after the other program's change (else before it)
        std::int64_t jusqu_a_la_connexion_ms; // from the last move; 0: never
    };
    for (const Cas& c : {Cas{"never, then 15 minutes", 3, 0, true, 900000},
                         Cas{"15 minutes, then never", 0, 3, false, 0},
                         Cas{"15 minutes, then 1 hour", 0, 2, false, 3600000}}) {
        SCOPED_TRACE(c.quoi);
        Session s(c.ici);
        if (!c.geste_apres)
            geste(s.fenetre(), Geste::touche);
        ASSERT_NO_FATAL_FAILURE(autre_programme_ecrit_inactivite(s, c.ailleurs));
        if (c.geste_apres)
            geste(s.fenetre(), Geste::souris);
        if (c.jusqu_a_la_connexion_ms == 0) {
            s.machine.minuteries.advance(24LL * 3600 * 1000);
            EXPECT_EQ(s.connexions(), 1);
            EXPECT_FALSE(s.machine.minuteries.running(TIMER_INACTIVITE));
            continue;
        }
        s.machine.minuteries.advance(c.jusqu_a_la_connexion_ms - 1);
        EXPECT_EQ(s.connexions(), 1);
        s.machine.hote.expect_dialog(IDD_CONNEXION, connexion(k_analyste_anna));
        s.machine.minuteries.advance(1);
        EXPECT_EQ(s.connexions(), 2);
        EXPECT_TRUE(s.machine.hote.done());
    }
}
