// SPDX-License-Identifier: MIT
// Spelling rules over the lexicon: another dialect's spelling, and words the lexicon does not list.
#include "grammar/rules/rule_runs.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>

namespace vorlith::grammar::rules {

namespace {

namespace format = lexicon_format;

constexpr std::size_t max_suggestions = 5;
constexpr std::size_t longest_word_for_two_edits = 12;

/// A spelling difference between dialects: `from` becomes `to` anywhere in the word, or only at its end.
struct Transform {
    std::string_view from;
    std::string_view to;
    bool at_end = false;
};

/// Each difference in both directions.
constexpr std::array<Transform, 28> transforms = {{
    {"or", "our"},     {"our", "or"},        {"iz", "is"},          {"is", "iz"},          {"yz", "ys"},
    {"ys", "yz"},      {"er", "re"},         {"re", "er"},          {"ered", "red"},       {"red", "ered"},
    {"ering", "ring"}, {"ring", "ering"},    {"l", "ll"},           {"ll", "l"},           {"og", "ogue"},
    {"ogue", "og"},    {"ense", "ence"},     {"ence", "ense"},      {"e", "ae"},           {"ae", "e"},
    {"e", "oe"},       {"oe", "e"},          {"dgment", "dgement"}, {"dgement", "dgment"}, {"ed", "t", true},
    {"t", "ed", true}, {"lled", "lt", true}, {"lt", "lled", true},
}};

/// Words spelt differently by dialect where no general difference explains it; each pair is tried on the
/// word's start in both directions, so inflected forms follow ("grays" -> "greys").
constexpr std::array<std::pair<std::string_view, std::string_view>, 26> spelling_pairs = {{
    {"gray", "grey"},         {"tire", "tyre"},
    {"plow", "plough"},       {"aluminum", "aluminium"},
    {"pajama", "pyjama"},     {"learned", "learnt"},
    {"among", "amongst"},     {"check", "cheque"},
    {"curb", "kerb"},         {"mold", "mould"},
    {"molt", "moult"},        {"smolder", "smoulder"},
    {"cozy", "cosy"},         {"mustache", "moustache"},
    {"artifact", "artefact"}, {"ax", "axe"},
    {"donut", "doughnut"},    {"jewelry", "jewellery"},
    {"sulfur", "sulphur"},    {"skeptic", "sceptic"},
    {"yogurt", "yoghurt"},    {"program", "programme"},
    {"aging", "ageing"},      {"licorice", "liquorice"},
    {"tidbit", "titbit"},     {"specialty", "speciality"},
}};

constexpr std::array<std::pair<Dialect, std::uint32_t>, 4> dialect_main_lists = {{
    {Dialect::American, format::american},
    {Dialect::British, format::british | format::british_z},
    {Dialect::Canadian, format::canadian},
    {Dialect::Australian, format::australian},
}};

std::uint32_t main_lists_of(Dialect dialect) {
    for (const auto& [entry, lists] : dialect_main_lists) {
        if (entry == dialect) {
            return lists;
        }
    }
    return 0;
}

/// Every single application of a transform to `word`.
void add_transformed(const std::string& word, std::vector<std::string>& out) {
    for (const Transform& transform : transforms) {
        if (transform.at_end) {
            if (word.ends_with(transform.from)) {
                out.push_back(word.substr(0, word.size() - transform.from.size()) +
                              std::string(transform.to));
            }
            continue;
        }
        for (std::size_t at = word.find(transform.from); at != std::string::npos;
             at = word.find(transform.from, at + 1)) {
            std::string candidate = word;
            candidate.replace(at, transform.from.size(), transform.to);
            out.push_back(std::move(candidate));
        }
    }
}

/// Candidates for the dialect's own spelling of `word`, most likely first: the hand pairs, one general
/// difference, then two.
std::vector<std::string> counterpart_candidates(const std::string& word) {
    std::vector<std::string> candidates;
    for (const auto& [one, other] : spelling_pairs) {
        for (const auto& [from, to] : {std::pair{one, other}, std::pair{other, one}}) {
            if (word.starts_with(from)) {
                candidates.push_back(std::string(to) + word.substr(from.size()));
            }
        }
    }
    add_transformed(word, candidates);
    const std::size_t singles = candidates.size();
    for (std::size_t index = 0; index < singles; ++index) {
        add_transformed(std::string(candidates[index]), candidates);
    }
    return candidates;
}

/// The dialect's spelling of a word it does not accept: an accepted candidate, one of the common or the
/// dialect's main lists before one of its variant list.
std::optional<std::string> counterpart(const std::string& word, const LintConfig& config) {
    const std::uint32_t preferred = format::common | main_lists_of(config.dialect());
    std::optional<std::string> variant;
    for (const std::string& candidate : counterpart_candidates(word)) {
        const std::uint32_t flags = config.lexicon().flags(candidate);
        if (candidate == word || (flags & accepted_lists(config.dialect())) == 0) {
            continue;
        }
        if (flags & preferred) {
            return candidate;
        }
        if (!variant) {
            variant = candidate;
        }
    }
    return variant;
}

/// The first other dialect whose main list holds the word.
std::optional<Dialect> dialect_listing(std::uint32_t flags, Dialect own) {
    for (const auto& [dialect, lists] : dialect_main_lists) {
        if (dialect != own && (flags & lists) != 0) {
            return dialect;
        }
    }
    return std::nullopt;
}

/// Words one edit away (Damerau: transposition, substitution, insertion, deletion of a letter a-z or ').
std::vector<std::string> one_edit(const std::string& word) {
    constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyz'";
    std::vector<std::string> edits;
    for (std::size_t at = 0; at + 1 < word.size(); ++at) {
        std::string edit = word;
        std::swap(edit[at], edit[at + 1]);
        edits.push_back(std::move(edit));
    }
    for (std::size_t at = 0; at < word.size(); ++at) {
        for (const char letter : letters) {
            std::string edit = word;
            edit[at] = letter;
            edits.push_back(std::move(edit));
        }
    }
    for (std::size_t at = 0; at <= word.size(); ++at) {
        for (const char letter : letters) {
            edits.push_back(word.substr(0, at) + letter + word.substr(at));
        }
    }
    for (std::size_t at = 0; at < word.size(); ++at) {
        edits.push_back(word.substr(0, at) + word.substr(at + 1));
    }
    return edits;
}

/// Accepted words among `edits`, by SCOWL size (commoner first), then in the order of the edits.
std::vector<std::string> ranked_matches(const std::vector<std::string>& edits, const std::string& word,
                                        const LintConfig& config) {
    std::vector<std::pair<std::uint32_t, std::string>> found;
    std::set<std::string> seen;
    for (const std::string& edit : edits) {
        const std::uint32_t flags = config.lexicon().flags(edit);
        if (edit != word && (flags & accepted_lists(config.dialect())) != 0 && seen.insert(edit).second) {
            found.emplace_back(flags >> format::level_shift, edit);
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> matches;
    for (auto& [level, match] : found) {
        matches.push_back(std::move(match));
    }
    return matches;
}

/// Up to five accepted words near `word`: one edit away, else two.
std::vector<std::string> near_matches(const std::string& word, const LintConfig& config) {
    const std::vector<std::string> first = one_edit(word);
    std::vector<std::string> matches = ranked_matches(first, word, config);
    if (matches.empty() && word.size() <= longest_word_for_two_edits) {
        std::vector<std::string> second;
        for (const std::string& edit : first) {
            for (std::string& further : one_edit(edit)) {
                second.push_back(std::move(further));
            }
        }
        matches = ranked_matches(second, word, config);
    }
    matches.resize(std::min(matches.size(), max_suggestions));
    return matches;
}

/// True when every hyphen-separated part of the word is listed.
bool parts_listed(const std::string& word, const Lexicon& lexicon) {
    if (word.find('-') == std::string::npos) {
        return false;
    }
    std::size_t start = 0;
    for (std::size_t hyphen = word.find('-');; hyphen = word.find('-', start)) {
        if (!lexicon.contains(word.substr(start, hyphen - start))) {
            return false;
        }
        if (hyphen == std::string::npos) {
            return true;
        }
        start = hyphen + 1;
    }
}

} // namespace

void dialect_spelling(const Rule&, const Document& doc, const LintConfig& config, std::vector<Lint>& out) {
    const std::uint32_t accepted = accepted_lists(config.dialect());
    for (std::size_t index = 0; index < doc.tokens.size(); ++index) {
        const Token& token = doc.tokens[index];
        if (token.kind != TokenKind::Word || (token.flags & accepted) != 0 || doc.is_name(index)) {
            continue;
        }
        const std::optional<Dialect> listing = dialect_listing(token.flags, config.dialect());
        const std::optional<std::string> own = listing ? counterpart(token.folded, config) : std::nullopt;
        if (!own) {
            continue;
        }
        const std::string written = doc.utf8(token.start, token.end);
        add_lint(out, token.start, token.end,
                 fmt::format("`{}` is the {} spelling; {} English uses `{}`.", written,
                             dialect_name(*listing), dialect_name(config.dialect()), *own),
                 {replace_with(with_case(*own, letter_case(doc.text_of(token))))});
    }
}

void spell_check(const Rule&, const Document& doc, const LintConfig& config, std::vector<Lint>& out) {
    // A misspelt word often comes back; its near matches are searched once per check.
    std::map<std::string, std::vector<std::string>, std::less<>> matches_of;
    for (const Token& token : doc.tokens) {
        const bool checked = token.kind == TokenKind::Word && token.flags == 0 &&
                             letter_case(doc.text_of(token)) == LetterCase::Lower &&
                             token.folded.find('\'') == std::string::npos &&
                             !parts_listed(token.folded, config.lexicon());
        if (!checked) {
            continue;
        }
        auto found = matches_of.find(token.folded);
        if (found == matches_of.end()) {
            found = matches_of.emplace(token.folded, near_matches(token.folded, config)).first;
        }
        std::vector<Suggestion> suggestions;
        for (const std::string& match : found->second) {
            suggestions.push_back(replace_with(match));
        }
        add_lint(out, token.start, token.end,
                 fmt::format("`{}` is not in the dictionary.", doc.utf8(token.start, token.end)),
                 std::move(suggestions));
    }
}

} // namespace vorlith::grammar::rules
