// SPDX-License-Identifier: MIT
#include "app/close_guard.hpp"

#include "app/close_state.hpp"
#include "core/bind.hpp"

namespace vorlith {

namespace {

Result<void> force_close_window(const AppHandle* app, WindowHandle* window) {
    if (app == nullptr || window == nullptr) {
        return fail("force_close_window must be called from a window");
    }
    CloseState* state = app->state<CloseState>();
    if (state == nullptr) {
        return fail("the close guard's state is not registered");
    }
    state->close_allowed.store(true);
    // On failure the permission stays: the next close request of any window goes through.
    return window->close();
}

} // namespace

void handle_window_event(WindowHandle& window, CloseRequest& request) {
    AppHandle& app = window.app();
    CloseState* state = app.state<CloseState>();
    if (state == nullptr) {
        return;
    }
    const bool allowed = state->close_allowed.exchange(false);
    // A page that has crashed or hangs can never answer the event; refusing would leave a window that
    // cannot be closed.
    if (allowed || !request.page_answering()) {
        return;
    }
    request.refuse();
    app.emit(close_requested_event, nullptr);
}

void handle_run_event(AppHandle& app, ExitRequest& request) {
    if (request.code().has_value() || app.get_window(main_window_label) == nullptr) {
        return;
    }
    request.refuse();
    app.emit(close_requested_event, nullptr);
}

std::span<const CommandRow> close_guard_command_rows() {
    // Built at first use, so no other static can see the table before it exists.
    static const CommandRow rows[] = {
        bind("force_close_window", force_close_window),
    };
    return rows;
}

} // namespace vorlith
