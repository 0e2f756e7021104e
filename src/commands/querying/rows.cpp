// SPDX-License-Identifier: MIT
// The querying commands, as declarations the record engine runs over the querying records.
#include "commands/querying/querying.hpp"

#include "commands/querying/records.hpp"

#include <vector>

namespace vorlith {

namespace querying {

namespace {

using namespace planning;

constexpr Binding path = project_path_binding;
constexpr Binding owner = text("projectId", "project_id");
constexpr Binding list_of_project[] = {owner, path};

constexpr Order newest_first{"created_at", true};
constexpr Order then_newest[] = {newest_first};

// query letters

constexpr Binding create_query_letter[] = {owner,
                                           path,
                                           text("title", "title"),
                                           text("content", "content"),
                                           optional("hook", "hook"),
                                           optional("bio", "bio")};
constexpr Binding update_query_letter[] = {
    text("letterId", "id"),
    path,
    kept("title", "title"),
    kept("content", "content"),
    kept_unless_empty("hook", "hook"),
    kept_unless_empty("bio", "bio"),
    kept_unless_empty("comps", "comps"),
    kept_unless_empty("genre", "genre"),
    kept_unless_empty("notes", "notes"),
};
constexpr Binding delete_query_letter[] = {text("letterId", "id"), path};
constexpr Derived content_words[] = {{"word_count", Count::Words, "content"}};
constexpr FixedValue new_versioned[] = {{"version", 1}, {"is_active", 1}};

// synopses

constexpr Binding create_synopsis[] = {owner, path, text("title", "title"),
                                       text("synopsisType", "synopsis_type"), text("content", "content")};
constexpr Binding update_synopsis[] = {text("synopsisId", "id"), path, kept("title", "title"),
                                       kept("content", "content"), optional("notes", "notes")};
constexpr Binding delete_synopsis[] = {text("synopsisId", "id"), path};

// pitches

constexpr Binding create_pitch[] = {owner, path, text("pitchType", "pitch_type"), text("content", "content")};
constexpr Binding update_pitch[] = {text("pitchId", "id"), path, kept("content", "content"),
                                    kept_flag("isFavorite", "is_favorite"), optional("notes", "notes")};
constexpr Binding delete_pitch[] = {text("pitchId", "id"), path};
constexpr Derived content_characters[] = {{"character_count", Count::CodePoints, "content"}};
constexpr FixedValue new_pitch[] = {{"is_favorite", 0}};
constexpr Order pitches_in_type[] = {{"is_favorite", true}, newest_first};

// comparable titles

constexpr Binding create_comp_title[] = {owner,
                                         path,
                                         text("title", "title"),
                                         text("author", "author"),
                                         optional_int32("publicationYear", "publication_year"),
                                         optional("similarityReason", "similarity_reason")};
constexpr Binding update_comp_title[] = {
    text("compId", "id"),
    path,
    kept("title", "title"),
    kept("author", "author"),
    optional_int32("publicationYear", "publication_year"),
    optional("genre", "genre"),
    optional("similarityReason", "similarity_reason"),
    optional("marketPerformance", "market_performance"),
    optional("notes", "notes"),
    kept_flag("isPrimary", "is_primary"),
};
constexpr Binding delete_comp_title[] = {text("compId", "id"), path};
constexpr FixedValue new_comp_title[] = {{"is_primary", 0}};

constexpr Command declared[] = {
    {.name = "get_query_letters",
     .shape = Shape::List,
     .kind = &query_letters,
     .bindings = list_of_project,
     .order = newest_first},
    {.name = "create_query_letter",
     .shape = Shape::Create,
     .kind = &query_letters,
     .bindings = create_query_letter,
     .fixed = new_versioned,
     .derived = content_words},
    {.name = "update_query_letter",
     .shape = Shape::Update,
     .kind = &query_letters,
     .bindings = update_query_letter,
     .derived = content_words},
    {.name = "delete_query_letter",
     .shape = Shape::Delete,
     .kind = &query_letters,
     .bindings = delete_query_letter},

    {.name = "get_synopses",
     .shape = Shape::List,
     .kind = &synopses,
     .bindings = list_of_project,
     .order = {"synopsis_type"},
     .then_by = then_newest},
    {.name = "create_synopsis",
     .shape = Shape::Create,
     .kind = &synopses,
     .bindings = create_synopsis,
     .fixed = new_versioned,
     .derived = content_words},
    {.name = "update_synopsis",
     .shape = Shape::Update,
     .kind = &synopses,
     .bindings = update_synopsis,
     .derived = content_words},
    {.name = "delete_synopsis", .shape = Shape::Delete, .kind = &synopses, .bindings = delete_synopsis},

    {.name = "get_pitches",
     .shape = Shape::List,
     .kind = &pitches,
     .bindings = list_of_project,
     .order = {"pitch_type"},
     .then_by = pitches_in_type},
    {.name = "create_pitch",
     .shape = Shape::Create,
     .kind = &pitches,
     .bindings = create_pitch,
     .fixed = new_pitch,
     .derived = content_characters},
    {.name = "update_pitch",
     .shape = Shape::Update,
     .kind = &pitches,
     .bindings = update_pitch,
     .derived = content_characters},
    {.name = "delete_pitch", .shape = Shape::Delete, .kind = &pitches, .bindings = delete_pitch},

    {.name = "get_comp_titles",
     .shape = Shape::List,
     .kind = &comp_titles,
     .bindings = list_of_project,
     .order = {"is_primary", true},
     .then_by = then_newest},
    {.name = "create_comp_title",
     .shape = Shape::Create,
     .kind = &comp_titles,
     .bindings = create_comp_title,
     .fixed = new_comp_title},
    {.name = "update_comp_title",
     .shape = Shape::Update,
     .kind = &comp_titles,
     .bindings = update_comp_title},
    {.name = "delete_comp_title",
     .shape = Shape::Delete,
     .kind = &comp_titles,
     .bindings = delete_comp_title},
};

} // namespace

std::span<const planning::Command> commands() {
    return declared;
}

} // namespace querying

std::span<const CommandRow> querying_command_rows() {
    // Built at first use, so no other static can see the table before it exists.
    static const std::vector<CommandRow> rows = [] {
        std::vector<CommandRow> built;
        for (const planning::Command& command : querying::commands()) {
            built.push_back(planning::command_row(command));
        }
        return built;
    }();
    return rows;
}

} // namespace vorlith
