// SPDX-License-Identifier: MIT
#include "commands/email/email_config.hpp"

#include <fmt/format.h>

#include <array>
#include <utility>
#include <vector>

namespace vorlith {

namespace {

using record_reader::Value;

// The record's keys in field order.
constexpr std::array<std::string_view, 6> config_fields = {"smtp_server", "smtp_port",  "username",
                                                           "password",    "from_email", "from_name"};
// This must stay the position of "password" in config_fields, as it selects both the optional flag
// and the reader in read_email_config.
constexpr std::size_t password_field = 3;

/// What a value is, without the value itself.
std::string_view kind_of(const Value& value) {
    if (value.kind == Value::Kind::Array) {
        return "sequence";
    }
    if (value.kind == Value::Kind::Object) {
        return "map";
    }
    switch (value.scalar.type()) {
    case json::value_t::null:
        return "null";
    case json::value_t::boolean:
        return "boolean";
    case json::value_t::number_float:
        return "floating point";
    // This covers signed and unsigned integers. A string would land here too, but read_password
    // asks only about values that are not strings.
    default:
        return "integer";
    }
}

/// The password as a string; a value of another type is named by its kind alone.
Result<std::string> read_password(const Value* value) {
    // A null pointer means the record had no password key, which is accepted only when the
    // password is optional; the result is then empty.
    if (value == nullptr) {
        return std::string();
    }
    if (value->kind != Value::Kind::Scalar || !value->scalar.is_string()) {
        // A wrong scalar is reported at its end, an array or object at its start.
        const record_reader::Position at = value->kind == Value::Kind::Scalar ? value->end : value->start;
        return record_reader::error_at(fmt::format("invalid type: {}, expected a string", kind_of(*value)),
                                       at);
    }
    return value->scalar.get<std::string>();
}

} // namespace

void to_json(json& out, const EmailConfig& config) {
    // The password is included here, so anything meant for the settings store goes through
    // stored_form instead.
    out = json{{"smtp_server", config.smtp_server}, {"smtp_port", config.smtp_port},
               {"username", config.username},       {"password", config.password},
               {"from_email", config.from_email},   {"from_name", config.from_name}};
}

json stored_form(const EmailConfig& config) {
    // Starting from the full form means a member added to to_json is stored as well without a
    // change here.
    json stored = config;
    stored.erase("password");
    return stored;
}

Result<EmailConfig> read_email_config(const Value& value, bool password_required) {
    std::array<bool, 6> optional{};
    optional[password_field] = !password_required;
    // The pointers come back in the order of config_fields. Only the password's may be null, so
    // the loop dereferences the others without a test.
    Result<std::vector<const Value*>> fields =
        record_reader::record_fields(value, "struct EmailConfig", config_fields, optional);
    if (!fields) {
        return fields.error();
    }
    EmailConfig config;
    // The targets run parallel to config_fields. Slot 1 is null because the port is a number, and
    // the loop continues before it would reach that slot.
    std::string* const texts[] = {&config.smtp_server, nullptr,          &config.username, &config.password,
                                  &config.from_email,  &config.from_name};
    for (std::size_t index = 0; index < config_fields.size(); ++index) {
        const Value* field = (*fields)[index];
        if (index == 1) {
            Result<std::uint16_t> port = record_reader::read_u16(*field);
            if (!port) {
                return port.error();
            }
            config.smtp_port = *port;
            continue;
        }
        Result<std::string> text =
            index == password_field ? read_password(field) : record_reader::read_string(*field);
        if (!text) {
            return text.error();
        }
        *texts[index] = std::move(text).value();
    }
    return config;
}

Result<EmailConfig> parse_email_config(std::string_view text) {
    Result<Value> parsed = record_reader::parse(text);
    if (!parsed) {
        return parsed.error();
    }
    // A password is required in this text, so the output of stored_form would be refused here.
    return read_email_config(*parsed, true);
}

} // namespace vorlith
