// The session-idle timer: started and restarted by the user's keys and
// mouse at each policy value, and what its expiry does.

#include "tests/app/machine.h"

#include "app/main_window.h"

#include <QMainWindow>
#include <QApplication>
#include <QMouseEvent>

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
    int connexions = 0;
    int reconnexions = 0;
    INT_PTR reponse = IDOK;
    std::unique_ptr<CZentApp> app;

    // A start with two accounts whose login sets the idle policy `index`.
    explicit Session(int index)
    {
        machine.magasin_deux_comptes();
        CZentApp::Services s = machine.services();
        s.connexion_demarrage = [this, index](CZentApp& a) {
            ++connexions;
            a.m_connexion_faite = true;
            a.m_nom_utilisateur = u"anna";
            a.m_niveau_acces = NIVEAU_ANALYSTE;
            a.m_index_inactivite = index;
        };
        s.dialogue_connexion = [this](CZentApp& a) {
            ++reconnexions;
            EXPECT_TRUE(a.m_reconnexion_en_cours);
            return reponse;
        };
        machine.hote.expect_box(57750, IDOK).expect_box(57239, IDOK);
        app = std::make_unique<CZentApp>(std::move(s));
        EXPECT_TRUE(app->InitInstance());
    }
    ~Session()
    {
        if (app) {
            app->ferme_programme();
            app->ExitInstance();
        }
    }
    QWidget* fenetre() const { return app->fenetre_principale()->main_window(); }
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
        EXPECT_EQ(s.connexions, 1);
        geste(s.fenetre(), c.geste);
        if (c.periode_ms == 0) {
            EXPECT_FALSE(s.machine.minuteries.running(TIMER_INACTIVITE));
            s.machine.minuteries.advance(24LL * 3600 * 1000);
            EXPECT_EQ(s.reconnexions, 0);
            continue;
        }
        ASSERT_TRUE(s.machine.minuteries.running(TIMER_INACTIVITE));
        s.machine.minuteries.advance(c.periode_ms - 1);
        geste(s.fenetre(), c.geste); // restarts the full period
        s.machine.minuteries.advance(c.periode_ms - 1);
        EXPECT_EQ(s.reconnexions, 0);
        s.machine.minuteries.advance(1);
        EXPECT_EQ(s.reconnexions, 1);
        EXPECT_EQ(s.machine.entrees().back().substr(s.machine.entrees().back().find(" - anna - ")),
                  " - anna - Expired session. Disconnection");
        // One-shot: only the next activity starts it again.
        EXPECT_FALSE(s.machine.minuteries.running(TIMER_INACTIVITE));
        EXPECT_FALSE(s.app->m_reconnexion_en_cours);
        EXPECT_EQ(s.app->modele_compteur()->documents().size(), 1u);
    }
}

TEST(Inactivite, CancelledLoginClosesTheSessionsAndTheProgram)
{
    Session s(0);
    s.reponse = IDCANCEL;
    geste(s.fenetre(), Geste::touche);
    s.machine.minuteries.advance(900000);
    EXPECT_EQ(s.reconnexions, 1);
    EXPECT_TRUE(s.app->modele_compteur()->documents().empty());
    EXPECT_FALSE(s.fenetre()->isVisible());
    s.app->ExitInstance();
    const auto e = s.machine.entrees();
    ASSERT_GE(e.size(), 2u);
    EXPECT_NE(e[e.size() - 2].find("Expired session. Disconnection"), std::string::npos);
    EXPECT_NE(e.back().find("Quit ZENT software"), std::string::npos);
    s.app.reset();
}

TEST(Inactivite, ExpiryDoesNothingWithoutTwoAccountsOrBeforeTheLogin)
{
    Machine m;
    int reconnexions = 0;
    CZentApp::Services services = m.services();
    services.dialogue_connexion = [&](CZentApp&) { return ++reconnexions, INT_PTR{IDOK}; };
    m.hote.expect_box(57750, IDOK).expect_box(57239, IDOK);
    CZentApp app(std::move(services));
    ASSERT_TRUE(app.InitInstance());
    const size_t avant = m.entrees().size();
    struct Cas {
        int comptes;
        bool connexion;
    };
    for (const Cas c : {Cas{0, true}, Cas{1, true}, Cas{2, false}}) {
        app.m_nombre_comptes = c.comptes;
        app.m_connexion_faite = c.connexion;
        app.m_index_inactivite = 0;
        appuie(app.fenetre_principale()->main_window(), Qt::Key_Space);
        ASSERT_TRUE(m.minuteries.running(TIMER_INACTIVITE));
        m.minuteries.advance(900000);
        EXPECT_FALSE(m.minuteries.running(TIMER_INACTIVITE));
    }
    EXPECT_EQ(reconnexions, 0);
    EXPECT_EQ(m.entrees().size(), avant);
    app.ferme_programme();
    app.ExitInstance();
}
