// SPDX-License-Identifier: MIT
// The desktop window with a small command table of its own and the fixture page, for the window tests.
#include "core/dispatch.hpp"
#include "platform/gtk/application.hpp"
#include "support/gui/desktop_window.hpp"

#include <any>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace vorlith;

/// Shared state registered at start-up; a command reads it back through the application handle.
struct TestState {
    int answer = 0;
};

// Guards `opened`, so that `record_opened` and `opened_urls` need not run on the same thread.
std::mutex opened_mutex;
std::vector<std::string> opened;
// Set once at the start of `main`, before a command can compare against it.
std::thread::id main_thread;

// Stands in for the real opener: it notes the address and reports success without starting a
// browser.
Result<void> record_opened(const std::string& url) {
    std::lock_guard lock(opened_mutex);
    opened.push_back(url);
    return {};
}

// Passes a record argument on unchecked; the commands take it out again with `record<json>`.
Result<std::any> any_json(const RecordSource& source) {
    return std::any(source.value);
}

// A missing count is answered as null and not left out: the text "hi" alone gives {"text": "hi",
// "count": null}.
Result<json> echo_arguments(const Args& args, const CommandContext&) {
    json answer = {{"text", args.text(0)}};
    answer["count"] = args.optional_int32(1) ? json(*args.optional_int32(1)) : json(nullptr);
    return answer;
}

// `onWorker` shows the page whether the command ran away from the main thread.
Result<json> async_echo_text(const Args& args, const CommandContext&) {
    return json{{"text", args.text(0)}, {"onWorker", std::this_thread::get_id() != main_thread}};
}

Result<json> echo_json(const Args& args, const CommandContext&) {
    return args.record<json>(0);
}

Result<json> emit_test_event(const Args& args, const CommandContext& context) {
    context.app->emit(args.text(0), args.record<json>(1));
    return json(nullptr);
}

Result<json> opened_urls(const Args&, const CommandContext&) {
    std::lock_guard lock(opened_mutex);
    return json(opened);
}

// Reads both `context.app` and `context.window`, so its row has to list both items.
Result<json> read_test_state(const Args&, const CommandContext& context) {
    const TestState* state = context.app->state<TestState>();
    if (state == nullptr) {
        return fail("TestState is not registered");
    }
    return json{{"answer", state->answer}, {"window", std::string(context.window->label())}};
}

// Fails on each call, so that a test can see how an error's text reaches the page.
Result<json> failing_command(const Args&, const CommandContext&) {
    return fail("disk full");
}

// The order of `args` in a row fixes the indexes its function uses: `count` comes second, hence
// `optional_int32(1)`. A function that reads from the context names what it needs in `.context`.
const CommandRow rows[] = {
    {.name = "echo_arguments",
     .args = {{"text", ArgType::Text}, {"count", ArgType::OptionalInt32}},
     .run = echo_arguments},
    {.name = "async_echo_text",
     .mode = CommandMode::Async,
     .args = {{"text", ArgType::Text}},
     .run = async_echo_text},
    {.name = "emit_test_event",
     .args = {{"name", ArgType::Text}, {"payload", ArgType::Record, any_json}},
     .context = {ContextItem::App},
     .run = emit_test_event},
    {.name = "echo_json_value", .args = {{"value", ArgType::Record, any_json}}, .run = echo_json},
    {.name = "opened_urls", .run = opened_urls},
    {.name = "read_test_state", .context = {ContextItem::App, ContextItem::Window}, .run = read_test_state},
    {.name = "failing_command", .run = failing_command},
};

} // namespace

int main() {
    main_thread = std::this_thread::get_id();
    const std::span<const CommandRow> families[] = {rows};
    return testing::run_desktop_window(families, [](platform::Builder& builder) {
        // 41 differs from the default of 0, so a test can tell the registered object from a fresh
        // `TestState`.
        builder.manage<TestState>(TestState{41}).url_opener(record_opened);
    });
}
