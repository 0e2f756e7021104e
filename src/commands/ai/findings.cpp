// SPDX-License-Identifier: MIT
#include "commands/ai/findings.hpp"

#include "commands/ai/generation.hpp"

#include <fmt/format.h>

namespace vorlith::ai {

namespace {

/// Posts `body` on `route`; the JSON taken out of the 2xx answer's `message`, or out of `otherwise` when
/// `message` is not a string.
Result<std::string> json_in_message(Route route, const sorted_json& body, std::string_view api_key,
                                    const CallSettings& settings, std::string_view otherwise) {
    // Sending, parsing the answer and taking out the inner JSON can each fail, and those errors go
    // back unchanged. Reading the text into a type is left to the callers, because they treat
    // unreadable text differently.
    Result<HttpResponse> answer = post(route, body, api_key, settings);
    if (!answer) {
        return answer.error();
    }
    Result<sorted_json> value = parse_answer(*answer);
    if (!value) {
        return value.error();
    }
    const std::string* message = message_of(*value);
    // A `message` that is not a string is no error here: `otherwise` goes through the same
    // extraction, so callers pass an empty value of the shape they expect, "[]" for lists and "{}"
    // for an object.
    return extract_json_text(message != nullptr ? std::string_view(*message) : otherwise);
}

} // namespace

Result<std::vector<GrammarSuggestion>> grammar_check(std::string_view, std::string_view text,
                                                     std::string_view locale, std::string_view api_key,
                                                     std::string_view model) {
    return run_grammar_check(GrammarCheck{.text = std::string(text),
                                          .locale = std::string(locale),
                                          .api_key = std::string(api_key),
                                          .model = std::string(model)},
                             CallSettings{});
}

// Failures up to the extraction of the JSON are returned as errors; only a failure to read the
// findings themselves is turned into an empty list.
Result<std::vector<GrammarSuggestion>> run_grammar_check(const GrammarCheck& check,
                                                         const CallSettings& settings) {
    const sorted_json body = {{"locale", check.locale}, {"model", check.model}, {"text", check.text}};
    Result<std::string> findings = json_in_message(Route::GrammarCheck, body, check.api_key, settings, "[]");
    if (!findings) {
        return findings.error();
    }
    Result<std::vector<GrammarSuggestion>> read = read_grammar_suggestions(*findings);
    // The read error is dropped, so a caller cannot tell a text without findings from an answer
    // that could not be read.
    return read ? std::move(read).value() : std::vector<GrammarSuggestion>();
}

Result<std::vector<CompTitleSuggestion>>
ai_find_comp_titles(std::string_view project_id, std::string_view project_path, std::string_view api_key,
                    std::string_view model, std::string_view genre,
                    const std::optional<std::vector<std::string>>& themes) {
    return run_comp_title_search(CompTitleSearch{.project_id = std::string(project_id),
                                                 .project_path = std::string(project_path),
                                                 .api_key = std::string(api_key),
                                                 .model = std::string(model),
                                                 .genre = std::string(genre),
                                                 .themes = themes},
                                 CallSettings{});
}

// Builds the body from the project first, so a failure there returns before any request is sent.
// Then it takes the list out of the answer and reads it.
Result<std::vector<CompTitleSuggestion>> run_comp_title_search(const CompTitleSearch& search,
                                                               const CallSettings& settings) {
    // The "themes" key is present in either case: no themes give null, while an empty list of
    // themes gives [], so the service can tell the two apart.
    Result<sorted_json> body =
        whole_book_body(search.project_id, search.project_path, search.model,
                        {{"genre", search.genre},
                         {"themes", search.themes ? sorted_json(*search.themes) : sorted_json(nullptr)}});
    if (!body) {
        return body.error();
    }
    Result<std::string> list = json_in_message(Route::FindCompTitles, *body, search.api_key, settings, "[]");
    if (!list) {
        return list.error();
    }
    Result<std::vector<CompTitleSuggestion>> read = read_comp_title_suggestions(*list);
    // Unlike the grammar check, unreadable suggestions fail the whole search. The prefix is put
    // only on this error; those from building the body, sending or extracting keep their own text,
    // so the prefix shows which stage failed.
    if (!read) {
        return fail(fmt::format("Failed to parse comp titles: {}", read.error().message));
    }
    return read;
}

// Copies the views into owned strings, so the arguments no longer depend on the caller's buffers.
Result<ResponseAnalysis> ai_analyze_query_response(std::string_view response_text, std::string_view api_key,
                                                   std::string_view model) {
    return run_reply_analysis(ReplyAnalysis{.response_text = std::string(response_text),
                                            .api_key = std::string(api_key),
                                            .model = std::string(model)},
                              CallSettings{});
}

// Follows the same path as the title search but needs nothing from a project: the reply text and
// the model are the whole body.
Result<ResponseAnalysis> run_reply_analysis(const ReplyAnalysis& analysis, const CallSettings& settings) {
    const sorted_json body = {{"model", analysis.model}, {"responseText", analysis.response_text}};
    // The fallback is an object because a single analysis is expected, not a list. Whether an
    // empty one is acceptable is decided by read_response_analysis below.
    Result<std::string> object =
        json_in_message(Route::AnalyzeQueryResponse, body, analysis.api_key, settings, "{}");
    if (!object) {
        return object.error();
    }
    Result<ResponseAnalysis> read = read_response_analysis(*object);
    // A reading failure is reported with its cause after the prefix, so the caller never receives
    // a partly filled analysis.
    if (!read) {
        return fail(fmt::format("Failed to parse response analysis: {}", read.error().message));
    }
    return read;
}

} // namespace vorlith::ai
