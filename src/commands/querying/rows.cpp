// SPDX-License-Identifier: MIT
// The querying commands, as declarations the record engine runs over the querying records.
#include "commands/querying/querying.hpp"

#include "commands/querying/analytics.hpp"
#include "commands/querying/records.hpp"
#include "core/bind.hpp"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace vorlith {

namespace querying {

namespace {

using namespace planning;

// Declares the list, create, update and delete commands of the seven querying record kinds as
// constant tables, and turns them into command rows. The binding arrays pair a call's argument
// names with column names; fixed values, derived counts and orders add what the caller does not
// send. `declared` joins these parts with a record kind, and `querying_command_rows` converts its
// entries through the record engine. The analytics command is a function of its own, which reuses
// the declared submission list and hands the result to `query_analytics`.
constexpr Binding path = project_path_binding;
// Shared by the create commands and the project lists, which works because all seven tables have a
// `project_id` column.
constexpr Binding owner = text("projectId", "project_id");
// Serves six of the seven lists; the A/B variants are listed by group through `list_of_group`.
constexpr Binding list_of_project[] = {owner, path};

// The flag turns the order around to descending; orders written without it, such as the one by
// `synopsis_type`, ascend.
constexpr Order newest_first{"created_at", true};
// The same order as an array, for the lists that use it as a tie-breaker through `then_by`.
constexpr Order then_newest[] = {newest_first};

// query letters

constexpr Binding create_query_letter[] = {owner,
                                           path,
                                           text("title", "title"),
                                           text("content", "content"),
                                           optional("hook", "hook"),
                                           optional("bio", "bio")};
// The columns `version`, `is_active` and `variant_group_id` are not bound, so this command offers
// no argument for them. The optional columns use `kept_unless_empty` here, unlike the other
// updates in this table, which bind theirs with `optional`.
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
// Used by create and update of both letters and synopses, as both tables have `content` and
// `word_count`. The count is therefore not an argument, and a caller cannot send one that
// disagrees with the text.
constexpr Derived content_words[] = {{"word_count", Count::Words, "content"}};
// Both `query_letters` and `synopses` have these two columns as required ones, and their create
// commands take no argument for them. The 1 in `is_active` is the stored form of true.
constexpr FixedValue new_versioned[] = {{"version", 1}, {"is_active", 1}};

// synopses

constexpr Binding create_synopsis[] = {owner, path, text("title", "title"),
                                       text("synopsisType", "synopsis_type"), text("content", "content")};
// `synopsis_type` is missing on purpose of the binding list's effect: a synopsis keeps the type it
// was created with.
constexpr Binding update_synopsis[] = {text("synopsisId", "id"), path, kept("title", "title"),
                                       kept("content", "content"), optional("notes", "notes")};
constexpr Binding delete_synopsis[] = {text("synopsisId", "id"), path};

// pitches

constexpr Binding create_pitch[] = {owner, path, text("pitchType", "pitch_type"), text("content", "content")};
// `pitch_type` is bound here and not in the update, so a pitch stays in the type it was created
// with.
constexpr Binding update_pitch[] = {text("pitchId", "id"), path, kept("content", "content"),
                                    kept_flag("isFavorite", "is_favorite"), optional("notes", "notes")};
constexpr Binding delete_pitch[] = {text("pitchId", "id"), path};
// Counts code points and not bytes: "é" as one code point adds 1, although it takes two bytes in
// UTF-8.
constexpr Derived content_characters[] = {{"character_count", Count::CodePoints, "content"}};
constexpr FixedValue new_pitch[] = {{"is_favorite", 0}};
// Applies within one `pitch_type`, the first order of `get_pitches`. Favorites hold 1 and the rest
// 0, so the descending flag puts favorites on top, and equal ones follow by age, newest first.
constexpr Order pitches_in_type[] = {{"is_favorite", true}, newest_first};

// comparable titles

constexpr Binding create_comp_title[] = {owner,
                                         path,
                                         text("title", "title"),
                                         text("author", "author"),
                                         optional_int32("publicationYear", "publication_year"),
                                         optional("similarityReason", "similarity_reason")};
// The required columns use the `kept` forms and the nullable ones the `optional` forms. A new
// column should follow its field kind in records.hpp in the same way. `genre`,
// `market_performance` and `notes` can be set here but not at creation.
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
// A new title starts as not primary and so lists after the primary ones, until an update sends
// `isPrimary`.
constexpr FixedValue new_comp_title[] = {{"is_primary", 0}};

// submissions

constexpr Binding create_query_submission[] = {owner,
                                               path,
                                               optional("queryLetterId", "query_letter_id"),
                                               text("agentName", "agent_name"),
                                               optional("agencyName", "agency_name"),
                                               text("agentEmail", "agent_email"),
                                               text("submissionDate", "submission_date")};
// `status` and `response_type` feed the analytics, which compare them as exact texts: "rejected"
// with "form" counts as a form rejection, while "Rejected" is counted under no status. The agent's
// name, address and the submission date are not bound, so this command does not change them.
constexpr Binding update_query_submission[] = {
    text("submissionId", "id"),
    path,
    kept("status", "status"),
    optional("responseDate", "response_date"),
    optional("responseType", "response_type"),
    optional("responseNotes", "response_notes"),
    optional("followUpDate", "follow_up_date"),
    optional("materialsRequested", "materials_requested"),
    optional("priority", "priority"),
    optional("notes", "notes"),
};
constexpr Binding delete_query_submission[] = {text("submissionId", "id"), path};
// Must stay the same text that `count` in analytics.cpp compares with, or new submissions would
// drop out of `pending_responses` while still raising the total.
constexpr FixedValue new_submission[] = {{"status", "pending"}};

// agent contacts

constexpr Binding create_agent_contact[] = {owner, path, text("name", "name"), text("email", "email"),
                                            optional("agencyName", "agency_name")};
constexpr Binding update_agent_contact[] = {
    text("agentId", "id"),
    path,
    kept("name", "name"),
    optional("agencyName", "agency_name"),
    kept("email", "email"),
    optional("website", "website"),
    optional("genresRepresented", "genres_represented"),
    optional("submissionGuidelines", "submission_guidelines"),
    optional("manuscriptWishlist", "manuscript_wishlist"),
    optional("responseTime", "response_time"),
    kept_flag("acceptsQueries", "accepts_queries"),
    optional("queryMethod", "query_method"),
    optional("notes", "notes"),
    optional("tags", "tags"),
    optional_int32("rating", "rating"),
};
constexpr Binding delete_agent_contact[] = {text("agentId", "id"), path};
// `accepts_queries` is a required column that the create command has no argument for; a new
// contact starts as accepting.
constexpr FixedValue new_agent_contact[] = {{"accepts_queries", 1}};

// A/B test variants

constexpr Binding list_of_group[] = {text("variantGroupId", "variant_group_id"), path};
constexpr Binding create_ab_test_variant[] = {owner, path, text("variantGroupId", "variant_group_id"),
                                              text("variantName", "variant_name"),
                                              text("queryLetterId", "query_letter_id")};
// Binds the three counts that `conversion_rate` is worked out from, but not the rate itself, which
// is no argument of the call.
constexpr Binding update_ab_test_stats[] = {
    text("variantId", "id"),
    path,
    kept_int32("submissionsCount", "submissions_count"),
    kept_int32("partialRequests", "partial_requests"),
    kept_int32("fullRequests", "full_requests"),
    kept_int32("rejections", "rejections"),
    kept_int32("noResponses", "no_responses"),
};
constexpr Binding delete_ab_test_variant[] = {text("variantId", "id"), path};
// The five counts are required columns, so they need a start value. `conversion_rate` is nullable
// and is left out, since a variant without submissions has no rate yet.
constexpr FixedValue new_variant[] = {{"submissions_count", 0},
                                      {"partial_requests", 0},
                                      {"full_requests", 0},
                                      {"rejections", 0},
                                      {"no_responses", 0}};
// The same two kinds of request that `query_analytics` adds up for its `request_rate`.
constexpr std::string_view requests[] = {"partial_requests", "full_requests"};
constexpr Percentage conversion_rate{"conversion_rate", requests, "submissions_count"};

// Four commands for each record kind, referring to the kinds by address and to the arrays above by
// name. An update that binds `content` has to name the matching `derived` entry as its create
// does, or the stored count would no longer follow the text.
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

    {.name = "get_query_submissions",
     .shape = Shape::List,
     .kind = &query_submissions,
     .bindings = list_of_project,
     .order = {"submission_date", true}},
    {.name = "create_query_submission",
     .shape = Shape::Create,
     .kind = &query_submissions,
     .bindings = create_query_submission,
     .fixed = new_submission},
    {.name = "update_query_submission",
     .shape = Shape::Update,
     .kind = &query_submissions,
     .bindings = update_query_submission},
    {.name = "delete_query_submission",
     .shape = Shape::Delete,
     .kind = &query_submissions,
     .bindings = delete_query_submission},

    {.name = "get_agent_contacts",
     .shape = Shape::List,
     .kind = &agent_contacts,
     .bindings = list_of_project,
     .order = {"name"}},
    {.name = "create_agent_contact",
     .shape = Shape::Create,
     .kind = &agent_contacts,
     .bindings = create_agent_contact,
     .fixed = new_agent_contact},
    {.name = "update_agent_contact",
     .shape = Shape::Update,
     .kind = &agent_contacts,
     .bindings = update_agent_contact},
    {.name = "delete_agent_contact",
     .shape = Shape::Delete,
     .kind = &agent_contacts,
     .bindings = delete_agent_contact},

    {.name = "get_ab_test_variants",
     .shape = Shape::List,
     .kind = &ab_test_variants,
     .bindings = list_of_group,
     .order = {"variant_name"}},
    {.name = "create_ab_test_variant",
     .shape = Shape::Create,
     .kind = &ab_test_variants,
     .bindings = create_ab_test_variant,
     .fixed = new_variant},
    {.name = "update_ab_test_stats",
     .shape = Shape::Update,
     .kind = &ab_test_variants,
     .bindings = update_ab_test_stats,
     .percentage = &conversion_rate},
    {.name = "delete_ab_test_variant",
     .shape = Shape::Delete,
     .kind = &ab_test_variants,
     .bindings = delete_ab_test_variant},
};

/// `calculate_query_analytics`: the project's submissions, as `get_query_submissions` lists them, counted.
Result<json> calculate_query_analytics(const std::string& project_id, const std::string& project_path) {
    // The result is dereferenced at once, so an entry with exactly this name must stay in
    // `declared`; renaming the command means changing the text here too.
    const Command& list = *std::find_if(std::begin(declared), std::end(declared), [](const Command& command) {
        return command.name == "get_query_submissions";
    });
    // Running the declared command keeps the analytics on the same records the list shows. Its
    // order has no effect on the counts.
    Result<json> submissions = list_records(list, project_id, project_path);
    if (!submissions) {
        return submissions.error();
    }
    return query_analytics(*submissions, project_id);
}

} // namespace

// The span views a constant array with static storage, so it stays valid for the whole run.
std::span<const planning::Command> commands() {
    return declared;
}

} // namespace querying

// Returns a view of a table that is filled once, on the first call, and not changed afterwards, so
// earlier spans stay valid.
std::span<const CommandRow> querying_command_rows() {
    // Built at first use, so no other static can see the table before it exists.
    static const std::vector<CommandRow> rows = [] {
        std::vector<CommandRow> built;
        for (const planning::Command& command : querying::commands()) {
            built.push_back(planning::command_row(command));
        }
        // Added by hand because it answers a computed record and fits none of the four shapes used
        // in `declared`. The keys stand in the order of the function's parameters; both are
        // strings, so swapping them would still compile.
        built.push_back(bind_async("calculate_query_analytics", querying::calculate_query_analytics,
                                   key("projectId"), key("projectPath")));
        return built;
    }();
    return rows;
}

} // namespace vorlith
