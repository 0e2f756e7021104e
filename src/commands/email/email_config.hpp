// SPDX-License-Identifier: MIT
#pragma once

#include "core/json.hpp"
#include "core/result.hpp"
#include "models/record_reader.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace vorlith {

/// The writer's SMTP account: one record per user, shared by every project.
struct EmailConfig {
    std::string smtp_server;
    std::uint16_t smtp_port = 0;
    std::string username;
    std::string password;
    std::string from_email;
    /// May be empty.
    std::string from_name;

    bool operator==(const EmailConfig&) const = default;
};

/// The six keys in field order, the password included.
void to_json(json& out, const EmailConfig& config);

/// The five keys without the password: the form the settings store keeps.
json stored_form(const EmailConfig& config);

/// Reads a record: each key once, other keys ignored; `password` may be absent (then empty) unless
/// `password_required`. No failure text ever holds the password's value.
Result<EmailConfig> read_email_config(const record_reader::Value& value, bool password_required);

/// Reads a whole text as a record with all six keys, failing with the reader's fault and where it stopped.
Result<EmailConfig> parse_email_config(std::string_view text);

} // namespace vorlith
