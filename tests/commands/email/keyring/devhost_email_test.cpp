// SPDX-License-Identifier: MIT
// Through scripts/with-keyring: the devhost's e-mail rows against the private Secret Service.
#include "core/identity.hpp"
#include "support/commands.hpp"
#include "support/devhost_session.hpp"
#include "support/keyring.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <sys/stat.h>

namespace vorlith::testing {
namespace {

// Runs a real devhost process in a temporary home and drives it through its commands: it saves an
// e-mail configuration, reads it back and then opens a mail client. The password must come back in
// the answer and be found in the keyring, yet appear in no regular file under the home. A shell
// script called xdg-open, placed first on PATH, records the link it is given. The script and both
// environment settings have to be in place before the host is started.
TEST(DevhostEmail, SettingsKeepThePasswordInTheKeyringAndTheOpenerGetsTheLink) {
    ASSERT_TRUE(private_keyring_ready()) << "run this test through scripts/with-keyring";
    TempFolder home;
    const auto opener = home / "bin" / "xdg-open";
    // The script writes link.tmp and then renames it, so the wait below, which looks only for
    // link, cannot see a half-written file. The printf adds no newline, which lets the link be
    // compared exactly.
    write_text(opener, "#!/bin/sh\nprintf '%s' \"$1\" > \"" + home.path().string() + "/link.tmp\" && mv \"" +
                           home.path().string() + "/link.tmp\" \"" + home.path().string() + "/link\"\n");
    ::chmod(opener.c_str(), 0755);
    // The old PATH is kept behind the new folder because the script itself still needs mv.
    ScopedEnvironment path("PATH", (home / "bin").string() + ":" + std::getenv("PATH"));
    // The host's environment drops the session bus unless it is handed on: here it is the private one.
    DevhostSession host(home.path(),
                        {"DBUS_SESSION_BUS_ADDRESS=" + std::string(std::getenv("DBUS_SESSION_BUS_ADDRESS"))});
    ASSERT_TRUE(host.started()) << host.announcement();

    const nlohmann::json config = {{"smtp_server", "smtp.example.com"},
                                   {"smtp_port", 465},
                                   {"username", "ann"},
                                   {"password", "devhost-secret"},
                                   {"from_email", "ann@example.com"},
                                   {"from_name", "Ann"}};
    const std::string project = (home / "book").string();
    EXPECT_EQ(host.call("save_email_config", {{"projectPath", project}, {"config", config}}), nullptr);
    EXPECT_EQ(host.call("get_email_config", {{"projectPath", project}}), config);
    EXPECT_EQ(secret_tool_lookup("smtp_password"), "devhost-secret");
    const auto store_file = home / ".local/share" / std::string(application_identifier) / "email_config.json";
    EXPECT_EQ(nlohmann::json::parse(read_text(store_file)).at("smtp").contains("password"), false);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path())) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(read_text(entry.path()).find("devhost-secret"), std::string::npos) << entry.path();
        }
    }

    EXPECT_EQ(
        host.call("open_email_client",
                  {{"toEmail", "agent@example.com"}, {"subject", "Query: Snow"}, {"body", "Dear agent,\n"}}),
        nullptr);
    // The command may answer before the script has finished, so this polls for at most 200 × 50 ms
    // = 10 s.
    for (int attempt = 0; attempt < 200 && !std::filesystem::exists(home / "link"); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(read_text(home / "link"),
              "mailto:agent%40example.com?subject=Query%3A%20Snow&body=Dear%20agent%2C%0A");
}

} // namespace
} // namespace vorlith::testing
