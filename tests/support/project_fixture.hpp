// SPDX-License-Identifier: MIT
#pragma once

#include "app/command_families.hpp"
#include "commands/manuscript/manuscript.hpp"
#include "core/dispatch.hpp"
#include "core/runtime.hpp"
#include "db/sqlite.hpp"
#include "diagnostics/report_sink.hpp"
#include "support/temp_folder.hpp"
#include "utils/text_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace vorlith {

/// A real project made by `create_project`, and a dispatcher holding the whole command table. Tests call
/// commands by name, as the front end does.
class ProjectFixture : public ::testing::Test {
protected:
    void SetUp() override { project_id = add_project(project_path); }

    /// Creates a project through the command and answers its id. Another spelling of this folder's path
    /// (say with "/." behind it) adds a second project row to the same database.
    std::string add_project(const std::string& path) {
        return ok("create_project", {{"name", "Book"}, {"path", path}})["id"];
    }

    /// Runs one statement on the project database and fails the test when it fails.
    void sql(std::string_view statement, db::Params params = {}) {
        Result<db::Database> database = db::Database::open(db::project_database_path(project_path));
        ASSERT_TRUE(database) << database.error().message;
        Result<std::size_t> done = database->lock()->execute(statement, params);
        ASSERT_TRUE(done) << done.error().message;
    }

    /// One text column of the first row of a query, or "<none>".
    std::string sql_text(std::string_view query, db::Params params = {}) {
        Result<db::Database> database = db::Database::open(db::project_database_path(project_path));
        if (!database) {
            return database.error().message;
        }
        Result<std::string> value = database->lock()->query_row(
            query, params, [](db::Row& row) { return row.optional_text(0).value_or("<null>"); });
        return value ? *value : "<none>";
    }

    /// One integer of the first row of a query.
    std::int64_t sql_number(std::string_view query, db::Params params = {}) {
        Result<db::Database> database = db::Database::open(db::project_database_path(project_path));
        EXPECT_TRUE(database);
        Result<std::int64_t> value =
            database->lock()->query_row(query, params, [](db::Row& row) { return row.int64(0); });
        EXPECT_TRUE(value) << value.error().message;
        return value ? *value : -1;
    }

    /// Calls a command and expects success; answers its value.
    json ok(std::string_view name, json args) {
        const Reply reply = dispatcher.call(name, std::move(args));
        EXPECT_TRUE(reply.ok) << name << ": " << reply.value().dump();
        return reply.value();
    }

    /// Calls a command and expects failure; answers the error string.
    std::string error(std::string_view name, json args) {
        const Reply reply = dispatcher.call(name, std::move(args));
        EXPECT_FALSE(reply.ok) << name << " succeeded: " << reply.value().dump();
        return reply.value().is_string() ? reply.value().get<std::string>() : reply.value().dump();
    }

    /// Creates a chapter through the command and answers its record.
    json new_chapter(std::string_view title, const json& parent = nullptr) {
        return ok("create_chapter", {{"projectId", project_id},
                                     {"projectPath", project_path},
                                     {"title", title},
                                     {"parentId", parent}});
    }

    /// Creates a scene of `chapter_id` through the command and answers its record.
    json new_scene(const std::string& chapter_id, std::string_view title) {
        return ok("create_scene", {{"chapterId", chapter_id},
                                   {"projectId", project_id},
                                   {"projectPath", project_path},
                                   {"title", title}});
    }

    /// The text of a file of the project, or "<missing>".
    std::string file_text(const std::string& relative) const {
        Result<std::string> text = read_file_bytes(project / relative);
        return text ? *text : "<missing>";
    }

    /// Replaces a file of the project with `bytes`, making its folders.
    void put_file(const std::filesystem::path& path, std::string_view bytes) const {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    /// The files in a folder of the project, by name.
    std::vector<std::string> files_in(const std::string& relative) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(project / relative)) {
            if (entry.is_regular_file()) {
                names.push_back(entry.path().filename().string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    testing::TempFolder temp;
    std::filesystem::path project = temp.path() / "book";
    std::string project_path = project.string();
    std::string project_id;
    Runtime runtime{1, 1};
    Dispatcher dispatcher{command_families(), runtime, diagnostics_sink()};
};

} // namespace vorlith
