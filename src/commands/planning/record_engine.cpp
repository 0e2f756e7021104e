// SPDX-License-Identifier: MIT
#include "commands/planning/record_engine.hpp"

#include "db/sqlite.hpp"
#include "utils/time.hpp"
#include "utils/unicode.hpp"
#include "utils/uuid.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

namespace vorlith::planning {

namespace {

/// A decoded argument: absent, a text or a 32-bit integer.
using Value = std::variant<std::monostate, std::string, std::int32_t>;

bool names_column(const Binding& binding) {
    return !binding.column.empty();
}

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
            bindings.push_back(&binding);
        }
    }
    return bindings;
}

std::string column_list(const RecordKind& kind) {
    std::string columns;
    for (const Field& field : kind.fields) {
        columns += columns.empty() ? "" : ", ";
        columns += field.column;
    }
    return columns;
}

std::string list_statement(const Command& command) {
    std::string sql = fmt::format("SELECT {} FROM {} WHERE {} = ?", column_list(*command.kind),
                                  command.kind->table, column_bindings(command).front()->column);
    if (!command.order_by.empty()) {
        sql += fmt::format(" ORDER BY {}", command.order_by);
    }
    return sql;
}

std::string create_statement(const Command& command) {
    std::vector<std::string_view> columns{"id"};
    for (const Binding* binding : column_bindings(command)) {
        columns.push_back(binding->column);
    }
    for (const FixedValue& fixed : command.fixed) {
        columns.push_back(fixed.column);
    }
    columns.insert(columns.end(), {"created_at", "updated_at"});
    std::vector<std::string_view> marks(columns.size(), "?");
    return fmt::format("INSERT INTO {} ({}) VALUES ({})", command.kind->table, fmt::join(columns, ", "),
                       fmt::join(marks, ", "));
}

std::string update_statement(const Command& command) {
    std::vector<std::string> assignments;
    for (const Binding* binding : column_bindings(command)) {
        assignments.push_back(binding->absent == WhenAbsent::Keep
                                  ? fmt::format("{0} = COALESCE(?, {0})", binding->column)
                                  : fmt::format("{} = ?", binding->column));
    }
    assignments.emplace_back("updated_at = ?");
    return fmt::format("UPDATE {} SET {} WHERE id = ?", command.kind->table, fmt::join(assignments, ", "));
}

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
    }
    return std::monostate{};
}

db::Param to_param(const Value& value) {
    return std::visit(
        [](const auto& held) -> db::Param {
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
    std::vector<Value> values;
    for (std::size_t index = 0; index < command.bindings.size(); ++index) {
        values.push_back(argument_value(args, index, command.bindings[index].kind));
    }
    return values;
}

/// The value of the argument bound to `binding`.
const Value& value_of(const Command& command, const std::vector<Value>& values, const Binding* binding) {
    return values[static_cast<std::size_t>(binding - command.bindings.data())];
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
        if (row.error()) {
            return *row.error();
        }
        if (value.is_string() && !is_valid_utf8(value.get_ref<const std::string&>())) {
            return fail(fmt::format(
                "Conversion error from type Text at index: {}, the bytes are not valid UTF-8", column));
        }
        record[kind.fields[index].column] = std::move(value);
    }
    return record;
}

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

/// Prepares `sql`, binds `params` and runs it: the records it yields for a list, otherwise null.
Result<json> run_statement(db::Connection& connection, const Command& command, const std::string& sql,
                           std::span<const db::Param> params) {
    Result<db::Statement> statement = connection.prepare_locating(sql);
    if (!statement) {
        return statement.error();
    }
    if (Result<void> bound = statement->bind(params); !bound) {
        return bound.error();
    }
    if (command.shape == Shape::List) {
        return read_records(*statement, *command.kind);
    }
    while (true) {
        Result<bool> has_row = statement->step();
        if (!has_row) {
            return has_row.error();
        }
        if (!*has_row) {
            return json(nullptr);
        }
    }
}

json fixed_json(const FixedValue& fixed, FieldKind kind) {
    if (const auto* number = std::get_if<std::int32_t>(&fixed.value)) {
        return kind == FieldKind::Boolean ? json(*number != 0) : json(*number);
    }
    return std::string(std::get<std::string_view>(fixed.value));
}

/// The record a create answers: the values it inserted, null in every other field.
json created_record(const Command& command, const std::vector<Value>& values, const std::string& id,
                    const std::string& stamp) {
    json record = json::object();
    const std::vector<const Binding*> bindings = column_bindings(command);
    for (const Field& field : command.kind->fields) {
        json value = nullptr;
        if (field.column == "id") {
            value = id;
        } else if (field.column == "created_at" || field.column == "updated_at") {
            value = stamp;
        }
        for (const Binding* binding : bindings) {
            if (binding->column == field.column) {
                value = to_json(value_of(command, values, binding));
            }
        }
        for (const FixedValue& fixed : command.fixed) {
            if (fixed.column == field.column) {
                value = fixed_json(fixed, field.kind);
            }
        }
        record[field.column] = std::move(value);
    }
    return record;
}

Result<json> run_on(db::Connection& connection, const Command& command, const std::string& sql,
                    const std::vector<Value>& values) {
    std::vector<db::Param> params;
    const std::string id = command.shape == Shape::Create ? new_uuid_v4() : std::string();
    const std::string stamp = now_rfc3339();
    if (command.shape == Shape::Create) {
        params.emplace_back(id);
    }
    for (const Binding* binding : column_bindings(command)) {
        params.push_back(to_param(value_of(command, values, binding)));
    }
    for (const FixedValue& fixed : command.fixed) {
        std::visit([&](const auto& held) { params.emplace_back(held); }, fixed.value);
    }
    if (command.shape == Shape::Create) {
        params.insert(params.end(), {db::Param(stamp), db::Param(stamp)});
    } else if (command.shape == Shape::Update) {
        const auto row_id = std::find_if(command.bindings.begin(), command.bindings.end(),
                                         [](const Binding& binding) { return binding.column == "id"; });
        params.emplace_back(stamp);
        params.push_back(to_param(value_of(command, values, &*row_id)));
    }
    Result<json> answer = run_statement(connection, command, sql, params);
    if (answer && command.shape == Shape::Create) {
        return created_record(command, values, id, stamp);
    }
    return answer;
}

Result<json> run_command(const Command& command, const std::string& sql, const Args& args) {
    const std::vector<Value> values = argument_values(command, args);
    const std::string& project_path = std::get<std::string>(values[path_index(command)]);
    if (const std::size_t nul = project_path.find('\0'); nul != std::string::npos) {
        return fail(fmt::format("nul byte found in provided data at position: {}", nul));
    }
    bool opened = false;
    Result<json> answer = db::with_project_connection(project_path, [&](db::Connection& connection) {
        opened = true;
        return run_on(connection, command, sql, values);
    });
    if (!answer && !opened && answer.error().message == db::cannot_open_message) {
        return fail(fmt::format("{}: {}", db::cannot_open_message, db::project_database_path(project_path)));
    }
    return answer;
}

ArgType arg_type(ArgKind kind) {
    switch (kind) {
    case ArgKind::Text:
        return ArgType::Text;
    case ArgKind::OptionalText:
        return ArgType::OptionalText;
    case ArgKind::Int32:
        return ArgType::Int32;
    }
    return ArgType::Text;
}

} // namespace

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

CommandRow command_row(const Command& command) {
    CommandRow row{.name = command.name, .mode = CommandMode::Async};
    for (const Binding& binding : command.bindings) {
        row.args.push_back(ArgSpec{.key = binding.key, .type = arg_type(binding.kind)});
    }
    row.run = [&command, sql = statement_text(command)](const Args& args, const CommandContext&) {
        return run_command(command, sql, args);
    };
    return row;
}

} // namespace vorlith::planning
