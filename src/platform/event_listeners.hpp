// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith::platform {

/// A native listener of an event: receives the payload as JSON text.
using EventHandler = std::function<void(std::string_view payload)>;

/// The native side's listeners of events, by event name. Thread-safe; handlers run outside the lock, so
/// they may emit further events.
class EventListeners {
public:
    /// Adds a listener of `event`; the id that removes it.
    std::uint64_t listen(std::string_view event, EventHandler handler);

    /// Removes a listener; unknown ids are ignored.
    void unlisten(std::uint64_t id);

    /// Calls every listener of `event` with `payload`, in the order they were added.
    void deliver(std::string_view event, std::string_view payload) const;

private:
    struct Entry {
        std::uint64_t id;
        std::string event;
        EventHandler handler;
    };

    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
    std::uint64_t m_next = 1;
};

} // namespace vorlith::platform
