// SPDX-License-Identifier: MIT
#include "platform/state_registry.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vorlith::platform {
namespace {

struct Counter {
    int value = 0;
};

struct Label {
    std::string text;
};

// A second manage() of the same type returns false and keeps the first instance, so the value
// stays 3 and not 9.
TEST(StateRegistry, KeepsOneInstancePerTypeFoundByType) {
    StateRegistry registry;
    EXPECT_EQ(registry.find(typeid(Counter)), nullptr);
    EXPECT_TRUE(registry.manage<Counter>(Counter{3}));
    EXPECT_TRUE(registry.manage<Label>(Label{"first"}));
    EXPECT_FALSE(registry.manage<Counter>(Counter{9}));

    auto* counter = static_cast<Counter*>(registry.find(typeid(Counter)));
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->value, 3);
    // find() hands out the stored object, not a copy: the change shows in the next lookup. The
    // casts are right only because each names the type that was looked up.
    counter->value = 4;
    EXPECT_EQ(static_cast<Counter*>(registry.find(typeid(Counter)))->value, 4);
    EXPECT_EQ(static_cast<Label*>(registry.find(typeid(Label)))->text, "first");
    EXPECT_EQ(registry.find(typeid(int)), nullptr);
}

} // namespace
} // namespace vorlith::platform
