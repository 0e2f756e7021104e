// SPDX-License-Identifier: MIT
#include "diagnostics/panic.hpp"

#include "core/identity.hpp"
#include "diagnostics/logger.hpp"
#include "diagnostics/stack_trace.hpp"

#include <cxxabi.h>
#include <execinfo.h>
#include <fmt/format.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <pthread.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace vorlith {

namespace {

constexpr std::string_view unknown_location = "<unknown>";
// These two markers must match the "frames" and "maps" lines that write_pending_report spells out
// itself, or parse_pending_report misreads the file.
constexpr std::string_view pending_frames_marker = "frames";
constexpr std::string_view pending_map_marker = "maps";

std::mutex handler_lock;
// Guarded by handler_lock. Until it is replaced, a panic is only printed.
PanicHandler current_handler = print_panic;
// Kept per thread, so panics on two threads at once do not look like one nested in the other.
thread_local bool panicking = false;

std::atomic<bool> hook_installed{false};
std::terminate_handler previous_terminate = nullptr;

// Set once a report of the process's fatal end has been made, so that the abort that follows an
// uncaught exception does not write a second one from the signal handler.
std::atomic<bool> fatal_reported{false};
// Set by the first fatal signal and never cleared, so a second one, for instance from a fault
// inside the reporting code, skips the report and goes straight to the previous disposition.
std::atomic<bool> handling_signal{false};

constexpr std::array<int, 5> fatal_signals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Entry i holds the disposition that fatal_signals[i] had before installation; chain_to_previous
// relies on the shared index.
std::array<struct sigaction, fatal_signals.size()> previous_actions{};

// Filled before the handlers are installed and only read inside them.
char pending_path[PATH_MAX] = {};
// A stack overflow leaves no room on the normal stack for a handler, so the handlers get this one.
// It has to hold the frame array of report_fatal_signal and the 4096-byte buffer of
// copy_memory_map.
constexpr std::size_t signal_stack_size = 64 * 1024;
alignas(16) char signal_stack[signal_stack_size];

void send_panic_report(const PanicInfo& info) {
    send_blocking(panic_report(info, capture_stack_text(), os_version_string(), locale_from_environment()));
}

void run_panic_handler(const PanicInfo& info) {
    PanicHandler handler;
    {
        std::lock_guard guard(handler_lock);
        // Copied under the lock but called after it is released: the handler may block on the
        // network, and it may itself call replace_panic_handler, which takes the same lock.
        handler = current_handler;
    }
    if (handler) {
        handler(info);
    }
}

std::string current_thread_name() {
    // A Linux thread name has at most 15 bytes plus the terminating zero, and pthread_getname_np
    // refuses a smaller buffer.
    std::array<char, 16> name{};
    if (pthread_getname_np(pthread_self(), name.data(), name.size()) != 0) {
        return "<unnamed>";
    }
    return name.data();
}

bool current_exception_is_panic() {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const Panic&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Throws the current exception again to learn its text. An uncaught std::runtime_error("boom")
// gives "uncaught exception of type std::runtime_error: boom"; a thrown int has no what(), so only
// its type is named.
std::string describe_current_exception() {
    if (!std::current_exception()) {
        return "terminate called without an active exception";
    }
    const std::type_info* type = abi::__cxa_current_exception_type();
    int status = 0;
    // The demangled name is allocated with malloc, so it is copied into type_name and then
    // released with free, which accepts null. If demangling fails, the raw type name is used.
    char* readable = type != nullptr ? abi::__cxa_demangle(type->name(), nullptr, nullptr, &status) : nullptr;
    const std::string type_name = readable != nullptr ? readable : (type != nullptr ? type->name() : "?");
    std::free(readable);
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& error) {
        return fmt::format("uncaught exception of type {}: {}", type_name, error.what());
    } catch (...) {
        return fmt::format("uncaught exception of type {}", type_name);
    }
}

[[noreturn]] void on_terminate() {
    static std::atomic<bool> terminating{false};
    // Only the first entry reports. If reporting itself ends in terminate, or a second thread gets
    // here, the code goes straight on to the previous handler.
    if (!terminating.exchange(true)) {
        // Set before the report is sent, so that the SIGABRT raised at the end finds it already
        // true.
        fatal_reported.store(true);
        // A `Panic` was reported when it was raised.
        if (!current_exception_is_panic()) {
            send_panic_report(PanicInfo{std::nullopt, describe_current_exception()});
        }
    }
    if (previous_terminate != nullptr) {
        previous_terminate();
    }
    // A terminate handler must not return, so this covers a missing previous handler as well as
    // one that comes back.
    std::abort();
}

// ---- Fatal signals: only async-signal-safe calls from here to `on_fatal_signal`. ----

void write_text(int fd, const char* text) {
    // Measures with strlen, so the text must end with a zero byte. Uses only write, since stdio
    // and allocation are not allowed in a signal handler.
    std::size_t length = std::strlen(text);
    while (length > 0) {
        const ssize_t written = ::write(fd, text, length);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        text += written;
        length -= static_cast<std::size_t>(written);
    }
}

void write_number(int fd, std::uintptr_t value, unsigned base) {
    // Two hexadecimal digits per byte plus the terminating zero, enough for any address. Decimal
    // is used here only for signal numbers, which are far shorter.
    char digits[2 * sizeof(value) + 1];
    char* cursor = digits + sizeof(digits) - 1;
    *cursor = '\0';
    // Fills the buffer from the end, since the lowest digit comes first: 255 in base 16 gives "f",
    // then "ff". Testing after the step makes zero print as "0".
    do {
        *--cursor = "0123456789abcdef"[value % base];
        value /= base;
    } while (value != 0);
    write_text(fd, cursor);
}

// Returns literals instead of calling strsignal, which is not async-signal-safe.
const char* signal_name(int signal) {
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

void copy_memory_map(int fd) {
    const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps < 0) {
        return;
    }
    char chunk[4096];
    for (;;) {
        // One byte is kept free for the terminating zero that write_text needs.
        const ssize_t count = ::read(maps, chunk, sizeof(chunk) - 1);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        chunk[count] = '\0';
        write_text(fd, chunk);
    }
    ::close(maps);
}

/// The pending report: the signal, the raw frames and the memory map, to be symbolised at the next start.
void write_pending_report(int signal, void* const* frames, int count) {
    // An empty path means that HOME was not set or the path did not fit at installation; the
    // report then goes to standard error only.
    if (pending_path[0] == '\0') {
        return;
    }
    // Replaces an older pending report and is readable by the owner alone.
    const int fd = ::open(pending_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return;
    }
    // The file reads "signal 11 SIGSEGV", then "frames", one hexadecimal address per line, then
    // "maps" and the copied map. parse_pending_report depends on this order and on the single
    // spaces.
    write_text(fd, "signal ");
    write_number(fd, static_cast<std::uintptr_t>(signal), 10);
    write_text(fd, " ");
    write_text(fd, signal_name(signal));
    write_text(fd, "\nframes\n");
    for (int index = 0; index < count; ++index) {
        write_number(fd, reinterpret_cast<std::uintptr_t>(frames[index]), 16);
        write_text(fd, "\n");
    }
    write_text(fd, "maps\n");
    copy_memory_map(fd);
    ::close(fd);
}

void report_fatal_signal(int signal) {
    void* frames[max_stack_frames];
    const int count = backtrace(frames, static_cast<int>(max_stack_frames));
    write_text(STDERR_FILENO, "fatal signal ");
    write_number(STDERR_FILENO, static_cast<std::uintptr_t>(signal), 10);
    write_text(STDERR_FILENO, " (");
    write_text(STDERR_FILENO, signal_name(signal));
    write_text(STDERR_FILENO, ")\nstack backtrace:\n");
    // Writes straight to the descriptor, unlike backtrace_symbols, which allocates its result with
    // malloc.
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
    write_pending_report(signal, frames, count);
}

/// Puts the previous disposition back and lets it act, as if this handler had never been there.
void chain_to_previous(int signal, siginfo_t* info, void* context) {
    std::size_t index = 0;
    while (index < fatal_signals.size() && fatal_signals[index] != signal) {
        ++index;
    }
    if (index == fatal_signals.size()) {
        return;
    }
    struct sigaction previous = previous_actions[index];
    // An ignored signal is treated as a default one, so the process still ends after a fatal
    // signal. The flag is tested first because sa_handler and sa_sigaction may share storage, and
    // only the flag tells which is valid.
    if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN) {
        previous.sa_handler = SIG_DFL;
    }
    ::sigaction(signal, &previous, nullptr);
    // The old disposition is already restored at this point, so if the earlier handler returns and
    // the fault repeats, the signal goes to that handler directly.
    if (previous.sa_flags & SA_SIGINFO) {
        previous.sa_sigaction(signal, info, context);
        return;
    }
    if (previous.sa_handler == SIG_DFL) {
        // Blocked while this handler runs: delivered with the default action as soon as it returns.
        ::raise(signal);
        return;
    }
    previous.sa_handler(signal);
}

void on_fatal_signal(int signal, siginfo_t* info, void* context) {
    // The order of the two tests matters: handling_signal is always set, while fatal_reported is
    // claimed only by the first signal. After an uncaught exception it is already true, so the
    // closing SIGABRT is just passed on.
    if (!handling_signal.exchange(true) && !fatal_reported.exchange(true)) {
        report_fatal_signal(signal);
    }
    chain_to_previous(signal, info, context);
}

// ---- End of the signal-handler code. ----

void install_signal_handlers() {
    // The path is worked out now because reading the environment, building paths and creating
    // folders are not allowed in a signal handler.
    if (const std::optional<std::filesystem::path> path = pending_crash_report_path()) {
        std::error_code ignored;
        std::filesystem::create_directories(path->parent_path(), ignored);
        // The limit leaves room for the terminating zero, which is copied too. A longer path
        // leaves pending_path empty, and that turns the pending report off.
        if (path->native().size() < sizeof(pending_path)) {
            std::memcpy(pending_path, path->c_str(), path->native().size() + 1);
        }
    }
    // The first call of backtrace loads the unwinder, which is not safe inside a signal handler.
    void* warm_up[1];
    backtrace(warm_up, 1);
    // The alternate stack is registered for the calling thread, and SA_ONSTACK below makes the
    // handlers use it.
    stack_t alternate{};
    alternate.ss_sp = signal_stack;
    alternate.ss_size = sizeof(signal_stack);
    ::sigaltstack(&alternate, nullptr);
    for (std::size_t index = 0; index < fatal_signals.size(); ++index) {
        struct sigaction action {};
        action.sa_sigaction = on_fatal_signal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        ::sigaction(fatal_signals[index], &action, &previous_actions[index]);
    }
}

void send_pending_report_later() {
    const std::optional<std::filesystem::path> path = pending_crash_report_path();
    std::error_code missing;
    // Checked first so that a normal start, with no report left behind, does not start a thread.
    if (!path || !std::filesystem::exists(*path, missing)) {
        return;
    }
    try {
        // Runs on its own thread because the send blocks and would hold up the start of the
        // program. The path is copied, as the local one is gone before the thread ends.
        std::thread([path = *path] { send_pending_crash_report(path); }).detach();
    } catch (const std::system_error&) {
        // No thread: the report stays on disk for the next start.
    }
}

struct PendingReport {
    std::string signal_text;
    std::vector<std::uintptr_t> frames;
    std::string memory_map;
};

std::optional<PendingReport> parse_pending_report(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    PendingReport report;
    int signal = 0;
    std::string name;
    // Without a readable signal line the file is rejected as a whole.
    if (!std::getline(lines, line) || std::sscanf(line.c_str(), "signal %d", &signal) != 1) {
        return std::nullopt;
    }
    // The name is whatever follows the last space: "signal 11 SIGSEGV" gives "fatal signal 11
    // (SIGSEGV)".
    name = line.substr(line.rfind(' ') + 1);
    report.signal_text = fmt::format("fatal signal {} ({})", signal, name);
    if (!std::getline(lines, line) || line != pending_frames_marker) {
        return std::nullopt;
    }
    // If the file breaks off before "maps", the loop stops at its end; the frames read so far are
    // kept and the map stays empty.
    while (std::getline(lines, line) && line != pending_map_marker) {
        report.frames.push_back(static_cast<std::uintptr_t>(std::strtoull(line.c_str(), nullptr, 16)));
    }
    std::ostringstream rest;
    // Takes everything after the marker unchanged, line breaks included.
    rest << lines.rdbuf();
    report.memory_map = rest.str();
    return report;
}

} // namespace

// An empty handler silences panics. After install_panic_hook the returned handler is the one that
// sends reports, so a replacement that does not call it stops them.
PanicHandler replace_panic_handler(PanicHandler handler) {
    std::lock_guard guard(handler_lock);
    PanicHandler previous = std::move(current_handler);
    current_handler = std::move(handler);
    return previous;
}

void print_panic(const PanicInfo& info) {
    std::string text =
        fmt::format("thread '{}' panicked at {}:\n", current_thread_name(), panic_location_text(info));
    if (info.message) {
        text += *info.message + "\n";
    }
    write_text(STDERR_FILENO, text.c_str());
}

void panic(std::string_view message, std::source_location where) {
    const PanicInfo info{PanicLocation{where.file_name(), where.line(), where.column()},
                         std::string(message)};
    // True only when this thread is already inside panic. Running the handler again could recurse
    // without end, so the message is printed directly and the process aborts.
    if (panicking) {
        // A panic inside the panic handler: nothing sound is left to do.
        print_panic(info);
        std::abort();
    }
    // A scope object clears the flag on the way out even though the function ends by throwing, so
    // a thread that catches the Panic can panic again later.
    struct PanickingScope {
        PanickingScope() { panicking = true; }
        ~PanickingScope() { panicking = false; }
    } scope;
    // The handler runs before the throw, while the stack still shows where the panic began. This
    // is also why on_terminate does not report a Panic again.
    run_panic_handler(info);
    throw Panic(std::string(message));
}

std::string panic_location_text(const PanicInfo& info) {
    if (!info.location) {
        return std::string(unknown_location);
    }
    return fmt::format("{}:{}:{}", info.location->file, info.location->line, info.location->column);
}

CrashReportPayload panic_report(const PanicInfo& info, std::string stack, std::string os_version,
                                std::optional<std::string> locale) {
    // The location appears twice in the message. For "boom" at src/a.cpp:3:5 it is "Panic at
    // src/a.cpp:3:5: panicked at src/a.cpp:3:5:", a line break and "boom". Fatal signals and
    // uncaught exceptions carry no location and show "<unknown>" instead.
    const std::string location = panic_location_text(info);
    std::string description = fmt::format("panicked at {}", location);
    if (info.message) {
        description += ":\n" + *info.message;
    }
    return CrashReportPayload{
        .source = std::string(panic_report_source),
        .message = fmt::format("Panic at {}: {}", location, description),
        .stack = std::move(stack),
        .app_version = std::string(application_version),
        .platform = std::string(native_platform),
        .os_version = std::move(os_version),
        .arch = std::string(native_arch),
        .locale = std::move(locale),
    };
}

void install_panic_hook() {
    // A second installation would wrap the handler in itself and send each report twice, and would
    // record this code's own signal handlers as the previous ones, so later calls do nothing.
    if (hook_installed.exchange(true)) {
        return;
    }
    {
        std::lock_guard guard(handler_lock);
        PanicHandler previous = std::move(current_handler);
        // The earlier handler is moved into the new one and runs after the report is sent, so
        // panics are still printed.
        current_handler = [previous = std::move(previous)](const PanicInfo& info) {
            send_panic_report(info);
            if (previous) {
                previous(info);
            }
        };
    }
    previous_terminate = std::set_terminate(on_terminate);
    install_signal_handlers();
    send_pending_report_later();
}

std::optional<std::filesystem::path> pending_crash_report_path() {
    const std::optional<std::filesystem::path> data = diagnostics_folder();
    if (!data) {
        return std::nullopt;
    }
    return *data / "crash-report.pending";
}

void send_pending_crash_report(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return;
    }
    std::ostringstream text;
    text << file.rdbuf();
    // The whole text is in memory by now, so the file can be closed and removed before it is
    // parsed. A file that cannot be parsed is removed as well and does not come back at each
    // start.
    file.close();
    std::error_code ignored;
    // Removed before sending: a report is sent at most once, even if this run crashes too.
    std::filesystem::remove(path, ignored);
    const std::optional<PendingReport> report = parse_pending_report(text.str());
    if (!report) {
        return;
    }
    // The frames are addresses of the crashed process, so they are rendered with the memory map
    // saved beside them, not with this process's own. The version, system and locale fields
    // describe the run that sends the report.
    send_blocking(panic_report(PanicInfo{std::nullopt, report->signal_text},
                               render_stack(report->frames, report->memory_map), os_version_string(),
                               locale_from_environment()));
}

} // namespace vorlith
