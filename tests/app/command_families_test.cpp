// SPDX-License-Identifier: MIT
#include "app/command_families.hpp"

#include "commands/preferences.hpp"
#include "commands/project.hpp"

#include "support/commands.hpp"

#include <gtest/gtest.h>

namespace vorlith {
namespace {

/// "invalid args `{key}` for command `{name}`: command {name} missing required key {key}".
std::string missing_key(const std::string& name, const std::string& key) {
    // Checks command rows by calling them with incomplete arguments and by reading their mode and
    // context. Decoding stops at the first key it misses, so supplying one more key at a time
    // reveals the order in which a row reads them. The expected text names both the command and
    // the key twice, which is why it is built in one place.
    return "invalid args `" + key + "` for command `" + name + "`: command " + name +
           " missing required key " + key;
}

TEST(CommandTable, RowsDecodeTheirKeysInOrder) {
    testing::CommandHarness commands;
    // The args of a row hold the required keys that come before first_missing: with userId and
    // name given, add_recent_project must complain about path. Changing the decoding order changes
    // the key that is named.
    const struct {
        const char* name;
        json args;
        const char* first_missing;
    } cases[] = {
        {"create_project", json::object(), "name"},
        {"create_project", {{"name", "n"}}, "path"},
        {"open_project", json::object(), "path"},
        {"get_recent_projects", json::object(), "userId"},
        {"add_recent_project", json::object(), "userId"},
        {"add_recent_project", {{"userId", "u"}}, "name"},
        {"add_recent_project", {{"userId", "u"}, {"name", "n"}}, "path"},
        {"remove_recent_project", json::object(), "userId"},
        {"remove_recent_project", {{"userId", "u"}}, "path"},
        {"clear_recent_projects", json::object(), "userId"},
        // projectId is optional, so projectPath is the first required key.
        {"get_preference", json::object(), "projectPath"},
        {"get_preference", {{"projectId", nullptr}, {"projectPath", "/p"}}, "key"},
        {"set_preference", {{"projectPath", "/p"}}, "key"},
        {"set_preference", {{"projectPath", "/p"}, {"key", "k"}}, "value"},
        {"get_all_preferences", {{"projectId", "x"}}, "projectPath"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.name) + " " + row.args.dump());
        EXPECT_EQ(commands.error(row.name, row.args), missing_key(row.name, row.first_missing));
    }
    // An optional key may be absent or null, but a value of the wrong type still fails. The other
    // keys are given, so the error can only come from projectId.
    EXPECT_EQ(commands.error("get_preference", {{"projectId", 5}, {"projectPath", "/p"}, {"key", "k"}}),
              "invalid args `projectId` for command `get_preference`: invalid type: integer `5`, expected a "
              "string");
}

// Walks the tables themselves instead of a list of names, so a row added to either family is held
// to the same mode and empty context.
TEST(CommandTable, ProjectAndPreferenceRowsAreSynchronous) {
    for (std::span<const CommandRow> family : {project_command_rows(), preferences_command_rows()}) {
        for (const CommandRow& row : family) {
            SCOPED_TRACE(std::string(row.name));
            EXPECT_EQ(row.mode, CommandMode::Sync);
            EXPECT_TRUE(row.context.empty());
        }
    }
}

} // namespace
} // namespace vorlith
