// SPDX-License-Identifier: MIT
#include "platform/startup_thread.hpp"

#include <gtest/gtest.h>

#include <pthread.h>

#include <stdexcept>
#include <thread>

namespace vorlith::platform {
namespace {

constexpr std::size_t eight_mebibytes = 8 * 1024 * 1024;

// The work writes to locals of this test by reference and they are read without a lock, which is
// sound only because the call returns after the work has ended.
TEST(StartupThread, RunsTheWorkOnItsOwnNamedThreadWithTheStackAskedFor) {
    std::size_t stack = 0;
    std::thread::id worker;
    // Linux limits a thread name to 16 bytes with its terminating zero; "vorlith-test" needs 13.
    char name[16] = {};
    const ThreadResult result = run_on_own_thread("vorlith-test", eight_mebibytes, [&] {
        worker = std::this_thread::get_id();
        pthread_getname_np(pthread_self(), name, sizeof(name));
        pthread_attr_t attributes;
        pthread_getattr_np(pthread_self(), &attributes);
        pthread_attr_getstacksize(&attributes, &stack);
        pthread_attr_destroy(&attributes);
    });
    EXPECT_EQ(result.outcome, ThreadOutcome::Finished);
    EXPECT_TRUE(result.message.empty());
    EXPECT_NE(worker, std::this_thread::get_id());
    // At least, not exactly, since the system may round a stack size up.
    EXPECT_GE(stack, eight_mebibytes);
    EXPECT_STREQ(name, "vorlith-test");
}

TEST(StartupThread, ReportsAWorkThatThrowsAsAPanicWithItsText) {
    const ThreadResult thrown =
        run_on_own_thread("vorlith-test", eight_mebibytes, [] { throw std::runtime_error("no definition"); });
    EXPECT_EQ(thrown.outcome, ThreadOutcome::Panicked);
    EXPECT_EQ(thrown.message, "no definition");
    // An int is not a std::exception and carries no text, so a fixed message takes its place. The
    // exception must not leave the thread, as that would end the process.
    const ThreadResult odd = run_on_own_thread("vorlith-test", eight_mebibytes, [] { throw 42; });
    EXPECT_EQ(odd.outcome, ThreadOutcome::Panicked);
    EXPECT_EQ(odd.message, "unknown exception");
}

TEST(StartupThread, ReportsAThreadThatCannotStartWithTheSystemsReason) {
    bool ran = false;
    // A stack smaller than the system's minimum is refused before any thread exists.
    const ThreadResult result = run_on_own_thread("vorlith-test", 1, [&] { ran = true; });
    EXPECT_EQ(result.outcome, ThreadOutcome::NotStarted);
    // The system's text for EINVAL, the error pthreads gives for a stack size below its minimum.
    EXPECT_EQ(result.message, "Invalid argument");
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace vorlith::platform
