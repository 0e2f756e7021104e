// SPDX-License-Identifier: MIT
#include "grammar/document.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <functional>
#include <span>
#include <tuple>

namespace vorlith::grammar {

namespace {

// Stands both for "the sentence does not end here" and, in `split_sentences`, for "no sentence is
// open".
constexpr std::size_t no_split = static_cast<std::size_t>(-1);

/// Abbreviations that stand before a name: a period after them never ends the sentence.
constexpr std::array<std::string_view, 22> title_abbreviations = {
    "capt", "col", "cpl", "dr", "fr", "ft",   "gen",  "gov", "hon", "lt",  "maj",
    "mr",   "mrs", "ms",  "mt", "mx", "pres", "prof", "rev", "sen", "sgt", "st"};

/// Abbreviations that may also end a sentence: it ends there only when a capital follows.
constexpr std::array<std::string_view, 22> other_abbreviations = {
    "approx", "apr", "aug", "cf",  "corp", "dec", "dept", "etc",  "feb", "inc", "jan",
    "jr",     "jul", "jun", "ltd", "nov",  "oct", "sep",  "sept", "sr",  "viz", "vs"};

bool is_line_break(char32_t c) {
    // Vertical tab and form feed are not listed, so they count as white space within a line.
    return c == U'\n' || c == U'\r' || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool is_space(char32_t c) {
    // Excluding line breaks keeps a Space token from swallowing the end of a line, which would
    // hide a sentence boundary.
    return !is_line_break(c) && u_isUWhiteSpace(static_cast<UChar32>(c));
}

bool is_hyphen(char32_t c) {
    // Dashes are not included: a word before an en dash ends there and the dash becomes a Punct
    // token.
    return c == U'-' || c == 0x2010;
}

bool is_terminal(char32_t c) {
    return c == U'.' || c == U'!' || c == U'?' || c == 0x2026;
}

bool is_closer(char32_t c) {
    // Straight quotes are in this list and among the opening quotes, since the character alone
    // does not tell the side; the callers decide by position.
    return c == U'"' || c == U'\'' || c == 0x201D || c == 0x2019 || c == U')' || c == U']' || c == 0xBB;
}

bool is_opening_quote(char32_t c) {
    return c == U'"' || c == U'\'' || c == 0x201C || c == 0x2018 || c == 0xAB;
}

bool listed(std::string_view word, std::span<const std::string_view> list) {
    // An exact comparison, so the word must already be in its lower-case lookup form, without the
    // period.
    return std::find(list.begin(), list.end(), word) != list.end();
}

std::size_t word_end(std::u32string_view chars, std::size_t at) {
    while (at < chars.size()) {
        const char32_t c = chars[at];
        if (is_letter(c) || is_mark(c)) {
            ++at;
        } else if ((is_apostrophe(c) || is_hyphen(c)) && at + 1 < chars.size() && is_letter(chars[at + 1])) {
            // Steps over the joiner and the letter proven to follow it. "don't" and "well-known"
            // stay whole, while the last apostrophe of "dogs'" is left to become a mark of its
            // own.
            at += 2;
        } else {
            break;
        }
    }
    return at;
}

std::size_t number_end(std::u32string_view chars, std::size_t at) {
    while (at < chars.size()) {
        const char32_t c = chars[at];
        if (is_digit(c)) {
            ++at;
        } else if ((c == U'.' || c == U',') && at + 1 < chars.size() && is_digit(chars[at + 1])) {
            // A separator needs a digit behind it: "1,234.5" is one number, but the period in "in
            // 1990." stays outside and can end the sentence.
            at += 2;
        } else {
            break;
        }
    }
    return at;
}

/// A line break run from `at`: its kind and where its last break ends (white space after it is left).
std::pair<TokenKind, std::size_t> line_break_run(std::u32string_view chars, std::size_t at) {
    // Counts breaks, not characters, and remembers where the last one ended, because white space
    // belongs to the run only when another break follows it.
    std::size_t breaks = 0;
    std::size_t last_break_end = at;
    while (at < chars.size()) {
        if (chars[at] == U'\r' && at + 1 < chars.size() && chars[at + 1] == U'\n') {
            // A carriage return with its line feed is one break; counted apart, every Windows line
            // end would look like a paragraph break.
            at += 2;
        } else if (is_line_break(chars[at])) {
            ++at;
        } else if (is_space(chars[at])) {
            ++at;
            // White space moves the scan but not `last_break_end`. In "\n  \n  b" the run ends
            // after the second line feed, and the two spaces before "b" become a Space token.
            continue;
        } else {
            break;
        }
        ++breaks;
        last_break_end = at;
    }
    return {breaks > 1 ? TokenKind::ParagraphBreak : TokenKind::Newline, last_break_end};
}

// Cuts the text into adjoining tokens without gaps, each at least one character long. Later steps
// rely on this when they take the neighbouring index for the neighbouring text.
std::vector<Token> tokenize(std::u32string_view chars) {
    std::vector<Token> tokens;
    std::size_t at = 0;
    while (at < chars.size()) {
        const char32_t c = chars[at];
        Token token{.start = at};
        if (is_letter(c)) {
            token.kind = TokenKind::Word;
            token.end = word_end(chars, at);
            token.folded = fold_word(chars.substr(at, token.end - at));
        } else if (is_digit(c)) {
            token.kind = TokenKind::Number;
            token.end = number_end(chars, at);
        } else if (is_line_break(c)) {
            std::tie(token.kind, token.end) = line_break_run(chars, at);
        } else if (is_space(c)) {
            token.kind = TokenKind::Space;
            token.end = at + 1;
            while (token.end < chars.size() && is_space(chars[token.end])) {
                ++token.end;
            }
        } else {
            token.kind = TokenKind::Punct;
            token.end = at + 1;
            // A mark's lookup form is its own character, so phrase lookups can match it like a
            // word.
            append_utf8(token.folded, c);
        }
        at = token.end;
        // Numbers, white space and line breaks have no lookup form and keep the hash 0.
        token.key_hash = token.folded.empty() ? 0 : std::hash<std::string_view>{}(token.folded);
        tokens.push_back(std::move(token));
    }
    return tokens;
}

bool is_break(const Token& token) {
    return token.kind == TokenKind::Newline || token.kind == TokenKind::ParagraphBreak;
}

/// True when the next word after `from` (past white space and opening quotes) is not in lower case.
bool capital_follows(const Document& doc, std::size_t from) {
    for (std::size_t index = from; index < doc.tokens.size(); ++index) {
        const Token& token = doc.tokens[index];
        if (token.kind == TokenKind::Space ||
            (token.kind == TokenKind::Punct && is_opening_quote(doc.chars[token.start]))) {
            continue;
        }
        // Anything but a word counts as a capital, so a digit, a line break or another mark after
        // "etc." lets the sentence end.
        return token.kind != TokenKind::Word || letter_case(doc.text_of(token)) != LetterCase::Lower;
    }
    // The end of the text also allows a sentence to end.
    return true;
}

/// How a single period after the token before it may end a sentence.
enum class PeriodRule { Ends, EndsBeforeCapital, Never };

PeriodRule period_rule(const Document& doc, std::size_t period) {
    // The first test guards the index of the token before. After a number or a closing bracket the
    // period simply ends the sentence.
    if (period == 0 || doc.tokens[period - 1].kind != TokenKind::Word) {
        return PeriodRule::Ends;
    }
    const Token& word = doc.tokens[period - 1];
    if (listed(word.folded, title_abbreviations)) {
        return PeriodRule::Never;
    }
    // A lone capital is taken for an initial, as in "J. Smith". "I" and "A" are also words, so
    // they and lower-case letters end the sentence when a capital follows: "So do I. They left."
    // is two sentences.
    if (word.end - word.start == 1) {
        const bool initial = u_isUUppercase(static_cast<UChar32>(doc.chars[word.start])) &&
                             word.folded != "i" && word.folded != "a";
        return initial ? PeriodRule::Never : PeriodRule::EndsBeforeCapital;
    }
    return listed(word.folded, other_abbreviations) ? PeriodRule::EndsBeforeCapital : PeriodRule::Ends;
}

/// The token index just past a sentence that ends with the terminal run at `at`, or `no_split`.
std::size_t sentence_end_at(const Document& doc, std::size_t at) {
    // Takes the terminal marks, then the closing marks, and then judges what follows. `at` must be
    // the first mark of its run.
    std::size_t index = at;
    bool single_period = true;
    while (index < doc.tokens.size() && doc.tokens[index].kind == TokenKind::Punct &&
           is_terminal(doc.chars[doc.tokens[index].start])) {
        // Stays true only for a run of exactly one '.'. The second mark of "..." fails `index ==
        // at`, and "?" or an ellipsis character fails the comparison.
        single_period = single_period && index == at && doc.chars[doc.tokens[index].start] == U'.';
        ++index;
    }
    // Closing quotes and brackets belong to the sentence they end, so the index moves past them
    // before the next text is examined.
    while (index < doc.tokens.size() && doc.tokens[index].kind == TokenKind::Punct &&
           is_closer(doc.chars[doc.tokens[index].start])) {
        ++index;
    }
    // A mark with text directly behind it, as in "example.com", is no boundary.
    if (index < doc.tokens.size() && doc.tokens[index].kind != TokenKind::Space &&
        !is_break(doc.tokens[index])) {
        return no_split;
    }
    // Runs other than a single period need a capital after them, which keeps "Really?" he asked in
    // one sentence. Abbreviations matter only for a single period.
    const PeriodRule rule = single_period ? period_rule(doc, at) : PeriodRule::EndsBeforeCapital;
    if (rule == PeriodRule::Never ||
        (rule == PeriodRule::EndsBeforeCapital && !capital_follows(doc, index))) {
        return no_split;
    }
    return index;
}

void close_sentence(Document& doc, std::size_t first, std::size_t end) {
    // Trailing white space is left out, so a sentence's last token is text or a mark.
    while (end > first && doc.tokens[end - 1].kind == TokenKind::Space) {
        --end;
    }
    if (end > first) {
        doc.sentences.push_back(Sentence{first, end});
    }
}

// Walks the tokens once. `first` holds the start of the open sentence, which is closed by a line
// break, an accepted terminal run or the end of the text.
void split_sentences(Document& doc) {
    std::size_t first = no_split;
    for (std::size_t index = 0; index < doc.tokens.size(); ++index) {
        const Token& token = doc.tokens[index];
        if (is_break(token)) {
            // A line break closes the sentence even without a terminal mark, so headings and list
            // items stand alone. The break belongs to no sentence.
            if (first != no_split) {
                close_sentence(doc, first, index);
            }
            first = no_split;
            continue;
        }
        if (first == no_split) {
            // White space between sentences does not open one.
            if (token.kind == TokenKind::Space) {
                continue;
            }
            first = index;
        }
        // Only the first mark of a run is tried. Otherwise the last period of "wait... what" would
        // be judged alone, find a mark before it and end the sentence despite the lower-case
        // "what".
        const bool run_starts = index == 0 || doc.tokens[index - 1].kind != TokenKind::Punct ||
                                !is_terminal(doc.chars[doc.tokens[index - 1].start]);
        if (token.kind == TokenKind::Punct && is_terminal(doc.chars[token.start]) && run_starts) {
            const std::size_t end = sentence_end_at(doc, index);
            if (end != no_split) {
                close_sentence(doc, first, end);
                first = no_split;
                // The loop's increment then resumes at `end`, past the closing marks already taken
                // in.
                index = end - 1;
            }
        }
    }
    // The text may stop without a terminal mark, or after an abbreviation that never ends a
    // sentence; the rest is still a sentence.
    if (first != no_split) {
        close_sentence(doc, first, doc.tokens.size());
    }
}

/// Marks the first word of each sentence, and a word right after an opening quotation mark that follows
/// white space or the sentence's start.
void mark_sentence_openers(Document& doc) {
    for (const Sentence& sentence : doc.sentences) {
        bool before_first_word = true;
        for (std::size_t index = sentence.first; index < sentence.end; ++index) {
            Token& token = doc.tokens[index];
            if (token.kind != TokenKind::Word) {
                // A number takes the opening place: in "3 cats" the word is not marked. Marks and
                // white space before the first word do not matter.
                before_first_word = before_first_word && token.kind != TokenKind::Number;
                continue;
            }
            // The checks run in this order to keep the indices valid: `index - 2` is read only
            // when the quotation mark is not the sentence's first token. In He said "Go", the
            // quote follows a space, so "Go" is marked too.
            const bool after_quote =
                index > sentence.first && doc.tokens[index - 1].kind == TokenKind::Punct &&
                is_opening_quote(doc.chars[doc.tokens[index - 1].start]) &&
                (index - 1 == sentence.first || doc.tokens[index - 2].kind == TokenKind::Space);
            token.opens_sentence = before_first_word || after_quote;
            before_first_word = false;
        }
    }
}

} // namespace

std::u32string_view Document::text_of(const Token& token) const {
    // The view points into `chars` and is valid only while that string is unchanged.
    return std::u32string_view(chars).substr(token.start, token.end - token.start);
}

std::string Document::utf8(std::size_t start, std::size_t end) const {
    return encode_utf8(std::u32string_view(chars).substr(start, end - start));
}

bool Document::is_char(std::size_t token_index, char32_t code_point) const {
    const Token& token = tokens[token_index];
    // Testing the length first keeps a longer token that merely starts with the character from
    // matching.
    return token.end == token.start + 1 && chars[token.start] == code_point;
}

bool Document::is_name(std::size_t token_index) const {
    const Token& token = tokens[token_index];
    // A capital that opens a sentence says nothing about the word, so this needs the marks set by
    // `mark_sentence_openers`.
    if (token.kind != TokenKind::Word || token.opens_sentence) {
        return false;
    }
    const LetterCase pattern = letter_case(text_of(token));
    // Words all in capitals are ruled out by their pattern. One like "iPhone" is ruled out because
    // its first letter is small.
    return pattern != LetterCase::Lower && pattern != LetterCase::Upper &&
           u_isUUppercase(static_cast<UChar32>(chars[token.start]));
}

bool is_abbreviation(std::string_view folded) {
    // Covers the two lists only; single initials are recognised in `period_rule` instead.
    return listed(folded, title_abbreviations) || listed(folded, other_abbreviations);
}

// The order matters: tokens index into `chars`, sentences are ranges of tokens, and openers are
// marked within finished sentences.
Document parse_plain_english(std::string_view text, const Lexicon& lexicon) {
    Document doc;
    doc.chars = decode_utf8(text);
    doc.tokens = tokenize(doc.chars);
    for (Token& token : doc.tokens) {
        // Only words are looked up; every other token keeps no flags.
        token.flags = token.kind == TokenKind::Word ? lexicon.flags(token.folded) : 0;
    }
    split_sentences(doc);
    mark_sentence_openers(doc);
    return doc;
}

} // namespace vorlith::grammar
