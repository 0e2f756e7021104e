// SPDX-License-Identifier: MIT
#include "utils/folders.hpp"

#include "support/process.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace vorlith {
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

TEST(Folders, DocumentsAndDesktopFollowTheUserDirsFile) {
    const testing::TempFolder folder;
    const std::filesystem::path& config = folder.path();
    setenv("HOME", "/home/writer", 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    std::filesystem::remove(config / "user-dirs.dirs");
    EXPECT_EQ(user_documents_dir(), "/home/writer/Documents");
    EXPECT_EQ(user_desktop_dir(), "/home/writer/Desktop");

    std::ofstream(config / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                "XDG_DESKTOP_DIR=\"$HOME/\"\n"
                                                "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente/\"\n"
                                                "XDG_DOWNLOAD_DIR=\"/srv/downloads\"\n";
    EXPECT_EQ(user_documents_dir(), "/home/writer/Dokumente");
    // A folder set to the home folder itself means there is none, not the whole home.
    EXPECT_EQ(user_desktop_dir(), "/home/writer/Desktop");
}

} // namespace
} // namespace vorlith
