// SPDX-License-Identifier: MIT
#include "diagnostics/error_forwarder.hpp"

#include <pthread.h>
#include <string>
#include <system_error>
#include <thread>

namespace vorlith {

namespace {

// The kernel keeps 15 bytes of a thread's name; the rest is cut off.
constexpr std::size_t thread_name_limit = 15;

} // namespace

bool ReportQueue::try_push(CrashReportPayload report) {
    {
        std::lock_guard guard(m_lock);
        // Checked under the same lock as the insertion, so concurrent callers cannot push the
        // queue past its capacity.
        if (m_receiving_closed || m_reports.size() >= capacity) {
            return false;
        }
        m_reports.push_back(std::move(report));
    }
    m_changed.notify_one();
    return true;
}

std::optional<CrashReportPayload> ReportQueue::pop() {
    std::unique_lock guard(m_lock);
    m_changed.wait(guard, [this] { return !m_reports.empty() || m_sending_closed; });
    // The wait ends with an empty queue only after close_sending, so reports queued before the
    // close are still handed out first.
    if (m_reports.empty()) {
        return std::nullopt;
    }
    CrashReportPayload report = std::move(m_reports.front());
    m_reports.pop_front();
    return report;
}

std::optional<CrashReportPayload> ReportQueue::try_pop() {
    std::lock_guard guard(m_lock);
    if (m_reports.empty()) {
        return std::nullopt;
    }
    CrashReportPayload report = std::move(m_reports.front());
    m_reports.pop_front();
    return report;
}

void ReportQueue::close_sending() {
    {
        std::lock_guard guard(m_lock);
        // Set under the lock: otherwise a thread in pop could test the flag, miss the notification
        // and then sleep for good.
        m_sending_closed = true;
    }
    m_changed.notify_all();
}

void ReportQueue::close_receiving() {
    std::lock_guard guard(m_lock);
    m_receiving_closed = true;
    // Reports already waiting are discarded as well, since nobody will take them.
    m_reports.clear();
}

std::size_t ReportQueue::size() const {
    std::lock_guard guard(m_lock);
    return m_reports.size();
}

std::chrono::steady_clock::time_point SteadyForwarderClock::now() {
    return std::chrono::steady_clock::now();
}

void SteadyForwarderClock::sleep_until(std::chrono::steady_clock::time_point deadline) {
    std::this_thread::sleep_until(deadline);
}

void run_forwarder(ReportQueue& queue, ForwarderClock& clock, const ReportSender& send) {
    std::optional<std::chrono::steady_clock::time_point> last_send_end;
    while (std::optional<CrashReportPayload> report = queue.pop()) {
        // The first report goes out at once, because no earlier send limits it.
        if (!last_send_end || clock.now() - *last_send_end >= forward_interval) {
            send(*report);
            last_send_end = clock.now();
            continue;
        }
        // A burst: only the newest report that is already waiting goes out, once the interval is over.
        CrashReportPayload newest = std::move(*report);
        // Example: a send ended at 10 s and A is popped at 11 s with B and C waiting. B replaces
        // A, C replaces B, and C goes out at 15 s. A report that arrives during the sleep stays
        // queued for the next round.
        while (std::optional<CrashReportPayload> later = queue.try_pop()) {
            newest = std::move(*later);
        }
        clock.sleep_until(*last_send_end + forward_interval);
        send(newest);
        // Taken after the send, which may block for seconds, so the interval counts from its end.
        last_send_end = clock.now();
    }
}

bool start_error_forwarder(std::shared_ptr<ReportQueue> queue) {
    try {
        // The lambda holds its own shared_ptr, which keeps the queue alive for the detached
        // thread.
        std::thread worker([queue] {
            SteadyForwarderClock clock;
            run_forwarder(*queue, clock, [](const CrashReportPayload& report) { send_blocking(report); });
        });
        // Named from here, so that the name is in place when this returns.
        pthread_setname_np(worker.native_handle(),
                           std::string(error_forwarder_thread_name.substr(0, thread_name_limit)).c_str());
        worker.detach();
        return true;
    } catch (const std::system_error&) {
        // With receiving closed, try_push refuses each report instead of filling a queue that
        // nobody drains.
        queue->close_receiving();
        return false;
    }
}

} // namespace vorlith
