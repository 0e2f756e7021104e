// SPDX-License-Identifier: MIT
#include "platform/bridge_message.hpp"

#include <gtest/gtest.h>

namespace vorlith::platform {
namespace {

// Checks both directions of the bridge to the page: `parse_bridge_message` turns a JSON text into
// a command with its arguments, and `event_script` turns an event into a script to run there. The
// arguments come back twice, as a parsed value and as source text, and the tests pin where the two
// differ. A malformed message gives an error text in place of a call.
TEST(BridgeMessage, ReadsCommandAndArguments) {
    Result<BridgeCall> call =
        parse_bridge_message(R"({"cmd": "save_chapter_content", "args": {"b": 1, "a": 2}})");
    ASSERT_TRUE(call) << call.error().message;
    EXPECT_EQ(call->cmd, "save_chapter_content");
    // The value keeps the order of the keys, "b" before "a", but loses the spacing, which only the
    // text keeps.
    EXPECT_EQ(call->args.value.dump(), R"({"b":1,"a":2})");
    EXPECT_EQ(call->args.text, R"({"b": 1, "a": 2})");

    Result<BridgeCall> bare = parse_bridge_message(R"({"cmd": "force_close_window"})");
    ASSERT_TRUE(bare);
    // A message without `args` gets an empty object.
    EXPECT_EQ(bare->args.value, json::object());

    // Arguments that are not an object reach the dispatcher, which names the key it cannot read.
    Result<BridgeCall> listed = parse_bridge_message(R"({"cmd": "x", "args": [1]})");
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->args.value, json::array({1}));
    EXPECT_EQ(listed->args.text, "");
}

TEST(BridgeMessage, KeepsTheArgumentTextWithARepeatedKey) {
    // The parsed value keeps the last "a" of the record; its text keeps both, and the last "args" wins.
    Result<BridgeCall> call = parse_bridge_message(
        "{\"args\": {\"old\": 1},\n \"cmd\": \"save\", \"args\":\n{\"r\": {\"a\": 1, \"a\": [2]}} }");
    ASSERT_TRUE(call) << call.error().message;
    EXPECT_EQ(call->args.value.dump(), R"({"r":{"a":[2]}})");
    // The text starts at the opening brace; the newline between the colon and the value is not
    // part of it.
    EXPECT_EQ(call->args.text, R"({"r": {"a": 1, "a": [2]}})");
}

TEST(BridgeMessage, RefusesMessagesWithoutACommandName) {
    // Whatever does not parse to an object gets the first message; an object whose `cmd` is absent
    // or not a string gets the second.
    const std::pair<const char*, const char*> cases[] = {
        {"", "invalid bridge message: expected an object {cmd, args}"},
        {"null", "invalid bridge message: expected an object {cmd, args}"},
        {R"("just text")", "invalid bridge message: expected an object {cmd, args}"},
        {"[1, 2]", "invalid bridge message: expected an object {cmd, args}"},
        {"{not json", "invalid bridge message: expected an object {cmd, args}"},
        {R"({"args": {}})", "invalid bridge message: `cmd` must be a string"},
        {R"({"cmd": null})", "invalid bridge message: `cmd` must be a string"},
        {R"({"cmd": ["x"]})", "invalid bridge message: `cmd` must be a string"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        Result<BridgeCall> call = parse_bridge_message(text);
        ASSERT_FALSE(call);
        EXPECT_EQ(call.error().message, message);
    }
}

TEST(EventScript, HandsNameAndPayloadAsLiterals) {
    // The test before `emit` makes the script do nothing on a page where the bridge object does
    // not exist.
    EXPECT_EQ(event_script("app:close-requested", nullptr),
              R"(window.__VORLITH_IPC__ && window.__VORLITH_IPC__.emit("app:close-requested", null))");
    // U+2028 leaves as an escape because older JavaScript engines take the raw character in a
    // string literal for a line end.
    EXPECT_EQ(
        event_script("deep-link", json("?a=1&b=\"2\"\u2028</script>")),
        R"(window.__VORLITH_IPC__ && window.__VORLITH_IPC__.emit("deep-link", "?a=1&b=\"2\"\u2028</script>"))");
    EXPECT_EQ(event_script("x", json::parse(R"({"z": [1, "é"], "a": {}})")),
              R"(window.__VORLITH_IPC__ && window.__VORLITH_IPC__.emit("x", {"z":[1,"\u00e9"],"a":{}}))");
    // Bytes that are not UTF-8 cannot stop an event.
    EXPECT_EQ(event_script("bad", json(std::string("a\xff"))),
              R"(window.__VORLITH_IPC__ && window.__VORLITH_IPC__.emit("bad", "a\ufffd"))");
}

} // namespace
} // namespace vorlith::platform
