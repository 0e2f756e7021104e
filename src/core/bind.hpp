// SPDX-License-Identifier: MIT
#pragma once

// The binder: declares a command once, from its family function and the key of each argument. The row's
// argument types, its context items and the adapter that decodes a call and runs the function all follow
// from the function's parameter types.
//
//     Result<std::vector<Chapter>> get_chapters(std::string_view project_id, std::string_view project_path);
//
//     const CommandRow rows[] = {
//         bind("get_chapters", get_chapters, key("projectId"), key("projectPath")),
//         bind_transfer("report_crash", report_crash, key("payload"), key("authToken")),
//     };
//
// Parameters and the argument type each declares: `std::string_view` or `const std::string&` (Text),
// `std::optional<std::string>` (OptionalText), `bool`, `std::optional<bool>`, `std::int32_t`,
// `std::optional<std::int32_t>`, `std::optional<std::uint64_t>`, `double`, `std::vector<std::string>`,
// `std::optional<std::vector<std::string>>`, `json` (a JSON list), and any record with a `RecordArg`
// specialisation. `AppHandle*` and `WindowHandle*` parameters take no key: they are the row's context
// items, null when the host has none; nor does `Runtime&`, the worker pools (for blocking work). The function
// returns a `Result` of a value with a JSON form (an absent optional answers null), of nothing (null), or of
// the `SerializedJson` it wrote itself.

#include "core/command_table.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace vorlith {

/// The key an argument has in the call's object.
struct Key {
    std::string_view name;
};

/// The key named `name`.
constexpr Key key(std::string_view name) {
    return Key{name};
}

/// How a record argument of type `T` is read. Specialise it beside the record with
/// `static constexpr std::string_view name` (the record's type name in the interface) and
/// `static Result<T> decode(const RecordSource& source)` (the reason as `invalid_type_reason` words it).
template <class T> struct RecordArg;

namespace bind_detail {

template <class T>
concept Record = requires(const RecordSource& source) {
    { RecordArg<T>::name } -> std::convertible_to<std::string_view>;
    { RecordArg<T>::decode(source) } -> std::same_as<Result<T>>;
};

/// The argument type a parameter declares and how its value is read from the decoded arguments.
template <class T> struct Arg;

template <> struct Arg<std::string> {
    static constexpr ArgType type = ArgType::Text;
    static const std::string& read(const Args& args, std::size_t index) { return args.text(index); }
};
template <> struct Arg<std::string_view> : Arg<std::string> {};
template <> struct Arg<std::optional<std::string>> {
    static constexpr ArgType type = ArgType::OptionalText;
    static std::optional<std::string> read(const Args& args, std::size_t index) {
        return args.optional_text(index);
    }
};
template <> struct Arg<bool> {
    static constexpr ArgType type = ArgType::Boolean;
    static bool read(const Args& args, std::size_t index) { return args.boolean(index); }
};
template <> struct Arg<std::optional<bool>> {
    static constexpr ArgType type = ArgType::OptionalBoolean;
    static std::optional<bool> read(const Args& args, std::size_t index) {
        return args.optional_boolean(index);
    }
};
template <> struct Arg<std::int32_t> {
    static constexpr ArgType type = ArgType::Int32;
    static std::int32_t read(const Args& args, std::size_t index) { return args.int32(index); }
};
template <> struct Arg<std::optional<std::int32_t>> {
    static constexpr ArgType type = ArgType::OptionalInt32;
    static std::optional<std::int32_t> read(const Args& args, std::size_t index) {
        return args.optional_int32(index);
    }
};
template <> struct Arg<std::optional<std::uint64_t>> {
    static constexpr ArgType type = ArgType::OptionalUnsigned;
    static std::optional<std::uint64_t> read(const Args& args, std::size_t index) {
        return args.optional_unsigned(index);
    }
};
template <> struct Arg<double> {
    static constexpr ArgType type = ArgType::Number;
    static double read(const Args& args, std::size_t index) { return args.number(index); }
};
template <> struct Arg<std::vector<std::string>> {
    static constexpr ArgType type = ArgType::TextList;
    static const std::vector<std::string>& read(const Args& args, std::size_t index) {
        return args.text_list(index);
    }
};
template <> struct Arg<std::optional<std::vector<std::string>>> {
    static constexpr ArgType type = ArgType::OptionalTextList;
    static std::optional<std::vector<std::string>> read(const Args& args, std::size_t index) {
        return args.optional_text_list(index);
    }
};
template <> struct Arg<json> {
    static constexpr ArgType type = ArgType::JsonList;
    static const json& read(const Args& args, std::size_t index) { return args.json_list(index); }
};
template <Record T> struct Arg<T> {
    static constexpr ArgType type = ArgType::Record;
    static const T& read(const Args& args, std::size_t index) { return args.record<T>(index); }
    static Result<std::any> decode(const RecordSource& source) {
        Result<T> record = RecordArg<T>::decode(source);
        if (!record) {
            return record.error();
        }
        return std::any(std::move(record).value());
    }
};

/// A parameter the row's context fills instead of a key.
template <class T> struct ContextParam : std::false_type {};
template <> struct ContextParam<AppHandle*> : std::true_type {
    static constexpr std::optional<ContextItem> item = ContextItem::App;
    static AppHandle* read(const CommandContext& context) { return context.app; }
};
template <> struct ContextParam<const AppHandle*> : ContextParam<AppHandle*> {};
template <> struct ContextParam<WindowHandle*> : std::true_type {
    static constexpr std::optional<ContextItem> item = ContextItem::Window;
    static WindowHandle* read(const CommandContext& context) { return context.window; }
};
/// The worker pools: every host that dispatches has them, so they are no context item of the row.
template <> struct ContextParam<Runtime> : std::true_type {
    static constexpr std::optional<ContextItem> item = std::nullopt;
    static Runtime& read(const CommandContext& context) { return *context.runtime; }
};

template <class T> using Plain = std::remove_cvref_t<T>;
template <class T> constexpr bool is_context = ContextParam<Plain<T>>::value;

/// For each parameter, its position among the keyed ones (context parameters count none).
template <class... Params> constexpr std::array<std::size_t, sizeof...(Params)> key_positions() {
    std::array<std::size_t, sizeof...(Params)> positions{};
    constexpr bool context[] = {is_context<Params>..., false};
    std::size_t next = 0;
    for (std::size_t index = 0; index < sizeof...(Params); ++index) {
        positions[index] = next;
        next += context[index] ? 0 : 1;
    }
    return positions;
}

/// The value passed for one parameter.
template <class Param>
decltype(auto) read_param(const Args& args, const CommandContext& context, std::size_t position) {
    if constexpr (is_context<Param>) {
        return ContextParam<Plain<Param>>::read(context);
    } else {
        return Arg<Plain<Param>>::read(args, position);
    }
}

/// Appends the declaration of one parameter to `row`: its context item, or its argument with the next key.
template <class Param> void declare(CommandRow& row, const Key*& next_key) {
    if constexpr (is_context<Param>) {
        if constexpr (ContextParam<Plain<Param>>::item) {
            row.context.push_back(*ContextParam<Plain<Param>>::item);
        }
    } else {
        ArgSpec spec{.key = (next_key++)->name, .type = Arg<Plain<Param>>::type};
        if constexpr (Record<Plain<Param>>) {
            spec.decode_record = Arg<Plain<Param>>::decode;
            spec.record_name = RecordArg<Plain<Param>>::name;
        }
        row.args.push_back(spec);
    }
}

template <class Return, class... Params, class... Keys>
CommandRow make_row(std::string_view name, CommandMode mode, Return (*function)(Params...), Keys... keys) {
    static_assert((std::is_same_v<Keys, Key> && ...), "the keys of bind are made with key(name)");
    constexpr std::size_t keyed = ((is_context<Params> ? 0 : 1) + ... + 0);
    static_assert(sizeof...(Keys) == keyed, "bind needs one key per argument that is not a context item");
    CommandRow row{.name = name, .mode = mode};
    [[maybe_unused]] const Key names[] = {keys..., Key{}};
    [[maybe_unused]] const Key* next_key = names;
    (declare<Params>(row, next_key), ...);
    row.run = [function]([[maybe_unused]] const Args& args,
                         [[maybe_unused]] const CommandContext& context) -> Result<SerializedJson> {
        [[maybe_unused]] constexpr auto positions = key_positions<Params...>();
        return [&]<std::size_t... Index>(std::index_sequence<Index...>) {
            return to_reply(function(read_param<Params>(args, context, positions[Index])...));
        }
        (std::index_sequence_for<Params...>{});
    };
    return row;
}

} // namespace bind_detail

/// Makes the row of one mode. A function object rather than a function, so that argument-dependent lookup
/// never prefers `std::bind` for the family functions' standard parameter types.
template <CommandMode Mode> struct Binder {
    template <class Return, class... Params, class... Keys>
    CommandRow operator()(std::string_view name, Return (*function)(Params...), Keys... keys) const {
        return bind_detail::make_row(name, Mode, function, keys...);
    }
};

/// `bind(name, function, key(...)...)`: the synchronous row `name`, which runs `function` on the calling
/// (main) thread with the arguments of the keys, given in the order of its keyed parameters.
inline constexpr Binder<CommandMode::Sync> bind;

/// As `bind`, for a row that runs as a task on the worker pool.
inline constexpr Binder<CommandMode::Async> bind_async;

/// As `bind`, for a row that runs on a thread of its own: a network transfer that may wait for minutes.
inline constexpr Binder<CommandMode::Transfer> bind_transfer;

} // namespace vorlith
