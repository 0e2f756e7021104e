// SPDX-License-Identifier: MIT
#pragma once

// The texts the service writes from the whole manuscript: the story bible and the author blueprint, stored
// as the project's, and the querying material (pitch, synopsis, query letter), only answered. The row
// functions run with the default settings.

#include "commands/ai/service.hpp"
#include "core/json.hpp"
#include "core/result.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith::ai {

/// The two texts a project keeps that the service can write.
enum class GeneratedText : std::uint8_t { StoryBible, AuthorBlueprint };

/// The arguments of one story bible or author blueprint generation.
struct Generation {
    GeneratedText text = GeneratedText::StoryBible;
    std::string project_id;
    std::string project_path;
    std::string api_key;
    std::string model;
};

/// The `generate_story_bible` row.
Result<std::string> generate_story_bible(std::string_view project_id, std::string_view project_path,
                                         std::string_view api_key, std::string_view model);

/// The `generate_author_blueprint` row.
Result<std::string> generate_author_blueprint(std::string_view project_id, std::string_view project_path,
                                              std::string_view api_key, std::string_view model);

/// Sends the whole manuscript to the text's endpoint, prints the progress block on `settings.progress`,
/// stores the answer's `message` as the project's text and answers it exactly as received. A project id
/// without a `projects` row fails before anything is read or sent.
Result<std::string> run_generation(const Generation& generation, const CallSettings& settings);

/// The arguments of one pitch, synopsis or query letter.
struct QueryingGeneration {
    /// `Route::GeneratePitch`, `Route::GenerateSynopsis` or `Route::GenerateQueryLetter`.
    Route route = Route::GeneratePitch;
    std::string project_id;
    std::string project_path;
    std::string api_key;
    std::string model;
    /// The member's own body keys, sent beside `bookContext`, `manuscript` and `model`.
    sorted_json own_keys = sorted_json::object();
    /// White_Space is trimmed from both ends of the answer (the pitch).
    bool trimmed = false;
};

/// The `ai_generate_pitch` row.
Result<std::string> ai_generate_pitch(std::string_view project_id, std::string_view project_path,
                                      std::string_view api_key, std::string_view model,
                                      std::string_view pitch_type);

/// The `ai_generate_synopsis` row.
Result<std::string> ai_generate_synopsis(std::string_view project_id, std::string_view project_path,
                                         std::string_view api_key, std::string_view model,
                                         std::string_view synopsis_type);

/// The `ai_generate_query_letter` row.
Result<std::string> ai_generate_query_letter(std::string_view project_id, std::string_view project_path,
                                             std::string_view api_key, std::string_view model,
                                             std::string_view book_title, std::int32_t word_count,
                                             std::string_view genre,
                                             const std::optional<std::string>& author_bio,
                                             const std::optional<std::vector<std::string>>& comp_titles);

/// A request body about the whole book: `own_keys` with `bookContext` (story bible and author blueprint
/// included), `manuscript` and `model` beside them. Opens the project database for the book context.
Result<sorted_json> whole_book_body(std::string_view project_id, std::string_view project_path,
                                    std::string_view model, sorted_json own_keys);

/// Sends the book context (story bible and author blueprint included), the whole manuscript and the
/// member's keys; answers the answer's `message`, or "" when it is not a string. Prints and stores nothing.
Result<std::string> run_querying_generation(const QueryingGeneration& generation,
                                            const CallSettings& settings);

} // namespace vorlith::ai
