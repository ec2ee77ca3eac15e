#include "platform/ui/event_wait.h"

#include "platform/ui/cmd_target.h"
#include "platform/ui/wnd.h"
#include "tests/support/manual_timers.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QWindow>
#include <QProgressDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <thread>
#include <vector>

namespace {

// A frame command posted by another thread (as the camera's) reaches the
// GUI thread during a wait, with or without time to wait.
TEST(WaitHandlingEvents, ServesWhatOtherThreadsPosted)
{
    for (const int ms : {0, 1}) {
        SCOPED_TRACE(ms);
        std::vector<UINT> received;
        set_command_receiver([&](UINT id) { received.push_back(id); });
        std::thread camera([] {
            post_command(32900);
            post_command(32900);
        });
        camera.join();
        EXPECT_TRUE(received.empty());
        wait_handling_events(ms);
        set_command_receiver({});
        EXPECT_EQ(received, (std::vector<UINT>{32900, 32900}));
    }
}

// While the busy box waits, a command that has its handler is greyed and
// refused; what is posted meanwhile is kept and runs, in order, once the
// wait ends, and then the command runs again.
TEST(WaitShowingBusy, NoCommandRunsDuringTheWaitAndPostedOnesRunAfterIt)
{
    constexpr UINT COMMANDE = 32901;
    CCmdTarget cible;
    int lancees = 0;
    cible.on_command(COMMANDE, [&] { ++lancees; });
    std::vector<UINT> received;
    set_command_receiver([&](UINT id) { received.push_back(id); });
    int tours = 0;
    bool grisee = true;
    bool refusee = true;
    size_t recues_pendant = 0;
    const bool fait = wait_showing_busy(
        [] { return CString(u"Waiting"); }, [&] {
            if (++tours == 1) {
                std::thread lien([] {
                    post_command(32900);
                    post_command(32902);
                });
                lien.join();
                return false;
            }
            // Served at least once since the posts.
            if (tours < 3)
                return false;
            grisee = !command_state(cible, COMMANDE).enabled();
            refusee = !execute_command(cible, COMMANDE);
            recues_pendant = received.size();
            return true;
        },
        std::chrono::steady_clock::now() + std::chrono::seconds(5));
    ASSERT_TRUE(fait);
    EXPECT_TRUE(grisee);
    EXPECT_TRUE(refusee);
    EXPECT_EQ(lancees, 0);
    EXPECT_EQ(recues_pendant, 0u);
    wait_handling_events(0);
    EXPECT_EQ(received, (std::vector<UINT>{32900, 32902}));
    EXPECT_TRUE(command_state(cible, COMMANDE).enabled());
    EXPECT_TRUE(execute_command(cible, COMMANDE));
    EXPECT_EQ(lancees, 1);
    set_command_receiver({});
}

// A modal box that something serving during the wait opens (a timer's
// question) takes the user's click: once answered, the wait goes on.
TEST(WaitShowingBusy, AModalBoxOpenedDuringTheWaitTakesTheUsersClick)
{
    bool repondue_au_clic = false;
    int tours = 0;
    const bool fait = wait_showing_busy(
        [] { return CString(u"Waiting"); }, [&] {
            if (++tours > 1)
                return true;
            QMessageBox boite(QMessageBox::Question, QStringLiteral("Question"), QStringLiteral("Go on?"),
                              QMessageBox::Yes | QMessageBox::No);
            QTimer::singleShot(0, &boite, [&] {
                QTest::mouseClick(boite.button(QMessageBox::Yes), Qt::LeftButton);
                repondue_au_clic = !boite.isVisible();
                // Not answered by the click: closed here, so that the test ends.
                if (boite.isVisible())
                    boite.done(QMessageBox::No);
            });
            boite.exec();
            return false;
        },
        std::chrono::steady_clock::now() + std::chrono::seconds(5));
    EXPECT_TRUE(fait);
    EXPECT_TRUE(repondue_au_clic);
}

class FenetreMinutee final : public CWnd {
public:
    explicit FenetreMinutee(QWidget* widget) : CWnd(widget) {}
    void OnTimer(UINT_PTR id) override { ticks.push_back({id, posted_commands_held()}); }
    std::vector<std::pair<UINT_PTR, bool>> ticks;  // each tick, and whether it ran inside a hold
};

// A window's timers and its close button are held like commands during the
// busy wait: nothing runs inside it; after it, each timer ticks once (however
// often it came due) and the window is asked to close, after what was
// posted before; a timer killed meanwhile does not tick.
TEST(WaitShowingBusy, TimersAndCloseRequestsRunAfterTheWait)
{
    QWidget fenetre_qt;
    fenetre_qt.show();
    ManualTimers minuteries;
    FenetreMinutee fenetre(&fenetre_qt);
    fenetre.set_timer_service(&minuteries);
    fenetre.SetTimer(7, 1000);
    fenetre.SetTimer(8, 1000);
    std::vector<UINT> received;
    set_command_receiver([&](UINT id) { received.push_back(id); });
    int fermetures = 0;
    struct Compte final : QObject {
        int* n;
        explicit Compte(int* compte) : n(compte) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Close && !e->spontaneous())
                ++*n;
            return false;
        }
    } compte(&fermetures);
    fenetre_qt.installEventFilter(&compte);
    int tours = 0;
    bool rien_pendant = false;
    const bool fait = wait_showing_busy(
        [] { return CString(u"Waiting"); }, [&] {
            if (++tours == 1) {
                post_command(32900);
                minuteries.advance(3000);
                fenetre.KillTimer(8);
                // The window's close button, twice: through the window
                // system, as the window manager sends it.
                for (int fois = 0; fois < 2; ++fois)
                    fenetre_qt.windowHandle()->close();
                return false;
            }
            if (tours < 3)
                return false;
            rien_pendant = fenetre.ticks.empty() && fermetures == 0 && fenetre_qt.isVisible();
            return true;
        },
        std::chrono::steady_clock::now() + std::chrono::seconds(5));
    ASSERT_TRUE(fait);
    EXPECT_TRUE(rien_pendant);
    wait_handling_events(0);
    set_command_receiver({});
    EXPECT_EQ(received, (std::vector<UINT>{32900}));
    EXPECT_EQ(fenetre.ticks, (std::vector<std::pair<UINT_PTR, bool>>{{7, false}}));
    EXPECT_EQ(fermetures, 1);
    EXPECT_FALSE(fenetre_qt.isVisible());
    // Outside a wait a tick runs at once.
    minuteries.advance(1000);
    EXPECT_EQ(fenetre.ticks.size(), 2u);
}

// The busy box's text is asked again as the wait goes on: it can say how
// long the wait may still last.
TEST(WaitShowingBusy, TheBoxSaysTheTextAsItIsNow)
{
    int tours = 0;
    QString vu;
    const bool fait = wait_showing_busy(
        [&] { return CString(tours < 2 ? u"at most 15 s more" : u"at most 14 s more"); }, [&] {
            if (++tours < 4)
                return false;
            for (QWidget* w : QApplication::allWidgets())
                if (auto* boite = qobject_cast<QProgressDialog*>(w); boite && boite->objectName() == u"busy_box")
                    vu = boite->labelText();
            return true;
        },
        std::chrono::steady_clock::now() + std::chrono::seconds(5));
    ASSERT_TRUE(fait);
    EXPECT_EQ(vu, QStringLiteral("at most 14 s more"));
}

}  // namespace

namespace {

QProgressDialog* boite_avancement()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* boite = qobject_cast<QProgressDialog*>(w); boite && boite->objectName() == u"progress_box")
            return boite;
    return nullptr;
}

} // namespace

// A wait the user may cancel: no box until it is shown; meanwhile no
// command runs; once shown, the box says how far the work went, and the
// user's click on its Cancel button (not dropped as other widgets' input
// is) is what show() answers. The box goes with the wait, and commands run
// again.
TEST(ProgressWait, TheBoxShowsHowFarTheWorkWentAndItsCancelIsTheUsers)
{
    constexpr UINT COMMANDE = 32903;
    CCmdTarget cible;
    int lancees = 0;
    cible.on_command(COMMANDE, [&] { ++lancees; });
    {
        ProgressWait attente(u"Checking");
        attente.serve();
        EXPECT_EQ(boite_avancement(), nullptr);
        EXPECT_FALSE(execute_command(cible, COMMANDE));
        EXPECT_FALSE(attente.show(0.25));
        QProgressDialog* boite = boite_avancement();
        ASSERT_NE(boite, nullptr);
        EXPECT_EQ(boite->labelText(), QStringLiteral("Checking"));
        EXPECT_EQ(boite->value(), boite->maximum() / 4);
        QAbstractButton* annuler = boite->findChild<QAbstractButton*>();
        ASSERT_NE(annuler, nullptr);
        QTest::mouseClick(annuler, Qt::LeftButton);
        attente.serve();
        EXPECT_TRUE(attente.show(0.5));
        EXPECT_EQ(lancees, 0);
    }
    EXPECT_EQ(boite_avancement(), nullptr);
    EXPECT_TRUE(execute_command(cible, COMMANDE));
    EXPECT_EQ(lancees, 1);
}
