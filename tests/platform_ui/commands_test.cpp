#include "platform/ui/cmd_target.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(PostedCommands, ArriveOnTheGuiThreadInTheOrderEachThreadPosted)
{
    struct Received {
        UINT id;
        std::thread::id thread;
    };
    std::vector<Received> received;
    set_command_receiver([&](UINT id) { received.push_back({id, std::this_thread::get_id()}); });

    // The GUI thread posts first, then two workers, each its own range.
    post_command(42);
    std::thread first([] {
        for (UINT id = 1000; id < 1200; ++id)
            post_command(id);
    });
    std::thread second([] {
        for (UINT id = 5000; id < 5200; ++id)
            post_command(id);
    });
    first.join();
    second.join();
    EXPECT_TRUE(received.empty());  // nothing runs on the posting threads
    QCoreApplication::sendPostedEvents();
    set_command_receiver({});

    ASSERT_EQ(received.size(), 401u);
    UINT last_first = 999, last_second = 4999;
    for (const auto& r : received) {
        EXPECT_EQ(r.thread, std::this_thread::get_id());
        if (r.id >= 1000 && r.id < 1200) {
            EXPECT_EQ(r.id, last_first + 1);
            last_first = r.id;
        } else if (r.id >= 5000) {
            EXPECT_EQ(r.id, last_second + 1);
            last_second = r.id;
        }
    }
    EXPECT_EQ(received.front().id, 42u);  // posted before the workers started
}

TEST(PostedCommands, CallsRunOnTheGuiThreadInOrderWithTheCommands)
{
    std::vector<std::string> received;
    set_command_receiver([&](UINT id) { received.push_back(std::to_string(id)); });
    std::thread worker([&] {
        post_command(1);
        post_call([&] {
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            received.push_back("call");
        });
        post_command(2);
    });
    worker.join();
    EXPECT_TRUE(received.empty());
    QCoreApplication::sendPostedEvents();
    set_command_receiver({});
    EXPECT_EQ(received, (std::vector<std::string>{"1", "call", "2"}));
}

// A chain of targets, each passing on what it does not handle.
class Link : public CCmdTarget {
public:
    explicit Link(CCmdTarget* next) : m_next(next) {}
    bool OnCmdMsg(UINT id, int code, CCmdUI* ui) override
    {
        return own_command(id, code, ui) || (m_next && m_next->OnCmdMsg(id, code, ui));
    }

private:
    CCmdTarget* m_next;
};

TEST(CommandTargets, FirstHandlerAlongTheRouteRunsUnlessDisabled)
{
    Link app(nullptr), frame(&app), view(&frame);
    std::vector<const char*> ran;
    app.on_command(1, [&] { ran.push_back("app"); });
    frame.on_command(1, [&] { ran.push_back("frame"); });
    app.on_command(2, [&] { ran.push_back("app 2"); });

    EXPECT_TRUE(execute_command(view, 1));
    EXPECT_TRUE(execute_command(view, 2));
    EXPECT_FALSE(execute_command(view, 3));
    EXPECT_EQ(ran, (std::vector<const char*>{"frame", "app 2"}));

    // The view disables command 2: it does not run; its check mark shows.
    view.on_update_command_ui(2, [](CCmdUI& ui) {
        ui.Enable(false);
        ui.SetCheck(1);
    });
    ran.clear();
    EXPECT_FALSE(execute_command(view, 2));
    EXPECT_TRUE(ran.empty());
    const CCmdUI state = command_state(view, 2);
    EXPECT_FALSE(state.enabled());
    EXPECT_EQ(state.check(), 1);
    EXPECT_TRUE(state.handled);
    // Without an update handler a command is enabled when some target
    // handles it, and greyed when none does.
    EXPECT_TRUE(command_state(view, 1).enabled());
    EXPECT_FALSE(command_state(view, 1).handled);
    EXPECT_FALSE(command_state(view, 3).enabled());
    EXPECT_FALSE(has_command_handler(view, 3));
    // A check mark alone leaves it greyed; an update handler that enables
    // it speaks for it, handled or not.
    app.on_update_command_ui(3, [](CCmdUI& ui) { ui.SetCheck(1); });
    EXPECT_FALSE(command_state(view, 3).enabled());
    EXPECT_EQ(command_state(view, 3).check(), 1);
    app.on_update_command_ui(3, [](CCmdUI& ui) { ui.Enable(true); });
    EXPECT_TRUE(command_state(view, 3).enabled());
    EXPECT_FALSE(execute_command(view, 3));
    // Asking does not run anything.
    ran.clear();
    EXPECT_TRUE(has_command_handler(view, 1));
    EXPECT_TRUE(ran.empty());

    // Notifications are told apart by their code.
    view.on_notify(20, EN_CHANGE, [&] { ran.push_back("changed"); });
    EXPECT_FALSE(view.OnCmdMsg(20, BN_CLICKED, nullptr));
    EXPECT_TRUE(view.OnCmdMsg(20, EN_CHANGE, nullptr));
    EXPECT_EQ(ran, (std::vector<const char*>{"changed"}));
}

} // namespace
