// SPDX-License-Identifier: MIT
#include "commands/crash.hpp"

#include "core/identity.hpp"
#include "diagnostics/crash_report.hpp"

namespace vorlith {

namespace {

Result<std::any> decode_payload_argument(const json& value) {
    Result<CrashReportPayload> report = decode_crash_report(value);
    if (!report) {
        return report.error();
    }
    return std::any(std::move(report).value());
}

Result<json> report_crash(const Args& args, const CommandContext&) {
    CrashReportPayload report = args.record<CrashReportPayload>(0);
    const std::optional<std::string> token = args.optional_text(1);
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
    return json(nullptr);
}

const CommandRow crash_rows[] = {
    {.name = "report_crash",
     .mode = CommandMode::Async,
     .args = {{"payload", ArgType::Record, decode_payload_argument}, {"authToken", ArgType::OptionalText}},
     .run = report_crash},
};

} // namespace

std::span<const CommandRow> crash_command_rows() {
    return crash_rows;
}

} // namespace vorlith
