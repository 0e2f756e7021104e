// SPDX-License-Identifier: MIT
// Through scripts/with-keyring: a query e-mail sent by the devhost with the settings it saved.
#include "support/commands.hpp"
#include "support/devhost_session.hpp"
#include "support/keyring.hpp"
#include "support/self_signed.hpp"
#include "support/smtp_peer.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace vorlith::testing {
namespace {

// Sends a query letter from a devhost process to a local TLS mail peer, using settings that have
// first gone through the save and get commands. Two requests that must be refused come first, one
// with an incomplete attachment and one with a wrong password, and the peer must have recorded no
// message after them. The unchanged letter is then sent, and the peer's record is compared with it
// down to the bytes of the PDF. The peer is started before the settings are built because they
// need its port.
TEST(DevhostEmail, SendsAQueryWithAnExportedPdfUsingTheSavedSettings) {
    ASSERT_TRUE(private_keyring_ready()) << "run this test through scripts/with-keyring";
    TempFolder home;
    const TlsFiles tls = make_self_signed(home.path());
    SmtpPeer peer(home.path(), "tls", tls);
    const auto project = home / "book";
    // The attachment lies in the exports folder of a project that has this database file; the send
    // tests show that an exports folder outside a project is refused.
    write_text(project / ".manuscript" / "project.db", "");
    std::string pdf = "%PDF-1.4\n";
    // Since 53 is odd, the values run through all 256 bytes before repeating, so the 2000 bytes
    // include NUL, CR and LF, which a text-minded transfer would damage.
    for (int index = 0; index < 2000; ++index) {
        pdf += static_cast<char>((index * 53) % 256);
    }
    write_text(project / "exports" / "synopsis.pdf", pdf);
    DevhostSession host(home.path(),
                        {"DBUS_SESSION_BUS_ADDRESS=" + std::string(std::getenv("DBUS_SESSION_BUS_ADDRESS"))},
                        {"--smtp-ca-file", tls.certificate});
    ASSERT_TRUE(host.started()) << host.announcement();

    const nlohmann::json saved = {{"smtp_server", "127.0.0.1"},
                                  {"smtp_port", peer.port()},
                                  {"username", "writer"},
                                  {"password", std::string(smtp_peer_password)},
                                  {"from_email", "writer@example.com"},
                                  {"from_name", "Ann Writer"}};
    EXPECT_EQ(host.call("save_email_config", {{"projectPath", project.string()}, {"config", saved}}),
              nullptr);
    // The letter takes the settings from this answer and not from `saved`, so a password lost on
    // the way through the store would make the final send fail.
    nlohmann::json smtp = host.call("get_email_config", {{"projectPath", project.string()}});
    const nlohmann::json letter = {{"toEmail", "agent@example.org"},
                                   {"toName", "Jane Doe"},
                                   {"subject", "Query: THE TIDE"},
                                   {"body", "Dear Ms Doe,\n"},
                                   {"attachments",
                                    {{{"filename", "synopsis.pdf"},
                                      {"file_path", (project / "exports" / "synopsis.pdf").string()},
                                      {"content_type", "application/pdf"}}}},
                                   {"smtpConfig", smtp}};
    // Each call changes a copy, leaving `letter` intact for the send that must succeed. It returns
    // text because `post` is given a request body, where `call` is given a JSON value.
    auto with = [&letter](const std::string& key, const nlohmann::json& value) {
        nlohmann::json changed = letter;
        changed[key] = value;
        return changed.dump();
    };

    // Refusals answer before anything reaches the server.
    const auto [bad_record, reason] =
        host.post("send_query_email", with("attachments", {{{"filename", "synopsis.pdf"}}}));
    // The record lacks content_type as well, but file_path is the field the answer names.
    EXPECT_EQ(bad_record, 400);
    EXPECT_EQ(reason.get<std::string>().rfind(
                  "invalid args `attachments` for command `send_query_email`: missing field `file_path`", 0),
              0U)
        << reason;
    // The letter already holds its own copy of the settings, so this change reaches only the
    // request built on the next line.
    smtp["password"] = "wrong";
    const auto [refused, text] = host.post("send_query_email", with("smtpConfig", smtp));
    EXPECT_EQ(refused, 400);
    EXPECT_EQ(text.get<std::string>().rfind("Failed to send email: ", 0), 0U) << text;
    // 535 is the SMTP reply code for rejected credentials, so the server's own answer has to
    // survive into the error text.
    EXPECT_NE(text.get<std::string>().find("535"), std::string::npos) << text;
    EXPECT_TRUE(peer.messages().empty());

    EXPECT_EQ(host.call("send_query_email", letter), nullptr);
    const auto messages = peer.messages();
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0]["rcpt_tos"], nlohmann::ordered_json::array({"agent@example.org"}));
    EXPECT_EQ(messages[0]["headers"]["From"], "Ann Writer <writer@example.com>");
    EXPECT_EQ(messages[0]["headers"]["Subject"], "Query: THE TIDE");
    // The text part comes first and the PDF second. The fatal check protects the index 1 used
    // below.
    ASSERT_EQ(messages[0]["parts"].size(), 2U);
    EXPECT_EQ(messages[0]["parts"][1]["type"], "application/pdf");
    EXPECT_EQ(messages[0]["parts"][1]["filename"], "synopsis.pdf");
    EXPECT_EQ(decoded_base64(messages[0]["parts"][1]["bytes"]), pdf);
}

} // namespace
} // namespace vorlith::testing
