// SPDX-License-Identifier: MIT
#include "commands/ai/ai.hpp"

#include <fmt/format.h>

#include <vector>

namespace vorlith {

namespace {

/// The story bible row's structured columns and its text.
struct StoryBibleRow {
    std::optional<std::string> characters;
    std::optional<std::string> plot_summary;
    std::optional<std::string> themes;
    std::optional<std::string> full_content;
};

/// The story bible's sections: its text when it has one, else each structured column that is not NULL.
/// A row that cannot be read adds nothing.
void add_story_bible(db::Connection& connection, std::string_view project_id,
                     std::vector<std::string>& sections) {
    Result<StoryBibleRow> row = connection.query_row(
        "SELECT characters, plot_summary, themes, full_content FROM story_bible WHERE project_id = ?1",
        {project_id}, [](db::Row& row) {
            return StoryBibleRow{.characters = row.optional_text(0),
                                 .plot_summary = row.optional_text(1),
                                 .themes = row.optional_text(2),
                                 .full_content = row.optional_text(3)};
        });
    if (!row) {
        return;
    }
    // The text this release stores stands for the whole story bible; the structured columns are an
    // earlier release's.
    if (row->full_content) {
        sections.push_back("Story Bible:\n" + *row->full_content);
        return;
    }
    const std::pair<const char*, const std::optional<std::string>*> columns[] = {
        {"Story Bible - Characters:\n", &row->characters},
        {"Story Bible - Plot Summary:\n", &row->plot_summary},
        {"Story Bible - Themes:\n", &row->themes},
    };
    for (const auto& [heading, text] : columns) {
        if (*text) {
            sections.push_back(heading + **text);
        }
    }
}

/// The "Key Characters" section, in the database's order. Fails only when the query cannot be prepared
/// or bound; a row that cannot be read drops the section.
Result<void> add_characters(db::Connection& connection, std::string_view project_id,
                            std::vector<std::string>& sections) {
    Result<db::Statement> statement =
        connection.prepare("SELECT name, description FROM characters WHERE project_id = ?1");
    if (!statement) {
        return statement.error();
    }
    if (Result<void> bound = statement->bind({project_id}); !bound) {
        return bound.error();
    }
    std::vector<std::string> lines;
    for (;;) {
        Result<bool> has_row = statement->step();
        if (!has_row) {
            return {};
        }
        if (!*has_row) {
            break;
        }
        db::Row row = statement->row();
        std::string name = row.text(0);
        std::optional<std::string> description = row.optional_text(1);
        if (row.error()) {
            return {};
        }
        lines.push_back(description ? fmt::format("- {}: {}", name, *description) : "- " + name);
    }
    if (!lines.empty()) {
        sections.push_back("Key Characters:\n" + fmt::format("{}", fmt::join(lines, "\n")));
    }
    return {};
}

/// The author blueprint's section; any failure adds nothing.
void add_author_blueprint(db::Connection& connection, std::string_view project_id,
                          std::vector<std::string>& sections) {
    Result<std::optional<std::string>> text =
        read_newest_text(connection, author_blueprint_statement, project_id);
    if (text && *text) {
        sections.push_back("Author Blueprint:\n" + **text);
    }
}

} // namespace

Result<std::string> get_book_wide_context(const db::Database& database, std::string_view project_id,
                                          bool include_story_bible, bool include_author_blueprint) {
    if (!include_story_bible && !include_author_blueprint) {
        return std::string();
    }
    auto connection = database.lock();
    std::vector<std::string> sections;
    if (include_story_bible) {
        add_story_bible(*connection, project_id, sections);
        if (Result<void> listed = add_characters(*connection, project_id, sections); !listed) {
            return listed.error();
        }
    }
    if (include_author_blueprint) {
        add_author_blueprint(*connection, project_id, sections);
    }
    return fmt::format("{}", fmt::join(sections, "\n\n"));
}

} // namespace vorlith
