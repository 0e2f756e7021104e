// SPDX-License-Identifier: MIT
#include "commands/email/email.hpp"

#include "commands/email/message.hpp"
#include "core/runtime.hpp"
#include "utils/http_client.hpp"
#include "utils/project_path.hpp"
#include "utils/text_file.hpp"
#include "utils/time.hpp"

#include <fmt/format.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <system_error>

namespace vorlith {

namespace fs = std::filesystem;

namespace {

/// True when the canonical path lies inside the "exports" folder of a project folder.
bool in_project_exports(const fs::path& canonical) {
    // Climbs from the file's own folder towards the root, which ends the loop because it is its
    // own parent. For "/home/u/book/exports/old/a.pdf" the folder "old" fails the name test, then
    // "exports" matches and "/home/u/book" is tested as a project. An "exports" folder outside a
    // project does not stop the climb. The path must be canonical, as the test goes by folder
    // names alone.
    for (fs::path folder = canonical.parent_path(); folder != folder.parent_path();
         folder = folder.parent_path()) {
        if (folder.filename() == "exports" && is_project_folder(folder.parent_path())) {
            return true;
        }
    }
    return false;
}

/// The attachment's bytes. Only regular files in a project's exports go out, so that a caller cannot mail
/// any file the user can read.
Result<std::string> attachment_bytes(const EmailAttachment& attachment) {
    const fs::path path(attachment.file_path);
    std::error_code error;
    // Only a clean "does not exist" gets this answer. When the check itself fails, control goes on
    // to the canonical step below, and a failure there is answered as not allowed.
    if (!fs::exists(path, error) && !error) {
        return fail("Attachment file not found: " + attachment.filename);
    }
    // Resolves symbolic links and "..", so a link placed in an exports folder is judged by the
    // file it points to.
    const fs::path canonical = fs::canonical(path, error);
    // The order matters: the error of the canonical step is tested before `error` is used again
    // and before the path is examined. A NUL is refused because system calls end a path there, so
    // the name checked as a string and the file opened could differ.
    if (error || attachment.file_path.find('\0') != std::string::npos ||
        !fs::is_regular_file(canonical, error) || !in_project_exports(canonical)) {
        return fail("Attachment not allowed: " + attachment.filename);
    }
    // Reads the canonical path that was just checked, not the path the caller gave.
    Result<std::string> bytes = read_file_bytes(canonical);
    if (!bytes) {
        return fail(
            fmt::format("Failed to read attachment {}: {}", attachment.filename, bytes.error().message));
    }
    return bytes;
}

/// The letter with CRLF line ends, so that its quoted-printable lines stay lines.
std::string crlf_lines(std::string_view body) {
    std::string out;
    // Room for one added character in every 32 bytes. This is only an estimate, and the string
    // grows past it when lines are shorter.
    out.reserve(body.size() + body.size() / 32);
    for (std::size_t index = 0; index < body.size(); ++index) {
        const char c = body[index];
        // A lone line feed gets its carriage return first, while one that already follows a
        // carriage return is left alone: "a\nb" becomes "a\r\nb" and "a\r\nb" stays the same.
        if (c == '\n' && (index == 0 || body[index - 1] != '\r')) {
            out += '\r';
        }
        out += c;
        // A lone carriage return, also at the very end, is completed to a pair. "\r\r\n" therefore
        // becomes two line ends, "\r\n\r\n".
        if (c == '\r' && (index + 1 == body.size() || body[index + 1] != '\n')) {
            out += '\n';
        }
    }
    return out;
}

/// The text part and one part per attachment, in order; the first failure answers.
Result<std::vector<MailPart>> message_parts(std::string_view body,
                                            const std::vector<EmailAttachment>& attachments) {
    std::vector<MailPart> parts;
    // The letter always comes first and carries no file name.
    parts.push_back({"text/plain; charset=utf-8", crlf_lines(body), "quoted-printable", std::nullopt});
    for (const EmailAttachment& attachment : attachments) {
        Result<std::string> bytes = attachment_bytes(attachment);
        if (!bytes) {
            return bytes.error();
        }
        // The bytes are still raw here, and "base64" only names the encoding for the part. The
        // caller's content type is not passed on: `attachment_type` picks one of three fixed
        // texts.
        parts.push_back({std::string(attachment_type(attachment.content_type)), std::move(bytes).value(),
                         "base64", attachment.filename});
    }
    return parts;
}

/// Refuses a header text holding a line break, which would start a header of its own.
Result<void> check_single_line(std::string_view header, std::string_view text) {
    // Either character alone is enough to refuse the text. The failure names the header and leaves
    // out its value.
    if (text.find_first_of("\r\n") != std::string_view::npos) {
        return fail(fmt::format("Failed to build email: line break in {}", header));
    }
    return {};
}

/// The name this computer greets with: its host name, else its loopback address.
std::string greeting_name() {
    char name[HOST_NAME_MAX + 1] = "";
    // A failed call and an empty host name both fall back to the address in brackets, the form
    // SMTP uses for an address in place of a name.
    if (gethostname(name, sizeof name) != 0 || name[0] == '\0') {
        return "[127.0.0.1]";
    }
    // POSIX does not promise a terminating zero when the name was cut to fit, so the last byte is
    // set before the array is read as a string.
    name[HOST_NAME_MAX] = '\0';
    return name;
}

// What goes to the blocking pool's delivery step: whole header lines of the form "Name: value",
// without line ends, and the body parts in sending order.
struct Letter {
    std::vector<std::string> headers;
    std::vector<MailPart> parts;
};

/// Builds the message and speaks to the server; runs on the blocking pool.
Result<void> deliver(const Letter& letter, const EmailConfig& config, std::string_view to_email,
                     const SmtpOptions& options) {
    // The client comes first because it both builds the message and sends it. Each stage puts its
    // own prefix on a failure, so the user can tell a connection problem from a bad message or a
    // refused delivery.
    Result<HttpClient> client = HttpClient::create();
    if (!client) {
        return fail("Failed to connect to SMTP server: " + client.error().message);
    }
    Result<MailMessage> message = client->build_mail(letter.parts);
    if (!message) {
        return fail("Failed to build email: " + message.error().message);
    }
    // The port alone decides this: STARTTLS is asked for only when the configured port is in the
    // list of the options.
    const bool starttls = std::find(options.starttls_ports.begin(), options.starttls_ports.end(),
                                    config.smtp_port) != options.starttls_ports.end();
    Result<std::string> url =
        HttpClient::mail_url(config.smtp_server, config.smtp_port, greeting_name(), starttls);
    if (!url) {
        return fail("Failed to connect to SMTP server: " + url.error().message);
    }
    // Sender and recipient are the bare addresses for the SMTP envelope. The display names travel
    // only in the header lines built by the caller.
    const MailRequest request{.url = *url,
                              .login_options = "AUTH=PLAIN;AUTH=LOGIN",
                              .username = config.username,
                              .password = config.password,
                              .sender = config.from_email,
                              .recipient = std::string(to_email),
                              .headers = letter.headers,
                              .connect_timeout = options.connect_timeout,
                              .stall_timeout = options.stall_timeout,
                              .ca_file = options.ca_file,
                              .resolve = {}};
    Result<void> sent = client->send_mail(request, *message);
    return sent ? sent : Result<void>(fail("Failed to send email: " + sent.error().message));
}

} // namespace

// Matches by substring and case, with "pdf" tested first. "application/pdf" and plain "pdf" give
// the PDF type, while "PDF" falls through to the generic type. The returned views point at
// literals, so they stay valid after the argument is gone.
std::string_view attachment_type(std::string_view content_type) {
    if (content_type.find("pdf") != std::string_view::npos) {
        return "application/pdf";
    }
    if (content_type.find("word") != std::string_view::npos ||
        content_type.find("docx") != std::string_view::npos) {
        return "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
    }
    return "application/octet-stream";
}

Result<void> send_query_email_with(Runtime& runtime, std::string_view to_email, std::string_view to_name,
                                   std::string_view subject, std::string_view body,
                                   const std::vector<EmailAttachment>& attachments, const EmailConfig& config,
                                   const SmtpOptions& options) {
    // All address and header checks run before any attachment is read or any connection is made,
    // so a bad field fails early.
    if (Result<void> from = check_email_address(config.from_email); !from) {
        return fail("Invalid from address: " + from.error().message);
    }
    if (Result<void> to = check_email_address(to_email); !to) {
        return fail("Invalid to address: " + to.error().message);
    }
    // These three texts come from the user and end up in header lines. The body is not checked,
    // since line breaks belong there.
    for (const auto& [header, text] : {std::pair{"From", std::string_view(config.from_name)},
                                       std::pair{"To", to_name}, std::pair{"Subject", subject}}) {
        if (Result<void> single = check_single_line(header, text); !single) {
            return single;
        }
    }
    try {
        // The lambda holds references to this function's arguments, which works because the call
        // hands back the lambda's own result and the arguments are still alive while it runs.
        // Making it return earlier would need copies.
        return runtime.run_blocking([&]() -> Result<void> {
            // Attachments are read before the client exists, so one refused file means that
            // nothing is sent, not even the text.
            Result<std::vector<MailPart>> parts = message_parts(body, attachments);
            if (!parts) {
                return parts.error();
            }
            const Letter letter{{"From: " + mailbox(config.from_name, config.from_email),
                                 "To: " + mailbox(to_name, to_email), "Subject: " + header_text(subject),
                                 "Date: " + mail_date(clock_now())},
                                std::move(parts).value()};
            return deliver(letter, config, to_email, options);
        });
    } catch (const std::exception& error) {
        // Exceptions from the pool or the work in it become an ordinary failure, so callers have
        // only the result to look at.
        return fail(fmt::format("Failed to send email: {}", error.what()));
    }
}

Result<void> send_query_email(Runtime& runtime, AppHandle* app, std::string_view to_email,
                              std::string_view to_name, std::string_view subject, std::string_view body,
                              const std::vector<EmailAttachment>& attachments, const EmailConfig& config) {
    SmtpOptions options;
    // Without an app, or without a trust record in its state, the default options stand. Only the
    // CA file is ever replaced here.
    if (const SmtpTrust* trust = app == nullptr ? nullptr : app->state<SmtpTrust>(); trust != nullptr) {
        options.ca_file = trust->ca_file;
    }
    return send_query_email_with(runtime, to_email, to_name, subject, body, attachments, config, options);
}

} // namespace vorlith
