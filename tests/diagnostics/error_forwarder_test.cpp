// SPDX-License-Identifier: MIT
#include "diagnostics/error_forwarder.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace vorlith {
namespace {

using std::chrono::seconds;
using std::chrono::steady_clock;

// Runs the error forwarder against a clock moved by hand, so its five-second spacing is checked
// without real waiting. The send function given to run_forwarder plays both sides: it notes each
// message with the fake time, queues further reports, and at last closes the queue, which lets the
// worker thread finish and join return. A hook in the clock can add a report in the middle of a
// wait. The limits of the queue are tested directly, without a forwarder.
CrashReportPayload report(std::string message) {
    return CrashReportPayload{.source = "native-log", .message = std::move(message)};
}

/// A clock that only moves when told to; sleeping jumps to the deadline and runs the test's hook.
class FakeClock final : public ForwarderClock {
public:
    steady_clock::time_point now() override {
        std::lock_guard guard(m_lock);
        // The old time is returned and the pending step is added afterwards, once; clearing it
        // keeps later readings from moving the clock again.
        const steady_clock::time_point read = m_now;
        m_now += m_step_after_read;
        m_step_after_read = {};
        return read;
    }
    void sleep_until(steady_clock::time_point deadline) override {
        {
            std::lock_guard guard(m_lock);
            // The larger of the two keeps the clock from running backwards when the deadline has
            // already passed.
            m_now = std::max(m_now, deadline);
            ++m_sleeps;
        }
        // Called after the lock is released, because a hook may use the clock itself and the mutex
        // is not recursive.
        if (on_sleep) {
            on_sleep();
        }
    }
    void advance(steady_clock::duration step) {
        std::lock_guard guard(m_lock);
        m_now += step;
    }
    /// Time passes right after the next reading: the forwarder notes the end of its send, then waits.
    void advance_after_next_read(steady_clock::duration step) {
        std::lock_guard guard(m_lock);
        m_step_after_read = step;
    }
    seconds since_start() {
        std::lock_guard guard(m_lock);
        return std::chrono::duration_cast<seconds>(m_now - start);
    }
    int sleeps() {
        std::lock_guard guard(m_lock);
        return m_sleeps;
    }

    // Must stay declared before m_now, which is initialized from it.
    const steady_clock::time_point start = steady_clock::time_point() + std::chrono::hours(1);
    std::function<void()> on_sleep;

private:
    std::mutex m_lock;
    steady_clock::time_point m_now = start;
    steady_clock::duration m_step_after_read{};
    int m_sleeps = 0;
};

struct Sent {
    std::string message;
    seconds at;
    bool operator==(const Sent&) const = default;
};

// GoogleTest finds this by its name, so a failed comparison prints entries such as "burst 10 @6s".
void PrintTo(const Sent& sent, std::ostream* out) {
    *out << sent.message << " @" << sent.at.count() << "s";
}

// "first" goes out at 0 and ends at 1, so the next send is due at 6. Of the ten reports queued
// meanwhile only "burst 10" is sent. It ends at 7, which puts "late" at 12.
TEST(ErrorForwarder, BurstYieldsOnlyTheNewestFiveSecondsAfterThePreviousSendEnded) {
    ReportQueue queue;
    FakeClock clock;
    std::vector<Sent> sent;
    bool pushed_late = false;
    clock.on_sleep = [&] {
        // Pushes during the first wait only. The report to send at 6 is already chosen by then, so
        // "late" must wait its own turn and not replace "burst 10".
        if (!pushed_late) {
            pushed_late = true;
            queue.try_push(report("late"));
        }
    };
    const ReportSender send = [&](const CrashReportPayload& payload) {
        sent.push_back({payload.message, clock.since_start()});
        clock.advance(seconds(1)); // each send takes a second
        if (sent.size() == 1) {
            for (int index = 1; index <= 10; ++index) {
                queue.try_push(report("burst " + std::to_string(index)));
            }
        }
        // Without this close the forwarder would go on waiting for reports and join would not
        // return.
        if (sent.size() == 3) {
            queue.close_sending();
        }
    };
    queue.try_push(report("first"));
    std::thread worker([&] { run_forwarder(queue, clock, send); });
    worker.join();
    const std::vector<Sent> expected = {
        {"first", seconds(0)}, {"burst 10", seconds(6)}, {"late", seconds(12)}};
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(queue.size(), 0u);
}

TEST(ErrorForwarder, ReportAfterTheIntervalIsSentAtOnce) {
    ReportQueue queue;
    FakeClock clock;
    std::vector<Sent> sent;
    const ReportSender send = [&](const CrashReportPayload& payload) {
        sent.push_back({payload.message, clock.since_start()});
        if (sent.size() == 1) {
            // "b" waits in the queue while exactly the interval passes after "a" finished sending.
            queue.try_push(report("b"));
            // The forwarder reads 0 as the end of the first send, and the clock then jumps to 5.
            // Exactly one full interval counts as enough, so "b" goes out with no sleep at all.
            clock.advance_after_next_read(forward_interval);
        } else {
            queue.close_sending();
        }
    };
    queue.try_push(report("a"));
    std::thread worker([&] { run_forwarder(queue, clock, send); });
    worker.join();
    const std::vector<Sent> expected = {{"a", seconds(0)}, {"b", seconds(5)}};
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(clock.sleeps(), 0);
}

TEST(ReportQueue, BoundedAndClosable) {
    ReportQueue queue;
    for (std::size_t index = 0; index < ReportQueue::capacity; ++index) {
        ASSERT_TRUE(queue.try_push(report(std::to_string(index))));
    }
    // A full queue refuses the new report and keeps the old ones, as the order of the drained
    // messages confirms.
    EXPECT_FALSE(queue.try_push(report("overflow")));
    EXPECT_EQ(queue.size(), ReportQueue::capacity);

    // Closing the sending side leaves queued reports readable. pop returns them in order and then
    // an empty optional, which ends the loop.
    queue.close_sending();
    std::size_t drained = 0;
    while (std::optional<CrashReportPayload> next = queue.pop()) {
        EXPECT_EQ(next->message, std::to_string(drained));
        ++drained;
    }
    EXPECT_EQ(drained, ReportQueue::capacity);

    ReportQueue orphaned;
    // With the receiver gone a push is refused even though there is room, so nothing piles up.
    orphaned.close_receiving();
    EXPECT_FALSE(orphaned.try_push(report("nobody listens")));
    EXPECT_EQ(orphaned.size(), 0u);
}

} // namespace
} // namespace vorlith
