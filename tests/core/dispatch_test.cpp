// SPDX-License-Identifier: MIT
#include "core/dispatch.hpp"

#include "core/runtime.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vorlith {
namespace {

// Checks how a command name and its payload are turned into one reply: the row is looked up by
// exact name, its arguments are decoded in declared order, its function runs, and a result,
// failure or exception becomes the answer. The small functions at the top are the bodies of the
// rows in test_rows. RecordingSink collects what the dispatcher reports besides its reply. Calls
// that must overlap are held by two pairs of mutex and condition variable at namespace scope,
// which a test opens once it has seen what it waited for.
Result<json> echo_args(const Args& args, const CommandContext&) {
    return json{{"projectId", args.text(0)}, {"projectPath", args.text(1)}};
}

// The index is the position of the key in the row's args, and the accessor has to fit the type
// declared there. Reordering the keys of typed_command means changing the numbers here as well.
Result<json> echo_typed(const Args& args, const CommandContext&) {
    json answer = json::object();
    answer["count"] = args.int32(0);
    answer["note"] = args.optional_text(1) ? json(*args.optional_text(1)) : json(nullptr);
    answer["keep"] = args.optional_unsigned(2) ? json(*args.optional_unsigned(2)) : json(nullptr);
    answer["ratio"] = args.number(3);
    answer["tags"] = args.text_list(4);
    return answer;
}

Result<json> no_keys(const Args&, const CommandContext&) {
    return json(nullptr);
}

Result<json> fails(const Args&, const CommandContext&) {
    return fail("disk full");
}

// The text of a standard exception becomes the error string of the reply and is also written to
// the sink.
Result<json> throws(const Args&, const CommandContext&) {
    throw std::runtime_error("boom");
}

/// A failure that was reported when it was raised, as a panic is.
class Reported : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Result<json> throws_reported(const Args&, const CommandContext&) {
    throw Reported("order broken");
}

// An int is not derived from std::exception and has no text to quote, so the reply can only say
// that the command failed.
Result<json> throws_no_exception(const Args&, const CommandContext&) {
    throw 7;
}

/// A sink that keeps the error lines and the files they were written in; `Reported` counts as reported.
struct RecordingSink {
    // Both lists grow together: the entry in files at a given index is the place where the line at
    // that index was written.
    std::vector<std::string> lines;
    std::vector<std::string> files;

    // The error callback captures this object by address, so the recorder must stay in place for
    // as long as the sink is used.
    ReportSink sink() {
        return ReportSink{.error =
                              [this](std::string_view line, const std::source_location& where) {
                                  lines.emplace_back(line);
                                  files.emplace_back(where.file_name());
                              },
                          .reported =
                              [](const std::exception& failure) {
                                  // A cast to a pointer gives null for any other exception instead
                                  // of throwing, and the dispatcher then writes its own line.
                                  return dynamic_cast<const Reported*>(&failure) != nullptr;
                              }};
    }
};

// Blocks its task until the test releases it, to show that async calls are answered independently.
std::mutex gate_mutex;
std::condition_variable gate_changed;
// Guarded by gate_mutex. Nothing closes the gate again, so a slow call made after it was opened
// passes straight through.
bool gate_open = false;

Result<json> waits_for_gate(const Args& args, const CommandContext&) {
    // Any label but "slow" is answered at once without touching the gate.
    if (args.text(0) == "slow") {
        std::unique_lock lock(gate_mutex);
        // The condition is checked before sleeping and after each wake-up, so a gate that is
        // already open or a spurious wake-up does no harm.
        gate_changed.wait(lock, [] { return gate_open; });
    }
    return json(args.text(0));
}

// Transfers wait here until the test lets them go, counting how many wait at once.
std::mutex transfer_mutex;
std::condition_variable transfer_changed;
bool transfers_released = false;
// Guarded by transfer_mutex, like the flag above. It only counts up, so it tells how many
// transfers have arrived.
int transfers_waiting = 0;

Result<json> waiting_transfer(const Args&, const CommandContext&) {
    std::unique_lock lock(transfer_mutex);
    ++transfers_waiting;
    // The test waits on this same condition variable for the count, while the transfers wait on it
    // for their release. With waiters of both kinds, a single notification could wake the wrong
    // one, so all are woken.
    transfer_changed.notify_all();
    transfer_changed.wait(lock, [] { return transfers_released; });
    return json("done");
}

// A row that names no mode is run synchronously, and one without args is never checked for keys.
// The decode test picks the first three rows by index, so they have to keep their places.
const CommandRow test_rows[] = {
    {.name = "get_chapters",
     .args = {{"projectId", ArgType::Text}, {"projectPath", ArgType::Text}},
     .run = echo_args},
    {.name = "typed_command",
     .args = {{"count", ArgType::Int32},
              {"note", ArgType::OptionalText},
              {"keep", ArgType::OptionalUnsigned},
              {"ratio", ArgType::Number},
              {"tags", ArgType::TextList}},
     .run = echo_typed},
    {.name = "force_close_window", .context = {ContextItem::App, ContextItem::Window}, .run = no_keys},
    {.name = "failing_command", .run = fails},
    {.name = "throwing_command", .run = throws},
    {.name = "reported_command", .run = throws_reported},
    {.name = "odd_throw_command", .run = throws_no_exception},
    {.name = "get_acts",
     .mode = CommandMode::Async,
     .args = {{"label", ArgType::Text}},
     .run = waits_for_gate},
    // 26 bytes: never callable by a real name, but the matcher must not choke on it.
    {.name = "abcdefghijklmnopqrstuvwxyz", .run = no_keys},
};

// The order of the members matters: sink is made from reports and keeps its address, so reports
// must be constructed first and destroyed last. Each test builds its own dispatcher on top of
// these.
class DispatcherTest : public ::testing::Test {
protected:
    Runtime runtime{2, 1};
    std::span<const CommandRow> families[1] = {test_rows};
    RecordingSink reports;
    ReportSink sink = reports.sink();
};

// The name has 30 bytes, longer than the accepted name of 26 bytes in test_rows. The constructor
// ends the process, which EXPECT_DEATH observes in a child process; the empty pattern accepts any
// output.
TEST(DispatcherTable, RejectsRowNamesOutsideTheLengthWindow) {
    Runtime runtime{1, 1};
    const CommandRow too_long[] = {{.name = "abcdefghijklmnopqrstuvwxyzabcd", .run = no_keys}};
    std::span<const CommandRow> families[1] = {too_long};
    RecordingSink reports;
    EXPECT_DEATH(Dispatcher(families, runtime, reports.sink()), "");
}

// The flag decides how the expected text is read: as the dumped JSON of the answer when it is
// true, as the plain error message when it is false.
struct DecodeCase {
    const char* name;
    const char* command;
    const char* args;
    bool ok;
    const char* expected; // error text, or the answer's JSON
};

TEST(DispatcherDecode, TableOfCases) {
    Runtime runtime{1, 1};
    const CommandRow rows[] = {test_rows[0], test_rows[1], test_rows[2]};
    std::span<const CommandRow> families[1] = {rows};
    RecordingSink reports;
    Dispatcher dispatcher(families, runtime, reports.sink());
    const std::string good_tail = R"("ratio": 1.5, "tags": ["a"])";
    // Decoding stops at the first key that fails, in the row's order. With both values wrong,
    // projectId is reported and projectPath is not mentioned. A body that is no object counts as
    // one without keys, so the list [1] gives the same message as {}.
    const DecodeCase cases[] = {
        {"empty object names the first key", "get_chapters", "{}", false,
         "invalid args `projectId` for command `get_chapters`: command get_chapters missing required key "
         "projectId"},
        {"second key missing", "get_chapters", R"({"projectId": "p"})", false,
         "invalid args `projectPath` for command `get_chapters`: command get_chapters missing required key "
         "projectPath"},
        {"body not an object", "get_chapters", "[1]", false,
         "invalid args `projectId` for command `get_chapters`: command get_chapters missing required key "
         "projectId"},
        {"text given a number", "get_chapters", R"({"projectId": 5, "projectPath": "x"})", false,
         "invalid args `projectId` for command `get_chapters`: invalid type: integer `5`, expected a string"},
        {"null for a required key", "get_chapters", R"({"projectId": "p", "projectPath": null})", false,
         "invalid args `projectPath` for command `get_chapters`: invalid type: null, expected a string"},
        {"key in another case is missing", "get_chapters", R"({"projectId": "p", "projectpath": "x"})", false,
         "invalid args `projectPath` for command `get_chapters`: command get_chapters missing required key "
         "projectPath"},
        {"extra keys ignored", "get_chapters", R"({"projectId": "p", "projectPath": "x", "other": 1})", true,
         R"({"projectId":"p","projectPath":"x"})"},
        {"first failing key wins", "get_chapters", R"({"projectId": 1, "projectPath": 2})", false,
         "invalid args `projectId` for command `get_chapters`: invalid type: integer `1`, expected a string"},
        {"optional null and absent are none", "typed_command",
         R"({"count": 3, "note": null, "ratio": 2, "tags": []})", true,
         R"({"count":3,"note":null,"keep":null,"ratio":2.0,"tags":[]})"},
        {"integer bounds accepted", "typed_command",
         R"({"count": -2147483648, "keep": 18446744073709551615, "ratio": 0, "tags": ["x"]})", true,
         R"({"count":-2147483648,"note":null,"keep":18446744073709551615,"ratio":0.0,"tags":["x"]})"},
        {"int32 above range", "typed_command", R"({"count": 2147483648, "ratio": 1, "tags": []})", false,
         "invalid args `count` for command `typed_command`: invalid value: integer `2147483648`, expected "
         "i32"},
        {"int32 below range", "typed_command", R"({"count": -2147483649, "ratio": 1, "tags": []})", false,
         "invalid args `count` for command `typed_command`: invalid value: integer `-2147483649`, expected "
         "i32"},
        {"fractional integer", "typed_command", R"({"count": 1.5, "ratio": 1, "tags": []})", false,
         "invalid args `count` for command `typed_command`: invalid type: floating point `1.5`, expected "
         "i32"},
        {"negative unsigned", "typed_command", R"({"count": 1, "keep": -1, "ratio": 1, "tags": []})", false,
         "invalid args `keep` for command `typed_command`: invalid value: integer `-1`, expected u64"},
        {"optional given the wrong type", "typed_command",
         R"({"count": 1, "note": true, "ratio": 1, "tags": []})", false,
         "invalid args `note` for command `typed_command`: invalid type: boolean `true`, expected a string"},
        {"number given a string", "typed_command", R"({"count": 1, "ratio": "1", "tags": []})", false,
         "invalid args `ratio` for command `typed_command`: invalid type: string \"1\", expected f64"},
        {"list element not a string", "typed_command", R"({"count": 1, "ratio": 1, "tags": ["a", 2]})", false,
         "invalid args `tags` for command `typed_command`: invalid type: integer `2`, expected a string"},
        {"list given an object", "typed_command", R"({"count": 1, "ratio": 1, "tags": {}})", false,
         "invalid args `tags` for command `typed_command`: invalid type: map, expected a sequence"},
        {"row without keys takes anything", "force_close_window", "17", true, "null"},
    };
    for (const DecodeCase& row : cases) {
        SCOPED_TRACE(row.name);
        // The text may be any JSON value, not just an object: the last case sends the bare number
        // 17 to a row that declares no keys.
        const Reply reply = dispatcher.call(row.command, json::parse(row.args));
        EXPECT_EQ(reply.ok, row.ok);
        if (row.ok) {
            // The dumped text is compared because it shows more than the values do: a ratio sent
            // as 2 must come out as 2.0, a floating-point number, and the keys must keep the order
            // in which they were set.
            EXPECT_EQ(reply.value().dump(), row.expected);
        } else {
            EXPECT_EQ(reply.value(), json(row.expected));
        }
    }
}

TEST_F(DispatcherTest, BytesPayloadFailsTheFirstKeyButNotKeylessRows) {
    Dispatcher dispatcher(families, runtime, sink);
    // Raw bytes cannot be searched for keys, so the first declared key fails with a message of its
    // own, different from the one for a missing key.
    const Reply keyed = dispatcher.call("get_chapters", RawBytes{{1, 2, 3}});
    EXPECT_FALSE(keyed.ok);
    EXPECT_EQ(keyed.value(),
              json("invalid args `projectId` for command `get_chapters`: command get_chapters expected "
                   "a value for key projectId but the IPC call used a bytes payload"));
    // A row without keys never looks at its payload, so the kind of payload makes no difference.
    EXPECT_TRUE(dispatcher.call("force_close_window", RawBytes{{1}}).ok);
}

TEST_F(DispatcherTest, NamesMatchExactly) {
    Dispatcher dispatcher(families, runtime, sink);
    // Near misses of real names: another case, a letter too few or too many, a blank at either
    // end, a mere prefix, the empty name, and one that is longer than the table allows. None may
    // match.
    for (const char* name : {"Get_Chapters", "get_chapter", "getChapters", "get_chapters ", " get_chapters",
                             "get_chaptersX", "", "get_ac", "abcdefghijklmnopqrstuvwxyzabcd"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(dispatcher.find(name), nullptr);
        const Reply reply = dispatcher.call(name, json::object());
        EXPECT_FALSE(reply.ok);
        // The name is quoted exactly as it was sent, including blanks, and an empty name leaves
        // two spaces in a row.
        EXPECT_EQ(reply.value(), json("Command " + std::string(name) + " not found"));
    }
    ASSERT_NE(dispatcher.find("get_chapters"), nullptr);
    EXPECT_EQ(dispatcher.find("get_chapters")->name, "get_chapters");
    // Lengths at the window's edges: 8, 26 and 30 bytes.
    EXPECT_NE(dispatcher.find("get_acts"), nullptr);
    // Its first 26 bytes equal those of the longer name checked next, so a lookup that compared
    // just the common part would wrongly find this row.
    EXPECT_NE(dispatcher.find("abcdefghijklmnopqrstuvwxyz"), nullptr);
    EXPECT_EQ(dispatcher.find("abcdefghijklmnopqrstuvwxyzabcd"), nullptr);
}

TEST_F(DispatcherTest, OperationErrorsAndExceptionsBecomeErrorStrings) {
    Dispatcher dispatcher(families, runtime, sink);
    const Reply failed = dispatcher.call("failing_command", json::object());
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.value(), json("disk full"));
    const Reply thrown = dispatcher.call("throwing_command", json::object());
    EXPECT_FALSE(thrown.ok);
    EXPECT_EQ(thrown.value(), json("boom"));
}

TEST_F(DispatcherTest, WhatARowThrowsIsReportedToTheSinkOnce) {
    Dispatcher dispatcher(families, runtime, sink);
    // A returned failure is an ordinary answer and leaves no line. A thrown exception leaves one
    // line, unless the sink says that it was already reported. The reply is an error in all four
    // cases.
    const struct {
        const char* command;
        const char* answer;
        std::vector<std::string> lines;
    } cases[] = {
        {"failing_command", "disk full", {}},
        {"throwing_command", "boom", {"command throwing_command threw: boom"}},
        {"reported_command", "order broken", {}},
        {"odd_throw_command", "command odd_throw_command failed", {"command odd_throw_command failed"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.command);
        // The recorder is shared by all passes, so lines from an earlier command would otherwise
        // be counted for this one.
        reports.lines.clear();
        reports.files.clear();
        const Reply reply = dispatcher.call(row.command, json::object());
        EXPECT_FALSE(reply.ok);
        EXPECT_EQ(reply.value(), json(row.answer));
        EXPECT_EQ(reports.lines, row.lines);
        // The line is written where the dispatcher wrote it, which names its log target.
        for (const std::string& file : reports.files) {
            EXPECT_TRUE(file.ends_with("src/core/dispatch.cpp")) << file;
        }
    }
}

// The callback sets a plain bool with no lock, which works because a synchronous row calls it on
// this thread before dispatch_command returns.
TEST_F(DispatcherTest, SynchronousRowAnswersBeforeDispatchReturns) {
    Dispatcher dispatcher(families, runtime, sink);
    bool answered = false;
    const bool matched = dispatcher.dispatch_command(
        {"get_chapters", json{{"projectId", "p"}, {"projectPath", "q"}}, [&](Reply) {
             answered = true;
         }});
    EXPECT_TRUE(matched);
    EXPECT_TRUE(answered);
}

TEST_F(DispatcherTest, UnknownNameIsNotAnswered) {
    Dispatcher dispatcher(families, runtime, sink);
    bool answered = false;
    // The result false tells the caller that no row matched and that the callback was not used.
    // This differs from call, which answers an unknown name with an error text.
    EXPECT_FALSE(dispatcher.dispatch_command({"no_such_command", json::object(), [&](Reply) {
                                                  answered = true;
                                              }}));
    EXPECT_FALSE(answered);
}

TEST_F(DispatcherTest, AsyncCallsAreAnsweredIndependently) {
    Dispatcher dispatcher(families, runtime, sink);
    std::mutex answers_mutex;
    std::condition_variable answered;
    std::vector<std::string> order;
    // Runs on the threads that finish the tasks, so the list is changed under the lock and the
    // test is woken after each answer.
    auto record = [&](Reply reply) {
        std::lock_guard lock(answers_mutex);
        order.push_back(reply.value().get<std::string>());
        answered.notify_all();
    };
    // The slow call goes first and holds its worker at the gate. The fast one can overtake it only
    // because the runtime has a second worker; with just one it would queue behind the gate and
    // the wait below would never end.
    EXPECT_TRUE(dispatcher.dispatch_command({"get_acts", json{{"label", "slow"}}, record}));
    EXPECT_TRUE(dispatcher.dispatch_command({"get_acts", json{{"label", "fast"}}, record}));
    {
        std::unique_lock lock(answers_mutex);
        // The gate is still closed here, so the one answer that can arrive is the fast one.
        answered.wait(lock, [&] { return order.size() == 1; });
        EXPECT_EQ(order[0], "fast");
    }
    {
        // The flag is set under the mutex. Otherwise a task that had just found the gate closed,
        // but was not yet asleep, could miss the notification and wait for good.
        std::lock_guard lock(gate_mutex);
        gate_open = true;
    }
    gate_changed.notify_all();
    std::unique_lock lock(answers_mutex);
    answered.wait(lock, [&] { return order.size() == 2; });
    EXPECT_EQ(order[1], "slow");
}

TEST_F(DispatcherTest, AsyncArgumentErrorArrivesFromTheTask) {
    Dispatcher dispatcher(families, runtime, sink);
    // Carries the reply and the id of the answering thread over to the test. Waiting for its
    // future also keeps the promise alive until the callback has set it.
    std::promise<std::pair<Reply, std::thread::id>> answer;
    // The result is true although the argument is missing: it says that the name matched, and the
    // error follows through the callback.
    EXPECT_TRUE(
        dispatcher.dispatch_command({"get_acts", json::object(), [&](Reply reply) {
                                         answer.set_value({std::move(reply), std::this_thread::get_id()});
                                     }}));
    auto [reply, thread] = answer.get_future().get();
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(
        reply.value(),
        json("invalid args `label` for command `get_acts`: command get_acts missing required key label"));
    // A different thread shows that the arguments of an async row are decoded inside the task and
    // not by the caller.
    EXPECT_NE(thread, std::this_thread::get_id());
}

TEST(DispatcherTransfer, TransferRowsHoldNoPoolWorkerAndRunAtOnce) {
    // A single pool worker is chosen so that a transfer running on it would block everything else.
    Runtime runtime{1, 1};
    const CommandRow rows[] = {
        {.name = "ai_transfer", .mode = CommandMode::Transfer, .run = waiting_transfer},
        {.name = "get_chapters",
         .mode = CommandMode::Async,
         .args = {{"projectId", ArgType::Text}, {"projectPath", ArgType::Text}},
         .run = echo_args},
    };
    std::span<const CommandRow> families[1] = {rows};
    RecordingSink reports;
    Dispatcher dispatcher(families, runtime, reports.sink());
    constexpr int transfers = 3;
    std::mutex answers_mutex;
    std::condition_variable answered;
    std::vector<Reply> replies;
    for (int index = 0; index < transfers; ++index) {
        // The callbacks arrive from different threads, so the list of replies is guarded by a
        // mutex of its own.
        ASSERT_TRUE(dispatcher.dispatch_command({"ai_transfer", json::object(), [&](Reply reply) {
                                                     std::lock_guard lock(answers_mutex);
                                                     replies.push_back(std::move(reply));
                                                     answered.notify_all();
                                                 }}));
    }
    {
        std::unique_lock lock(transfer_mutex);
        // The wait ends only when all three transfers are inside their function at the same time.
        // If they ran one after another, the count would stay at 1, since none returns before its
        // release.
        transfer_changed.wait(lock, [] { return transfers_waiting == transfers; });
    }
    // The one pool worker is free while every transfer waits.
    const Reply quick = dispatcher.call("get_chapters", json{{"projectId", "p"}, {"projectPath", "/p"}});
    EXPECT_TRUE(quick.ok);
    {
        std::lock_guard lock(transfer_mutex);
        // Comes after the quick call on purpose: that call has to be answered while the transfers
        // are still held.
        transfers_released = true;
    }
    transfer_changed.notify_all();
    std::unique_lock lock(answers_mutex);
    // The dispatcher and the locals captured by the callbacks must not go away early, so the test
    // waits for all three replies before it checks them.
    answered.wait(lock, [&] { return replies.size() == transfers; });
    for (const Reply& reply : replies) {
        EXPECT_TRUE(reply.ok);
        EXPECT_EQ(reply.value(), json("done"));
    }
}

} // namespace
} // namespace vorlith
