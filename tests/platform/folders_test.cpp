// SPDX-License-Identifier: MIT
#include "platform/folders.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vorlith::platform {
namespace {

// Each test runs in a process of its own, so changing the environment here touches no other test.
TEST(Folders, FollowXdgVariablesWhenAbsolute) {
    setenv("HOME", "/home/writer", 1);
    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    setenv("XDG_CACHE_HOME", "/cache/xdg", 1);
    EXPECT_EQ(user_data_dir(), "/data/xdg");
    EXPECT_EQ(user_cache_dir(), "/cache/xdg");
    EXPECT_EQ(app_data_dir("app.vorlith.morvex-ai"), "/data/xdg/app.vorlith.morvex-ai");
    EXPECT_EQ(app_cache_dir("app.vorlith.morvex-ai"), "/cache/xdg/app.vorlith.morvex-ai");
}

TEST(Folders, FallBackToHomeWhenXdgVariablesAreMissingOrRelative) {
    setenv("HOME", "/home/writer", 1);
    unsetenv("XDG_DATA_HOME");
    setenv("XDG_CACHE_HOME", "relative/cache", 1);
    EXPECT_EQ(user_data_dir(), "/home/writer/.local/share");
    EXPECT_EQ(user_cache_dir(), "/home/writer/.cache");
    EXPECT_EQ(app_data_dir("app.vorlith.morvex-ai"), "/home/writer/.local/share/app.vorlith.morvex-ai");
}

} // namespace
} // namespace vorlith::platform
