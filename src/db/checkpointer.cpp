// SPDX-License-Identifier: MIT
#include "db/checkpointer.hpp"

#include "db/sqlite.hpp"

#include <algorithm>

namespace vorlith::db {

// Queues database files for a checkpoint and works through them, oldest request first. The first
// request starts the thread, which then sleeps until it is woken by another request or by the stop
// flag. One mutex guards the queue, the flag and the thread handle, and it is released during each
// copy, so a request does not wait for one.
void Checkpointer::request(std::filesystem::path path) {
    std::lock_guard lock(m_mutex);
    if (m_stopping || std::ranges::find(m_waiting, path) != m_waiting.end()) {
        return;
    }
    m_waiting.push_back(std::move(path));
    if (!m_thread.joinable()) {
        m_thread = std::thread([this] { run(); });
    }
    m_wake.notify_one();
}

void Checkpointer::stop() {
    std::thread stopped;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_waiting.clear();
        // Taken out under the lock but joined without it: after a copy the thread must lock the
        // mutex again before it can see the flag and return.
        stopped = std::move(m_thread);
    }
    m_wake.notify_one();
    if (stopped.joinable()) {
        stopped.join();
    }
    std::lock_guard lock(m_mutex);
    m_stopping = false;
}

void Checkpointer::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
        if (m_stopping) {
            return;
        }
        const std::filesystem::path path = std::move(m_waiting.front());
        m_waiting.pop_front();
        lock.unlock();
        // A copy that fails (the file gone, another checkpoint under way) is asked for again by the
        // commits that follow.
        if (Result<Connection> connection = Connection::open_existing(path)) {
            (void)connection->checkpoint();
        }
        lock.lock();
    }
}

} // namespace vorlith::db
