// SPDX-License-Identifier: MIT
#pragma once

#include "core/app_handle.hpp"
#include "core/command_table.hpp"

#include <span>
#include <string_view>

namespace vorlith {

/// The event that asks the interface to settle its pending edits; it answers with `force_close_window`.
inline constexpr std::string_view close_requested_event = "app:close-requested";

/// The window-event handler: a window's close request goes through only when `CloseState` allows it
/// (taking the permission) or when the window's page can no longer answer; otherwise it is refused and
/// "app:close-requested" is sent. Without a registered `CloseState` nothing is guarded. Main thread.
void handle_window_event(WindowHandle& window, CloseRequest& request);

/// The run-event handler: an exit with a code goes ahead; one without a code is refused, and
/// "app:close-requested" sent, while the window "main" is open. Main thread.
void handle_run_event(AppHandle& app, ExitRequest& request);

/// The row `force_close_window`: allows the next close request and asks the calling window to close.
std::span<const CommandRow> close_guard_command_rows();

} // namespace vorlith
