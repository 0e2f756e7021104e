// SPDX-License-Identifier: MIT
#include "diagnostics/panic.hpp"

#include "core/dispatch.hpp"
#include "core/identity.hpp"
#include "core/runtime.hpp"
#include "diagnostics/logger.hpp"
#include "diagnostics/report_sink.hpp"
#include "support/fake_service.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <thread>

namespace vorlith {
namespace {

namespace fs = std::filesystem;
using testing::FakeService;
using TempHome = testing::TempFolder;

TEST(PanicReport, MessageCarriesTheLocationTwice) {
    const PanicInfo with_message{PanicLocation{"src/x", 10, 5}, "boom"};
    const CrashReportPayload report = panic_report(with_message, "   0: f\n", "Linux 6", std::nullopt);
    EXPECT_EQ(crash_report_json(report).dump(),
              R"({"source":"native-panic","message":"Panic at src/x:10:5: panicked at src/x:10:5:\nboom",)"
              R"("stack":"   0: f\n","appVersion":"0.1.2","platform":"linux","osVersion":"Linux 6",)"
              R"("arch":"x86_64","locale":null,"userId":null,"userEmail":null,"logs":null})");
    const PanicInfo without_message{PanicLocation{"src/x", 10, 5}, std::nullopt};
    EXPECT_EQ(panic_report(without_message, "", "", "C.UTF-8").message,
              "Panic at src/x:10:5: panicked at src/x:10:5");
    EXPECT_EQ(
        panic_report(PanicInfo{std::nullopt, "fatal signal 11 (SIGSEGV)"}, "", "", std::nullopt).message,
        "Panic at <unknown>: panicked at <unknown>:\nfatal signal 11 (SIGSEGV)");
}

Result<json> panicking_row(const Args&, const CommandContext&) {
    panic("chapter order broken");
}

Result<json> throwing_row(const Args&, const CommandContext&) {
    throw std::runtime_error("disk vanished");
}

const CommandRow failing_rows[] = {{.name = "panicking_row", .run = panicking_row},
                                   {.name = "throwing_row", .mode = CommandMode::Async, .run = throwing_row}};

TEST(FailingCommand, PanicAnswersTheCallWithItsMessage) {
    std::span<const CommandRow> families[1] = {failing_rows};
    Runtime runtime{1, 1};
    Dispatcher dispatcher(families, runtime, diagnostics_sink());
    const Reply reply = dispatcher.call("panicking_row", json::object());
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.value(), json("chapter order broken"));
}

/// Calls a throwing asynchronous row with a logger registered; 0 when it was answered and logged.
int call_throwing_row_with_logger() {
    auto queue = std::make_shared<ReportQueue>();
    static BackendLogger logger(std::nullopt, queue);
    if (!set_logger(logger)) {
        return 1;
    }
    set_max_log_level(LogLevel::Info);
    std::span<const CommandRow> families[1] = {failing_rows};
    Runtime runtime{1, 1};
    Dispatcher dispatcher(families, runtime, diagnostics_sink());
    const Reply thrown = dispatcher.call("throwing_row", json::object());
    const std::optional<CrashReportPayload> report = queue->try_pop();
    const bool answered = !thrown.ok && thrown.value() == json("disk vanished");
    const bool logged = report && report->message == "command throwing_row threw: disk vanished";
    return answered && logged ? 0 : 2;
}

// In a child process: registering a logger is for good.
TEST(FailingCommand, ThrownExceptionIsLoggedAndAnswered) {
    EXPECT_EXIT(std::exit(call_throwing_row_with_logger()), ::testing::ExitedWithCode(0),
                "\\[ERROR\\] \\[vorlith::core::dispatch\\] command throwing_row threw: disk vanished");
}

__attribute__((noinline)) void panic_in_helper() {
    panic("boom");
}

TEST(PanicHook, InstalledTwiceSendsOneReportThenRunsThePreviousHandler) {
    FakeService service;
    TempHome home;
    EXPECT_EXIT(
        {
            ::setenv("HOME", home.path().c_str(), 1);
            ::setenv("LANG", "de_DE.UTF-8", 1);
            install_panic_hook();
            install_panic_hook();
            try {
                panic_in_helper();
            } catch (const Panic& caught) {
                std::exit(caught.what() == std::string("boom") ? 0 : 2);
            }
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "thread '.*' panicked at .*panic_test.cpp:[0-9]+:[0-9]+:\nboom\n");
    ASSERT_EQ(service.requests().size(), 1u);
    const json body = json::parse(service.requests()[0].body);
    EXPECT_EQ(body["source"], "native-panic");
    const std::string message = body["message"];
    EXPECT_TRUE(message.starts_with("Panic at ")) << message;
    EXPECT_TRUE(message.ends_with(":\nboom")) << message;
    EXPECT_NE(message.find("panic_test.cpp:"), std::string::npos) << message;
    EXPECT_EQ(body["locale"], "de_DE.UTF-8");
    EXPECT_EQ(body["osVersion"], os_version_string());
    const std::string stack = body["stack"];
    EXPECT_TRUE(stack.starts_with("   0: ")) << stack;
    EXPECT_NE(stack.find("panic_in_helper"), std::string::npos) << stack;
    EXPECT_NE(stack.find("\n   1: "), std::string::npos) << stack;
}

__attribute__((noinline)) void throw_from_worker() {
    throw std::runtime_error("kaboom");
}

TEST(PanicHook, UncaughtExceptionIsReportedThenTerminates) {
    FakeService service;
    TempHome home;
    EXPECT_EXIT(
        {
            ::setenv("HOME", home.path().c_str(), 1);
            install_panic_hook();
            std::thread([] { throw_from_worker(); }).join();
        },
        ::testing::KilledBySignal(SIGABRT),
        "terminate called after throwing an instance of 'std::runtime_error'");
    ASSERT_EQ(service.requests().size(), 1u);
    const json body = json::parse(service.requests()[0].body);
    EXPECT_EQ(
        body["message"],
        "Panic at <unknown>: panicked at <unknown>:\nuncaught exception of type std::runtime_error: kaboom");
    const std::string stack = body["stack"];
    EXPECT_NE(stack.find("throw_from_worker"), std::string::npos) << stack;
    EXPECT_FALSE(fs::exists(home / ".local/share" / application_identifier / "crash-report.pending"))
        << "the abort that follows is not reported a second time";
}

volatile std::uintptr_t no_address = 0;

__attribute__((noinline)) void write_through_null() {
    *reinterpret_cast<volatile int*>(no_address) = 1;
}

TEST(PanicHook, FatalSignalLeavesAReportSentAtTheNextStart) {
    FakeService service;
    TempHome home;
    EXPECT_EXIT(
        {
            ::setenv("HOME", home.path().c_str(), 1);
            install_panic_hook();
            write_through_null();
        },
        ::testing::KilledBySignal(SIGSEGV), "fatal signal 11 \\(SIGSEGV\\)\nstack backtrace:\n");
    EXPECT_TRUE(service.requests().empty()) << "nothing is sent from a signal handler";
    const fs::path pending = home / ".local/share" / application_identifier / "crash-report.pending";
    ASSERT_TRUE(fs::exists(pending));

    send_pending_crash_report(pending);
    EXPECT_FALSE(fs::exists(pending));
    ASSERT_EQ(service.requests().size(), 1u);
    const json body = json::parse(service.requests()[0].body);
    EXPECT_EQ(body["source"], "native-panic");
    EXPECT_EQ(body["message"], "Panic at <unknown>: panicked at <unknown>:\nfatal signal 11 (SIGSEGV)");
    const std::string stack = body["stack"];
    EXPECT_TRUE(stack.starts_with("   0: ")) << stack;
    EXPECT_NE(stack.find("write_through_null"), std::string::npos) << stack;
    EXPECT_NE(stack.find("panic_test.cpp:"), std::string::npos) << stack;

    send_pending_crash_report(pending);
    EXPECT_EQ(service.requests().size(), 1u) << "a pending report is sent once";
}

} // namespace
} // namespace vorlith
