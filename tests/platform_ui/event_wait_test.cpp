#include "platform/ui/event_wait.h"

#include "platform/ui/cmd_target.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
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
        u"Waiting", [&] {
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
        u"Waiting", [&] {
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

}  // namespace
