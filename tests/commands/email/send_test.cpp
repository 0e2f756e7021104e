// SPDX-License-Identifier: MIT
#include "commands/email/email.hpp"

#include "core/json.hpp"
#include "core/runtime.hpp"
#include "support/process.hpp"
#include "support/self_signed.hpp"
#include "support/smtp_peer.hpp"
#include "support/temp_folder.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vorlith {
namespace {

using testing::TempFolder;
using testing::write_text;
namespace fs = std::filesystem;

using testing::decoded_base64;
using testing::smtp_peer_password;
using testing::SmtpPeer;

// Tests sending a query letter over SMTP, using local mail peers and a bare listening socket in
// place of a real server. The fixture prepares a certificate and a small project with an exports
// folder, and its config() and options() give settings that a peer with that certificate accepts.
// The failure tests then alter single parts of those settings or of the letter. Deliveries are
// judged by what the peer recorded, refusals by the error text and by the absence of any
// connection or message. The password below is the one the peers expect.
constexpr std::string_view password = smtp_peer_password;

/// A listening socket on 127.0.0.1 that never accepts: it shows whether anyone connected.
class Listener {
public:
    // The port is left at zero, so the kernel picks a free one and getsockname reads it back. The
    // socket is non-blocking so that accept in was_reached can answer at once when nobody has
    // connected.
    Listener() : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(m_fd, 8) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            throw std::runtime_error("cannot listen");
        }
        m_port = ntohs(address.sin_port);
    }
    ~Listener() { ::close(m_fd); }
    // A copy would hold the same descriptor and close it a second time.
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    std::uint16_t port() const { return m_port; }
    // The kernel completes connections to a listening socket without any accept, so an earlier
    // attempt is still waiting in the queue and shows up here. Each call takes one connection off
    // that queue.
    bool was_reached() const {
        const int accepted = ::accept(m_fd, nullptr, nullptr);
        if (accepted >= 0) {
            ::close(accepted);
        }
        return accepted >= 0;
    }

private:
    int m_fd;
    std::uint16_t m_port = 0;
};

class SendQueryEmail : public ::testing::Test {
protected:
    // The certificate files are written into m_folder while the members are being initialised,
    // which works only because m_folder is declared before m_tls.
    SendQueryEmail() : m_tls(testing::make_self_signed(m_folder.path())) {
        // The database file makes this folder a project whose exports may be attached; an exports
        // folder without it above is refused in a later test.
        write_text(project() / ".manuscript" / "project.db", "");
        write_text(exports() / "synopsis.pdf", binary_bytes());
    }

    fs::path project() const { return m_folder / "novel"; }
    fs::path exports() const { return project() / "exports"; }
    const fs::path& folder() const { return m_folder.path(); }
    const testing::TlsFiles& tls() const { return m_tls; }

    // As 37 is odd, the sequence passes through all 256 byte values before it repeats, and 3000
    // bytes hold more than eleven such rounds. NUL, CR and LF are therefore among the bytes that
    // must arrive unchanged.
    static std::string binary_bytes() {
        std::string bytes;
        for (int index = 0; index < 3000; ++index) {
            bytes += static_cast<char>((index * 37) % 256);
        }
        return bytes;
    }

    // The default address is one the test certificate is valid for; a later row passes "localhost"
    // to get a mismatch. The sender's name has a non-ASCII letter, so the From header needs
    // encoding on the wire.
    EmailConfig config(std::uint16_t port, std::string server = "127.0.0.1") const {
        return EmailConfig{.smtp_server = std::move(server),
                           .smtp_port = port,
                           .username = "writer",
                           .password = std::string(password),
                           .from_email = "writer@example.com",
                           .from_name = "Zoë Writer"};
    }

    // With no STARTTLS ports listed, the connection uses TLS from its first byte. The certificate
    // is self-signed, so it is trusted only through ca_file, and the timeouts keep a stuck peer
    // from hanging the test.
    SmtpOptions options() const {
        return SmtpOptions{.starttls_ports = {},
                           .connect_timeout = std::chrono::seconds(5),
                           .stall_timeout = std::chrono::seconds(5),
                           .ca_file = m_tls.certificate};
    }

    Result<void> send(const EmailConfig& smtp, const SmtpOptions& options,
                      const std::vector<EmailAttachment>& attachments = {},
                      std::string to = "agent@example.org", std::string subject = "Query: THE TIDE") {
        // The comma in the recipient's name is deliberate: unquoted, it would split the To header
        // into two addresses.
        Result<void> sent = send_query_email_with(m_runtime, to, "Doe, Jane", subject,
                                                  "Dear Ms Doe,\nHere it is.", attachments, smtp, options);
        if (!sent) {
            // Errors that pass through this helper are also searched for the shared password, so
            // the failure tests check for a leak without doing so themselves.
            EXPECT_EQ(sent.error().message.find(password), std::string::npos) << sent.error().message;
        }
        return sent;
    }

private:
    TempFolder m_folder;
    testing::TlsFiles m_tls;
    Runtime m_runtime{1, 1};
};

TEST_F(SendQueryEmail, DeliversTheLetterWithItsAttachmentsInOrder) {
    write_text(exports() / "chapter.docx", "PK docx bytes");
    write_text(exports() / "notes.bin", "capital pdf");
    write_text(exports() / "raw", "no hint");
    SmtpPeer peer(folder(), "tls", tls());
    // At 1500 characters this line is longer than the 998 a mail line may have, so the body
    // arrives whole only if its encoding breaks the line up.
    const std::string long_line(1500, 'x');
    const std::string body = "Dear Ms Doe,\n\nCafé " + long_line + "\nYours.";
    // The declared types are not copied blindly. The .docx file declared as application/msword
    // must arrive with the Office Open XML type, and "APPLICATION/PDF" in capitals on a .bin file
    // must end up as application/octet-stream.
    const std::vector<EmailAttachment> attachments{
        {"synopsis.pdf", (exports() / "synopsis.pdf").string(), "application/pdf"},
        {"chapter.docx", (exports() / "chapter.docx").string(), "application/msword"},
        {"notes.bin", (exports() / "notes.bin").string(), "APPLICATION/PDF"},
        {"raw", (exports() / "raw").string(), ""},
    };
    Runtime runtime(1, 1);
    const Result<void> sent = send_query_email_with(
        runtime, "agent@example.org", "Doe, Jane", "Query: Ünder the Tide — a novel of 90,000 words and more",
        body, attachments, config(peer.port()), options());
    ASSERT_TRUE(sent) << sent.error().message;

    const std::vector<json> messages = peer.messages();
    ASSERT_EQ(messages.size(), 1u);
    const json& message = messages[0];
    // The sender and recipients here come from the SMTP dialogue, separate from the From and To
    // headers checked below, which also carry names.
    EXPECT_EQ(message["mail_from"], "writer@example.com");
    EXPECT_EQ(message["rcpt_tos"], json::array({"agent@example.org"}));
    // The peer offers its default logins here and PLAIN is used; the next test excludes PLAIN and
    // expects LOGIN.
    EXPECT_EQ(message["mechanisms"], json::array({"PLAIN"}));
    EXPECT_EQ(message["content_type"], "multipart/mixed");
    const json& headers = message["headers"];
    EXPECT_EQ(headers["From"], "Zoë Writer <writer@example.com>");
    EXPECT_EQ(headers["To"], "\"Doe, Jane\" <agent@example.org>");
    EXPECT_EQ(headers["Subject"], "Query: Ünder the Tide — a novel of 90,000 words and more");
    EXPECT_EQ(headers["MIME-Version"], "1.0");
    EXPECT_TRUE(headers["Date"].get<std::string>().ends_with(" +0000")) << headers["Date"];
    // Lines are split at LF, so each one still carries its CR and is counted with it. The check is
    // thus one character stricter than the limit of 998 before CRLF.
    std::istringstream raw(message["raw"].get<std::string>());
    for (std::string line; std::getline(raw, line);) {
        EXPECT_LE(line.size(), 998u);
    }

    const json& parts = message["parts"];
    // One text part and four attachments make five. The check is fatal because the parts are read
    // by index below.
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_NE(message["raw"].get<std::string>().find("\r\nContent-Type: text/plain; charset=utf-8\r\n"),
              std::string::npos);
    EXPECT_EQ(parts[0]["encoding"], "quoted-printable");
    // The peer reports the content of a part in base64 whatever encoding was used on the wire, so
    // this decoding also suits a quoted-printable part. The bare line feeds of the body must have
    // become CRLF.
    EXPECT_EQ(decoded_base64(parts[0]["bytes"]), "Dear Ms Doe,\r\n\r\nCafé " + long_line + "\r\nYours.");
    const struct {
        std::string filename;
        std::string type;
        std::string bytes;
    } expected[] = {
        {"synopsis.pdf", "application/pdf", binary_bytes()},
        {"chapter.docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
         "PK docx bytes"},
        {"notes.bin", "application/octet-stream", "capital pdf"},
        {"raw", "application/octet-stream", "no hint"},
    };
    for (std::size_t index = 0; index < std::size(expected); ++index) {
        SCOPED_TRACE(expected[index].filename);
        // Index 0 is the letter's text, so attachment n is part n + 1. This also fixes the order:
        // the parts must follow the list that was passed in.
        const json& part = parts[index + 1];
        EXPECT_EQ(part["type"], expected[index].type);
        EXPECT_EQ(part["encoding"], "base64");
        EXPECT_EQ(part["filename"], expected[index].filename);
        EXPECT_TRUE(part["disposition"].get<std::string>().starts_with("attachment")) << part["disposition"];
        EXPECT_EQ(decoded_base64(part["bytes"]), expected[index].bytes);
    }
}

TEST_F(SendQueryEmail, WithoutAttachmentsOrRecipientNameSendsTheTextPartAlone) {
    // Excluding PLAIN leaves LOGIN as the way to sign in, which tests the fallback.
    SmtpPeer peer(folder(), "tls", tls(), {"--exclude", "PLAIN"});
    EmailConfig smtp = config(peer.port());
    smtp.from_name = "";
    Runtime runtime(1, 1);
    const Result<void> sent =
        send_query_email_with(runtime, "agent@example.org", "", "Query", "Hello", {}, smtp, options());
    ASSERT_TRUE(sent) << sent.error().message;
    const std::vector<json> messages = peer.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["mechanisms"], json::array({"LOGIN"}));
    // The letter stays multipart/mixed even with a single part, so its structure is the same with
    // and without attachments.
    EXPECT_EQ(messages[0]["content_type"], "multipart/mixed");
    EXPECT_EQ(messages[0]["headers"]["To"], "agent@example.org");
    EXPECT_EQ(messages[0]["headers"]["From"], "writer@example.com");
    ASSERT_EQ(messages[0]["parts"].size(), 1u);
    EXPECT_EQ(decoded_base64(messages[0]["parts"][0]["bytes"]), "Hello");
}

TEST_F(SendQueryEmail, RefusesBadInputBeforeAnyTraffic) {
    const Listener listener;
    // The next three lines set up things that look attachable but are not: a file in the project
    // but outside exports, a file in an exports folder that belongs to no project, and a folder
    // whose name ends in .pdf.
    write_text(project() / "notes.txt", "private");
    write_text(folder() / "elsewhere" / "exports" / "a.pdf", "not in a project");
    fs::create_directories(exports() / "folder.pdf");
    const EmailAttachment synopsis{"synopsis.pdf", (exports() / "synopsis.pdf").string(), "application/pdf"};
    // The rows cover bad addresses, attachments and subjects. One bad attachment refuses the whole
    // letter even after a good one, and errors name the attachment's given name, not its path. The
    // "dots" path starts inside exports but leads to notes.txt outside it, so the resolved place
    // is what counts. Line breaks in an address or subject are refused because the text after them
    // would become a header of its own.
    const struct {
        const char* to;
        const char* from;
        std::vector<EmailAttachment> attachments;
        const char* subject;
        const char* error;
    } rows[] = {
        {"agent.example.org",
         "writer@example.com",
         {synopsis},
         "Q",
         "Invalid to address: Missing domain or user"},
        {"Agent <agent@example.org",
         "writer@example.com",
         {},
         "Q",
         "Invalid to address: Unbalanced angle bracket"},
        {"ag..ent@example.org", "writer@example.com", {}, "Q", "Invalid to address: Invalid email user"},
        {"agent@exa_mple.org", "writer@example.com", {}, "Q", "Invalid to address: Invalid email domain"},
        {"agent@example.org\r\nBcc: all@example.org",
         "writer@example.com",
         {},
         "Q",
         "Invalid to address: Invalid input"},
        {"agent@example.org", "writer@", {}, "Q", "Invalid from address: Missing domain or user"},
        {"agent@example.org",
         "writer@example.com",
         {synopsis, {"gone.pdf", (exports() / "gone.pdf").string(), "pdf"}},
         "Q",
         "Attachment file not found: gone.pdf"},
        {"agent@example.org",
         "writer@example.com",
         {{"notes", (project() / "notes.txt").string(), ""}},
         "Q",
         "Attachment not allowed: notes"},
        {"agent@example.org",
         "writer@example.com",
         {{"a.pdf", (folder() / "elsewhere" / "exports" / "a.pdf").string(), ""}},
         "Q",
         "Attachment not allowed: a.pdf"},
        {"agent@example.org",
         "writer@example.com",
         {{"dots", (exports() / ".." / "notes.txt").string(), ""}},
         "Q",
         "Attachment not allowed: dots"},
        {"agent@example.org",
         "writer@example.com",
         {{"folder", (exports() / "folder.pdf").string(), ""}},
         "Q",
         "Attachment not allowed: folder"},
        {"agent@example.org",
         "writer@example.com",
         {synopsis},
         "Query\r\nBcc: all@example.org",
         "Failed to build email: line break in Subject"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.error);
        // The settings are otherwise usable and point at the listener, so a check made too late
        // would show up there as a connection.
        EmailConfig smtp = config(listener.port());
        smtp.from_email = row.from;
        const Result<void> sent = send(smtp, options(), row.attachments, row.to, row.subject);
        ASSERT_FALSE(sent);
        EXPECT_EQ(sent.error().message, row.error);
    }
    // One check after the loop is enough, since a connection from an earlier row would still be
    // waiting in the queue.
    EXPECT_FALSE(listener.was_reached());
}

TEST_F(SendQueryEmail, FailsAgainstPeersItMustNotTrustOrThatRefuseIt) {
    // Each peer stands for a different kind of server: one that works, one that offers no login,
    // one that speaks without TLS and one that stays silent.
    SmtpPeer tls_peer(folder(), "tls", tls());
    SmtpPeer no_login(folder(), "tls", tls(), {"--no-auth"});
    SmtpPeer plain(folder(), "plain", tls());
    SmtpPeer silent(folder(), "silent", tls());
    EmailConfig wrong_password = config(tls_peer.port());
    wrong_password.password = "wrong";
    SmtpOptions untrusted = options();
    // Without this file nothing vouches for the self-signed certificate, so the peer that works
    // for other settings must now be turned down.
    untrusted.ca_file.reset();
    SmtpOptions quick = options();
    // The silent peer can fail only by running into a timeout, so the limits drop from five
    // seconds to one to keep the test short.
    quick.connect_timeout = std::chrono::seconds(1);
    quick.stall_timeout = std::chrono::seconds(1);
    const struct {
        const char* name;
        EmailConfig smtp;
        SmtpOptions options;
        const char* contains;
    } rows[] = {
        {"wrong password", wrong_password, options(), "535"},
        {"no login offered", config(no_login.port()), options(), "no PLAIN or LOGIN login"},
        {"host name not in the certificate", config(tls_peer.port(), "localhost"), options(), ""},
        {"certificate not trusted", config(tls_peer.port()), untrusted, ""},
        {"plain greeting on a TLS port", config(plain.port()), options(), ""},
        {"silent server", config(silent.port()), quick, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Result<void> sent = send(row.smtp, row.options);
        ASSERT_FALSE(sent);
        // Failures while connecting, during TLS and at login all carry the same prefix, so callers
        // see one form of error whatever the stage.
        EXPECT_TRUE(sent.error().message.starts_with("Failed to send email: ")) << sent.error().message;
        EXPECT_NE(sent.error().message.find(row.contains), std::string::npos) << sent.error().message;
    }
    // A refused login, a missing login or a rejected certificate must stop the exchange before a
    // letter is handed over.
    EXPECT_TRUE(tls_peer.messages().empty());
    EXPECT_TRUE(no_login.messages().empty());
}

TEST_F(SendQueryEmail, SpeaksStarttlsOnItsPortsAndRequiresIt) {
    SmtpPeer starttls(folder(), "starttls", tls());
    SmtpPeer plain(folder(), "plain", tls());
    SmtpOptions on_ports = options();
    // The peers listen on ports known only at run time, so both are listed here. On a listed port
    // the connection starts in the clear and is upgraded by STARTTLS, where other ports begin with
    // TLS.
    on_ports.starttls_ports = {starttls.port(), plain.port()};
    const EmailAttachment synopsis{"synopsis.pdf", (exports() / "synopsis.pdf").string(), "application/pdf"};
    const Result<void> sent = send(config(starttls.port()), on_ports, {synopsis});
    ASSERT_TRUE(sent) << sent.error().message;
    ASSERT_EQ(starttls.messages().size(), 1u);
    // Part 0 is the text, so the PDF is part 1; its bytes must be unchanged after the upgrade too.
    EXPECT_EQ(decoded_base64(starttls.messages()[0]["parts"][1]["bytes"]), binary_bytes());

    // This peer offers no upgrade. The send must then fail and not carry on in the clear, which
    // would expose the password and the letter, so the peer must have recorded nothing.
    const Result<void> refused = send(config(plain.port()), on_ports, {synopsis});
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().message.starts_with("Failed to send email: ")) << refused.error().message;
    EXPECT_TRUE(plain.messages().empty());
}

} // namespace
} // namespace vorlith
