// SPDX-License-Identifier: MIT
#include "grammar/phrases.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <set>

namespace vorlith::grammar {

namespace {

namespace format = lexicon_format;

// Marks a pattern element that took no token, which only an optional element can do in a completed
// match. Token 0 is a real position, so zero could not serve.
constexpr std::size_t none = static_cast<std::size_t>(-1);
constexpr std::size_t phrase_columns = 4;
constexpr std::size_t irregular_verb_columns = 3;
constexpr std::size_t class_columns = 2;
/// Filter words (64 bits each) per table slot; with two slots or more per word, about one word in a hundred
/// that no phrase starts with passes the filter.
constexpr std::size_t filter_words_per_slot = 1;
constexpr std::size_t bits_per_filter_word = 64;
/// Past forms that are also common nouns or adjectives ("saw", "rose"): never read as a wrong participle.
constexpr std::string_view ambiguous_past_class = "AMBIGUOUS_PAST";

// Names a pattern may write as <NAME>, with the lexicon flag a word must carry to match. They are
// looked up before the classes table, so a listed class with one of these names is never reached
// from a pattern.
constexpr std::array<std::pair<std::string_view, std::uint32_t>, 10> lexicon_classes = {{
    {"VERB", format::verb},
    {"NOUN", format::noun},
    {"ADJ", format::adjective},
    {"ADV", format::adverb},
    {"PAST", format::verb_past},
    {"PARTICIPLE", format::verb_participle},
    {"ING", format::verb_ing},
    {"PLURAL", format::plural},
    {"COMPARATIVE", format::comparative},
    {"SUPERLATIVE", format::superlative},
}};

// Keeps empty parts, so "a||b" gives three parts and an empty text gives one empty part. Callers
// rely on this to count columns and to notice an empty alternative. The parts are views into
// `text` and live no longer than it does.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines = split(text, '\n');
    // A closing newline leaves one empty part at the end, which is not a line: "a\nb\n" gives two
    // lines. An empty text gives none, so a missing table reads as a table without rows. Blank
    // lines in the middle stay and are reported by the readers as malformed.
    if (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    return lines;
}

/// The next token at or after `from` that is not white space within a line.
std::size_t next_token(const Document& doc, std::size_t from) {
    while (from < doc.tokens.size() && doc.tokens[from].kind == TokenKind::Space) {
        ++from;
    }
    // The result equals the token count when nothing follows, so callers check the bound before
    // using it.
    return from;
}

/// True for the pronoun I and its contractions, which are capitalised wherever they stand.
bool is_pronoun_i(const Token& token) {
    // The apostrophe in the prefix keeps words such as "in" and "it" out.
    return token.folded == "i" || token.folded.starts_with("i'");
}

/// `text` with runs of spaces made single and the ends trimmed.
std::string tidy_spaces(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // A space is kept only after some other character, which drops leading spaces and shortens
        // runs. A placeholder filled with nothing leaves such a run: "a {2} b" becomes "a  b" and
        // then "a b".
        if (c != ' ' || (!out.empty() && out.back() != ' ')) {
            out.push_back(c);
        }
    }
    while (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    return out;
}

} // namespace

bool PatternElement::matches(const Token& token) const {
    // A number is decided here alone: it matches <NUMBER> and is never compared with the literals
    // or with <WORD>.
    if (token.kind == TokenKind::Number) {
        return any_number;
    }
    // One shared flag is enough, so <VERB>|<NOUN> accepts a word that is either. Tokens that are
    // not words can match only through the literals below.
    if (token.kind == TokenKind::Word && (any_word || (token.flags & classes) != 0)) {
        return true;
    }
    return !token.folded.empty() &&
           std::find(literals.begin(), literals.end(), token.folded) != literals.end();
}

// The order of reading matters. The irregular verbs need the AMBIGUOUS_PAST class, and the phrases
// need both the classes and the participles, because their patterns are expanded while they are
// parsed. The indexes come last and refer to phrases by position in m_phrases.
PhraseBook::PhraseBook(const Lexicon& lexicon) {
    read_classes(lexicon.table_text("classes"));
    read_irregular_verbs(lexicon.table_text("irregular_verbs"));
    for (const std::string_view table : lexicon.table_names()) {
        if (table != "classes" && table != "irregular_verbs") {
            read_phrases(table, lexicon.table_text(table));
        }
    }
    for (std::size_t index = 0; index < m_phrases.size(); ++index) {
        const Phrase& phrase = m_phrases[index];
        RuleIndex& rule = m_rules[phrase.rule];
        const PatternElement& first = phrase.elements.front();
        // A first element with a class or wildcard has no fixed list of words to look up, so its
        // phrase is tried at every token that is not a space. An element such as "foo|<VERB>" goes
        // into both indexes; run() drops the repeated finding.
        if (first.classes != 0 || first.any_number || first.any_word) {
            rule.by_class.push_back(index);
        }
        // The set removes repeated literals, so a phrase is listed once per word even when two
        // alternatives fold to the same text.
        for (const std::string& literal :
             std::set<std::string>(first.literals.begin(), first.literals.end())) {
            rule.by_first_word.add(literal, index);
        }
    }
    // The hash tables can be sized only once all words are known, so no word may be added after
    // this.
    for (auto& [name, rule] : m_rules) {
        rule.by_first_word.finish();
    }
}

void PhraseBook::FirstWordIndex::add(const std::string& word, std::size_t phrase) {
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&word](const Entry& entry) { return entry.word == word; });
    if (found != m_entries.end()) {
        found->phrases.push_back(phrase);
        return;
    }
    // find() compares this hash with Token::key_hash, so both must come from the same hash of the
    // folded word; otherwise the word is never found.
    m_entries.push_back(Entry{word, std::hash<std::string_view>{}(word), {phrase}});
}

void PhraseBook::FirstWordIndex::finish() {
    std::size_t size = 1;
    // Gives a power of two at least twice the number of words, so that masking can replace
    // division: 5 words need 10 slots and get 16. At least half the slots stay empty, which is
    // what ends the probing here and in find().
    while (size < m_entries.size() * 2) {
        size <<= 1;
    }
    m_filter.assign(size * filter_words_per_slot, 0);
    for (const Entry& entry : m_entries) {
        // The filter's bit count is also a power of two. With 16 slots it has 1024 bits, and a
        // hash ending in 1000 under the mask 1023 sets bit 40 of filter word 15.
        const std::size_t bit = entry.hash & (m_filter.size() * bits_per_filter_word - 1);
        m_filter[bit / bits_per_filter_word] |= std::uint64_t{1} << (bit % bits_per_filter_word);
    }
    m_slots.assign(size, 0);
    for (std::size_t entry = 0; entry < m_entries.size(); ++entry) {
        std::size_t slot = m_entries[entry].hash & (size - 1);
        while (m_slots[slot] != 0) {
            slot = (slot + 1) & (size - 1);
        }
        // Stored as the entry's position plus one, because 0 marks an empty slot.
        m_slots[slot] = static_cast<std::uint32_t>(entry + 1);
    }
}

const std::vector<std::size_t>* PhraseBook::FirstWordIndex::find(const Token& token) const {
    // A rule whose phrases all start with a class has no entries. A key hash of 0 counts as a
    // token without a key.
    if (m_entries.empty() || token.key_hash == 0) {
        return nullptr;
    }
    const std::size_t bit = token.key_hash & (m_filter.size() * bits_per_filter_word - 1);
    // A clear bit proves that the word is not listed, so most lookups can stop before probing. A
    // set bit may come from another word and proves nothing yet.
    if ((m_filter[bit / bits_per_filter_word] >> (bit % bits_per_filter_word) & 1) == 0) {
        return nullptr;
    }
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = token.key_hash & mask; m_slots[slot] != 0; slot = (slot + 1) & mask) {
        const Entry& entry = m_entries[m_slots[slot] - 1];
        // The hash comparison is the cheap test; the text still decides, since different words can
        // share a hash.
        if (entry.hash == token.key_hash && entry.word == token.folded) {
            return &entry.phrases;
        }
    }
    return nullptr;
}

void PhraseBook::read_classes(std::string_view text) {
    for (const std::string_view line : lines_of(text)) {
        const std::vector<std::string_view> columns = split(line, '\t');
        if (columns.size() != class_columns) {
            m_errors.push_back(fmt::format("classes: `{}`: expected NAME<TAB>words", line));
            continue;
        }
        // A name that appears on several lines gathers the words of all of them. The words are
        // stored as written, so the table has to hold them in folded form to match a token.
        std::vector<std::string>& words = m_classes[std::string(columns[0])];
        for (const std::string_view word : split(columns[1], ' ')) {
            if (!word.empty()) {
                words.emplace_back(word);
            }
        }
    }
}

void PhraseBook::read_irregular_verbs(std::string_view text) {
    const auto ambiguous = m_classes.find(ambiguous_past_class);
    for (const std::string_view line : lines_of(text)) {
        const std::vector<std::string_view> columns = split(line, '\t');
        if (columns.size() != irregular_verb_columns) {
            m_errors.push_back(
                fmt::format("irregular_verbs: `{}`: expected base<TAB>past<TAB>participle", line));
            continue;
        }
        // Both the past and the participle column may hold several forms separated by "|".
        const std::vector<std::string_view> participles = split(columns[2], '|');
        for (const std::string_view past : split(columns[1], '|')) {
            const bool also_participle =
                std::find(participles.begin(), participles.end(), past) != participles.end();
            const bool is_ambiguous = ambiguous != m_classes.end() &&
                                      std::find(ambiguous->second.begin(), ambiguous->second.end(), past) !=
                                          ambiguous->second.end();
            // Only a past form that cannot be a participle is kept: go, went, gone gives "went" ->
            // "gone", while a verb with "got" in both columns gives nothing for "got". Of several
            // participles the first is the one proposed.
            if (!also_participle && !is_ambiguous) {
                m_participles.emplace(std::string(past), std::string(participles.front()));
            }
        }
    }
}

void PhraseBook::read_phrases(std::string_view table, std::string_view text) {
    std::size_t number = 0;
    for (const std::string_view line : lines_of(text)) {
        // Rejected lines are counted too, so the number in an error is the line's place in the
        // table, starting from 1. A bad line is recorded and skipped without losing the others.
        ++number;
        std::string error;
        std::optional<Phrase> phrase = parse_phrase(line, error);
        if (!phrase) {
            m_errors.push_back(fmt::format("{}:{}: {}: `{}`", table, number, error, line));
            continue;
        }
        m_phrases.push_back(std::move(*phrase));
    }
}

std::optional<PatternElement> PhraseBook::parse_element(std::string_view text, std::string& error) const {
    PatternElement element;
    // The mark belongs to the whole element: "a|b?" makes both alternatives optional. A lone "?"
    // is one character long and stays a literal.
    if (text.size() > 1 && text.ends_with('?')) {
        element.optional = true;
        text.remove_suffix(1);
    }
    for (const std::string_view alternative : split(text, '|')) {
        if (alternative.size() > 2 && alternative.front() == '<' && alternative.back() == '>') {
            const std::string_view name = alternative.substr(1, alternative.size() - 2);
            const auto builtin = std::find_if(lexicon_classes.begin(), lexicon_classes.end(),
                                              [name](const auto& entry) { return entry.first == name; });
            const auto listed = m_classes.find(name);
            if (builtin != lexicon_classes.end()) {
                element.classes |= builtin->second;
            } else if (name == "NUMBER") {
                element.any_number = true;
            } else if (name == "WORD") {
                element.any_word = true;
            } else if (name == "PAST_ONLY") {
                // Copies the past forms known at this moment, so the irregular verbs must have
                // been read before any pattern uses <PAST_ONLY>.
                for (const auto& [past, participle] : m_participles) {
                    element.literals.push_back(past);
                }
            } else if (listed != m_classes.end()) {
                element.literals.insert(element.literals.end(), listed->second.begin(), listed->second.end());
            } else {
                error = fmt::format("unknown class `{}`", alternative);
                return std::nullopt;
            }
        } else if (!alternative.empty()) {
            // Literals are folded because they are compared with Token::folded; a capital in the
            // table therefore makes no difference to matching.
            element.literals.push_back(fold_word(decode_utf8(alternative)));
        } else {
            error = "an empty alternative";
            return std::nullopt;
        }
    }
    return element;
}

std::optional<Phrase> PhraseBook::parse_phrase(std::string_view line, std::string& error) const {
    const std::vector<std::string_view> columns = split(line, '\t');
    // The replacements column alone may be empty: such a phrase reports its message without
    // proposing a change.
    if (columns.size() != phrase_columns || columns[0].empty() || columns[1].empty() || columns[3].empty()) {
        error = "expected rule<TAB>pattern<TAB>replacements<TAB>message";
        return std::nullopt;
    }
    Phrase phrase{.rule = std::string(columns[0]), .message = std::string(columns[3])};
    for (const std::string_view replacement : split(columns[2], '|')) {
        if (!replacement.empty()) {
            phrase.replacements.emplace_back(replacement);
        }
    }
    const std::vector<std::string_view> items = split(columns[1], ' ');
    std::optional<std::size_t> flag_first;
    std::optional<std::size_t> flag_end;
    for (std::size_t index = 0; index < items.size(); ++index) {
        std::string_view item = items[index];
        // The marks are peeled from the outside in: "!" for context, then "[" and "]" around the
        // flagged part. What remains goes to parse_element, so an optional element that closes the
        // range is written "b?]".
        const bool context = item.starts_with('!');
        item.remove_prefix(context ? 1 : 0);
        const bool opens = item.starts_with('[');
        item.remove_prefix(opens ? 1 : 0);
        const bool closes = item.ends_with(']');
        item.remove_suffix(closes ? 1 : 0);
        std::optional<PatternElement> element = parse_element(item, error);
        if (!element) {
            return std::nullopt;
        }
        if (context) {
            // The first item fills not_before; a later context element must be the last item and
            // fills not_after. Context elements are not added to the phrase's elements, so they
            // take no placeholder number and are never flagged.
            const bool leading = phrase.elements.empty() && !phrase.not_before;
            if (!leading && index + 1 != items.size()) {
                error = "a context element stands only first or last";
                return std::nullopt;
            }
            (leading ? phrase.not_before : phrase.not_after) = std::move(element);
            continue;
        }
        // The flagged range is half open and counts elements. In "a [b c]" the opening bracket
        // gives 1 and the closing one 3, which covers b and c.
        flag_first = opens ? phrase.elements.size() : flag_first;
        phrase.elements.push_back(std::move(*element));
        flag_end = closes ? phrase.elements.size() : flag_end;
    }
    // The emptiness test must come first, since front() needs an element. The first element has to
    // take a token because the indexes choose candidates by it. An unpaired bracket fails the
    // second test, and "a] [b" the last, with both ends at 1.
    if (phrase.elements.empty() || phrase.elements.front().optional ||
        flag_first.has_value() != flag_end.has_value() || (flag_first && *flag_first >= *flag_end)) {
        error = "a pattern needs a first element that is not optional and one flagged range";
        return std::nullopt;
    }
    // Without brackets the whole pattern is flagged.
    phrase.flag_first = flag_first.value_or(0);
    phrase.flag_end = flag_end.value_or(phrase.elements.size());
    return phrase;
}

std::vector<std::string> PhraseBook::rule_names() const {
    std::vector<std::string> names;
    for (const auto& [name, index] : m_rules) {
        names.push_back(name);
    }
    return names;
}

std::optional<std::string> PhraseBook::participle_of(std::string_view past) const {
    const auto found = m_participles.find(std::string(past));
    if (found == m_participles.end()) {
        return std::nullopt;
    }
    return found->second;
}

// Appends the rule's findings to `out`, sorted by start and with at most one per span; a rule
// without phrases adds nothing. They are gathered in a separate list first, so findings already in
// `out` are neither moved nor compared.
void PhraseBook::run(std::string_view rule, const Document& doc, const LintConfig&,
                     std::vector<Lint>& out) const {
    const auto found = m_rules.find(rule);
    if (found == m_rules.end()) {
        return;
    }
    const RuleIndex& index = found->second;
    std::vector<Lint> matches;
    for (std::size_t at = 0; at < doc.tokens.size(); ++at) {
        if (doc.tokens[at].kind == TokenKind::Space) {
            continue;
        }
        if (const std::vector<std::size_t>* listed = index.by_first_word.find(doc.tokens[at])) {
            for (const std::size_t phrase : *listed) {
                match_at(m_phrases[phrase], at, doc, matches);
            }
        }
        for (const std::size_t phrase : index.by_class) {
            match_at(m_phrases[phrase], at, doc, matches);
        }
    }
    // Matches are found in the order of their first token, which need not be the order of their
    // flagged spans: a phrase starting at token 0 may flag token 4, after one that starts and
    // flags at token 2. A stable sort keeps the discovery order for equal starts, which decides
    // the winner below.
    std::stable_sort(matches.begin(), matches.end(),
                     [](const Lint& a, const Lint& b) { return a.start < b.start; });
    std::set<std::pair<std::size_t, std::size_t>> spans;
    for (Lint& match : matches) {
        // The first match of a span wins. Among phrases starting at the same token, those found by
        // first word come before those tried by class, and within each group the table order
        // holds.
        if (spans.insert({match.start, match.end}).second) {
            out.push_back(std::move(match));
        }
    }
}

// Tries one phrase with its first element at token `first` and adds at most one finding. The
// elements are matched from left to right without backtracking, then context, names and
// replacements can each still reject the match.
void PhraseBook::match_at(const Phrase& phrase, std::size_t first, const Document& doc,
                          std::vector<Lint>& out) const {
    std::vector<std::size_t> at(phrase.elements.size(), none);
    std::size_t next = first;
    for (std::size_t index = 0; index < phrase.elements.size(); ++index) {
        // An optional element takes the token whenever it fits and never gives it back, so "a b?
        // b" does not match the text "a b". When it does not fit, `next` stays put and the
        // following element tries the same token.
        if (next < doc.tokens.size() && phrase.elements[index].matches(doc.tokens[next])) {
            at[index] = next;
            next = next_token(doc, next + 1);
        } else if (!phrase.elements[index].optional) {
            return;
        }
    }
    std::size_t before = first;
    while (before > 0 && doc.tokens[before - 1].kind == TokenKind::Space) {
        --before;
    }
    // Here `before` is one past the nearest earlier token that is not a space, and `next` is the
    // first such token after the match. At either end of the document there is no neighbour, so
    // the context cannot block the match.
    if ((phrase.not_before && before > 0 && phrase.not_before->matches(doc.tokens[before - 1])) ||
        (phrase.not_after && next < doc.tokens.size() && phrase.not_after->matches(doc.tokens[next]))) {
        return;
    }
    std::size_t flag_start = none;
    std::size_t flag_last = none;
    for (std::size_t index = phrase.flag_first; index < phrase.flag_end; ++index) {
        // Skipped optional elements have no token, so the span runs from the first to the last
        // element that took one. If none in the range did, there is nothing to flag.
        if (at[index] != none) {
            flag_start = flag_start == none ? at[index] : flag_start;
            flag_last = at[index];
        }
    }
    if (flag_start == none) {
        return;
    }
    // Only the flagged stretch is checked, so a name elsewhere in the match does not suppress the
    // finding.
    for (std::size_t token = flag_start; token <= flag_last; ++token) {
        if (doc.is_name(token) && !is_pronoun_i(doc.tokens[token])) {
            return;
        }
    }
    const Token& start = doc.tokens[flag_start];
    const Token& last = doc.tokens[flag_last];
    // Looked up for the last flagged word: with "went" there, {participle} becomes "gone". It is
    // empty for words without an entry, and the placeholder then disappears.
    const std::string participle = participle_of(last.folded).value_or("");
    const std::string flagged = doc.utf8(start.start, last.end);
    // Fills {1} to {9} with the matched tokens, numbered by element, so a skipped optional element
    // keeps its number and gives nothing. `written` selects the document's own spelling, used for
    // the message; replacements take the folded form, because their letter case is set afterwards.
    const auto fill = [&](std::string_view text, bool written) {
        std::string filled(text);
        for (std::size_t index = 0; index < at.size() && index < 9; ++index) {
            const std::string placeholder = fmt::format("{{{}}}", index + 1);
            const Token* token = at[index] == none ? nullptr : &doc.tokens[at[index]];
            const std::string word = token == nullptr ? ""
                                     : written        ? doc.utf8(token->start, token->end)
                                                      : token->folded;
            // The search resumes after the inserted word, so text just put in is not searched
            // again for the same placeholder.
            for (std::size_t found = filled.find(placeholder); found != std::string::npos;
                 found = filled.find(placeholder, found + word.size())) {
                filled.replace(found, placeholder.size(), word);
            }
        }
        for (const auto& [placeholder, value] :
             {std::pair<std::string_view, std::string>{"{participle}", participle}, {"{flagged}", flagged}}) {
            for (std::size_t found = filled.find(placeholder); found != std::string::npos;
                 found = filled.find(placeholder, found + value.size())) {
                filled.replace(found, placeholder.size(), value);
            }
        }
        return tidy_spaces(filled);
    };
    std::vector<Suggestion> suggestions;
    // The first flagged token alone sets the letter case for every replacement.
    const LetterCase pattern = letter_case(doc.text_of(start));
    for (const std::string& replacement : phrase.replacements) {
        suggestions.push_back(replace_with(with_case(fill(replacement, false), pattern)));
    }
    // Text that already reads as the replacement ("I", "Monday") is right as it stands.
    const bool already_right = !suggestions.empty() && std::all_of(suggestions.begin(), suggestions.end(),
                                                                   [&flagged](const Suggestion& suggestion) {
                                                                       return suggestion.text == flagged;
                                                                   });
    // all_of is true for an empty list, hence the emptiness test: a phrase without replacements is
    // still reported. One suggestion that differs from the text is enough to keep the finding.
    if (already_right) {
        return;
    }
    add_lint(out, start.start, last.end, fill(phrase.message, true), std::move(suggestions));
}

// Builds the book on first use and keeps it for the rest of the program, so the returned reference
// stays valid. Books are keyed by the lexicon's address, not its contents, so each lexicon should
// stay at one address for as long as it is used.
const PhraseBook& phrase_book(const Lexicon& lexicon) {
    static std::mutex lock;
    static std::map<const Lexicon*, std::unique_ptr<const PhraseBook>> books;
    // Held while the book is being built, so a second thread asking for the same lexicon waits and
    // gets the finished book.
    const std::lock_guard guard(lock);
    std::unique_ptr<const PhraseBook>& book = books[&lexicon];
    if (!book) {
        book = std::make_unique<const PhraseBook>(lexicon);
    }
    return *book;
}

} // namespace vorlith::grammar
