// SPDX-License-Identifier: MIT
#include "app/close_guard.hpp"

#include "support/fake_app.hpp"

#include "core/dispatch.hpp"
#include "core/runtime.hpp"
#include "diagnostics/report_sink.hpp"

#include <gtest/gtest.h>

namespace vorlith {
namespace {

using testing::FakeApp;

// Checks when close and exit requests are refused, using a fake app that records events and window
// calls. The state that matters is close_state.close_allowed: force_close_window sets it and the
// next window close request spends it, while exit requests leave it as it is. Every test builds
// its own FakeApp, so no permission or event carries over to another test.
const std::vector<std::string> asked = {"app:close-requested"};

TEST(CloseGuard, RefusesCloseRequestsUntilTheInterfaceAllowsOne) {
    FakeApp app;
    // Two rounds show that asking once grants nothing: the second request is refused too and sends
    // its own event, which makes two in the list.
    for (int attempt = 0; attempt < 2; ++attempt) {
        CloseRequest request(true);
        handle_window_event(app.window, request);
        EXPECT_TRUE(request.refused());
    }
    EXPECT_EQ(app.event_names(), std::vector<std::string>(2, "app:close-requested"));
    EXPECT_EQ(app.events[0].second, nullptr);

    app.events.clear();
    app.close_state.close_allowed = true;
    CloseRequest allowed(true);
    handle_window_event(app.window, allowed);
    EXPECT_FALSE(allowed.refused());
    EXPECT_FALSE(app.close_state.close_allowed);
    EXPECT_TRUE(app.events.empty());

    // The permission was used up: the next request asks again.
    CloseRequest next(true);
    handle_window_event(app.window, next);
    EXPECT_TRUE(next.refused());
    EXPECT_EQ(app.event_names(), asked);
}

TEST(CloseGuard, LetsTheCloseThroughWhenThePageCannotAnswer) {
    FakeApp app;
    CloseRequest request(false);
    handle_window_event(app.window, request);
    EXPECT_FALSE(request.refused());
    EXPECT_TRUE(app.events.empty());

    // A permission given before the page went away is used up by that close.
    app.close_state.close_allowed = true;
    // With false the page cannot answer, so the request goes through without an event, yet it
    // still has to spend the flag or a later close would pass unasked.
    CloseRequest after(false);
    handle_window_event(app.window, after);
    EXPECT_FALSE(app.close_state.close_allowed);
}

TEST(CloseGuard, ExitRequests) {
    struct Case {
        const char* name;
        std::optional<int> code;
        bool main_open;
        bool refused;
    };
    // A refusal needs both a missing code and an open main window. Code 0 still counts as a code,
    // so the first row passes: presence decides, not the value.
    const Case cases[] = {
        {"with a code while main is open", 0, true, false},
        {"with code 3", 3, false, false},
        {"without a code while main is open", std::nullopt, true, true},
        {"without a code once main is gone", std::nullopt, false, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        FakeApp app;
        app.main_open = row.main_open;
        // Set beforehand so that the refused row also shows that a close permission does not let
        // an exit request through.
        app.close_state.close_allowed = true;
        ExitRequest request(row.code);
        handle_run_event(app, request);
        EXPECT_EQ(request.refused(), row.refused);
        EXPECT_EQ(app.event_names(), row.refused ? asked : std::vector<std::string>{});
        EXPECT_TRUE(app.close_state.close_allowed) << "exit requests leave the flag alone";
    }
}

TEST(CloseGuard, ForceCloseWindowAllowsOneCloseAndAsksTheWindow) {
    Runtime runtime(1, 1);
    const std::span<const CommandRow> families[] = {close_guard_command_rows()};
    Dispatcher dispatcher(families, runtime, diagnostics_sink());
    FakeApp app;

    const Reply done = dispatcher.call("force_close_window", json::object(), &app, &app.window);
    EXPECT_TRUE(done.ok) << done.value();
    EXPECT_EQ(done.value(), nullptr);
    EXPECT_EQ(app.window.closes, 1);
    EXPECT_TRUE(app.close_state.close_allowed);

    // Reset first; otherwise the last check on the flag would pass on what the earlier call left
    // behind.
    app.close_state.close_allowed = false;
    app.window.close_error = "the window main is already closed";
    const Reply failed = dispatcher.call("force_close_window", json::object(), &app, &app.window);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.value(), "the window main is already closed");
    EXPECT_TRUE(app.close_state.close_allowed) << "the permission stays after a failed hand-over";

    // Without an app and a window there is nothing to close, so the command answers with an error
    // text.
    const Reply headless = dispatcher.call("force_close_window", json::object());
    EXPECT_EQ(headless.value(), "force_close_window must be called from a window");
}

} // namespace
} // namespace vorlith
