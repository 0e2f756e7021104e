// SPDX-License-Identifier: MIT
#pragma once

#include "core/json.hpp"
#include "core/result.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorlith {

/// One crash report as the maker's service receives it. Serialised with camelCase keys in field order.
struct CrashReportPayload {
    std::string source;
    std::string message;
    std::optional<std::string> stack;
    std::optional<std::string> app_version;
    std::optional<std::string> platform;
    std::optional<std::string> os_version;
    std::optional<std::string> arch;
    std::optional<std::string> locale;
    std::optional<std::string> user_id;
    std::optional<std::string> user_email;
    std::optional<std::string> logs;
    std::optional<json> context;
};

/// `source` of reports made from log records of level Error.
inline constexpr std::string_view log_report_source = "native-log";
/// `source` of reports made by the panic hook.
inline constexpr std::string_view panic_report_source = "native-panic";
/// `platform` and `arch` of every native report.
inline constexpr std::string_view native_platform = "linux";
inline constexpr std::string_view native_arch = "x86_64";

/// How a report writes an optional text it does not carry.
enum class AbsentText : std::uint8_t {
    Null,    // the key with the value null
    Omitted, // no key
};

/// The report's JSON: absent optional texts as `absent` says, `context` left out when absent.
json crash_report_json(const CrashReportPayload& report, AbsentText absent = AbsentText::Null);

/// Reads a report from an object (exact keys, unknown ones ignored) or from an array of exactly 12 values
/// in key order; the error is the reason the value does not fit.
Result<CrashReportPayload> decode_crash_report(const json& value);

/// Base URL of the maker's service: `BACKEND_URL` exactly as set, else the built-in default. Thread-safe.
std::string backend_url();

/// Posts the report to "{backend_url}/api/crash-report" through the HTTP client with a 5 s time-out and,
/// when given, the bearer token; the answer and any failure are ignored. Nothing is sent when the token is
/// not a valid header value or the address is plain http to a host other than this computer. Blocks the
/// calling thread. Thread-safe.
void send_blocking(const CrashReportPayload& report, std::optional<std::string_view> token = std::nullopt,
                   AbsentText absent = AbsentText::Null);

/// The value of LANG for a report's `locale`: none when it is not set or not valid UTF-8. Thread-safe.
std::optional<std::string> locale_from_environment();

/// The trimmed output of "uname -a", or "unknown" when it cannot be run or prints invalid UTF-8.
/// Thread-safe.
std::string os_version_string();

} // namespace vorlith
