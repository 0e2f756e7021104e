// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith::platform {

/// The deep-link plugin's notification of incoming links; its payload is normally a JSON list of URLs.
inline constexpr std::string_view new_url_event = "deep-link://new-url";

/// The program's command-line arguments after the program name, read from /proc/self/cmdline.
std::vector<std::string> process_arguments();

/// The arguments that are links of one of `schemes` (compared without regard to case), in order.
std::vector<std::string> deep_links_in(std::span<const std::string> arguments,
                                       std::span<const std::string> schemes);

/// The desktop entry that registers `executable` as the handler of `schemes`' links (Exec quoted by the
/// desktop-entry rules, "%u" for the link). Empty when the path cannot be written into an entry (a line
/// break or a control character in it).
std::string scheme_handler_entry(std::string_view name, const std::filesystem::path& executable,
                                 std::span<const std::string> schemes);

/// The links of the latest delivery: the ones the program was started with, then those of each later
/// launch. Thread-safe.
class DeepLinks {
public:
    explicit DeepLinks(std::vector<std::string> start_links = {}) : m_current(std::move(start_links)) {}

    /// The latest links; empty when there were none.
    std::vector<std::string> current() const {
        std::lock_guard lock(m_mutex);
        return m_current;
    }

    void set_current(std::vector<std::string> links) {
        std::lock_guard lock(m_mutex);
        m_current = std::move(links);
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_current;
};

} // namespace vorlith::platform
