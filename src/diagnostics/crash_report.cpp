// SPDX-License-Identifier: MIT
#include "diagnostics/crash_report.hpp"

#include "utils/http_client.hpp"
#include "utils/process.hpp"
#include "utils/unicode.hpp"

#include <fmt/format.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <optional>

namespace vorlith {

namespace {

// Bounds the single request made by `send_blocking`, which runs on its caller's thread.
constexpr std::chrono::milliseconds request_timeout{5000};
// Two required texts, nine optional ones and `context`: 2 + 9 + 1 = 12. A payload sent as an array
// must have exactly this length, so a new field changes the count and the key list in
// `decode_array` together.
constexpr std::size_t payload_field_count = 12;

/// The payload's optional text fields in key order, after `source` and `message`.
struct OptionalTextField {
    std::string_view key;
    std::optional<std::string> CrashReportPayload::*field;
};

// Drives both `decode_fields` and `crash_report_json`, so an entry added here is read and written
// under the same key.
constexpr std::array<OptionalTextField, 9> optional_text_fields = {{
    {"stack", &CrashReportPayload::stack},
    {"appVersion", &CrashReportPayload::app_version},
    {"platform", &CrashReportPayload::platform},
    {"osVersion", &CrashReportPayload::os_version},
    {"arch", &CrashReportPayload::arch},
    {"locale", &CrashReportPayload::locale},
    {"userId", &CrashReportPayload::user_id},
    {"userEmail", &CrashReportPayload::user_email},
    {"logs", &CrashReportPayload::logs},
}};

// Converts nothing: the number 5 is a type error, not "5". The check comes first because `get`
// throws on a value that is not a string.
Result<std::string> required_text(const json& value) {
    if (!value.is_string()) {
        return fail(invalid_type_reason(value, "a string"));
    }
    return value.get<std::string>();
}

// An explicit null succeeds with an empty optional; other values that are not strings fail as they
// do for a required text.
Result<std::optional<std::string>> read_optional_text(const json& value) {
    if (value.is_null()) {
        return std::optional<std::string>();
    }
    Result<std::string> text = required_text(value);
    if (!text) {
        return text.error();
    }
    return std::optional<std::string>(std::move(text).value());
}

/// Decodes the twelve values in key order; `value_at` gives the value of one key or null when absent.
template <class ValueAt> Result<CrashReportPayload> decode_fields(ValueAt value_at) {
    CrashReportPayload report;
    const std::pair<std::string_view, std::string CrashReportPayload::*> required[] = {
        {"source", &CrashReportPayload::source}, {"message", &CrashReportPayload::message}};
    for (const auto& [key, field] : required) {
        const json* value = value_at(key);
        // Only an absent key is reported as missing. A key that is present with null goes on to
        // `required_text` and fails as a wrong type.
        if (value == nullptr) {
            return fail(fmt::format("missing field `{}`", key));
        }
        Result<std::string> text = required_text(*value);
        if (!text) {
            return text.error();
        }
        report.*field = std::move(text).value();
    }
    for (const OptionalTextField& entry : optional_text_fields) {
        const json* value = value_at(entry.key);
        // An absent key leaves the field empty, the same result as an explicit null.
        if (value == nullptr) {
            continue;
        }
        Result<std::optional<std::string>> text = read_optional_text(*value);
        if (!text) {
            return text.error();
        }
        report.*entry.field = std::move(text).value();
    }
    const json* context = value_at("context");
    // Unlike the text fields, context may hold JSON of any type and is kept unchanged; null counts
    // as absent.
    if (context != nullptr && !context->is_null()) {
        report.context = *context;
    }
    return report;
}

Result<CrashReportPayload> decode_object(const json& object) {
    // Looks up only the keys that `decode_fields` asks for, so unknown keys in the object are
    // ignored.
    return decode_fields([&object](std::string_view key) -> const json* {
        const auto found = object.find(key);
        return found == object.end() ? nullptr : &*found;
    });
}

Result<CrashReportPayload> decode_array(const json& array) {
    // Must precede the lookups below, which index the array unchecked. Two elements give "invalid
    // length 2, expected struct CrashReportPayload with 12 elements".
    if (array.size() != payload_field_count) {
        return fail(fmt::format("invalid length {}, expected struct CrashReportPayload with {} elements",
                                array.size(), payload_field_count));
    }
    // The position in this list is the position in the array: "stack" is read from index 2 and
    // "context" from index 11. Reordering it changes which element fills which field.
    constexpr std::array<std::string_view, payload_field_count> keys = {
        "source", "message", "stack",  "appVersion", "platform", "osVersion",
        "arch",   "locale",  "userId", "userEmail",  "logs",     "context"};
    return decode_fields([&array, &keys](std::string_view key) -> const json* {
        for (std::size_t index = 0; index < keys.size(); ++index) {
            if (keys[index] == key) {
                return &array[index];
            }
        }
        return nullptr;
    });
}

} // namespace

// `absent` governs only the optional texts: with `AbsentText::Null` a missing one is written as
// null, otherwise its key is left out. A missing context is left out in both cases.
json crash_report_json(const CrashReportPayload& report, AbsentText absent) {
    json object = json::object();
    object["source"] = report.source;
    object["message"] = report.message;
    for (const OptionalTextField& entry : optional_text_fields) {
        if (const std::optional<std::string>& text = report.*entry.field) {
            object[entry.key] = *text;
        } else if (absent == AbsentText::Null) {
            object[entry.key] = nullptr;
        }
    }
    if (report.context) {
        object["context"] = *report.context;
    }
    return object;
}

Result<CrashReportPayload> decode_crash_report(const json& value) {
    if (value.is_object()) {
        return decode_object(value);
    }
    if (value.is_array()) {
        return decode_array(value);
    }
    return fail(invalid_type_reason(value, "struct CrashReportPayload"));
}

// A value that is not valid UTF-8 is treated like an unset variable and gives the built-in
// default.
std::string backend_url() {
    const char* value = std::getenv("BACKEND_URL");
    if (value == nullptr || !is_valid_utf8(value)) {
        return VORLITH_DEFAULT_BACKEND_URL;
    }
    return value;
}

// Returns nothing, so a caller cannot tell whether the report arrived; if no client can be
// created, it is dropped.
void send_blocking(const CrashReportPayload& report, std::optional<std::string_view> token,
                   AbsentText absent) {
    Result<HttpClient> client = HttpClient::create();
    if (!client) {
        return;
    }
    // The `replace` handler puts U+FFFD in place of invalid UTF-8, for instance in logs; the
    // default handler would throw and lose the report.
    HttpRequest request{
        .url = fmt::format("{}/api/crash-report", backend_url()),
        .headers = {{"Content-Type", "application/json"}},
        .body = crash_report_json(report, absent).dump(-1, ' ', false, json::error_handler_t::replace),
        .timeout = request_timeout,
    };
    // Without a token the report is still sent, just with no Authorization header.
    if (token) {
        request.headers.push_back({"Authorization", fmt::format("Bearer {}", *token)});
    }
    // Best effort: the outcome of the request is not looked at.
    static_cast<void>(client->post(request));
}

// Gives LANG as it is set, encoding suffix included, so "en_US.UTF-8" is not shortened to "en_US".
std::optional<std::string> locale_from_environment() {
    const char* lang = std::getenv("LANG");
    if (lang == nullptr || !is_valid_utf8(lang)) {
        return std::nullopt;
    }
    return std::string(lang);
}

// Falls back to "unknown" when the command gives no output object or its bytes are not valid
// UTF-8. Trimming removes the newline that `uname` prints at the end.
std::string os_version_string() {
    const std::optional<std::string> output = run_capturing_output({"uname", "-a"});
    if (!output || !is_valid_utf8(*output)) {
        return "unknown";
    }
    return trim_white_space(*output);
}

} // namespace vorlith
