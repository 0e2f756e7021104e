// SPDX-License-Identifier: MIT
#pragma once

#include "diagnostics/crash_report.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vorlith {

/// Where a panic was raised.
struct PanicLocation {
    std::string file;
    std::uint32_t line = 0;
    std::uint32_t column = 0;
};

/// What a panic handler learns: the place (unknown for uncaught exceptions and fatal signals) and the
/// message, when there is one.
struct PanicInfo {
    std::optional<PanicLocation> location;
    std::optional<std::string> message;
};

/// The process-wide panic handler.
using PanicHandler = std::function<void(const PanicInfo&)>;

/// Installs `handler` as the process-wide panic handler and returns the one it replaced (at first the
/// standard one, `print_panic`). Thread-safe.
PanicHandler replace_panic_handler(PanicHandler handler);

/// The standard handler: prints "thread '{name}' panicked at {location}:" and the message to standard
/// error.
void print_panic(const PanicInfo& info);

/// Thrown by `panic` once the handler has run, so that the failed work ends; a command row turns it into
/// its error string, and an uncaught one ends the process without a second report.
class Panic : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Reports an internal failure that ends the current work: runs the panic handler, then throws `Panic`.
/// For broken invariants of our own, never for bad input. Thread-safe.
[[noreturn]] void panic(std::string_view message,
                        std::source_location where = std::source_location::current());

/// "{file}:{line}:{column}", or "<unknown>" when the place is not known.
std::string panic_location_text(const PanicInfo& info);

/// The crash report of a panic: message "Panic at {location}: panicked at {location}:\n{message}".
CrashReportPayload panic_report(const PanicInfo& info, std::string stack, std::string os_version,
                                std::optional<std::string> locale);

/// Installs crash capture once per process: the panic handler that sends a report before the previous
/// handler runs, a terminate handler for uncaught exceptions, and fatal-signal handlers that write a
/// pending report to be sent at the next start. Sends the pending report of an earlier crash, if any,
/// from a short-lived thread. Later calls do nothing. Thread-safe.
void install_panic_hook();

/// "{diagnostics folder}/crash-report.pending", or nothing without HOME.
std::optional<std::filesystem::path> pending_crash_report_path();

/// Sends the report a fatal signal left at `path`, then removes the file; nothing when there is none.
void send_pending_crash_report(const std::filesystem::path& path);

} // namespace vorlith
