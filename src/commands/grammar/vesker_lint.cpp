// SPDX-License-Identifier: MIT
#include "commands/grammar/vesker_lint.hpp"

#include "grammar/text.hpp"

#include <algorithm>

namespace vorlith {

namespace {

// Converts rule findings, whose spans count characters, into flat records with UTF-16 offsets.
// to_vesker_lints builds one offset table for the text, then goes through the rules, passes over
// the disabled ones, encodes each flagged span and renders its suggestions, and sorts the records
// at the end.
constexpr std::size_t max_suggestions = 5;
constexpr char32_t first_utf16_pair_code_point = 0x10000;

/// Entry i is the UTF-16 offset of character i; entry n is the text's UTF-16 length.
std::vector<std::uint64_t> utf16_offsets(std::u32string_view chars) {
    std::vector<std::uint64_t> offsets(chars.size() + 1, 0);
    for (std::size_t index = 0; index < chars.size(); ++index) {
        // A code point from 0x10000 up takes a surrogate pair, so it counts two units: for the
        // characters a, U+1F600, b the table is 0, 1, 3, 4.
        offsets[index + 1] = offsets[index] + (chars[index] >= first_utf16_pair_code_point ? 2 : 1);
    }
    return offsets;
}

std::string render(const grammar::Suggestion& suggestion, const std::string& flagged) {
    switch (suggestion.action) {
    case grammar::Suggestion::Action::Replace:
        return suggestion.text;
    case grammar::Suggestion::Action::InsertAfter:
        // The result replaces the whole flagged span, so an insertion has to repeat the flagged
        // text: "word" with "," gives "word,".
        return flagged + suggestion.text;
    case grammar::Suggestion::Action::Remove:
        break;
    }
    // A removal is an empty replacement text.
    return {};
}

std::vector<std::string> rendered_suggestions(const grammar::Lint& lint, const std::string& flagged) {
    std::vector<std::string> texts;
    for (const grammar::Suggestion& suggestion : lint.suggestions) {
        // The limit counts kept texts, so a suggestion dropped for equalling the flagged text uses
        // up no place.
        if (texts.size() == max_suggestions) {
            break;
        }
        std::string text = render(suggestion, flagged);
        if (text != flagged) {
            texts.push_back(std::move(text));
        }
    }
    return texts;
}

} // namespace

void to_json(json& out, const VeskerLint& lint) {
    out = json{{"start", lint.start},
               {"end", lint.end},
               {"text", lint.text},
               {"message", lint.message},
               {"suggestions", lint.suggestions},
               {"ruleId", lint.rule_id},
               {"kind", lint.kind}};
}

std::vector<VeskerLint> to_vesker_lints(std::u32string_view chars, const grammar::LintsByRule& groups,
                                        const std::vector<std::string>& disabled) {
    const std::vector<std::uint64_t> offsets = utf16_offsets(chars);
    std::vector<VeskerLint> records;
    for (const auto& [rule, lints] : groups) {
        if (std::find(disabled.begin(), disabled.end(), rule) != disabled.end()) {
            continue;
        }
        for (const grammar::Lint& lint : lints) {
            const std::size_t end = std::min(lint.end, chars.size());
            // In a text of 10 characters a span 8 to 12 is cut to 8 to 10, and one starting at 10
            // is dropped. This also keeps both offset lookups below within the table.
            if (lint.start >= end) {
                continue;
            }
            std::string flagged = grammar::encode_utf8(chars.substr(lint.start, end - lint.start));
            std::vector<std::string> suggestions = rendered_suggestions(lint, flagged);
            // The flagged text is moved away here, so the suggestions have to be rendered before
            // this.
            records.push_back(VeskerLint{offsets[lint.start], offsets[end], std::move(flagged), lint.message,
                                         std::move(suggestions), rule,
                                         std::string(grammar::lint_kind_name(lint.kind))});
        }
    }
    // Findings with the same start keep the order of their rules in the groups.
    std::stable_sort(records.begin(), records.end(),
                     [](const VeskerLint& a, const VeskerLint& b) { return a.start < b.start; });
    return records;
}

} // namespace vorlith
