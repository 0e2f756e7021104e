// SPDX-License-Identifier: MIT
#pragma once

#include "commands/email/email_config.hpp"
#include "core/app_handle.hpp"
#include "core/command_table.hpp"
#include "core/result.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith {

class Runtime;

/// The e-mail family's rows: the SMTP settings, query e-mails over SMTP and the mail-client hand-off.
std::span<const CommandRow> email_command_rows();

/// The SMTP password's entry in the system's credential store, as the host provides it (shared state).
/// Both functions block until the store answers; their failures carry the store's own text.
struct SmtpPasswordStore {
    /// The stored password, or none when there is no entry.
    std::function<Result<std::optional<std::string>>()> read;
    /// Stores the password, replacing the earlier one.
    std::function<Result<void>(std::string_view)> write;
};

/// The file in which older versions kept the settings of one project: ".manuscript/email_config.json".
std::filesystem::path legacy_config_path(std::string_view project_path);

/// The SMTP settings with their password, or none when none are stored. A project's legacy file is moved
/// into the settings store on the first read while the store holds no record, then deleted.
Result<std::optional<EmailConfig>> get_email_config(AppHandle* app, std::string_view project_path);

/// Stores the settings (the password in the credential store, the rest in the settings store) and deletes
/// the project's legacy file.
Result<void> save_email_config(AppHandle* app, std::string_view project_path, const EmailConfig& config);

/// The "mailto:" link of a message: each part percent-encoded over its UTF-8 bytes, both parameters
/// always present.
std::string mailto_link(std::string_view to_email, std::string_view subject, std::string_view body);

/// Starts the desktop's URL opener "xdg-open" on the message's link and answers without waiting for it.
Result<void> open_email_client(std::string_view to_email, std::string_view subject, std::string_view body);

/// One file to attach to a query e-mail.
struct EmailAttachment {
    /// The name the recipient sees, also used in error texts.
    std::string filename;
    std::string file_path;
    /// A type hint, only searched for substrings.
    std::string content_type;
};

/// How a query e-mail reaches the server; the defaults are the command's.
struct SmtpOptions {
    /// Ports whose servers greet in plain text: there STARTTLS is spoken and required.
    std::vector<std::uint16_t> starttls_ports{587};
    /// Limit on connecting, TLS, the greeting and the login.
    std::chrono::milliseconds connect_timeout{60000};
    /// The exchange fails when no byte moves for this long.
    std::chrono::seconds stall_timeout{60};
    /// Tests and devhost runs: a PEM file trusted in place of the system's store.
    std::optional<std::string> ca_file;
};

/// A PEM file that query e-mails trust in place of the system's store: a host state only the devhost
/// registers, on request, for a local test server. Certificate and host name are still checked.
struct SmtpTrust {
    std::string ca_file;
};

/// Why `address` is no plain e-mail address ("Missing domain or user", "Unbalanced angle bracket",
/// "Invalid email user", "Invalid email domain", "Invalid input"), or nothing when it is one.
Result<void> check_email_address(std::string_view address);

/// The MIME type of an attachment from its hint: case-sensitive substring tests for PDF, then Word.
std::string_view attachment_type(std::string_view content_type);

/// Sends one query e-mail with its attachments over SMTP on the blocking pool; the message is built and
/// every attachment read before any traffic.
Result<void> send_query_email_with(Runtime& runtime, std::string_view to_email, std::string_view to_name,
                                   std::string_view subject, std::string_view body,
                                   const std::vector<EmailAttachment>& attachments, const EmailConfig& config,
                                   const SmtpOptions& options);

/// The command: `send_query_email_with` with the default options, trusting the host's `SmtpTrust` file
/// when it registered one.
Result<void> send_query_email(Runtime& runtime, AppHandle* app, std::string_view to_email,
                              std::string_view to_name, std::string_view subject, std::string_view body,
                              const std::vector<EmailAttachment>& attachments, const EmailConfig& config);

} // namespace vorlith
