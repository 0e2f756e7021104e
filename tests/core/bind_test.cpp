// SPDX-License-Identifier: MIT
#include "core/bind.hpp"

#include "core/dispatch.hpp"
#include "core/runtime.hpp"
#include "diagnostics/report_sink.hpp"
#include "support/fake_app.hpp"

#include <gtest/gtest.h>

namespace vorlith {

/// A record read from a JSON string, to show how a record argument is declared and decoded.
struct Label {
    std::string text;
};

// Specialising RecordArg is what lets a bound function take a Label. The name ends up in the row
// as record_name, and decode either builds the value or gives the reason that the reply quotes
// after naming the argument and the command.
template <> struct RecordArg<Label> {
    static constexpr std::string_view name = "Label";
    static Result<Label> decode(const RecordSource& source) {
        // The type is checked first because get<std::string>() throws on any other kind of value,
        // and a decoder has to answer with a failure.
        if (!source.value.is_string()) {
            return fail(invalid_type_reason(source.value, "a label"));
        }
        return Label{source.value.get<std::string>()};
    }
};

namespace {

/// Answers what it received, so a test sees each value reach its parameter; the context parameters sit
/// between keyed ones on purpose.
Result<json> echo(std::string_view title, const AppHandle* app, const std::optional<std::string>& note,
                  WindowHandle* window, bool flag, std::int32_t count, const std::vector<std::string>& tags,
                  const Label& label) {
    // The two context pointers are answered as true or false, which is enough to show whether they
    // were passed in.
    return json{{"title", title},
                {"app", app != nullptr},
                {"note", note ? json(*note) : json(nullptr)},
                {"window", window != nullptr},
                {"flag", flag},
                {"count", count},
                {"tags", tags},
                {"label", label.text}};
}

Result<std::optional<std::string>> maybe(const std::optional<std::string>& value) {
    return value;
}

Result<void> nothing() {
    return {};
}

// Takes the runtime by reference without a key of its own. The binder supplies it, and the row
// does not list it as context.
Result<bool> on_the_pool(Runtime& runtime) {
    return runtime.run_blocking([] { return true; });
}

TEST(Bind, DeclaresTheRowFromTheParameterTypes) {
    // Six keys serve eight parameters. They are matched in order with the parameters that take a
    // value, passing over the app and window pointers, so the order of the keys matters and the
    // place of the pointers does not.
    const CommandRow row = bind_async("echo_command", echo, key("title"), key("note"), key("flag"),
                                      key("count"), key("tags"), key("label"));
    EXPECT_EQ(row.name, "echo_command");
    EXPECT_EQ(row.mode, CommandMode::Async);
    EXPECT_EQ(row.context, (std::vector<ContextItem>{ContextItem::App, ContextItem::Window}));
    const std::pair<std::string_view, ArgType> expected[] = {
        {"title", ArgType::Text},  {"note", ArgType::OptionalText}, {"flag", ArgType::Boolean},
        {"count", ArgType::Int32}, {"tags", ArgType::TextList},     {"label", ArgType::Record},
    };
    // Must stop the test on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(row.args.size(), std::size(expected));
    for (std::size_t index = 0; index < row.args.size(); ++index) {
        SCOPED_TRACE(row.args[index].key);
        EXPECT_EQ(row.args[index].key, expected[index].first);
        EXPECT_EQ(row.args[index].type, expected[index].second);
    }
    EXPECT_EQ(row.args[5].record_name, "Label");
    // The same function bound in three ways differs in its mode alone, which the name of the bind
    // function decides.
    EXPECT_EQ(bind("do_nothing", nothing).mode, CommandMode::Sync);
    EXPECT_EQ(bind_transfer("do_nothing", nothing).mode, CommandMode::Transfer);
}

TEST(Bind, EachValueReachesItsParameterAndResultsBecomeReplies) {
    // The dispatcher is given views of these rows, so they are declared before it and outlive it.
    const CommandRow rows[] = {
        bind("echo_command", echo, key("title"), key("note"), key("flag"), key("count"), key("tags"),
             key("label")),
        bind("maybe_command", maybe, key("value")),
        bind("nothing_command", nothing),
        bind("pool_command", on_the_pool),
    };
    const std::span<const CommandRow> families[] = {rows};
    Runtime runtime{1, 1};
    Dispatcher dispatcher(families, runtime, diagnostics_sink());
    testing::FakeApp app;

    // The note is left out on purpose: an absent optional arrives as an empty one and is answered
    // as null.
    const Reply echoed = dispatcher.call(
        "echo_command",
        json{{"title", "T"}, {"flag", true}, {"count", -3}, {"tags", {"a", "b"}}, {"label", "L"}}, &app,
        &app.window);
    ASSERT_TRUE(echoed.ok) << echoed.value();
    EXPECT_EQ(echoed.value(), (json{{"title", "T"},
                                    {"app", true},
                                    {"note", nullptr},
                                    {"window", true},
                                    {"flag", true},
                                    {"count", -3},
                                    {"tags", {"a", "b"}},
                                    {"label", "L"}}));

    // This call passes neither app nor window. The number 7 is refused by the decoder of Label,
    // and its words "a label" appear at the end of the message.
    const Reply refused = dispatcher.call(
        "echo_command",
        json{{"title", "T"}, {"flag", true}, {"count", 1}, {"tags", json::array()}, {"label", 7}});
    EXPECT_EQ(
        refused.value(),
        json("invalid args `label` for command `echo_command`: invalid type: integer `7`, expected a label"));

    EXPECT_EQ(dispatcher.call("maybe_command", json{{"value", "v"}}).value(), json("v"));
    // An empty optional becomes null, the same value that a function without a result answers
    // below.
    EXPECT_EQ(dispatcher.call("maybe_command", json::object()).value(), json(nullptr));
    const Reply none = dispatcher.call("nothing_command", json::object());
    EXPECT_TRUE(none.ok);
    EXPECT_EQ(none.value(), json(nullptr));
    EXPECT_TRUE(rows[3].context.empty()) << "the worker pools are no context item";
    EXPECT_EQ(dispatcher.call("pool_command", json::object()).value(), json(true));
}

} // namespace
} // namespace vorlith
