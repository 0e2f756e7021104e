// SPDX-License-Identifier: MIT
#include "commands/ai/ai.hpp"
#include "commands/ai/generation.hpp"
#include "commands/manuscript/manuscript.hpp"
#include "db/sqlite.hpp"
#include "utils/unicode.hpp"

namespace vorlith::ai {

namespace {

// Runs the pitch, synopsis and query letter commands down one shared path. Each command packs its
// arguments and its own JSON keys into a QueryingGeneration, and run_querying_generation adds the
// whole book to those keys, posts them to the route and takes the text out of the answer. The book
// is read before the request goes out, so a failure there ends the call with nothing sent. No
// state is kept between calls.
QueryingGeneration querying_generation(Route route, std::string_view project_id,
                                       std::string_view project_path, std::string_view api_key,
                                       std::string_view model, sorted_json own_keys) {
    // The views are copied into strings, so the record does not depend on the caller's buffers.
    // Only a pitch is marked as trimmed; a synopsis or a letter keeps the white space around it
    // just as the service sent it.
    return QueryingGeneration{.route = route,
                              .project_id = std::string(project_id),
                              .project_path = std::string(project_path),
                              .api_key = std::string(api_key),
                              .model = std::string(model),
                              .own_keys = std::move(own_keys),
                              .trimmed = route == Route::GeneratePitch};
}

} // namespace

Result<std::string> ai_generate_pitch(std::string_view project_id, std::string_view project_path,
                                      std::string_view api_key, std::string_view model,
                                      std::string_view pitch_type) {
    return run_querying_generation(querying_generation(Route::GeneratePitch, project_id, project_path,
                                                       api_key, model, {{"pitchType", pitch_type}}),
                                   CallSettings{});
}

Result<std::string> ai_generate_synopsis(std::string_view project_id, std::string_view project_path,
                                         std::string_view api_key, std::string_view model,
                                         std::string_view synopsis_type) {
    return run_querying_generation(querying_generation(Route::GenerateSynopsis, project_id, project_path,
                                                       api_key, model, {{"synopsisType", synopsis_type}}),
                                   CallSettings{});
}

Result<std::string> ai_generate_query_letter(std::string_view project_id, std::string_view project_path,
                                             std::string_view api_key, std::string_view model,
                                             std::string_view book_title, std::int32_t word_count,
                                             std::string_view genre,
                                             const std::optional<std::string>& author_bio,
                                             const std::optional<std::vector<std::string>>& comp_titles) {
    // A missing bio or title list is sent as JSON null instead of dropping the key, so the body
    // holds the same five keys on every call. An empty title list is a different case and goes out
    // as an empty array.
    const sorted_json own_keys = {
        {"authorBio", author_bio ? sorted_json(*author_bio) : sorted_json(nullptr)},
        {"bookTitle", book_title},
        {"compTitles", comp_titles ? sorted_json(*comp_titles) : sorted_json(nullptr)},
        {"genre", genre},
        {"wordCount", word_count}};
    return run_querying_generation(
        querying_generation(Route::GenerateQueryLetter, project_id, project_path, api_key, model, own_keys),
        CallSettings{});
}

// Takes own_keys by value and returns it enlarged, so the caller's record stays unchanged. It must
// be a JSON object, because assigning by key throws on an array or a string. For a pitch the
// result has four keys: pitchType, bookContext, manuscript and model.
Result<sorted_json> whole_book_body(std::string_view project_id, std::string_view project_path,
                                    std::string_view model, sorted_json own_keys) {
    Result<db::Database> database = db::Database::open(db::project_database_path(project_path));
    if (!database) {
        return database.error();
    }
    Result<std::string> context = get_book_wide_context(*database, project_id, true, true);
    if (!context) {
        return context.error();
    }
    Result<std::string> manuscript = get_full_manuscript(project_id, project_path);
    if (!manuscript) {
        return manuscript.error();
    }
    // The shared keys are written after the command's own, so they would replace an own key of the
    // same name.
    own_keys["bookContext"] = std::move(context).value();
    own_keys["manuscript"] = std::move(manuscript).value();
    own_keys["model"] = model;
    return own_keys;
}

Result<std::string> run_querying_generation(const QueryingGeneration& generation,
                                            const CallSettings& settings) {
    Result<sorted_json> body = whole_book_body(generation.project_id, generation.project_path,
                                               generation.model, generation.own_keys);
    if (!body) {
        return body.error();
    }
    Result<HttpResponse> answer = post(generation.route, *body, generation.api_key, settings);
    if (!answer) {
        return answer.error();
    }
    Result<sorted_json> value = parse_answer(*answer);
    if (!value) {
        return value.error();
    }
    // An answer that is not an object, or has no string under its message key, counts as success
    // with an empty string. Callers therefore can't take a successful result to mean that there is
    // text.
    const std::string* message = message_of(*value);
    if (message == nullptr) {
        return std::string();
    }
    return generation.trimmed ? trim_white_space(*message) : *message;
}

} // namespace vorlith::ai
