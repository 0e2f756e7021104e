// SPDX-License-Identifier: MIT
#include "commands/email/email.hpp"

#include "support/commands.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace vorlith {
namespace {

using testing::CommandHarness;
using testing::read_text;
using testing::ScopedEnvironment;
using testing::TempFolder;
using testing::write_text;

// Checks how a letter reaches the user's mail program: first the text of the mailto link alone,
// then the open_email_client command, which starts the xdg-open it finds on PATH. A script stands
// in for the opener and leaves one file per run. Because the command does not wait for the opener,
// the tests poll for those files, and then poll /proc until no finished child is left unreaped.
TEST(MailtoLink, EncodesEachUtf8ByteOutsideTheUnreservedSet) {
    // Encoding works on bytes, not characters: "é" is the two bytes C3 A9 and becomes %C3%A9. The
    // percent sign is encoded too, so "100%" gives "100%25" and cannot be taken for the start of
    // an escape.
    const struct {
        const char* name;
        std::string to;
        std::string subject;
        std::string body;
        std::string link;
    } rows[] = {
        {"colon, space and ampersand", "a@b.c", "Query: Snow & Ash", "Hi",
         "mailto:a%40b.c?subject=Query%3A%20Snow%20%26%20Ash&body=Hi"},
        {"unreserved kept", "first.last-1_x~y@mail.example.com", "", "",
         "mailto:first.last-1_x~y%40mail.example.com?subject=&body="},
        {"line feed and two-byte letter", "a@b.c", "Café", "Dear agent,\nthanks",
         "mailto:a%40b.c?subject=Caf%C3%A9&body=Dear%20agent%2C%0Athanks"},
        {"reserved and percent", "x", "?=/#%+", "100%", "mailto:x?subject=%3F%3D%2F%23%25%2B&body=100%25"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(mailto_link(row.to, row.subject, row.body), row.link);
    }
}

/// The zombie children of this process.
std::vector<std::string> zombie_children() {
    std::vector<std::string> zombies;
    const std::string self = std::to_string(::getpid());
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Entries of /proc whose names are all digits are processes; the others are skipped.
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        // A process can vanish between the listing and this read. The text is then empty, no
        // bracket is found and the entry is skipped.
        std::ifstream file(entry.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // The program name stands in brackets and may itself contain spaces or brackets, so the
        // fields are counted from the last one. In "12 (a) b) Z 7" the rest is " Z 7", giving
        // state Z and parent 7.
        const std::size_t name_end = stat.rfind(')');
        if (name_end == std::string::npos) {
            continue;
        }
        std::istringstream fields(stat.substr(name_end + 1));
        std::string state;
        std::string parent;
        fields >> state >> parent;
        if (state == "Z" && parent == self) {
            zombies.push_back(name);
        }
    }
    return zombies;
}

/// Waits up to 10 s for `done`.
template <class Done> bool eventually(Done done) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // One last try after the final sleep, so a condition that came true during it still counts.
    return done();
}

TEST(OpenEmailClient, StartsOneOpenerPerCallAndReapsIt) {
    TempFolder folder;
    const auto opener = folder / "bin" / "xdg-open";
    // Each opener writes its argument count and first argument, then renames the file into view whole.
    const std::string out = folder.path().string() + "/";
    // `$$` is the script's process id, so two openers leave two files and do not overwrite each
    // other. The unfinished file starts with "tmp.", which the "argv." filter below ignores.
    write_text(opener, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" + out + "tmp.$$\" && mv \"" + out +
                           "tmp.$$\" \"" + out + "argv.$$\"\n");
    ::chmod(opener.c_str(), 0755);
    // The system folders stay on PATH for the script's mv, with the test's own opener found ahead
    // of any installed one.
    ScopedEnvironment path("PATH", (folder / "bin").string() + ":/usr/bin:/bin");

    CommandHarness commands;
    const json args = {{"toEmail", "agent@example.com"}, {"subject", "Query: Snow"}, {"body", ""}};
    EXPECT_EQ(commands.value("open_email_client", args), json(nullptr));
    EXPECT_EQ(commands.value("open_email_client", args), json(nullptr));

    const auto recorded = [&folder] {
        std::vector<std::string> texts;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            if (entry.path().filename().string().starts_with("argv.")) {
                texts.push_back(read_text(entry.path()));
            }
        }
        return texts;
    };
    ASSERT_TRUE(eventually([&] { return recorded().size() == 2; })) << recorded().size() << " openers ran";
    for (const std::string& text : recorded()) {
        // The leading 1 is the argument count: the whole link arrives as a single argument, with
        // its "&" not acted on by a shell.
        EXPECT_EQ(text, "1\nmailto:agent%40example.com?subject=Query%3A%20Snow&body=\n");
    }
    // An opener exits only after its file has appeared, and it is reaped later still, so this too
    // has to be polled.
    EXPECT_TRUE(eventually([] { return zombie_children().empty(); }))
        << "zombies: " << ::testing::PrintToString(zombie_children());
}

TEST(OpenEmailClient, WithoutAnOpenerOnThePathFails) {
    // The only folder on PATH holds no xdg-open, so the start itself fails. The command must
    // report that in its own answer, with the system's reason after the prefix.
    TempFolder empty;
    ScopedEnvironment path("PATH", empty.path().string());
    CommandHarness commands;
    const std::string message =
        commands.error("open_email_client", {{"toEmail", "a@b.c"}, {"subject", ""}, {"body", ""}});
    const std::string prefix = "Failed to open email client: ";
    EXPECT_EQ(message.substr(0, prefix.size()), prefix);
    EXPECT_NE(message.find("No such file or directory"), std::string::npos) << message;
}

} // namespace
} // namespace vorlith
