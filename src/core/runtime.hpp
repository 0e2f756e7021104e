// SPDX-License-Identifier: MIT
#pragma once

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <type_traits>

namespace vorlith {

/// The two worker pools of the process: one for asynchronous commands, one for blocking work
/// (backups, offline grammar, SMTP) so that long jobs do not starve the command workers; and threads of
/// their own for network transfers that may wait for minutes.
class Runtime {
public:
    Runtime(std::size_t async_workers, std::size_t blocking_workers)
        : m_async(async_workers), m_blocking(blocking_workers) {}
    ~Runtime() { join(); }
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// Queues a task on the asynchronous pool. Thread-safe.
    void spawn(std::function<void()> task) { asio::post(m_async, std::move(task)); }

    /// Runs a task on a thread of its own, so that a transfer waiting on the network holds no pool
    /// worker. Thread-safe.
    void spawn_thread(std::function<void()> task) {
        {
            std::lock_guard guard(m_threads_lock);
            ++m_running_threads;
        }
        std::thread([this, task = std::move(task)]() mutable {
            task();
            task = nullptr;
            std::lock_guard guard(m_threads_lock);
            if (--m_running_threads == 0) {
                m_threads_done.notify_all();
            }
        }).detach();
    }

    /// Runs `work` on the blocking pool and waits for its result. Thread-safe.
    template <class Work> auto run_blocking(Work&& work) -> std::invoke_result_t<Work> {
        using Value = std::invoke_result_t<Work>;
        std::packaged_task<Value()> task(std::forward<Work>(work));
        std::future<Value> done = task.get_future();
        asio::post(m_blocking, std::move(task));
        return done.get();
    }

    /// Waits for all queued work and every thread of `spawn_thread`, and stops the pools.
    void join() {
        m_async.join();
        m_blocking.join();
        std::unique_lock guard(m_threads_lock);
        m_threads_done.wait(guard, [this] { return m_running_threads == 0; });
    }

private:
    asio::thread_pool m_async;
    asio::thread_pool m_blocking;
    std::mutex m_threads_lock;
    std::condition_variable m_threads_done;
    std::size_t m_running_threads = 0;
};

} // namespace vorlith
