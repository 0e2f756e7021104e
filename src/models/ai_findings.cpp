// SPDX-License-Identifier: MIT
#include "models/ai_findings.hpp"

#include "models/record_reader.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace vorlith {

namespace {

using record_reader::Value;

// Each record's keys in field order.
constexpr std::array<std::string_view, 6> grammar_fields = {"suggestion_type", "original", "suggestion",
                                                            "explanation",     "start",    "end"};
// `read_comp_title_suggestion` takes its values by position in this array (0 is the title, 2 the
// year), so a change of order here needs the same change there.
constexpr std::array<std::string_view, 4> comp_title_fields = {"title", "author", "year", "reason"};
constexpr std::array<std::string_view, 7> analysis_fields = {"response_type",
                                                             "tone",
                                                             "feedback_summary",
                                                             "actionable_items",
                                                             "sentiment_score",
                                                             "is_personalized",
                                                             "suggests_revise_and_resubmit"};
// Runs parallel to `analysis_fields`: the two true entries, at 2 and 3, are `feedback_summary` and
// `actionable_items`. A key added or moved there must be added or moved here as well.
constexpr std::array<bool, 7> analysis_optional = {false, false, true, true, false, false, false};

/// Reads `value` into `target`, or keeps the first failure in `failure`.
template <class T> void take(Result<T> value, T& target, std::optional<Error>& failure) {
    // The first failure wins. The argument was read before this call, so later fields are still
    // read after a failure, but their results are dropped.
    if (failure) {
        return;
    }
    if (!value) {
        failure = value.error();
        return;
    }
    // `value` is this function's own copy, so its strings and lists can be moved into the record
    // instead of copied again.
    target = std::move(value).value();
}

/// A finding from an object or a list of six values.
Result<GrammarSuggestion> read_grammar_suggestion(const Value& value) {
    // The vector holds pointers rather than values, in the order of `grammar_fields`, so `value`
    // has to stay alive until the last read below.
    Result<std::vector<const Value*>> fields =
        record_reader::record_fields(value, "struct GrammarSuggestion", grammar_fields);
    if (!fields) {
        return fields.error();
    }
    const std::vector<const Value*>& field = *fields;
    GrammarSuggestion record;
    std::optional<Error> failure;
    // The order of these calls decides which fault the caller sees: when both `original` and
    // `start` have the wrong type, the fault of `original` is returned.
    take(record_reader::read_string(*field[0]), record.suggestion_type, failure);
    take(record_reader::read_string(*field[1]), record.original, failure);
    take(record_reader::read_string(*field[2]), record.suggestion, failure);
    take(record_reader::read_string(*field[3]), record.explanation, failure);
    take(record_reader::read_u64(*field[4]), record.start, failure);
    take(record_reader::read_u64(*field[5]), record.end, failure);
    // One check after all six reads is enough, because `take` keeps the failure; the partly filled
    // record is then dropped.
    if (failure) {
        return *failure;
    }
    return record;
}

/// A suggestion from an object or a list of four values.
Result<CompTitleSuggestion> read_comp_title_suggestion(const Value& value) {
    Result<std::vector<const Value*>> fields =
        record_reader::record_fields(value, "struct CompTitleSuggestion", comp_title_fields);
    if (!fields) {
        return fields.error();
    }
    const std::vector<const Value*>& field = *fields;
    CompTitleSuggestion record;
    std::optional<Error> failure;
    take(record_reader::read_string(*field[0]), record.title, failure);
    take(record_reader::read_string(*field[1]), record.author, failure);
    take(record_reader::read_i32(*field[2]), record.year, failure);
    take(record_reader::read_string(*field[3]), record.reason, failure);
    // A failed field discards the whole suggestion, so no caller receives one with a default year
    // or an empty title standing in for an unreadable value.
    if (failure) {
        return *failure;
    }
    return record;
}

/// An analysis: objects only.
Result<ResponseAnalysis> read_analysis(const Value& value) {
    // `record_fields` also takes a list of values, as the two readers above rely on, so lists have
    // to be turned away before it is called.
    if (value.kind != Value::Kind::Object) {
        return record_reader::invalid_type(value, "struct ResponseAnalysis");
    }
    Result<std::vector<const Value*>> fields =
        record_reader::record_fields(value, "struct ResponseAnalysis", analysis_fields, analysis_optional);
    if (!fields) {
        return fields.error();
    }
    const std::vector<const Value*>& field = *fields;
    ResponseAnalysis record;
    std::optional<Error> failure;
    take(record_reader::read_string(*field[0]), record.response_type, failure);
    take(record_reader::read_string(*field[1]), record.tone, failure);
    // The two optional fields are handed over as pointers, not dereferenced like the others,
    // because an absent key has no value to refer to.
    take(record_reader::read_optional_string(field[2]), record.feedback_summary, failure);
    take(record_reader::read_optional_string_list(field[3]), record.actionable_items, failure);
    // Any 32-bit integer is accepted as the score; no narrower range is checked here.
    take(record_reader::read_i32(*field[4]), record.sentiment_score, failure);
    take(record_reader::read_bool(*field[5]), record.is_personalized, failure);
    take(record_reader::read_bool(*field[6]), record.suggests_revise_and_resubmit, failure);
    if (failure) {
        return *failure;
    }
    return record;
}

/// The whole `text` parsed, then read by `read`.
template <class T, class Read> Result<T> read_whole(std::string_view text, Read&& read) {
    // `parsed` owns the values that `read` sees by reference and is gone on return, so the result
    // must own its data, as these records do with their strings.
    Result<Value> parsed = record_reader::parse(text);
    if (!parsed) {
        return parsed.error();
    }
    return read(*parsed);
}

} // namespace

void to_json(json& out, const GrammarSuggestion& record) {
    out = json{{"suggestion_type", record.suggestion_type},
               {"original", record.original},
               {"suggestion", record.suggestion},
               {"explanation", record.explanation},
               {"start", record.start},
               {"end", record.end}};
}

void to_json(json& out, const CompTitleSuggestion& record) {
    out = json{
        {"title", record.title}, {"author", record.author}, {"year", record.year}, {"reason", record.reason}};
}

void to_json(json& out, const ResponseAnalysis& record) {
    // An absent optional keeps its key and gets null. Both branches are wrapped in `json` because
    // the two sides of a conditional expression need a common type.
    out = json{{"response_type", record.response_type},
               {"tone", record.tone},
               {"feedback_summary", record.feedback_summary ? json(*record.feedback_summary) : json(nullptr)},
               {"actionable_items", record.actionable_items ? json(*record.actionable_items) : json(nullptr)},
               {"sentiment_score", record.sentiment_score},
               {"is_personalized", record.is_personalized},
               {"suggests_revise_and_resubmit", record.suggests_revise_and_resubmit}};
}

Result<std::vector<GrammarSuggestion>> read_grammar_suggestions(std::string_view text) {
    // The result type is spelled out because it appears only in the return type of `read_whole`
    // and cannot be deduced from the arguments.
    return read_whole<std::vector<GrammarSuggestion>>(text, [](const Value& value) {
        return record_reader::read_list<GrammarSuggestion>(value, read_grammar_suggestion);
    });
}

Result<std::vector<CompTitleSuggestion>> read_comp_title_suggestions(std::string_view text) {
    return read_whole<std::vector<CompTitleSuggestion>>(text, [](const Value& value) {
        return record_reader::read_list<CompTitleSuggestion>(value, read_comp_title_suggestion);
    });
}

Result<ResponseAnalysis> read_response_analysis(std::string_view text) {
    // `read_analysis` already has the shape `read_whole` calls, one value in and one result out,
    // so it needs no lambda around it.
    return read_whole<ResponseAnalysis>(text, read_analysis);
}

} // namespace vorlith
