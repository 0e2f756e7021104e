// SPDX-License-Identifier: MIT
// Every record kind the engine runs through its own commands: create, list, update, delete where it has them.
#include "planning_fixture.hpp"

#include "support/schema.hpp"
#include "utils/time.hpp"

#include <fmt/format.h>

#include <map>
#include <optional>
#include <set>

namespace vorlith {
namespace {

using planning::ArgKind;
using planning::Binding;
using planning::Command;
using planning::Shape;
using planning::WhenAbsent;

/// The commands of one record kind, by shape.
struct KindCommands {
    const Command* list = nullptr;
    const Command* create = nullptr;
    std::vector<const Command*> updates;
    const Command* remove = nullptr;
};

std::vector<KindCommands> commands_by_kind() {
    std::vector<KindCommands> kinds;
    std::vector<const planning::RecordKind*> seen;
    for (const Command* declared : engine_commands()) {
        const Command& command = *declared;
        auto found = std::find(seen.begin(), seen.end(), command.kind);
        if (found == seen.end()) {
            seen.push_back(command.kind);
            kinds.emplace_back();
            found = seen.end() - 1;
        }
        KindCommands& kind = kinds[static_cast<std::size_t>(found - seen.begin())];
        switch (command.shape) {
        case Shape::List:
            kind.list = &command;
            break;
        case Shape::Create:
            kind.create = &command;
            break;
        case Shape::Update:
            kind.updates.push_back(&command);
            break;
        case Shape::Delete:
            kind.remove = &command;
            break;
        }
    }
    return kinds;
}

bool is_optional(ArgKind kind) {
    return kind == ArgKind::OptionalText || kind == ArgKind::OptionalInt32 ||
           kind == ArgKind::OptionalBoolean;
}

/// The JSON of a value a command writes itself into `field` of `kind`.
json fixed_json(const planning::FixedValue& fixed, const planning::RecordKind& kind) {
    const auto field = std::find_if(kind.fields.begin(), kind.fields.end(),
                                    [&](const planning::Field& each) { return each.column == fixed.column; });
    if (field->kind == planning::FieldKind::Boolean) {
        return std::get<std::int32_t>(fixed.value) != 0;
    }
    return std::visit([](const auto& held) { return json(held); }, fixed.value);
}

std::optional<json> find_record(const json& records, const json& id) {
    for (const json& record : records) {
        if (record.at("id") == id) {
            return record;
        }
    }
    return std::nullopt;
}

class RoundTrip : public PlanningFixture {
protected:
    /// An id of a row the column may name, made through the commands once per test.
    std::string reference(std::string_view column) {
        static const std::map<std::string_view, std::string_view> creates = {
            {"timeline_id", "create_timeline"},         {"chapter_id", "chapter"},
            {"first_appearance_chapter_id", "chapter"}, {"location_id", "create_location"},
            {"parent_location_id", "create_location"},  {"owner_character_id", "create_character"},
            {"mind_map_id", "create_mind_map"},         {"fork_id", "create_plot_fork"},
            {"session_id", "create_vibe_session"},      {"query_letter_id", "create_query_letter"},
        };
        const std::string_view create_name = creates.at(column);
        auto& id = m_references[create_name];
        if (id.empty()) {
            if (create_name == "chapter") {
                id = new_chapter("One")["id"];
            } else {
                id = ok(create_name, arguments(command(create_name), nullptr, 0))["id"];
            }
        }
        return id;
    }

    /// Whether the column names a row of another table; a variant's group id is free text.
    bool is_reference(std::string_view column) const {
        return column.ends_with("_id") && column != "project_id" && column != "id" &&
               column != "variant_group_id";
    }

    /// The value a call of round `round` gives the argument of `binding`.
    json value(const Binding& binding, int round) {
        if (binding.kind == ArgKind::OptionalBoolean) {
            return round % 2 == 0;
        }
        if (binding.kind == ArgKind::Int32 || binding.kind == ArgKind::OptionalInt32) {
            return 3 + round;
        }
        if (binding.kind == ArgKind::Real) {
            return round - 2.5;
        }
        if (is_reference(binding.column)) {
            return reference(binding.column);
        }
        return fmt::format("{} {} é", binding.key, round);
    }

    /// The arguments of a call of `command` on the record `id`: every binding given a value of round
    /// `round`, or only the required ones when `round` is 0.
    json arguments(const Command& command, const json& id, int round) {
        json args = {{"projectPath", project_path}};
        for (const Binding& binding : command.bindings) {
            if (binding.column == "id") {
                args[binding.key] = id;
            } else if (binding.column == "project_id") {
                args[binding.key] = project_id;
            } else if (!binding.column.empty() && (round > 0 || !is_optional(binding.kind))) {
                args[binding.key] = value(binding, std::max(round, 1));
            }
        }
        return args;
    }

    /// The list of the kind that holds `record`.
    json list_of(const KindCommands& kind, const json& record) {
        const Binding& owner = kind.list->bindings.front();
        return ok(kind.list->name, {{owner.key, record.at(owner.column)}, {"projectPath", project_path}});
    }

    /// `expected` with the counts `command` takes of the texts in `args`; a count whose text is absent stays.
    static void recount(json& expected, const Command& command, const json& args) {
        for (const planning::Derived& derived : command.derived) {
            const auto from =
                std::find_if(command.bindings.begin(), command.bindings.end(),
                             [&](const Binding& binding) { return binding.column == derived.from; });
            if (args.contains(from->key)) {
                expected[derived.column] =
                    planning::count_of(derived.count, args[from->key].get<std::string>());
            }
        }
    }

    /// `expected` with the percentage `command` writes of the counts `expected` holds.
    static void rework_percentage(json& expected, const Command& command) {
        if (command.percentage == nullptr) {
            return;
        }
        const std::int32_t whole = expected[command.percentage->whole];
        std::int32_t parts = 0;
        for (const std::string_view part : command.percentage->parts) {
            parts += expected[part].get<std::int32_t>();
        }
        expected[command.percentage->column] =
            whole < 1 ? json(nullptr) : json(static_cast<double>(parts) / whole * 100.0);
    }

    std::map<std::string_view, std::string> m_references;
};

TEST_F(RoundTrip, EveryKindCreatesListsUpdatesAndDeletes) {
    for (const KindCommands& kind : commands_by_kind()) {
        ASSERT_TRUE(kind.list && kind.create);
        const planning::RecordKind& record_kind = *kind.create->kind;
        SCOPED_TRACE(std::string(record_kind.table));

        std::vector<std::string> fields;
        for (const planning::Field& field : record_kind.fields) {
            fields.emplace_back(field.column);
        }
        {
            Result<db::Database> database = db::Database::open(db::project_database_path(project_path));
            ASSERT_TRUE(database);
            EXPECT_EQ(testing::column_names(*database->lock(), record_kind.table),
                      fmt::format("{}", fmt::join(fields, " ")));
        }

        tick();
        const json create_args = arguments(*kind.create, nullptr, 1);
        const json created = ok(kind.create->name, create_args);
        std::vector<std::string> keys;
        for (const auto& [key, ignored] : created.items()) {
            keys.push_back(key);
        }
        EXPECT_EQ(keys, fields);
        EXPECT_EQ(created["created_at"], now_rfc3339());
        if (created.contains("updated_at")) {
            EXPECT_EQ(created["updated_at"], created["created_at"]);
        }
        json counted = created;
        recount(counted, *kind.create, create_args);
        EXPECT_EQ(counted, created);
        for (const planning::Derived& derived : kind.create->derived) {
            EXPECT_TRUE(created[derived.column].is_number_integer()) << derived.column;
        }
        const std::optional<json> listed = find_record(list_of(kind, created), created["id"]);
        ASSERT_TRUE(listed);
        EXPECT_EQ(*listed, created);

        json current = created;
        for (const Command* update : kind.updates) {
            SCOPED_TRACE(std::string(update->name));
            for (const int round : {0, 2}) {
                tick();
                const json update_args = arguments(*update, created["id"], round);
                EXPECT_EQ(ok(update->name, update_args), nullptr);
                json expected = current;
                for (const Binding& binding : update->bindings) {
                    if (binding.column.empty() || binding.column == "id") {
                        continue;
                    }
                    const bool given = round > 0 || !is_optional(binding.kind);
                    if (given) {
                        expected[binding.column] = value(binding, std::max(round, 1));
                    } else if (binding.absent == WhenAbsent::Clear) {
                        expected[binding.column] = nullptr;
                    }
                }
                for (const planning::FixedValue& fixed : update->fixed) {
                    expected[fixed.column] = fixed_json(fixed, record_kind);
                }
                recount(expected, *update, update_args);
                rework_percentage(expected, *update);
                expected["updated_at"] = now_rfc3339();
                const std::optional<json> updated = find_record(list_of(kind, created), created["id"]);
                ASSERT_TRUE(updated);
                EXPECT_EQ(*updated, expected) << "round " << round;
                current = *updated;
            }
            const json before = list_of(kind, created);
            EXPECT_EQ(ok(update->name, arguments(*update, "no-such-id", 2)), nullptr);
            EXPECT_EQ(list_of(kind, created), before);
        }

        if (!kind.remove) {
            continue;
        }
        const json before = list_of(kind, created);
        EXPECT_EQ(ok(kind.remove->name, arguments(*kind.remove, "no-such-id", 0)), nullptr);
        EXPECT_EQ(list_of(kind, created), before);
        EXPECT_EQ(ok(kind.remove->name, arguments(*kind.remove, created["id"], 0)), nullptr);
        EXPECT_FALSE(find_record(list_of(kind, created), created["id"]));
    }
}

TEST_F(RoundTrip, DeclarationsNameOnlyColumnsOfTheirTables) {
    std::set<std::string_view> names;
    for (const Command* declared : engine_commands()) {
        const Command& command = *declared;
        SCOPED_TRACE(std::string(command.name));
        EXPECT_TRUE(names.insert(command.name).second);
        std::set<std::string_view> columns;
        for (const planning::Field& field : command.kind->fields) {
            columns.insert(field.column);
        }
        const auto path = std::count_if(command.bindings.begin(), command.bindings.end(),
                                        [](const Binding& binding) { return binding.column.empty(); });
        EXPECT_EQ(path, 1);
        for (const Binding& binding : command.bindings) {
            EXPECT_TRUE(binding.column.empty() || columns.contains(binding.column)) << binding.column;
        }
        for (const planning::FixedValue& fixed : command.fixed) {
            EXPECT_TRUE(columns.contains(fixed.column)) << fixed.column;
        }
        EXPECT_TRUE(command.order.column.empty() || columns.contains(command.order.column));
        EXPECT_TRUE(command.then_by.empty() || !command.order.column.empty());
        for (const planning::Order& order : command.then_by) {
            EXPECT_TRUE(columns.contains(order.column)) << order.column;
        }
        for (const planning::Derived& derived : command.derived) {
            EXPECT_TRUE(columns.contains(derived.column)) << derived.column;
            EXPECT_TRUE(std::any_of(command.bindings.begin(), command.bindings.end(),
                                    [&](const Binding& binding) {
                                        return binding.column == derived.from &&
                                               (binding.kind == ArgKind::Text ||
                                                binding.kind == ArgKind::OptionalText);
                                    }))
                << derived.from;
        }
        if (command.percentage) {
            EXPECT_EQ(command.shape, Shape::Update);
            EXPECT_TRUE(columns.contains(command.percentage->column));
            EXPECT_TRUE(columns.contains(command.percentage->whole));
            for (const std::string_view part : command.percentage->parts) {
                EXPECT_TRUE(columns.contains(part)) << part;
            }
        }
        if (command.then_also) {
            EXPECT_TRUE(
                std::any_of(command.bindings.begin(), command.bindings.end(), [&](const Binding& binding) {
                    return binding.column == command.then_also->by_column;
                }));
        }
    }
}

} // namespace
} // namespace vorlith
