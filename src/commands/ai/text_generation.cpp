// SPDX-License-Identifier: MIT
#include "commands/ai/ai.hpp"
#include "commands/ai/generation.hpp"
#include "commands/ai/progress.hpp"
#include "commands/manuscript/manuscript.hpp"
#include "db/sqlite.hpp"

#include <fmt/format.h>

#include <cstddef>

namespace vorlith::ai {

namespace {

/// What tells the two generations apart.
struct Member {
    Route route;
    std::string_view heading;
    // Handed to write_progress_block along with the heading; it is set by hand for each heading,
    // so a changed heading may need a new width.
    std::size_t rule_width;
    // This pointer type picks the overload that takes an open connection, so run_generation stores
    // through the database it has already opened.
    Result<void> (*store)(db::Connection&, std::string_view, std::string_view);
};

// The rows are static, so the returned reference stays valid after the call. Any value other than
// StoryBible gets the author blueprint's row, so a third kind of text would need its own case
// here.
const Member& member_of(GeneratedText text) {
    static const Member story_bible{Route::StoryBible, "📚 ===== STORY BIBLE GENERATION COMPLETE =====", 46,
                                    store_story_bible};
    static const Member author_blueprint{Route::AuthorBlueprint,
                                         "✍️  ===== AUTHOR BLUEPRINT GENERATION COMPLETE =====", 51,
                                         store_author_blueprint};
    return text == GeneratedText::StoryBible ? story_bible : author_blueprint;
}

constexpr std::string_view parse_failure_text = "Failed to parse backend response: ";
constexpr std::string_view format_failure_text = "Invalid response format from backend";

Generation generation_of(GeneratedText text, std::string_view project_id, std::string_view project_path,
                         std::string_view api_key, std::string_view model) {
    return Generation{.text = text,
                      .project_id = std::string(project_id),
                      .project_path = std::string(project_path),
                      .api_key = std::string(api_key),
                      .model = std::string(model)};
}

} // namespace

Result<std::string> generate_story_bible(std::string_view project_id, std::string_view project_path,
                                         std::string_view api_key, std::string_view model) {
    return run_generation(generation_of(GeneratedText::StoryBible, project_id, project_path, api_key, model),
                          CallSettings{});
}

Result<std::string> generate_author_blueprint(std::string_view project_id, std::string_view project_path,
                                              std::string_view api_key, std::string_view model) {
    return run_generation(
        generation_of(GeneratedText::AuthorBlueprint, project_id, project_path, api_key, model),
        CallSettings{});
}

// Runs from the cheapest check to the costliest step: an unknown project or an unreadable
// manuscript ends the run before any request is sent. Each failure returns at once, and the
// database row is touched only when the answer holds a usable message.
Result<std::string> run_generation(const Generation& generation, const CallSettings& settings) {
    const Member& member = member_of(generation.text);
    Result<db::Database> database = db::Database::open(db::project_database_path(generation.project_path));
    if (!database) {
        return database.error();
    }
    // The temporary from lock() ends with this initialisation, so the database is not kept locked
    // while the request below waits for its answer.
    if (Result<void> known = require_project(*database->lock(), generation.project_id); !known) {
        return known.error();
    }
    Result<std::string> manuscript = get_full_manuscript(generation.project_id, generation.project_path);
    if (!manuscript) {
        return manuscript.error();
    }
    const sorted_json body = {{"manuscript", std::move(manuscript).value()}, {"model", generation.model}};
    Result<HttpResponse> answer = post(member.route, body, generation.api_key, settings);
    if (!answer) {
        return answer.error();
    }
    Result<sorted_json> value = parse_answer(*answer, parse_failure_text);
    if (!value) {
        return value.error();
    }
    // Points into `value`, so `value` must outlive each use of it; the return at the end copies
    // the text out.
    const std::string* message = message_of(*value);
    if (message == nullptr) {
        return fail(std::string(format_failure_text));
    }
    write_progress_block(settings.progress, member.heading,
                         {total_cost_line(cost_of(*value)), fmt::format("📊 Model: {}", generation.model)},
                         member.rule_width);
    // The text is returned only once it is stored; a failed store returns its error in place of
    // the text.
    if (Result<void> stored = member.store(*database->lock(), generation.project_id, *message); !stored) {
        return stored.error();
    }
    return *message;
}

} // namespace vorlith::ai
