// SPDX-License-Identifier: MIT
#include "platform/accelerator.hpp"

#include "app/menu.hpp"

#include <gtest/gtest.h>

#include <set>

namespace vorlith::platform {
namespace {

// Checks the translation of menu shortcuts such as "CmdOrCtrl+N" into GTK accelerator strings such
// as "<Primary>n". Tables cover notations that translate and ones that are refused with an exact
// message. The last test feeds the application's real menu through the same function, so a
// shortcut that cannot be translated, or that clashes with another, fails here.
TEST(Accelerator, TranslatesTheFrameworkNotation) {
    const std::pair<const char*, const char*> cases[] = {
        {"CmdOrCtrl+N", "<Primary>n"},
        {"CmdOrCtrl+Shift+S", "<Primary><Shift>s"},
        {"CmdOrCtrl+Alt+Shift+F", "<Primary><Alt><Shift>f"},
        {"CmdOrCtrl+Plus", "<Primary>plus"},
        {"CmdOrCtrl+-", "<Primary>minus"},
        {"CmdOrCtrl+/", "<Primary>slash"},
        {"CmdOrCtrl+0", "<Primary>0"},
        {"F1", "F1"},
        {"Ctrl+F12", "<Primary>F12"},
        {"Super+Option+=", "<Super><Alt>equal"},
    };
    for (const auto& [notation, gtk] : cases) {
        SCOPED_TRACE(notation);
        const Result<std::string> translated = gtk_accelerator(notation);
        ASSERT_TRUE(translated) << translated.error().message;
        EXPECT_EQ(*translated, gtk);
    }
}

// The message quotes the whole notation and then the part at fault, which is empty when nothing
// follows the last plus. F0 and F25 are not keys.
TEST(Accelerator, NamesThePartItCannotRead) {
    const std::pair<const char*, const char*> cases[] = {
        {"Hyper+N", "accelerator \"Hyper+N\": unknown modifier \"Hyper\""},
        {"CmdOrCtrl+Enter", "accelerator \"CmdOrCtrl+Enter\": unknown key \"Enter\""},
        {"CmdOrCtrl+", "accelerator \"CmdOrCtrl+\": unknown key \"\""},
        {"F0", "accelerator \"F0\": unknown key \"F0\""},
        {"F25", "accelerator \"F25\": unknown key \"F25\""},
    };
    for (const auto& [notation, message] : cases) {
        SCOPED_TRACE(notation);
        const Result<std::string> translated = gtk_accelerator(notation);
        ASSERT_FALSE(translated);
        EXPECT_EQ(translated.error().message, message);
    }
}

// Compares translated strings, since different notations can meet: both CmdOrCtrl and Ctrl become
// <Primary>.
TEST(Accelerator, EveryAcceleratorOfTheMenuTranslatesToADistinctKey) {
    std::set<std::string> seen;
    for (const Menu& menu : create_menu()) {
        for (const MenuEntry& entry : menu.entries) {
            // An entry without a shortcut has nothing to translate.
            if (entry.accelerator.empty()) {
                continue;
            }
            SCOPED_TRACE(std::string(entry.label));
            const Result<std::string> translated = gtk_accelerator(entry.accelerator);
            ASSERT_TRUE(translated) << translated.error().message;
            // insert reports false when the string is already in the set, which means two entries
            // share a key.
            EXPECT_TRUE(seen.insert(*translated).second);
        }
    }
    // Guards against shortcuts vanishing from the menu unnoticed; adding or removing one means
    // changing this number.
    EXPECT_EQ(seen.size(), 19U);
}

} // namespace
} // namespace vorlith::platform
