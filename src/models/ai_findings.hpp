// SPDX-License-Identifier: MIT
#pragma once

// The records the AI service writes as JSON inside its answer text: grammar findings, comparable titles
// and the analysis of an agent's reply. Each is read strictly from the service's JSON and written to the
// interface with its keys in field order.

#include "core/json.hpp"
#include "core/result.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith {

/// One finding of the service's grammar check; `start` and `end` are the service's, passed on unchanged.
struct GrammarSuggestion {
    std::string suggestion_type;
    std::string original;
    std::string suggestion;
    std::string explanation;
    std::uint64_t start = 0;
    std::uint64_t end = 0;
};

/// One comparable title the service suggests.
struct CompTitleSuggestion {
    std::string title;
    std::string author;
    std::int32_t year = 0;
    std::string reason;
};

/// The service's analysis of an agent's reply.
struct ResponseAnalysis {
    std::string response_type;
    std::string tone;
    std::optional<std::string> feedback_summary;
    std::optional<std::vector<std::string>> actionable_items;
    std::int32_t sentiment_score = 0;
    bool is_personalized = false;
    bool suggests_revise_and_resubmit = false;
};

/// Keys in field order.
void to_json(json& out, const GrammarSuggestion& record);

/// Keys in field order.
void to_json(json& out, const CompTitleSuggestion& record);

/// Keys in field order; an absent optional field is written as null.
void to_json(json& out, const ResponseAnalysis& record);

/// The whole `text` (white space around it aside) as one JSON list of findings, each an object with all
/// six keys or a list of exactly six values in field order; one unreadable element fails the list.
Result<std::vector<GrammarSuggestion>> read_grammar_suggestions(std::string_view text);

/// As `read_grammar_suggestions`, for comparable titles of four fields.
Result<std::vector<CompTitleSuggestion>> read_comp_title_suggestions(std::string_view text);

/// The whole `text` as one JSON object of an analysis; `feedback_summary` and `actionable_items` may be
/// absent or null.
Result<ResponseAnalysis> read_response_analysis(std::string_view text);

} // namespace vorlith
