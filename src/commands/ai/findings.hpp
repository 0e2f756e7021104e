// SPDX-License-Identifier: MIT
#pragma once

// The AI commands whose answer is JSON written inside the service's `message` text: the grammar check,
// the comparable titles and the analysis of an agent's reply. Each sends one request and prints and
// stores nothing; the row functions run with the default settings.

#include "commands/ai/service.hpp"
#include "core/result.hpp"
#include "models/ai_findings.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith::ai {

/// The arguments of one grammar check.
struct GrammarCheck {
    std::string text;
    std::string locale;
    std::string api_key;
    std::string model;
};

/// The `grammar_check` row; the project path plays no part.
Result<std::vector<GrammarSuggestion>> grammar_check(std::string_view project_path, std::string_view text,
                                                     std::string_view locale, std::string_view api_key,
                                                     std::string_view model);

/// Sends the text to "grammar-check"; the findings in the service's order, or none when they cannot be
/// read.
Result<std::vector<GrammarSuggestion>> run_grammar_check(const GrammarCheck& check,
                                                         const CallSettings& settings);

/// The arguments of one search for comparable titles.
struct CompTitleSearch {
    std::string project_id;
    std::string project_path;
    std::string api_key;
    std::string model;
    std::string genre;
    std::optional<std::vector<std::string>> themes;
};

/// The `ai_find_comp_titles` row.
Result<std::vector<CompTitleSuggestion>>
ai_find_comp_titles(std::string_view project_id, std::string_view project_path, std::string_view api_key,
                    std::string_view model, std::string_view genre,
                    const std::optional<std::vector<std::string>>& themes);

/// Sends the book context (story bible and author blueprint included), the whole manuscript, the genre
/// and the themes to "find-comp-titles"; the suggestions in the service's order, or "Failed to parse comp
/// titles: {}" when one of them cannot be read.
Result<std::vector<CompTitleSuggestion>> run_comp_title_search(const CompTitleSearch& search,
                                                               const CallSettings& settings);

/// The arguments of one reply analysis.
struct ReplyAnalysis {
    std::string response_text;
    std::string api_key;
    std::string model;
};

/// The `ai_analyze_query_response` row.
Result<ResponseAnalysis> ai_analyze_query_response(std::string_view response_text, std::string_view api_key,
                                                   std::string_view model);

/// Sends the reply to "analyze-query-response"; the analysis, or "Failed to parse response analysis: {}".
Result<ResponseAnalysis> run_reply_analysis(const ReplyAnalysis& analysis, const CallSettings& settings);

} // namespace vorlith::ai
