// SPDX-License-Identifier: MIT
#pragma once

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

#include <functional>
#include <future>
#include <type_traits>

namespace vorlith {

/// The two worker pools of the process: one for asynchronous commands, one for blocking work
/// (backups, offline grammar, SMTP) so that long jobs do not starve the command workers.
class Runtime {
public:
    Runtime(std::size_t async_workers, std::size_t blocking_workers)
        : m_async(async_workers), m_blocking(blocking_workers) {}
    ~Runtime() { join(); }
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// Queues a task on the asynchronous pool. Thread-safe.
    void spawn(std::function<void()> task) { asio::post(m_async, std::move(task)); }

    /// Runs `work` on the blocking pool and waits for its result. Thread-safe.
    template <class Work> auto run_blocking(Work&& work) -> std::invoke_result_t<Work> {
        using Value = std::invoke_result_t<Work>;
        std::packaged_task<Value()> task(std::forward<Work>(work));
        std::future<Value> done = task.get_future();
        asio::post(m_blocking, std::move(task));
        return done.get();
    }

    /// Waits for all queued work and stops the pools.
    void join() {
        m_async.join();
        m_blocking.join();
    }

private:
    asio::thread_pool m_async;
    asio::thread_pool m_blocking;
};

} // namespace vorlith
