// SPDX-License-Identifier: MIT
#pragma once

#include "commands/email/email_config.hpp"
#include "core/app_handle.hpp"
#include "core/command_table.hpp"
#include "core/result.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vorlith {

/// The e-mail family's rows: the SMTP settings and the mail-client hand-off.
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

} // namespace vorlith
