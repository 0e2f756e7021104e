// SPDX-License-Identifier: MIT
// The command bridge of the real window: page -> native -> page, and native events -> page.
#include "support/gui/webdriver.hpp"

#include <gtest/gtest.h>

namespace vorlith::testing {
namespace {

// Posts each message of the first argument and reports every outcome as {ok, value} or {ok, message,
// isError}, as JSON text written by the page, so that key order is the page's own.
constexpr const char* call_each = R"js(
const done = arguments[arguments.length - 1];
const post = (message) => window.webkit.messageHandlers.vorlith.postMessage(message);
Promise.all(arguments[0].map((message) => post(message).then(
    (value) => ({ok: true, value}),
    (error) => ({ok: false, message: error.message, isError: error instanceof Error}))))
  .then((outcomes) => done(JSON.stringify(outcomes)));
)js";

// GoogleTest builds a new fixture object for each test, so every test has its own driver session,
// and a test that leaves the start page or records events does not affect the next.
class Bridge : public ::testing::Test {
protected:
    // Waits for the start page first, so that the calls a test posts run in that page.
    void SetUp() override { driver.wait_for_page(start_page); }

    // Sends all messages in one script run and returns their outcomes in the order of the
    // messages, whichever finishes first, because Promise.all keeps positions. A rejected call
    // becomes an outcome with ok false, so one failure does not hide the others. The extra array
    // around the messages makes the whole list the script's first argument; the page answers in
    // JSON text, which is parsed here.
    json call(const json& messages) {
        return json::parse(driver.execute_async(call_each, json::array({messages})).get<std::string>());
    }

    WebDriverSession driver{VORLITH_TEST_WINDOW};
};

TEST_F(Bridge, SynchronousAndAsynchronousCommandsResolveWithTheirValues) {
    // Besides plain values this covers an optional argument left out, an unknown argument, a
    // command that answers from a worker, and a message with no args at all.
    const json outcomes = call(json::parse(R"([
        {"cmd": "echo_arguments", "args": {"text": "héllo \u2028 \"quoted\"", "count": 3}},
        {"cmd": "echo_arguments", "args": {"text": "no count", "ignored": true}},
        {"cmd": "async_echo_text", "args": {"text": "from a worker"}},
        {"cmd": "read_test_state", "args": {}},
        {"cmd": "read_test_state"}
    ])"));
    // The missing count comes back as null, the unknown argument is dropped without an error, and
    // leaving out args gives the same answer as an empty object.
    EXPECT_EQ(outcomes, json::parse(R"([
        {"ok": true, "value": {"text": "héllo \u2028 \"quoted\"", "count": 3}},
        {"ok": true, "value": {"text": "no count", "count": null}},
        {"ok": true, "value": {"text": "from a worker", "onWorker": true}},
        {"ok": true, "value": {"answer": 41, "window": "main"}},
        {"ok": true, "value": {"answer": 41, "window": "main"}}
    ])"));
}

TEST_F(Bridge, ObjectKeysKeepTheirOrderBothWays) {
    const json outcomes = call(json::parse(R"([
        {"cmd": "echo_json_value", "args": {"value": {"zeta": 1, "alpha": {"yak": [{"b": 2, "a": 1}], "bee": null}}}}
    ])"));
    // Compares the written text so that key order counts: sorting anywhere on the way would put
    // alpha before zeta and bee before yak.
    EXPECT_EQ(outcomes[0]["value"].dump(), R"({"zeta":1,"alpha":{"yak":[{"b":2,"a":1}],"bee":null}})");
}

TEST_F(Bridge, CallsStillAnswerWithValuesAfterTheGarbageCollectorRan) {
    // A page that allocates a lot has its unreferenced wrappers collected; the handler must survive that.
    const json answer = driver.execute_async(R"js(
        const done = arguments[arguments.length - 1];
        let kept = 0;
        for (let round = 0; round < 400; round += 1) kept += new Array(100000).fill(round).length;
        window.webkit.messageHandlers.vorlith.postMessage({cmd: 'echo_json_value', args: {value: {kept}}})
          .then((value) => done({type: typeof value, value}), (error) => done(error.message));
    )js");
    // 400 rounds of 100000 elements make 40000000, so the count shows that the allocations all ran
    // before the call. A rejected call would give a plain string here instead of the object.
    EXPECT_EQ(answer, json::parse(R"({"type": "object", "value": {"kept": 40000000}})"));
}

TEST_F(Bridge, FailuresRejectWithTheirErrorText) {
    // The failures come from different stages: finding the command, running it, reading its
    // arguments, and reading the message itself. The second name differs from a real command only
    // in letter case.
    const json outcomes = call(json::parse(R"([
        {"cmd": "no_such_command", "args": {}},
        {"cmd": "Echo_Arguments", "args": {"text": "x"}},
        {"cmd": "failing_command", "args": {}},
        {"cmd": "echo_arguments", "args": {}},
        {"cmd": "echo_arguments", "args": {"text": 7}},
        {"cmd": 5, "args": {}},
        "just text"
    ])"));
    const json expected = json::parse(R"([
        {"ok": false, "message": "Command no_such_command not found", "isError": true},
        {"ok": false, "message": "Command Echo_Arguments not found", "isError": true},
        {"ok": false, "message": "disk full", "isError": true},
        {"ok": false, "message": "invalid args `text` for command `echo_arguments`: command echo_arguments missing required key text", "isError": true},
        {"ok": false, "message": "invalid args `text` for command `echo_arguments`: invalid type: integer `7`, expected a string", "isError": true},
        {"ok": false, "message": "invalid bridge message: `cmd` must be a string", "isError": true},
        {"ok": false, "message": "invalid bridge message: expected an object {cmd, args}", "isError": true}
    ])");
    // Sizes must match before the loop, which indexes both arrays with the same number; reading
    // past the end of a const array is not checked.
    ASSERT_EQ(outcomes.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(outcomes[index], expected[index]);
    }
}

TEST_F(Bridge, ManyCallsInFlightAreEachAnsweredWithTheirOwnValue) {
    json messages = json::array();
    json expected = json::array();
    for (int index = 0; index < 300; ++index) {
        const std::string text = "call " + std::to_string(index);
        // Even numbers go to the worker command and odd ones to the synchronous one, so both kinds
        // are in flight together. Call 4 must come back with onWorker true, call 5 with a null
        // count.
        const bool async = index % 2 == 0;
        messages.push_back(
            {{"cmd", async ? "async_echo_text" : "echo_arguments"}, {"args", {{"text", text}}}});
        expected.push_back({{"ok", true},
                            {"value", async ? json{{"text", text}, {"onWorker", true}}
                                            : json{{"text", text}, {"count", nullptr}}}});
    }
    // Each text holds its own number, so two swapped answers would fail the comparison even if
    // both calls succeeded.
    EXPECT_EQ(call(messages), expected);
}

TEST_F(Bridge, EmittedEventsReachThePageInOrderWithTheirPayloads) {
    // The second payload holds a line separator and a closing script tag, characters that can
    // break text placed inside script source; both must arrive unchanged.
    const json outcomes = call(json::parse(R"([
        {"cmd": "emit_test_event", "args": {"name": "menu:save", "payload": null}},
        {"cmd": "emit_test_event", "args": {"name": "deep-link", "payload": "?a=1&b=\u2028</script>"}},
        {"cmd": "emit_test_event", "args": {"name": "ai-stream-chunk", "payload": {"list": [1, "two", {"x": null}]}}}
    ])"));
    // Checks only that the emitting calls succeeded; what the page received is compared below.
    for (const json& outcome : outcomes) {
        EXPECT_TRUE(outcome["ok"]) << outcome.dump();
    }
    // A reply to the emitting call does not prove that the page has seen the event, so the page
    // looks every 10 ms until at least three are recorded.
    const std::string received = driver
                                     .execute_async(R"js(
        const done = arguments[arguments.length - 1];
        const check = () => window.__fixtureEvents.length >= 3 ? done(JSON.stringify(window.__fixtureEvents))
                                                               : setTimeout(check, 10);
        check();
    )js")
                                     .get<std::string>();
    EXPECT_EQ(json::parse(received), json::parse(R"([
        {"name": "menu:save", "payload": null},
        {"name": "deep-link", "payload": "?a=1&b=\u2028</script>"},
        {"name": "ai-stream-chunk", "payload": {"list": [1, "two", {"x": null}]}}
    ])"));
}

TEST_F(Bridge, OnlyPagesOfOurOwnOriginAreAnswered) {
    // about:blank is a document the window may show, but not one of ours: its calls run nothing.
    driver.execute("location.href = 'about:blank';");
    // The navigation must finish first; a call posted too early could still come from the start
    // page, which is answered.
    driver.wait_for_page("about:blank");
    const json outcomes =
        call(json::parse(R"([{"cmd": "emit_test_event", "args": {"name": "x", "payload": 1}}])"));
    // The bridge still replies on this page, but with a rejection, so the caller gets an error
    // instead of waiting forever.
    EXPECT_EQ(outcomes, json::parse(R"([
        {"ok": false, "message": "this page may not call the application", "isError": true}
    ])"));
}

} // namespace
} // namespace vorlith::testing
