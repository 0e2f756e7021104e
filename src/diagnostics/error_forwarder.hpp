// SPDX-License-Identifier: MIT
#pragma once

#include "diagnostics/crash_report.hpp"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

namespace vorlith {

/// Bounded first-in-first-out queue of crash reports between the threads that log errors and the
/// forwarder thread. Offering never waits: a report that finds the queue full is dropped.
class ReportQueue {
public:
    static constexpr std::size_t capacity = 64;

    /// Queues the report; false (and the report dropped) when the queue is full or has no receiver.
    /// Thread-safe.
    bool try_push(CrashReportPayload report);

    /// Waits for the next report; nothing once the sending side has closed and the queue is empty.
    /// Thread-safe.
    std::optional<CrashReportPayload> pop();

    /// The next report if one is waiting. Thread-safe.
    std::optional<CrashReportPayload> try_pop();

    /// The sender is gone: `pop` answers nothing once the waiting reports are taken. Thread-safe.
    void close_sending();

    /// The receiver is gone (or never started): every later report is dropped. Thread-safe.
    void close_receiving();

    /// Reports waiting. Thread-safe.
    std::size_t size() const;

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<CrashReportPayload> m_reports;
    bool m_sending_closed = false;
    bool m_receiving_closed = false;
};

/// Time as the forwarder sees it; tests replace it to run the timing without waiting.
class ForwarderClock {
public:
    virtual ~ForwarderClock() = default;
    /// The current monotonic instant.
    virtual std::chrono::steady_clock::time_point now() = 0;
    /// Returns at `deadline` or later (at once when it has passed).
    virtual void sleep_until(std::chrono::steady_clock::time_point deadline) = 0;
};

/// The steady clock and a real sleep.
class SteadyForwarderClock final : public ForwarderClock {
public:
    std::chrono::steady_clock::time_point now() override;
    void sleep_until(std::chrono::steady_clock::time_point deadline) override;
};

/// Delivers one report; the forwarder does not look at the outcome.
using ReportSender = std::function<void(const CrashReportPayload&)>;

/// Shortest time between the end of one send and the start of the next.
inline constexpr std::chrono::seconds forward_interval{5};

/// The forwarder's loop: sends each report, at most one per `forward_interval` counted from the end of
/// the previous send, keeping only the newest of the reports that waited. Returns when the queue closes.
void run_forwarder(ReportQueue& queue, ForwarderClock& clock, const ReportSender& send);

/// The forwarder thread's name (the kernel shows its first 15 bytes).
inline constexpr std::string_view error_forwarder_thread_name = "vorlith-error-forwarder";

/// Starts the detached thread "vorlith-error-forwarder" running `run_forwarder` with `send_blocking` and
/// no token. When the thread cannot be started the queue's receiving side is closed and false returned.
bool start_error_forwarder(std::shared_ptr<ReportQueue> queue);

} // namespace vorlith
