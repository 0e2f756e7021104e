// SPDX-License-Identifier: MIT
#include "commands/preferences.hpp"

#include "core/bind.hpp"
#include "db/sqlite.hpp"
#include "utils/uuid.hpp"

namespace vorlith {

namespace {} // namespace

// Keeps key-value preferences in the `user_preferences` table of a project's database, scoped to
// one project or, with a null project id, shared as global rows. The command table binds JSON
// argument names to the three functions, and each of them runs its SQL inside a lambda handed to
// `db::with_project_connection`. Writing and listing pass a statement's error on to the caller,
// while the single lookup turns it into an absent value.
void to_json(json& out, const UserPreference& preference) {
    out = json{{"id", preference.id},
               {"project_id", preference.project_id ? json(*preference.project_id) : json(nullptr)},
               {"preference_key", preference.preference_key},
               {"preference_value", preference.preference_value},
               {"created_at", preference.created_at},
               {"updated_at", preference.updated_at}};
}

// The `key(...)` names follow the parameter order of the bound function, so a parameter that is
// added or moved there needs the same change here.
std::span<const CommandRow> preferences_command_rows() {
    // Built at first use, so no other static can see the table before it exists.
    static const CommandRow rows[] = {
        bind("get_preference", get_preference, key("projectId"), key("projectPath"), key("key")),
        bind("set_preference", set_preference, key("projectId"), key("projectPath"), key("key"),
             key("value")),
        bind("get_all_preferences", get_all_preferences, key("projectId"), key("projectPath")),
    };
    return rows;
}

Result<std::optional<std::string>> get_preference(const std::optional<std::string>& project_id,
                                                  const std::string& project_path, const std::string& key) {
    using Value = std::optional<std::string>;
    return db::with_project_connection(project_path, [&](db::Connection& connection) -> Result<Value> {
        // `IS` matches NULL to NULL, so one statement serves global and project rows.
        Result<std::string> value = connection.query_row(
            "SELECT preference_value FROM user_preferences WHERE project_id IS ?1 AND preference_key = ?2",
            {project_id, key}, [](db::Row& row) { return row.text(0); });
        // A failed lookup reads as a missing preference.
        if (!value) {
            return Value();
        }
        // A stored empty string comes back as an optional holding "", which stays distinct from
        // the empty optional of a missing row.
        return Value(std::move(value).value());
    });
}

Result<void> set_preference(const std::optional<std::string>& project_id, const std::string& project_path,
                            const std::string& key, const std::string& value) {
    return db::with_project_connection(project_path, [&](db::Connection& connection) -> Result<void> {
        // Update first: NULLs are distinct to the UNIQUE constraint, so only this order keeps a global key
        // unique.
        Result<std::size_t> updated = connection.execute(
            "UPDATE user_preferences SET preference_value = ?1, updated_at = CURRENT_TIMESTAMP "
            "WHERE project_id IS ?2 AND preference_key = ?3",
            {value, project_id, key});
        if (!updated) {
            return updated.error();
        }
        // SQLite counts a matched row even when the new value equals the old one, so storing the
        // same value twice ends here and does not reach the INSERT.
        if (*updated > 0) {
            return {};
        }
        // No time stamps are named, so both columns get the table's defaults.
        Result<std::size_t> inserted = connection.execute(
            "INSERT INTO user_preferences (id, project_id, preference_key, preference_value) "
            "VALUES (?1, ?2, ?3, ?4)",
            {new_uuid_v4(), project_id, key, value});
        if (!inserted) {
            return inserted.error();
        }
        return {};
    });
}

Result<std::vector<UserPreference>> get_all_preferences(const std::optional<std::string>& project_id,
                                                        const std::string& project_path) {
    return db::with_project_connection(project_path, [&](db::Connection& connection) {
        // Columns are read by position: the SELECT list and the indexes 0 to 5 below must change
        // together. Column 1 is read as optional because global rows hold NULL there.
        return connection.query_rows("SELECT id, project_id, preference_key, preference_value, "
                                     "created_at, updated_at FROM user_preferences "
                                     "WHERE project_id IS ?1",
                                     {project_id}, [](db::Row& row) {
                                         UserPreference preference;
                                         preference.id = row.text(0);
                                         preference.project_id = row.optional_text(1);
                                         preference.preference_key = row.text(2);
                                         preference.preference_value = row.text(3);
                                         preference.created_at = row.text(4);
                                         preference.updated_at = row.text(5);
                                         return preference;
                                     });
    });
}

} // namespace vorlith
