// SPDX-License-Identifier: MIT
#pragma once

// Records as data, for planning and querying alike. A record kind names its table and its columns in record
// order; a command names its shape and maps each argument, in read order, to a column. The engine writes
// every statement from these declarations alone, so column and table names in SQL never come from a call;
// values are always bound.

#include "core/command_table.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vorlith::planning {

/// How a column is stored and read, and the JSON value it becomes.
enum class FieldKind { Text, OptionalText, Int32, OptionalInt32, Real, OptionalReal, Boolean };

/// One column of a record kind; its name is also the record's JSON key.
struct Field {
    std::string_view column;
    FieldKind kind;
};

/// A table and its columns in record order. Every kind has `id` and `created_at`; kinds whose rows change
/// also have `updated_at`.
struct RecordKind {
    std::string_view table;
    std::span<const Field> fields;
};

/// What a command does: list the rows of one owner, insert one row, update one row, delete one row.
enum class Shape { List, Create, Update, Delete };

/// What an update writes for an argument without value: NULL, or the stored value (COALESCE).
/// `KeepEmptyClears` also keeps the stored value when absent, and writes NULL for the empty text.
enum class WhenAbsent { Clear, Keep, KeepEmptyClears };

/// The arguments a command reads; a boolean is bound as the integer 1 or 0.
enum class ArgKind { Text, OptionalText, Int32, OptionalInt32, Real, OptionalBoolean };

/// One argument in read order and the column it stands for. The project path stands for none; in a list
/// the first column argument is the owner, in an update or delete the `id` argument finds the row.
struct Binding {
    std::string_view key;
    ArgKind kind;
    std::string_view column;
    WhenAbsent absent = WhenAbsent::Clear;
};

/// The `projectPath` argument, whose database the command opens.
constexpr Binding project_path_binding{"projectPath", ArgKind::Text, {}};

/// A required text argument.
constexpr Binding text(std::string_view key, std::string_view column) {
    return {key, ArgKind::Text, column};
}
/// An optional text argument; absent, it writes NULL.
constexpr Binding optional(std::string_view key, std::string_view column) {
    return {key, ArgKind::OptionalText, column};
}
/// An update's optional text that keeps the stored value when absent; any text, also empty, replaces it.
constexpr Binding kept(std::string_view key, std::string_view column) {
    return {key, ArgKind::OptionalText, column, WhenAbsent::Keep};
}
/// An update's optional text that keeps the stored value when absent and clears it for the empty text.
constexpr Binding kept_unless_empty(std::string_view key, std::string_view column) {
    return {key, ArgKind::OptionalText, column, WhenAbsent::KeepEmptyClears};
}
/// A required 32-bit integer argument.
constexpr Binding int32(std::string_view key, std::string_view column) {
    return {key, ArgKind::Int32, column};
}
/// An optional 32-bit integer argument; absent, it writes NULL.
constexpr Binding optional_int32(std::string_view key, std::string_view column) {
    return {key, ArgKind::OptionalInt32, column};
}
/// An update's optional 32-bit integer that keeps the stored value when absent.
constexpr Binding kept_int32(std::string_view key, std::string_view column) {
    return {key, ArgKind::OptionalInt32, column, WhenAbsent::Keep};
}
/// A float argument: any JSON number.
constexpr Binding real(std::string_view key, std::string_view column) {
    return {key, ArgKind::Real, column};
}
/// An update's optional boolean, written as 1 or 0; absent, the stored flag stays.
constexpr Binding kept_flag(std::string_view key, std::string_view column) {
    return {key, ArgKind::OptionalBoolean, column, WhenAbsent::Keep};
}

/// A value a command writes itself: a text, an integer (false for a boolean field when 0) or a float.
struct FixedValue {
    std::string_view column;
    std::variant<std::string_view, std::int32_t, double> value;
};

/// The order of a list: a column, ascending unless `descending`; no column for the database's own order.
struct Order {
    std::string_view column;
    bool descending = false;
};

/// A count the engine takes of an argument's text, exactly as received.
enum class Count {
    /// Maximal runs of code points without the Unicode White_Space property.
    Words,
    /// Unicode scalar values.
    CodePoints,
};

/// A column written with a count of the text bound to `from`, worked out before the statement runs. An
/// update whose `from` argument is absent keeps the stored count.
struct Derived {
    std::string_view column;
    Count count;
    std::string_view from;
};

/// A second statement of a create, run in one transaction with its insert: it stamps `updated_at` of the
/// row of `table` whose id the new record holds in `by_column`, with the new record's own stamp.
struct ThenAlso {
    std::string_view table;
    std::string_view by_column;
};

/// A column an update writes with a percentage of the counts the row holds after it: the `parts` summed as a
/// double, divided by `whole`, times 100; null when `whole` is below 1.
struct Percentage {
    std::string_view column;
    std::span<const std::string_view> parts;
    std::string_view whole;
};

/// One planning command.
struct Command {
    std::string_view name;
    Shape shape;
    const RecordKind* kind;
    std::span<const Binding> bindings;
    /// Lists: how the rows are ordered.
    Order order = {};
    /// Creates and updates: the columns written with fixed values.
    std::span<const FixedValue> fixed = {};
    /// Creates: the statement that follows the insert, if any.
    const ThenAlso* then_also = nullptr;
    /// Lists: the orders of rows that tie on `order`, in turn.
    std::span<const Order> then_by = {};
    /// Creates and updates: the columns written with counts of other arguments.
    std::span<const Derived> derived = {};
    /// Updates: the column written with a percentage of the row's counts, if any.
    const Percentage* percentage = nullptr;
};

/// The count `count` of a text.
std::int32_t count_of(Count count, std::string_view text);

/// The statement a command runs first, written from its declaration.
std::string statement_text(const Command& command);

/// Runs `command`, a create without a following statement, once for each of `calls` (arguments as the
/// command's row decodes them) on the database of `project_path`, in one transaction: the created records
/// in order, or the first failure with nothing stored. No calls still opens the database.
Result<json> create_each(const Command& command, const std::string& project_path,
                         std::span<const Args> calls);

/// Runs the list `command` for the records of `owner` on the database of `project_path`: the records as the
/// command's row answers them.
Result<json> list_records(const Command& command, const std::string& owner, const std::string& project_path);

/// The asynchronous row of a command: its keys decoded in read order, its statement run on the project
/// database and its answer written as the shape says.
CommandRow command_row(const Command& command);

} // namespace vorlith::planning
