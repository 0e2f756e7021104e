// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith {

/// Most frames a captured stack keeps.
inline constexpr std::size_t max_stack_frames = 64;

/// Return addresses of the calling thread's stack, innermost first, this function's own frame left out.
std::vector<std::uintptr_t> capture_stack_addresses();

/// The text of /proc/self/maps: where each module of this process is loaded.
std::string current_memory_map();

/// Numbered frames, innermost first: "   0: function" and, where known, "             at file:line:column".
/// `memory_map` is the /proc/{pid}/maps text of the process the addresses come from.
std::string render_stack(std::span<const std::uintptr_t> addresses, std::string_view memory_map);

/// The calling thread's stack rendered (see `render_stack`).
std::string capture_stack_text();

} // namespace vorlith
