// SPDX-License-Identifier: MIT
#include "commands/ai/ai.hpp"

#include "support/commands.hpp"
#include "support/fixed_clock.hpp"
#include "support/legacy_file.hpp"
#include "support/project_fixture.hpp"
#include "support/schema.hpp"
#include "utils/time.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>

namespace vorlith {
namespace {

using namespace std::chrono;

/// One of the two texts a project keeps.
struct Kind {
    const char* name;
    const char* get;
    const char* save;
    const char* table;
    const char* other_table;
};

constexpr Kind kinds[] = {
    {"story bible", "get_story_bible", "save_story_bible", "story_bible", "author_blueprint"},
    {"author blueprint", "get_author_blueprint", "save_author_blueprint", "author_blueprint", "story_bible"},
};

class ProjectTexts : public ProjectFixture {
protected:
    json read(const Kind& kind, const std::string& path) {
        return ok(kind.get, {{"projectId", project_id}, {"projectPath", path}});
    }
    json read(const Kind& kind) { return read(kind, project_path); }

    json save(const Kind& kind, std::string_view content) {
        return ok(kind.save,
                  {{"projectId", project_id}, {"projectPath", project_path}, {"content", content}});
    }

    std::int64_t rows_in(std::string_view table) {
        return sql_number(fmt::format("SELECT COUNT(*) FROM {}", table));
    }
};

TEST_F(ProjectTexts, SavesReplaceTheProjectsTextByteForByte) {
    const std::string written = "# Cast\n\nAnn 🌨️ — die Hüterin\r\n\ttabs, \"quotes\" and \\ kept\n";
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        EXPECT_EQ(read(kind), nullptr);
        const std::string other_query = fmt::format("SELECT id || full_content FROM {}", kind.other_table);
        const std::string other_before = sql_text(other_query);
        testing::FixedClock clock(sys_days{2026y / 3 / 5} + 9h);
        EXPECT_EQ(save(kind, "first"), nullptr);
        const std::string first_id = sql_text(fmt::format("SELECT id FROM {}", kind.table));
        clock.set(sys_days{2026y / 3 / 6} + 9h + 30min);
        save(kind, "");
        EXPECT_EQ(read(kind), "");
        EXPECT_EQ(rows_in(kind.table), 1);
        EXPECT_NE(sql_text(fmt::format("SELECT id FROM {}", kind.table)), first_id);
        EXPECT_EQ(sql_text(fmt::format("SELECT created_at || ' ' || updated_at FROM {}", kind.table)),
                  "2026-03-06T09:30:00+00:00 2026-03-06T09:30:00+00:00");
        save(kind, written);
        EXPECT_EQ(read(kind), written);
        EXPECT_EQ(sql_text(other_query), other_before);

        EXPECT_EQ(
            error(kind.save, {{"projectId", "nope"}, {"projectPath", project_path}, {"content", "lost"}}),
            "FOREIGN KEY constraint failed");
        EXPECT_EQ(read(kind), written);
    }
    sql("DELETE FROM projects WHERE id = ?1", {project_id});
    EXPECT_EQ(rows_in("story_bible"), 0);
    EXPECT_EQ(rows_in("author_blueprint"), 0);
}

TEST_F(ProjectTexts, ARowWithoutTextReadsAsNone) {
    sql("INSERT INTO story_bible (id, project_id, themes) VALUES ('b', ?1, 'winter')", {project_id});
    sql("INSERT INTO author_blueprint (id, project_id) VALUES ('a', ?1)", {project_id});
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        EXPECT_EQ(read(kind), nullptr);
    }
}

TEST_F(ProjectTexts, AFolderWithoutADatabaseHasNoTextsToRead) {
    testing::TempFolder empty;
    const std::string fresh = (empty / "fresh").string();
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        EXPECT_EQ(read(kind, fresh), nullptr);
        EXPECT_EQ(error(kind.save, {{"projectId", project_id}, {"projectPath", fresh}, {"content", "x"}}),
                  "FOREIGN KEY constraint failed");
    }
}

TEST_F(ProjectTexts, ASuccessfulSavePrintsOneLine) {
    const struct {
        const char* name;
        Result<void> (*save)(std::string_view, std::string_view, std::string_view, std::ostream&);
        const char* line;
    } cases[] = {
        {"story bible", save_story_bible, "✅ Saved manually created story bible for project: {}\n"},
        {"author blueprint", save_author_blueprint,
         "✅ Saved manually edited author blueprint for project: {}\n"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        std::ostringstream out;
        EXPECT_TRUE(row.save(project_id, project_path, "text", out).ok());
        EXPECT_EQ(out.str(), fmt::format(fmt::runtime(row.line), project_id));
        std::ostringstream failed;
        EXPECT_FALSE(row.save("nope", project_path, "text", failed).ok());
        EXPECT_EQ(failed.str(), "");
    }
}

TEST(ProjectTextsOfOlderDatabases, TheEarlierStructuredStoryBibleOutlivesASave) {
    testing::LegacyFile file(std::string(testing::legacy_projects) + R"sql(
CREATE TABLE story_bible (id TEXT PRIMARY KEY, project_id TEXT NOT NULL UNIQUE, characters TEXT, plot_summary TEXT,
    timeline TEXT, locations TEXT, themes TEXT, tone_style TEXT, created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP, last_analyzed_at TIMESTAMP, version INTEGER DEFAULT 1,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE);
INSERT INTO story_bible (id, project_id, characters, plot_summary, themes, version)
    VALUES ('b1', 'p1', 'Ann, Bo', 'A long winter.', 'winter', 3);
)sql");
    testing::CommandHarness commands;
    const json p1 = {{"projectId", "p1"}, {"projectPath", file.project_path()}};
    EXPECT_EQ(commands.value("get_story_bible", p1), nullptr);

    json save = p1;
    save["content"] = "Ann keeps the lighthouse.";
    EXPECT_EQ(commands.value("save_story_bible", save), nullptr);
    EXPECT_EQ(commands.value("get_story_bible", p1), "Ann keeps the lighthouse.");
    Result<db::Database> database = file.open();
    ASSERT_TRUE(database);
    EXPECT_EQ(
        testing::query_text(*database->lock(),
                            "SELECT characters || '|' || plot_summary || '|' || themes || '|' || version || "
                            "'|' || (id <> 'b1') FROM story_bible"),
        "Ann, Bo|A long winter.|winter|3|1");
}

} // namespace
} // namespace vorlith
