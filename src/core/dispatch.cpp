// SPDX-License-Identifier: MIT
#include "core/dispatch.hpp"

#include "core/runtime.hpp"

#include <fmt/format.h>

#include <cstring>
#include <exception>
#include <future>
#include <limits>

namespace vorlith {

namespace {

// For a value of the wrong JSON kind: text where a list is wanted reads "invalid type: string "a",
// expected a sequence". The decoders return the error directly, since `Result` converts from
// `Error`.
Error type_mismatch(const json& found, std::string_view expected) {
    return fail(invalid_type_reason(found, expected));
}

// For a value of the right kind that the target type cannot hold, so the reason opens with
// "invalid value" instead.
Error out_of_range(const json& found, std::string_view expected) {
    return fail(invalid_value_reason(found, expected));
}

// Splits on how the JSON library stores the number, because integers parsed without a minus sign
// are held as unsigned and the others as signed. Floating-point values are refused even when
// whole: 1.0 is a type mismatch.
Result<ArgValue> decode_int32(const json& value) {
    constexpr std::string_view expected = "i32";
    if (value.is_number_unsigned()) {
        // Compared as unsigned 64-bit before narrowing: 3000000000 exceeds 2147483647 and is
        // refused, and 18446744073709551615 is not first turned into -1 by a signed read.
        if (value.get<std::uint64_t>() > std::numeric_limits<std::int32_t>::max()) {
            return out_of_range(value, expected);
        }
        return ArgValue(static_cast<std::int32_t>(value.get<std::uint64_t>()));
    }
    // Unsigned values have already returned, so what passes this test is stored as signed.
    if (!value.is_number_integer()) {
        return type_mismatch(value, expected);
    }
    const std::int64_t number = value.get<std::int64_t>();
    if (number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::int32_t>::max()) {
        return out_of_range(value, expected);
    }
    return ArgValue(static_cast<std::int32_t>(number));
}

Result<ArgValue> decode_unsigned(const json& value) {
    constexpr std::string_view expected = "u64";
    if (value.is_number_unsigned()) {
        return ArgValue(value.get<std::uint64_t>());
    }
    // An integer that is not stored as unsigned, such as -1, gets the range reason; everything
    // else gets the type reason.
    if (value.is_number_integer()) {
        return out_of_range(value, expected);
    }
    return type_mismatch(value, expected);
}

// Refuses the whole list at its first element that is not a string, and the reason describes that
// element, not the list. An empty array gives an empty list, which differs from an absent
// optional.
Result<ArgValue> decode_text_list(const json& value) {
    if (!value.is_array()) {
        return type_mismatch(value, "a sequence");
    }
    std::vector<std::string> texts;
    texts.reserve(value.size());
    for (const json& element : value) {
        if (!element.is_string()) {
            return type_mismatch(element, "a string");
        }
        texts.push_back(element.get<std::string>());
    }
    return ArgValue(std::move(texts));
}

/// A record argument through its row's decoder.
Result<ArgValue> decode_record(const ArgSpec& spec, const RecordSource& source) {
    // A row that declares a `Record` argument must set `decode_record`, which defaults to null and
    // is called here unchecked.
    Result<std::any> record = spec.decode_record(source);
    if (!record) {
        return record.error();
    }
    return ArgValue(std::move(record).value());
}

/// Converts a present JSON value by the argument's type; a record also sees the call's argument text, when
/// the call carried it.
Result<ArgValue> convert(const ArgSpec& spec, const json& value, std::string_view arguments_text) {
    // Optional types share the branch of their required form, because `decode_key` has already
    // dealt with absent and null values. A new `ArgType` needs a case here, or its calls end in
    // the error below the switch.
    switch (spec.type) {
    case ArgType::Text:
    case ArgType::OptionalText:
        if (!value.is_string()) {
            return type_mismatch(value, "a string");
        }
        return ArgValue(value.get<std::string>());
    case ArgType::Boolean:
    case ArgType::OptionalBoolean:
        if (!value.is_boolean()) {
            return type_mismatch(value, "a boolean");
        }
        return ArgValue(value.get<bool>());
    case ArgType::Int32:
    case ArgType::OptionalInt32:
        return decode_int32(value);
    case ArgType::OptionalUnsigned:
        return decode_unsigned(value);
    case ArgType::Number:
        if (!value.is_number()) {
            return type_mismatch(value, "f64");
        }
        // Integers pass the check too and are widened, so 3 arrives as 3.0.
        return ArgValue(value.get<double>());
    case ArgType::TextList:
    case ArgType::OptionalTextList:
        return decode_text_list(value);
    case ArgType::JsonList:
        if (!value.is_array()) {
            return type_mismatch(value, "a sequence");
        }
        // Elements are not checked here; the operation receives the array as it came.
        return ArgValue(value);
    case ArgType::Record:
        return decode_record(spec, RecordSource{value, arguments_text, spec.key});
    }
    return fail("unknown argument type");
}

// Decides whether a missing or null key is accepted. A new optional type must be listed here, or
// the default treats it as required.
bool is_optional(ArgType type) {
    switch (type) {
    case ArgType::OptionalText:
    case ArgType::OptionalBoolean:
    case ArgType::OptionalInt32:
    case ArgType::OptionalUnsigned:
    case ArgType::OptionalTextList:
        return true;
    default:
        return false;
    }
}

/// The reason one key fails, or its value.
Result<ArgValue> decode_key(std::string_view command, const ArgSpec& spec, const Body& body) {
    const json* value = body_value(body);
    // Raw bytes fail even for an optional key. A row without arguments never gets here, so it can
    // still be called with bytes.
    if (value == nullptr) {
        return fail(
            fmt::format("command {} expected a value for key {} but the IPC call used a bytes payload",
                        command, spec.key));
    }
    const json& object = *value;
    // A body that is JSON but no object, such as null or an array, counts as holding no keys:
    // optional arguments become absent and required ones are reported missing.
    const auto found = object.is_object() ? object.find(spec.key) : object.end();
    const bool present = object.is_object() && found != object.end();
    if (!present) {
        if (is_optional(spec.type)) {
            return ArgValue(std::monostate{});
        }
        return fail(fmt::format("command {} missing required key {}", command, spec.key));
    }
    // An explicit null equals absence only for optional types. For a required text it goes on to
    // `convert` and fails with "invalid type: null, expected a string".
    if (found->is_null() && is_optional(spec.type)) {
        return ArgValue(std::monostate{});
    }
    const JsonText* text = std::get_if<JsonText>(&body);
    return convert(spec, *found, text != nullptr ? std::string_view(text->text) : std::string_view());
}

} // namespace

// The pointer refers into `body`, so it is valid only while that body lives unchanged.
const json* body_value(const Body& body) {
    if (const json* value = std::get_if<json>(&body)) {
        return value;
    }
    if (const JsonText* text = std::get_if<JsonText>(&body)) {
        return &text->value;
    }
    return nullptr;
}

Result<JsonText> parse_json_body(std::string text) {
    // Needs its own branch because the parser rejects empty input.
    if (text.empty()) {
        return JsonText{json::object(), std::move(text)};
    }
    // The last argument turns parser exceptions off; a syntax error then yields a discarded value,
    // tested below.
    json value = json::parse(text, nullptr, false);
    if (value.is_discarded()) {
        return fail("the request body is not valid JSON");
    }
    return JsonText{std::move(value), std::move(text)};
}

json Reply::value() const {
    // Throws when the text is not valid JSON, unlike `error_message`, which falls back to the raw
    // text.
    return json::parse(text);
}

std::string Reply::error_message() const {
    const json error = json::parse(text, nullptr, false);
    return error.is_string() ? error.get<std::string>() : text;
}

Reply reply_error(std::string_view message) {
    // Going through a JSON string escapes quotes and control characters, so any message stays
    // valid JSON text.
    return Reply{false, serialize(json(message))};
}

Reply reply_from(Result<SerializedJson> result) {
    if (!result) {
        return reply_error(result.error().message);
    }
    // Both calls act on an rvalue, so the answer's text is moved out and a large reply is not
    // copied.
    return Reply{true, std::move(result).value().text()};
}

void run_guarded(std::string_view name, const std::function<void()>& work,
                 const std::function<void(std::string message)>& answer_error, const ReportSink& sink) {
    // A panic was reported when it was raised; anything else thrown is reported as an error.
    try {
        work();
    } catch (const std::exception& error) {
        if (!sink.reported(error)) {
            sink.error(fmt::format("command {} threw: {}", name, error.what()),
                       std::source_location::current());
        }
        // The caller gets the bare exception text; only the reported line names the command.
        answer_error(error.what());
    } catch (...) {
        const std::string message = fmt::format("command {} failed", name);
        sink.error(message, std::source_location::current());
        answer_error(message);
    }
}

std::string command_not_found_message(std::string_view name) {
    return fmt::format("Command {} not found", name);
}

Result<Args> decode_arguments(const CommandRow& row, const Body& body) {
    std::vector<ArgValue> values;
    // `Args` is read by position, so one value is stored per declared key, with a `std::monostate`
    // for an absent one; skipping it would shift the later indexes.
    values.reserve(row.args.size());
    for (const ArgSpec& spec : row.args) {
        Result<ArgValue> value = decode_key(row.name, spec, body);
        if (!value) {
            return fail(fmt::format("invalid args `{}` for command `{}`: {}", spec.key, row.name,
                                    value.error().message));
        }
        values.push_back(std::move(value).value());
    }
    return Args(std::move(values));
}

// Files pointers to the rows, not copies, so the family tables must outlive the dispatcher and
// stay where they are.
Dispatcher::Dispatcher(std::span<const std::span<const CommandRow>> families, Runtime& runtime,
                       ReportSink sink)
    : m_runtime(runtime), m_sink(std::move(sink)) {
    for (std::span<const CommandRow> family : families) {
        for (const CommandRow& row : family) {
            // Names outside the length window can never be called; the table must not hold one.
            const std::size_t length = row.name.size();
            if (length < shortest_name || length > longest_name) {
                std::terminate();
            }
            // Length 7 goes to slot 0 and length 29 to slot 22, the last one.
            m_rows_by_length[length - shortest_name].push_back(&row);
        }
    }
}

const CommandRow* Dispatcher::find(std::string_view name) const {
    // For names shorter than 7 the unsigned subtraction wraps to a huge number, so the single
    // comparison below rejects names that are too short as well as too long.
    const std::size_t slot = name.size() - shortest_name;
    if (slot > longest_name - shortest_name) {
        return nullptr;
    }
    for (const CommandRow* row : m_rows_by_length[slot]) {
        // Rows in a slot all have this length, so comparing that many bytes is an exact match.
        // Should two rows share a name, the one registered first wins.
        if (std::memcmp(row->name.data(), name.data(), name.size()) == 0) {
            return row;
        }
    }
    return nullptr;
}

void Dispatcher::run_row(const CommandRow& row, const Invocation& invocation) const {
    const CommandContext context{invocation.app, invocation.window, &m_runtime};
    Result<Args> args = decode_arguments(row, invocation.body);
    // A decoding failure is answered here and the operation never runs.
    if (!args) {
        invocation.respond(reply_error(args.error().message));
        return;
    }
    // Exceptions never cross a row: they become the call's error string.
    run_guarded(
        row.name, [&] { invocation.respond(reply_from(row.run(*args, context))); },
        [&](std::string message) { invocation.respond(reply_error(message)); }, m_sink);
}

bool Dispatcher::dispatch_command(Invocation invocation) {
    const CommandRow* row = find(invocation.name);
    if (row == nullptr) {
        return false;
    }
    if (row->mode == CommandMode::Sync) {
        run_row(*row, invocation);
        return true;
    }
    // The task owns the invocation, since the caller may be gone when it runs, but holds only
    // pointers to the dispatcher and the row; both must outlive it.
    auto task = [this, row, invocation = std::move(invocation)] {
        run_row(*row, invocation);
    };
    if (row->mode == CommandMode::Transfer) {
        m_runtime.spawn_thread(std::move(task));
    } else {
        m_runtime.spawn(std::move(task));
    }
    return true;
}

Reply Dispatcher::call(std::string_view name, Body body, AppHandle* app, WindowHandle* window) {
    // Shared because a `std::function` target must be copyable and a promise is not.
    auto answer = std::make_shared<std::promise<Reply>>();
    std::future<Reply> done = answer->get_future();
    Invocation invocation{std::string(name), std::move(body),
                          [answer](Reply reply) { answer->set_value(std::move(reply)); }, app, window};
    // Must return before the wait: no one would fulfil the promise, and `answer` keeps it alive,
    // so `get` would block forever.
    if (!dispatch_command(std::move(invocation))) {
        return reply_error(command_not_found_message(name));
    }
    // A synchronous row has already answered by now; for the other modes this blocks until their
    // task responds.
    return done.get();
}

} // namespace vorlith
