// SPDX-License-Identifier: MIT
#include "commands/crash.hpp"

#include "core/bind.hpp"
#include "core/identity.hpp"
#include "diagnostics/crash_report.hpp"

namespace vorlith {

/// The crash report the interface sends, read by the report's own decoder.
template <> struct RecordArg<CrashReportPayload> {
    static constexpr std::string_view name = "CrashReportPayload";
    static Result<CrashReportPayload> decode(const RecordSource& source) {
        return decode_crash_report(source.value);
    }
};

namespace {

/// Fills what the interface left out of its report with the native facts, then sends it.
Result<void> report_crash(CrashReportPayload report, const std::optional<std::string>& token) {
    if (!report.app_version) {
        report.app_version = std::string(application_version);
    }
    if (!report.platform) {
        report.platform = std::string(native_platform);
    }
    if (!report.arch) {
        report.arch = std::string(native_arch);
    }
    if (!report.os_version) {
        report.os_version = os_version_string();
    }
    send_blocking(report, token);
    return {};
}

} // namespace

std::span<const CommandRow> crash_command_rows() {
    // Built at first use, so no other static can see the table before it exists.
    static const CommandRow rows[] = {
        bind_transfer("report_crash", report_crash, key("payload"), key("authToken")),
    };
    return rows;
}

} // namespace vorlith
