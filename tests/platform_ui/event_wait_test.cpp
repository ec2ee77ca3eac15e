#include "platform/ui/event_wait.h"

#include "platform/ui/cmd_target.h"

#include <gtest/gtest.h>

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

}  // namespace
