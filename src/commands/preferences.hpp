// SPDX-License-Identifier: MIT
#pragma once

#include "core/command_table.hpp"
#include "core/json.hpp"
#include "core/result.hpp"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorlith {

/// One row of `user_preferences`; `project_id` is absent for a global preference. Time stamps are SQLite's
/// CURRENT_TIMESTAMP text ("YYYY-MM-DD HH:MM:SS", UTC).
struct UserPreference {
    std::string id;
    std::optional<std::string> project_id;
    std::string preference_key;
    std::string preference_value;
    std::string created_at;
    std::string updated_at;
};

/// The JSON object of a preference, keys in field order; `project_id` is null when absent.
void to_json(json& out, const UserPreference& preference);

/// The rows of get_preference, set_preference and get_all_preferences.
std::span<const CommandRow> preferences_command_rows();

/// The value stored for `key` in the project's rows (`project_id` given) or the global rows (absent), in the
/// database of `project_path`; none when there is no such row or the lookup fails.
Result<std::optional<std::string>> get_preference(const std::optional<std::string>& project_id,
                                                  const std::string& project_path, const std::string& key);

/// Stores `value` for `key`: updates the existing row (keeping its id and created_at) or inserts one.
Result<void> set_preference(const std::optional<std::string>& project_id, const std::string& project_path,
                            const std::string& key, const std::string& value);

/// Every preference of the project (or every global one), in the order the database returns them.
Result<std::vector<UserPreference>> get_all_preferences(const std::optional<std::string>& project_id,
                                                        const std::string& project_path);

} // namespace vorlith
