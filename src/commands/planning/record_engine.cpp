// SPDX-License-Identifier: MIT
#include "commands/planning/record_engine.hpp"

#include "db/sqlite.hpp"
#include "manuscript_text/manuscript_text.hpp"
#include "manuscript_text/text_scan.hpp"
#include "utils/time.hpp"
#include "utils/unicode.hpp"
#include "utils/uuid.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

namespace vorlith::planning {

namespace {

/// A decoded argument: absent, a text, a 32-bit integer or a float.
using Value = std::variant<std::monostate, std::string, std::int32_t, double>;

/// The statements of one command: the one it runs first and the one that follows a create, if any.
struct Statements {
    // The text built by statement_text for the command's shape.
    std::string main;
    // Stays empty where a command has no follow-up; run_on decides by the command's own then_also,
    // not by this text.
    std::string then_also;
};

// A binding without a column carries the project path, which selects the database and is not bound
// to a statement.
bool names_column(const Binding& binding) {
    return !binding.column.empty();
}

// Gives the position of the first binding without a column, or the number of bindings if there is
// none. run_command indexes the values with it unchecked, so a command run that way must declare a
// path binding.
std::size_t path_index(const Command& command) {
    const auto found = std::find_if(command.bindings.begin(), command.bindings.end(),
                                    [](const Binding& binding) { return !names_column(binding); });
    return static_cast<std::size_t>(found - command.bindings.begin());
}

/// The bindings that write or find a column, in read order; the update's `id` is its WHERE, not a column.
std::vector<const Binding*> column_bindings(const Command& command) {
    std::vector<const Binding*> bindings;
    for (const Binding& binding : command.bindings) {
        if (names_column(binding) && !(command.shape == Shape::Update && binding.column == "id")) {
            // The pointers lead into the command's own bindings and are not copies, because
            // value_of works out an argument's position from the address.
            bindings.push_back(&binding);
        }
    }
    return bindings;
}

bool has_field(const RecordKind& kind, std::string_view column) {
    return std::any_of(kind.fields.begin(), kind.fields.end(),
                       [column](const Field& field) { return field.column == column; });
}

/// The stamp columns a create writes: `created_at`, and `updated_at` where the kind has it.
std::vector<std::string_view> stamp_columns(const RecordKind& kind) {
    // The insert text, its parameters and the created record all take their stamps from this list,
    // which keeps the number of marks and values equal.
    std::vector<std::string_view> columns{"created_at"};
    if (has_field(kind, "updated_at")) {
        columns.emplace_back("updated_at");
    }
    return columns;
}

// Follows the order of the kind's fields, which read_record relies on when it reads column i as
// field i.
std::string column_list(const RecordKind& kind) {
    std::string columns;
    for (const Field& field : kind.fields) {
        columns += columns.empty() ? "" : ", ";
        columns += field.column;
    }
    return columns;
}

std::string order_term(const Order& order) {
    return fmt::format("{}{}", order.column, order.descending ? " DESC" : "");
}

std::string list_statement(const Command& command) {
    // The first column binding is the filter, so a list command needs at least one. The path
    // binding does not count, wherever it is declared.
    std::string sql = fmt::format("SELECT {} FROM {} WHERE {} = ?", column_list(*command.kind),
                                  command.kind->table, column_bindings(command).front()->column);
    // The further order terms apply only when there is a first one; without it the statement has
    // no ORDER BY at all.
    if (!command.order.column.empty()) {
        sql += " ORDER BY " + order_term(command.order);
        for (const Order& order : command.then_by) {
            sql += ", " + order_term(order);
        }
    }
    return sql;
}

std::string create_statement(const Command& command) {
    // The order here is id, arguments, counts, fixed values, stamps, and main_params must push its
    // values in the same order because the marks are plain "?". Two arguments, one count, no fixed
    // value and two stamps make 1 + 2 + 1 + 0 + 2 = 6 columns and 6 marks.
    std::vector<std::string_view> columns{"id"};
    for (const Binding* binding : column_bindings(command)) {
        columns.push_back(binding->column);
    }
    for (const Derived& derived : command.derived) {
        columns.push_back(derived.column);
    }
    for (const FixedValue& fixed : command.fixed) {
        columns.push_back(fixed.column);
    }
    const std::vector<std::string_view> stamps = stamp_columns(*command.kind);
    columns.insert(columns.end(), stamps.begin(), stamps.end());
    std::vector<std::string_view> marks(columns.size(), "?");
    return fmt::format("INSERT INTO {} ({}) VALUES ({})", command.kind->table, fmt::join(columns, ", "),
                       fmt::join(marks, ", "));
}

/// The value `column` takes from parameter `number` under the policy for an absent argument.
std::string new_value(std::string_view column, WhenAbsent absent, int number) {
    switch (absent) {
    case WhenAbsent::Clear:
        // Falls through to the bare parameter below, so an absent argument, bound as null, sets
        // the column to null.
        break;
    case WhenAbsent::Keep:
        // A null parameter leaves the stored value in place, so this policy cannot clear a column.
        return fmt::format("COALESCE(?{}, {})", number, column);
    case WhenAbsent::KeepEmptyClears:
        // Three outcomes: null keeps the stored value, an empty text sets the column to null, and
        // any other text replaces it. The parameter appears twice in the expression but is bound
        // once, thanks to its number.
        return fmt::format("CASE WHEN ?{1} IS NULL THEN {0} ELSE NULLIF(?{1}, '') END", column, number);
    }
    return fmt::format("?{}", number);
}

std::string assignment(std::string_view column, WhenAbsent absent, int number) {
    return fmt::format("{} = {}", column, new_value(column, absent, number));
}

/// The value `column` holds once the update has run: its binding's new value, or the stored one.
std::string after_update(const Command& command, std::string_view column) {
    // In an UPDATE, a column named on the right-hand side still has its old value. A calculation
    // that depends on columns changed by the same statement must therefore repeat their new-value
    // expressions.
    const std::vector<const Binding*> bindings = column_bindings(command);
    for (std::size_t index = 0; index < bindings.size(); ++index) {
        if (bindings[index]->column == column) {
            // Index + 1 is the number update_statement gave this binding, since both walk
            // column_bindings from the start and the arguments are numbered first. Numbering
            // anything ahead of the arguments would make this point at the wrong parameter.
            return new_value(column, bindings[index]->absent, static_cast<int>(index) + 1);
        }
    }
    return std::string(column);
}

std::string percentage_assignment(const Command& command, const Percentage& percentage) {
    std::vector<std::string> parts;
    for (const std::string_view part : percentage.parts) {
        parts.push_back(after_update(command, part));
    }
    const std::string whole = after_update(command, percentage.whole);
    // A whole below 1 gives null and avoids a division by zero; a null whole reaches the ELSE
    // branch and gives null as well. With parts 3 and 4 and a whole of 20 the result is 7.0 / 20 *
    // 100.0 = 35. Without the cast, integer columns would divide to 0 first.
    return fmt::format("{} = CASE WHEN {} < 1 THEN NULL ELSE CAST({} AS REAL) / {} * 100.0 END",
                       percentage.column, whole, fmt::join(parts, " + "), whole);
}

/// An update with numbered parameters: the column arguments in read order, the counts, the fixed values,
/// the stamp and last the id. A percentage takes no parameter of its own.
std::string update_statement(const Command& command) {
    std::vector<std::string> assignments;
    // Two arguments, one count and one fixed value take ?1 to ?4, the stamp takes ?5 and the id
    // ?6. main_params fills the same slots by position, so both must change together.
    int number = 0;
    for (const Binding* binding : column_bindings(command)) {
        assignments.push_back(assignment(binding->column, binding->absent, ++number));
    }
    for (const Derived& derived : command.derived) {
        // A count is absent when its source text is absent, and then the stored count stays as it
        // was.
        assignments.push_back(assignment(derived.column, WhenAbsent::Keep, ++number));
    }
    for (const FixedValue& fixed : command.fixed) {
        assignments.push_back(assignment(fixed.column, WhenAbsent::Clear, ++number));
    }
    if (command.percentage != nullptr) {
        assignments.push_back(percentage_assignment(command, *command.percentage));
    }
    assignments.push_back(assignment("updated_at", WhenAbsent::Clear, ++number));
    // The id is the one parameter without an assignment, hence the number after the last one used.
    return fmt::format("UPDATE {} SET {} WHERE id = ?{}", command.kind->table, fmt::join(assignments, ", "),
                       number + 1);
}

// The index is the binding's position in the command, which is also its position among the
// argument specs made by command_row. An absent optional argument becomes the empty alternative,
// later bound as null and answered as null.
Value argument_value(const Args& args, std::size_t index, ArgKind kind) {
    switch (kind) {
    case ArgKind::Text:
        return args.text(index);
    case ArgKind::OptionalText:
        if (std::optional<std::string> text = args.optional_text(index)) {
            return std::move(*text);
        }
        return std::monostate{};
    case ArgKind::Int32:
        return args.int32(index);
    case ArgKind::OptionalInt32:
        if (std::optional<std::int32_t> number = args.optional_int32(index)) {
            return *number;
        }
        return std::monostate{};
    case ArgKind::Real:
        return args.number(index);
    case ArgKind::OptionalBoolean:
        if (std::optional<bool> flag = args.optional_boolean(index)) {
            // A flag is held as 1 or 0, the form in which it is bound; as_field turns it back into
            // true or false for the reply.
            return std::int32_t{*flag ? 1 : 0};
        }
        return std::monostate{};
    }
    return std::monostate{};
}

db::Param to_param(const Value& value) {
    return std::visit(
        [](const auto& held) -> db::Param {
            // The empty alternative has no value to hand over and needs its own branch; the others
            // convert as they are.
            if constexpr (std::is_same_v<std::decay_t<decltype(held)>, std::monostate>) {
                return nullptr;
            } else {
                return held;
            }
        },
        value);
}

json to_json(const Value& value) {
    return std::visit(
        [](const auto& held) -> json {
            if constexpr (std::is_same_v<std::decay_t<decltype(held)>, std::monostate>) {
                return nullptr;
            } else {
                return held;
            }
        },
        value);
}

/// The values of a call by the bindings of its command, in read order.
std::vector<Value> argument_values(const Command& command, const Args& args) {
    // One value per binding, the path included, so that positions in both lists agree; value_of
    // depends on it.
    std::vector<Value> values;
    for (std::size_t index = 0; index < command.bindings.size(); ++index) {
        values.push_back(argument_value(args, index, command.bindings[index].kind));
    }
    return values;
}

/// The value of the argument bound to `binding`.
const Value& value_of(const Command& command, const std::vector<Value>& values, const Binding* binding) {
    // Subtracting the addresses gives the position, so the binding must belong to this very
    // command; a pointer to a copy would give a meaningless index.
    return values[static_cast<std::size_t>(binding - command.bindings.data())];
}

/// The value of the argument bound to `column`.
const Value& value_for(const Command& command, const std::vector<Value>& values, std::string_view column) {
    const auto found = std::find_if(command.bindings.begin(), command.bindings.end(),
                                    [column](const Binding& binding) { return binding.column == column; });
    // The search result is used unchecked: the column must be bound by the command. That goes for
    // the id of an update, the source of each count and the owner column of a follow-up.
    return value_of(command, values, &*found);
}

/// The counts of a call, in the order the command declares them; absent where their text is absent.
std::vector<Value> derived_values(const Command& command, const std::vector<Value>& values) {
    std::vector<Value> counts;
    for (const Derived& derived : command.derived) {
        // An absent text yields no count, while an empty text is still a text and is counted.
        const auto* text = std::get_if<std::string>(&value_for(command, values, derived.from));
        counts.push_back(text == nullptr ? Value() : Value(count_of(derived.count, *text)));
    }
    return counts;
}

json field_value(db::Row& row, int column, FieldKind kind) {
    switch (kind) {
    case FieldKind::Text:
        return row.text(column);
    case FieldKind::OptionalText:
        return reply_json(row.optional_text(column));
    case FieldKind::Int32:
        return row.int32(column);
    case FieldKind::OptionalInt32:
        return reply_json(row.optional_int32(column));
    case FieldKind::Real:
        return row.real(column);
    case FieldKind::OptionalReal:
        return reply_json(row.optional_real(column));
    case FieldKind::Boolean:
        // Stored 0 is false and any other integer true, the same rule as_field applies to a
        // created record.
        return row.int32(column) != 0;
    }
    return nullptr;
}

/// Column i of the row as field i of the record; the first column that does not fit fails the record.
Result<json> read_record(db::Row row, const RecordKind& kind) {
    json record = json::object();
    for (std::size_t index = 0; index < kind.fields.size(); ++index) {
        const int column = static_cast<int>(index);
        json value = field_value(row, column, kind.fields[index].kind);
        // The row accessors return a plain value and leave a failure in the row, so it has to be
        // checked after each column, before the value is used.
        if (row.error()) {
            return *row.error();
        }
        // Text is checked before it enters the record, so malformed bytes fail the read instead of
        // reaching the reply. For the fourth column the message names index 3, as columns count
        // from 0.
        if (value.is_string() && !is_valid_utf8(value.get_ref<const std::string&>())) {
            return fail(fmt::format(
                "Conversion error from type Text at index: {}, the bytes are not valid UTF-8", column));
        }
        record[kind.fields[index].column] = std::move(value);
    }
    return record;
}

// No rows give an empty array. A failing step or record drops those already read, so the caller
// gets the complete list or an error.
Result<json> read_records(db::Statement& statement, const RecordKind& kind) {
    json records = json::array();
    for (;;) {
        Result<bool> has_row = statement.step();
        if (!has_row) {
            return has_row.error();
        }
        if (!*has_row) {
            return records;
        }
        Result<json> record = read_record(statement.row(), kind);
        if (!record) {
            return record.error();
        }
        records.push_back(std::move(record).value());
    }
}

/// Binds `params` to the connection's statement of `sql` and runs it: the records of `listed` it yields,
/// or null without a kind.
Result<json> run_statement(db::Connection& connection, const std::string& sql,
                           std::span<const db::Param> params, const RecordKind* listed) {
    Result<db::CachedStatement> cached = connection.prepare_cached(sql);
    if (!cached) {
        return cached.error();
    }
    db::Statement& statement = **cached;
    if (Result<void> bound = statement.bind(params); !bound) {
        return bound.error();
    }
    if (listed != nullptr) {
        return read_records(statement, *listed);
    }
    // Steps until no row is left, so the statement runs to its end; rows it might yield are
    // discarded.
    while (true) {
        Result<bool> has_row = statement.step();
        if (!has_row) {
            return has_row.error();
        }
        if (!*has_row) {
            return json(nullptr);
        }
    }
}

/// A value as a field of `kind` holds it: an integer in a boolean field is true unless 0.
json as_field(json value, FieldKind kind) {
    // Null is not an integer and passes through, so an absent flag is answered as null and not as
    // false.
    if (kind == FieldKind::Boolean && value.is_number_integer()) {
        return value.get<std::int32_t>() != 0;
    }
    return value;
}

json fixed_json(const FixedValue& fixed) {
    return std::visit([](const auto& held) { return json(held); }, fixed.value);
}

/// The record a create answers: the values it inserted, null in every other field.
json created_record(const Command& command, const std::vector<Value>& values,
                    const std::vector<Value>& counts, const std::string& id, const std::string& stamp) {
    json record = json::object();
    // Starting from null puts every field of the kind in the reply, including those this command
    // does not set. The steps below then overwrite what was inserted, and the row is not read
    // back.
    for (const Field& field : command.kind->fields) {
        record[field.column] = nullptr;
    }
    record["id"] = id;
    for (const std::string_view column : stamp_columns(*command.kind)) {
        record[column] = stamp;
    }
    for (const Binding* binding : column_bindings(command)) {
        record[binding->column] = to_json(value_of(command, values, binding));
    }
    for (std::size_t index = 0; index < command.derived.size(); ++index) {
        record[command.derived[index].column] = to_json(counts[index]);
    }
    for (const FixedValue& fixed : command.fixed) {
        record[fixed.column] = fixed_json(fixed);
    }
    // Runs last because flags arrive as integers, whether from arguments or from fixed values.
    for (const Field& field : command.kind->fields) {
        record[field.column] = as_field(std::move(record[field.column]), field.kind);
    }
    return record;
}

/// The parameters of a command's first statement, in the order its text names them.
std::vector<db::Param> main_params(const Command& command, const std::vector<Value>& values,
                                   const std::vector<Value>& counts, const std::string& id,
                                   const std::string& stamp) {
    std::vector<db::Param> params;
    if (command.shape == Shape::Create) {
        params.emplace_back(id);
    }
    // For a delete, column_bindings leaves the id in, and it fills the single mark of the WHERE.
    // For an update the id is left out here and added at the end.
    for (const Binding* binding : column_bindings(command)) {
        params.push_back(to_param(value_of(command, values, binding)));
    }
    for (const Value& count : counts) {
        params.push_back(to_param(count));
    }
    for (const FixedValue& fixed : command.fixed) {
        std::visit([&](const auto& held) { params.emplace_back(held); }, fixed.value);
    }
    if (command.shape == Shape::Create) {
        // Repeats the one stamp for each stamp column, so a new record's created_at and updated_at
        // are equal.
        params.insert(params.end(), stamp_columns(*command.kind).size(), db::Param(stamp));
    } else if (command.shape == Shape::Update) {
        // The stamp comes before the id, matching the last two numbers given out by
        // update_statement.
        params.emplace_back(stamp);
        params.push_back(to_param(value_for(command, values, "id")));
    }
    return params;
}

/// Runs the insert and the statement that follows it in one transaction: both land or neither does.
Result<json> run_with_then_also(db::Connection& connection, const Statements& sql,
                                std::span<const db::Param> params, const db::Param& owner,
                                const std::string& stamp) {
    // Each early return below happens before the commit, so a failed follow-up does not leave the
    // insert behind on its own.
    Result<db::Transaction> transaction = db::Transaction::begin(connection);
    if (!transaction) {
        return transaction.error();
    }
    if (Result<json> inserted = run_statement(connection, sql.main, params, nullptr); !inserted) {
        return inserted;
    }
    // Stamp first, then owner, as in the follow-up text built by command_row. It is the stamp of
    // the inserted record, so the owner's updated_at equals the new record's created_at.
    const db::Param follow_up[] = {stamp, owner};
    if (Result<json> stamped = run_statement(connection, sql.then_also, follow_up, nullptr); !stamped) {
        return stamped;
    }
    if (Result<void> committed = transaction->commit(); !committed) {
        return committed.error();
    }
    return json(nullptr);
}

Result<json> run_on(db::Connection& connection, const Command& command, const Statements& sql,
                    const std::vector<Value>& values) {
    // Only a create needs a new id; for the other shapes the text is empty and main_params does
    // not bind it.
    const std::string id = command.shape == Shape::Create ? new_uuid_v4() : std::string();
    // Taken once per run, so every column stamped by this run holds the same time.
    const std::string stamp = now_rfc3339();
    const std::vector<Value> counts = derived_values(command, values);
    const std::vector<db::Param> params = main_params(command, values, counts, id, stamp);
    const RecordKind* listed = command.shape == Shape::List ? command.kind : nullptr;
    Result<json> answer =
        command.then_also == nullptr
            ? run_statement(connection, sql.main, params, listed)
            : run_with_then_also(connection, sql, params,
                                 to_param(value_for(command, values, command.then_also->by_column)), stamp);
    // The insert itself answers null, so a successful create is answered from its values instead.
    // A list passes its array through, and updates and deletes pass on null.
    if (answer && command.shape == Shape::Create) {
        return created_record(command, values, counts, id, stamp);
    }
    return answer;
}

/// Runs `body` on the database of `project_path`, with the opener's failure naming the database file.
template <class Body> Result<json> on_project(const std::string& project_path, Body&& body) {
    // Refused before a database is opened. The position counts bytes from 0, so a nul right after
    // a one-byte character is reported at 1.
    if (const std::size_t nul = project_path.find('\0'); nul != std::string::npos) {
        return fail(fmt::format("nul byte found in provided data at position: {}", nul));
    }
    // Set as soon as the body starts, which tells a failure to open from a failure inside the body
    // that carries the same message. Only the former gets the database path added.
    bool opened = false;
    Result<json> answer = db::with_project_connection(project_path, [&](db::Connection& connection) {
        opened = true;
        return body(connection);
    });
    if (!answer && !opened && answer.error().message == db::cannot_open_message) {
        return fail(fmt::format("{}: {}", db::cannot_open_message, db::project_database_path(project_path)));
    }
    return answer;
}

Result<json> run_command(const Command& command, const Statements& sql, const Args& args) {
    const std::vector<Value> values = argument_values(command, args);
    // The arguments are decoded before the connection exists because one of them says which
    // database to open. The path binding must be of the required text kind: an absent optional
    // value would make std::get throw.
    const std::string& project_path = std::get<std::string>(values[path_index(command)]);
    return on_project(project_path,
                      [&](db::Connection& connection) { return run_on(connection, command, sql, values); });
}

/// Each call's insert in turn inside one transaction; the created records, or the first failure.
Result<json> run_each(db::Connection& connection, const Command& command, std::span<const Args> calls) {
    // The text is built once for all calls, while run_on makes a new id and stamp for each of
    // them.
    const Statements sql{.main = statement_text(command)};
    Result<db::Transaction> transaction = db::Transaction::begin(connection);
    if (!transaction) {
        return transaction.error();
    }
    json records = json::array();
    for (const Args& args : calls) {
        // Returning here skips the commit, so the records inserted by earlier calls are not kept
        // either. With no calls at all the answer is an empty array.
        Result<json> record = run_on(connection, command, sql, argument_values(command, args));
        if (!record) {
            return record;
        }
        records.push_back(std::move(record).value());
    }
    if (Result<void> committed = transaction->commit(); !committed) {
        return committed.error();
    }
    return records;
}

// Must agree with argument_value: the type declared here is the one that function later reads at
// the same position.
ArgType arg_type(ArgKind kind) {
    switch (kind) {
    case ArgKind::Text:
        return ArgType::Text;
    case ArgKind::OptionalText:
        return ArgType::OptionalText;
    case ArgKind::Int32:
        return ArgType::Int32;
    case ArgKind::OptionalInt32:
        return ArgType::OptionalInt32;
    case ArgKind::Real:
        return ArgType::Number;
    case ArgKind::OptionalBoolean:
        return ArgType::OptionalBoolean;
    }
    return ArgType::Text;
}

} // namespace

// Words are counted by count_tokens, code points by character and not by byte: U+00E9 takes two
// bytes in UTF-8 and counts as 1.
std::int32_t count_of(Count count, std::string_view text) {
    switch (count) {
    case Count::Words:
        return count_tokens(text);
    case Count::CodePoints:
        return static_cast<std::int32_t>(text_scan::count_code_points(text));
    }
    return 0;
}

// Builds the text from the declaration alone, without argument values, so it can be made once and
// reused; values reach the database as bound parameters. Table and column names are inserted as
// they stand and must come from the declarations.
std::string statement_text(const Command& command) {
    switch (command.shape) {
    case Shape::List:
        return list_statement(command);
    case Shape::Create:
        return create_statement(command);
    case Shape::Update:
        return update_statement(command);
    case Shape::Delete:
        return fmt::format("DELETE FROM {} WHERE id = ?", command.kind->table);
    }
    return {};
}

// The database is chosen by the path given here. The path argument inside each call is decoded
// with the others but not used to open anything, so one batch goes to one project.
Result<json> create_each(const Command& command, const std::string& project_path,
                         std::span<const Args> calls) {
    return on_project(project_path,
                      [&](db::Connection& connection) { return run_each(connection, command, calls); });
}

Result<json> list_records(const Command& command, const std::string& owner, const std::string& project_path) {
    std::vector<Value> values;
    for (const Binding& binding : command.bindings) {
        // Stands in for decoded arguments: each column binding gets the owner and a binding
        // without a column gets the path. The list text has one mark, for the first column, so the
        // command should bind exactly one column.
        values.emplace_back(names_column(binding) ? owner : project_path);
    }
    const Statements sql{.main = statement_text(command)};
    return on_project(project_path,
                      [&](db::Connection& connection) { return run_on(connection, command, sql, values); });
}

CommandRow command_row(const Command& command) {
    CommandRow row{.name = command.name, .mode = CommandMode::Async};
    for (const Binding& binding : command.bindings) {
        // The specs keep the order of the bindings, because the arguments are later read by that
        // position.
        row.args.push_back(ArgSpec{.key = binding.key, .type = arg_type(binding.kind)});
    }
    Statements sql{.main = statement_text(command)};
    if (command.then_also != nullptr) {
        // The marks are in the order stamp, owner id, which run_with_then_also fills by position.
        sql.then_also = fmt::format("UPDATE {} SET updated_at = ? WHERE id = ?", command.then_also->table);
    }
    // The statements move into the handler, so calls reuse them without building them again. The
    // command is held by reference and must outlive the row.
    row.run = [&command, sql = std::move(sql)](const Args& args, const CommandContext&) {
        return run_command(command, sql, args);
    };
    return row;
}

} // namespace vorlith::planning
