// SPDX-License-Identifier: MIT
#pragma once

#include "core/command_table.hpp"
#include "core/report_sink.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vorlith {

/// A body the bridge delivered as raw bytes: no key can be decoded from it.
struct RawBytes {
    std::vector<std::uint8_t> bytes;
};

/// A JSON body with the text it was parsed from, so that a record argument is read from its own text: a
/// repeated key, which the parsed value loses, is still seen there.
struct JsonText {
    json value;
    std::string text;
};

/// The argument body of a call: a JSON value (normally an object), one with its text, or raw bytes.
using Body = std::variant<json, JsonText, RawBytes>;

/// The JSON value of a body, or null for raw bytes.
const json* body_value(const Body& body);

/// The body of JSON `text`; an empty text is the empty object. Fails when the text is no JSON.
Result<JsonText> parse_json_body(std::string text);

/// The answer to one call, as JSON text that hosts pass on as it is: `ok` resolves the page's promise with
/// the value, otherwise rejects with it.
struct Reply {
    bool ok = false;
    /// The value's JSON text; for a rejection, normally a JSON string of the error text.
    std::string text;

    /// The value the text holds.
    json value() const;
    /// The text a rejection reads: the string the text holds, or else the text itself.
    std::string error_message() const;
};

/// The rejection with `message`.
Reply reply_error(std::string_view message);

/// Answers a call. Called exactly once per matched call, from whichever thread finished it.
using Responder = std::function<void(Reply)>;

/// One command call as the bridge delivers it.
struct Invocation {
    std::string name;
    Body body;
    Responder respond;
    AppHandle* app = nullptr;
    WindowHandle* window = nullptr;
};

/// "Command {name} not found": the rejection for a name that matches no row.
std::string command_not_found_message(std::string_view name);

/// The reply of an operation's result: its value resolves the call, its error text rejects it.
Reply reply_from(Result<SerializedJson> result);

/// Runs `work` for the command `name` so that no exception leaves it: a failure `sink` counts as reported
/// (a panic) answers its text through `answer_error`, any other exception is reported to `sink` as an error
/// first, and one that is no `std::exception` answers "command {name} failed".
void run_guarded(std::string_view name, const std::function<void()>& work,
                 const std::function<void(std::string message)>& answer_error, const ReportSink& sink);

/// Decodes a row's keys from a body in the row's order; the first failing key gives the argument error.
Result<Args> decode_arguments(const CommandRow& row, const Body& body);

/// Matches command names against the table and runs the rows, synchronously or on the worker pool.
class Dispatcher {
public:
    /// `families` are the rows each command family registers; `runtime` runs asynchronous rows; `sink`
    /// hears what a row throws.
    Dispatcher(std::span<const std::span<const CommandRow>> families, Runtime& runtime, ReportSink sink);

    /// The row whose name equals `name` exactly, or null.
    const CommandRow* find(std::string_view name) const;

    /// Answers a matched call (synchronous rows before returning, asynchronous rows from their task) and
    /// returns true; returns false and leaves the call unanswered when no row matches.
    bool dispatch_command(Invocation invocation);

    /// The runtime asynchronous rows run on; hosts run their own blocking work there too.
    Runtime& runtime() const { return m_runtime; }

    /// Headless entry for tests and hosts: calls a command and waits for its answer, for both modes.
    Reply call(std::string_view name, Body body, AppHandle* app = nullptr, WindowHandle* window = nullptr);

private:
    // The lengths of the command names the interface calls (frontend/src/bridge/commands.ts: "ai_chat" to
    // "get_autocomplete_suggestions", with room for one more); rows are filed by length for a lookup that
    // allocates nothing. A row outside the window ends the program at start-up: widen it for a longer name.
    static constexpr std::size_t shortest_name = 7;
    static constexpr std::size_t longest_name = 29;

    void run_row(const CommandRow& row, const Invocation& invocation) const;

    std::array<std::vector<const CommandRow*>, longest_name - shortest_name + 1> m_rows_by_length;
    Runtime& m_runtime;
    ReportSink m_sink;
};

} // namespace vorlith
