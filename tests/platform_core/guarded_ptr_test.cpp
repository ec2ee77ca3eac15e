#include "platform/core/guarded_ptr.h"

#include <gtest/gtest.h>

namespace {

struct Window : Guarded {
    int value = 0;
};

TEST(GuardedPtr, ReadsNullOnceTheObjectIsDeletedAndACopyHasItsOwnGuard)
{
    auto* window = new Window;
    window->value = 7;
    const GuardedPtr<Window> first(window);
    GuardedPtr<Window> second = first;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->value, 7);

    auto* copy = new Window(*window);
    const GuardedPtr<Window> of_copy(copy);
    delete window;
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);  // a copy of the guard reads null too
    EXPECT_EQ(of_copy.get(), copy);  // the copy lives on

    second = copy;
    *copy = Window();  // assignment keeps the guard
    EXPECT_EQ(second.get(), copy);
    delete copy;
    EXPECT_FALSE(second);
    EXPECT_FALSE(of_copy);
    EXPECT_FALSE(GuardedPtr<Window>());
}

} // namespace
