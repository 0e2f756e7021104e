// SPDX-License-Identifier: MIT
#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

namespace vorlith::db {

/// A write-ahead log this long is copied back into its database file on the checkpointer's thread.
inline constexpr int background_checkpoint_frames = 1000;
/// A log this long is copied by the commit that reaches it, as SQLite does by itself: the thread has
/// fallen behind, and the log must not grow without end.
inline constexpr int own_checkpoint_frames = 4 * background_checkpoint_frames;

/// Copies write-ahead logs back into their database files (a passive checkpoint: readers and writers go
/// on meanwhile) on a thread of its own, so that the commit that fills a log waits neither for the copy
/// nor for the syncs around it. Each copy opens the file at its path anew, so a file moved, deleted or
/// replaced since is never written through a connection to the old one. Thread-safe.
class Checkpointer {
public:
    Checkpointer() = default;
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;
    ~Checkpointer() { stop(); }

    /// Asks for a copy of the log of the database file at `path`. A file already waiting is not queued
    /// again; one being copied is, for what its log took in meanwhile.
    void request(std::filesystem::path path);

    /// Finishes the copy under way, drops those waiting and ends the thread; a later request starts it
    /// again.
    void stop();

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::filesystem::path> m_waiting;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace vorlith::db
