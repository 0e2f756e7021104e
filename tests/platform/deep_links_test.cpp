// SPDX-License-Identifier: MIT
#include "platform/plugins/deep_links.hpp"

#include <gtest/gtest.h>

namespace vorlith::platform {
namespace {

// Covers finding links among command-line arguments, keeping the latest delivery and building the
// desktop entry that registers the schemes. An argument is a link when it starts with a given
// scheme and a colon, whatever the case, and it is returned as written.
TEST(DeepLinks, ArgumentsOfTheSchemesAreLinks) {
    const std::vector<std::string> schemes = {"dezarira"};
    const std::vector<std::string> arguments = {
        "dezarira://oauth/callback?code=1",
        "--verbose",
        "DEZARIRA:verify?token=2",
        "https://example.com",
        "dezariraX://no",
        "dezarira",
        "/home/writer/book",
    };
    EXPECT_EQ(deep_links_in(arguments, schemes),
              (std::vector<std::string>{"dezarira://oauth/callback?code=1", "DEZARIRA:verify?token=2"}));
    EXPECT_TRUE(deep_links_in(arguments, std::vector<std::string>{}).empty());
}

TEST(DeepLinks, TheLatestDeliveryIsCurrent) {
    DeepLinks links({"dezarira://a"});
    EXPECT_EQ(links.current(), std::vector<std::string>{"dezarira://a"});
    // A new delivery replaces the earlier links and is not added to them.
    links.set_current({"dezarira://b", "dezarira://c"});
    EXPECT_EQ(links.current(), (std::vector<std::string>{"dezarira://b", "dezarira://c"}));
}

TEST(DeepLinks, HandlerEntryQuotesTheExecutable) {
    const std::vector<std::string> schemes = {"dezarira", "other"};
    EXPECT_EQ(scheme_handler_entry("Vorlith", "/opt/Vorlith Books/vorlith", schemes),
              "[Desktop Entry]\nType=Application\nName=Vorlith\nExec=\"/opt/Vorlith Books/vorlith\" %u\n"
              "Terminal=false\nNoDisplay=true\nMimeType=x-scheme-handler/dezarira;x-scheme-handler/other;\n");
    // Escaping happens twice: quoting puts a backslash before `"`, `$`, a backtick and a
    // backslash, then the entry's string rules double each backslash, so one backslash in the path
    // becomes four. `%` is doubled because a single one starts a field code such as `%u`.
    const std::string tricky = scheme_handler_entry("Vorlith", "/opt/a\"b$c`d\\e%f/vorlith", schemes);
    EXPECT_NE(tricky.find("Exec=\"/opt/a\\\\\"b\\\\$c\\\\`d\\\\\\\\e%%f/vorlith\" %u\n"), std::string::npos)
        << tricky;
    // An entry is read line by line, so a path with a newline gives no entry.
    EXPECT_EQ(scheme_handler_entry("Vorlith", "/opt/line\nbreak/vorlith", schemes), "");
}

} // namespace
} // namespace vorlith::platform
