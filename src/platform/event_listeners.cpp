// SPDX-License-Identifier: MIT
#include "platform/event_listeners.hpp"

namespace vorlith::platform {

// Keeps listeners in the order they were added and calls those of a named event with its payload.
// One mutex guards the list and the id counter; a delivery copies the matching handlers under it
// and calls the copies after releasing it.
std::uint64_t EventListeners::listen(std::string_view event, EventHandler handler) {
    std::lock_guard lock(m_mutex);
    const std::uint64_t id = m_next++;
    m_entries.push_back(Entry{id, std::string(event), std::move(handler)});
    return id;
}

void EventListeners::unlisten(std::uint64_t id) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_entries, [id](const Entry& entry) { return entry.id == id; });
}

void EventListeners::deliver(std::string_view event, std::string_view payload) const {
    std::vector<EventHandler> handlers;
    {
        std::lock_guard lock(m_mutex);
        for (const Entry& entry : m_entries) {
            if (entry.event == event) {
                handlers.push_back(entry.handler);
            }
        }
    }
    // A handler may call listen or unlisten here without deadlock. Either affects later deliveries
    // only: a listener removed meanwhile is still called by this one.
    for (const EventHandler& handler : handlers) {
        handler(payload);
    }
}

} // namespace vorlith::platform
