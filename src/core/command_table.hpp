// SPDX-License-Identifier: MIT
#pragma once

#include "core/json.hpp"
#include "core/result.hpp"

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace vorlith {

class AppHandle;
class WindowHandle;
class Runtime;

/// Where a row's operation runs: at once on the calling (main) thread, as a task on the worker pool, or
/// on a thread of its own (`Transfer`: rows that wait on the network for minutes, so they hold no pool
/// worker and any number can run at once). To the page both of the latter are asynchronous.
enum class CommandMode { Sync, Async, Transfer };

/// The argument types a row can declare, with the JSON each accepts.
enum class ArgType {
    Text,
    OptionalText,
    Boolean,
    OptionalBoolean,
    Int32,
    OptionalInt32,
    OptionalUnsigned,
    Number,
    TextList,
    OptionalTextList,
    JsonList,
    Record,
};

/// Context a row receives besides its keys; never decoded, always available.
enum class ContextItem { App, Window };

/// A record argument as the call carried it: its JSON value and, when the call came as JSON text, that
/// text (the whole argument object), in which the record is the last member named `key`.
struct RecordSource {
    const json& value;
    std::string_view arguments_text;
    std::string_view key;
};

/// Turns a record argument into its typed value (held in `std::any`), or gives the reason it does not fit.
using RecordDecoder = Result<std::any> (*)(const RecordSource& source);

/// One declared argument: its key, its type and, for records, the record's decoder and its type name in
/// the interface.
struct ArgSpec {
    std::string_view key;
    ArgType type;
    RecordDecoder decode_record = nullptr;
    std::string_view record_name;
};

/// A decoded argument; `std::monostate` is an absent optional value.
using ArgValue = std::variant<std::monostate, std::string, bool, std::int32_t, std::uint64_t, double,
                              std::vector<std::string>, json, std::any>;

/// The decoded arguments of one call, in the row's order.
class Args {
public:
    explicit Args(std::vector<ArgValue> values) : m_values(std::move(values)) {}

    const std::string& text(std::size_t index) const { return std::get<std::string>(m_values.at(index)); }
    std::optional<std::string> optional_text(std::size_t index) const { return optional<std::string>(index); }
    bool boolean(std::size_t index) const { return std::get<bool>(m_values.at(index)); }
    std::optional<bool> optional_boolean(std::size_t index) const { return optional<bool>(index); }
    std::int32_t int32(std::size_t index) const { return std::get<std::int32_t>(m_values.at(index)); }
    std::optional<std::int32_t> optional_int32(std::size_t index) const {
        return optional<std::int32_t>(index);
    }
    std::optional<std::uint64_t> optional_unsigned(std::size_t index) const {
        return optional<std::uint64_t>(index);
    }
    double number(std::size_t index) const { return std::get<double>(m_values.at(index)); }
    const std::vector<std::string>& text_list(std::size_t index) const {
        return std::get<std::vector<std::string>>(m_values.at(index));
    }
    std::optional<std::vector<std::string>> optional_text_list(std::size_t index) const {
        return optional<std::vector<std::string>>(index);
    }
    const json& json_list(std::size_t index) const { return std::get<json>(m_values.at(index)); }
    template <class Record> const Record& record(std::size_t index) const {
        return std::any_cast<const Record&>(std::get<std::any>(m_values.at(index)));
    }

private:
    template <class T> std::optional<T> optional(std::size_t index) const {
        const ArgValue& value = m_values.at(index);
        if (std::holds_alternative<std::monostate>(value)) {
            return std::nullopt;
        }
        return std::get<T>(value);
    }

    std::vector<ArgValue> m_values;
};

/// What an operation may reach besides its arguments. Pointers are null when the host has no such item.
struct CommandContext {
    AppHandle* app = nullptr;
    WindowHandle* window = nullptr;
    Runtime* runtime = nullptr;
};

/// A row's operation: decoded arguments in, the value's JSON text or an error string out. An operation may
/// answer a JSON value instead, which is written as text on the thread that ran it.
using Operation = std::function<Result<SerializedJson>(const Args& args, const CommandContext& context)>;

/// One row of the command table.
struct CommandRow {
    std::string_view name;
    CommandMode mode = CommandMode::Sync;
    std::vector<ArgSpec> args;
    std::vector<ContextItem> context;
    Operation run = nullptr;
};

/// The JSON answer of a family function's value: its JSON form, null for an absent optional.
template <class T> json reply_json(T&& value) {
    using Plain = std::remove_cvref_t<T>;
    if constexpr (!std::is_same_v<Plain, json> && requires { value.has_value(); }) {
        return value ? json(*std::forward<T>(value)) : json(nullptr);
    } else {
        return json(std::forward<T>(value));
    }
}

/// Converts a family function's typed result into the JSON answer of a row.
template <class T> Result<json> to_reply(Result<T> result) {
    if (!result) {
        return result.error();
    }
    return reply_json(std::move(result).value());
}

/// `to_reply` for a function that writes its answer's JSON text itself: the text is passed on as it is.
inline Result<SerializedJson> to_reply(Result<SerializedJson> result) {
    return result;
}

/// `to_reply` for a function that returns nothing on success: it answers null.
inline Result<json> to_reply(Result<void> result) {
    if (!result) {
        return result.error();
    }
    return json(nullptr);
}

} // namespace vorlith
