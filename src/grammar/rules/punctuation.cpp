// SPDX-License-Identifier: MIT
// Punctuation and bracket rules that need no lexicon.
#include "grammar/rules/rule_runs.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace vorlith::grammar::rules {

namespace {

// Three checks walk the document's token list by index and append findings that carry the
// character range to mark. Two of them look only at neighbouring tokens: one collapses a doubled
// mark into a single one, the other rewrites a decade written with an apostrophe, and both attach
// the replacement text. The bracket check instead carries a stack of open brackets through each
// paragraph and offers no replacement, since the right place for the missing partner is unknown.
// The small helpers ahead of them answer questions about one token position, and their working
// state lives in locals, so a run depends only on its arguments.
constexpr std::size_t decade_digits = 4;
constexpr std::size_t short_decade_digits = 2;

// The bounds test comes first, so callers may look one or two tokens ahead without checking the
// end themselves: an index past the last token just answers false.
bool is_punct(const Document& doc, std::size_t index, char32_t c) {
    return index < doc.tokens.size() && doc.tokens[index].kind == TokenKind::Punct && doc.is_char(index, c);
}

bool is_apostrophe_token(const Document& doc, std::size_t index) {
    return index < doc.tokens.size() && doc.tokens[index].kind == TokenKind::Punct &&
           is_apostrophe(doc.chars[doc.tokens[index].start]);
}

/// The single mark that should stand for the pair at `index`, or 0 when the pair is fine.
char32_t single_mark_for(const Document& doc, std::size_t index) {
    // Needed by both period cases. In "wait..." the first period fails the test for exactly two,
    // and the second has a period before it, not a word, so the last two are not taken for a pair
    // either.
    const bool after_word = index > 0 && doc.tokens[index - 1].kind == TokenKind::Word;
    for (const char32_t mark : {U',', U';'}) {
        if (is_punct(doc, index, mark) && is_punct(doc, index + 1, mark)) {
            return mark;
        }
    }
    // Exactly two periods: three or more are an ellipsis.
    if (after_word && is_punct(doc, index, U'.') && is_punct(doc, index + 1, U'.') &&
        !is_punct(doc, index + 2, U'.')) {
        return U'.';
    }
    // A period before a comma is right after an abbreviation ("etc.,") or an initial ("i.e.,").
    if (after_word && is_punct(doc, index, U'.') && is_punct(doc, index + 1, U',')) {
        const Token& word = doc.tokens[index - 1];
        // With "dog.," the comma survives and the period goes. A one-letter word is left alone
        // because its period may mark an initial.
        if (!is_abbreviation(word.folded) && word.end - word.start > 1) {
            return U',';
        }
    }
    return 0;
}

// The length is compared before `back()` is reached, so an empty view is rejected first. For a
// length of 4, "1990" passes and "1995" does not.
bool is_decade(std::u32string_view digits, std::size_t length) {
    return digits.size() == length && digits.back() == U'0' &&
           std::all_of(digits.begin(), digits.end(), is_digit);
}

/// The bracket pairs: opener, closer.
constexpr std::pair<char32_t, char32_t> bracket_pairs[] = {{U'(', U')'}, {U'[', U']'}, {U'{', U'}'}};

// Opener and closer lead to the same entry, so the caller compares its character with `first` to
// tell which side it holds. Null means the character is no bracket; otherwise the pointer refers
// to the static table and stays valid.
const std::pair<char32_t, char32_t>* pair_of(char32_t c) {
    for (const auto& pair : bracket_pairs) {
        if (pair.first == c || pair.second == c) {
            return &pair;
        }
    }
    return nullptr;
}

bool starts_line(const Document& doc, std::size_t index) {
    return index == 0 || doc.tokens[index - 1].kind == TokenKind::Newline ||
           doc.tokens[index - 1].kind == TokenKind::ParagraphBreak;
}

/// A bracket that draws a mouth after eyes: ":)", ";(", ":-)".
bool is_emoticon_mouth(const Document& doc, std::size_t index) {
    // For ":-)" with the bracket at index 2, the hyphen moves `eyes` to 1 and the colon at 0
    // settles it. The tests for `eyes > 0` keep the subtraction from wrapping at the document's
    // start.
    std::size_t eyes = index;
    if (eyes > 0 && is_punct(doc, eyes - 1, U'-')) {
        --eyes;
    }
    return eyes > 0 && (is_punct(doc, eyes - 1, U':') || is_punct(doc, eyes - 1, U';'));
}

/// A closing bracket that is not meant to pair: a list marker ("a)" or "2)" at a line's start) or the
/// mouth of an emoticon (":)", ":-)").
bool is_lone_closer(const Document& doc, std::size_t index) {
    // The token before the bracket must itself open the line, so "a)" counts there but not in
    // mid-line. A number may have several digits, while a word must be a single character long.
    const bool list_marker = index > 0 && starts_line(doc, index - 1) &&
                             (doc.tokens[index - 1].kind == TokenKind::Number ||
                              (doc.tokens[index - 1].kind == TokenKind::Word &&
                               doc.tokens[index - 1].end - doc.tokens[index - 1].start == 1));
    return list_marker || is_emoticon_mouth(doc, index);
}

} // namespace

void double_punctuation(const Rule&, const Document& doc, const LintConfig&, std::vector<Lint>& out) {
    // Written as `index + 1 < size` because `size - 1` would wrap around for an empty document.
    for (std::size_t index = 0; index + 1 < doc.tokens.size(); ++index) {
        const char32_t mark = single_mark_for(doc, index);
        if (mark == 0) {
            continue;
        }
        const std::string pair = doc.utf8(doc.tokens[index].start, doc.tokens[index + 1].end);
        std::string single;
        append_utf8(single, mark);
        add_lint(out, doc.tokens[index].start, doc.tokens[index + 1].end,
                 fmt::format("`{}` doubles the punctuation; use `{}`.", pair, single),
                 {replace_with(single)});
        // Steps over the pair's second mark so that it cannot start another pair: ",,," gives one
        // finding, not two overlapping ones.
        ++index;
    }
}

void decade_apostrophe(const Rule&, const Document& doc, const LintConfig&, std::vector<Lint>& out) {
    for (std::size_t index = 0; index + 2 < doc.tokens.size(); ++index) {
        const Token& number = doc.tokens[index];
        const Token& suffix = doc.tokens[index + 2];
        // The pattern is three consecutive tokens: number, apostrophe, "s". For "1990's" they sit
        // at `index`, `index + 1` and `index + 2`.
        if (number.kind != TokenKind::Number || !is_apostrophe_token(doc, index + 1) ||
            suffix.kind != TokenKind::Word || suffix.folded != "s") {
            continue;
        }
        const std::u32string_view digits = doc.text_of(number);
        // Two digits count only with an apostrophe in front, as in "'90's"; a bare "90's" is
        // passed over because it need not be a decade.
        const bool short_form =
            index > 0 && is_decade(digits, short_decade_digits) && is_apostrophe_token(doc, index - 1);
        if (!is_decade(digits, decade_digits) && !short_form) {
            continue;
        }
        // The short form starts at its leading apostrophe, which belongs in the result: "'90's"
        // becomes "'90s". Only the apostrophe between the digits and the suffix is dropped, and
        // the suffix is copied as written.
        const std::size_t start = short_form ? doc.tokens[index - 1].start : number.start;
        const std::string decade = doc.utf8(start, number.end) + doc.utf8(suffix.start, suffix.end);
        add_lint(out, start, suffix.end,
                 fmt::format("Write the decade as `{}`, without an apostrophe.", decade),
                 {replace_with(decade)});
    }
}

void unbalanced_brackets(const Rule&, const Document& doc, const LintConfig&, std::vector<Lint>& out) {
    // Token indices of the openers still waiting for a partner, in text order, so the innermost is
    // at the back.
    std::vector<std::size_t> open;
    // Findings are gathered apart from `out` because they arise out of text order and must be
    // sorted without disturbing what other rules have added.
    std::vector<Lint> found;
    const auto report = [&](std::size_t index, char32_t missing) {
        const Token& token = doc.tokens[index];
        std::string partner;
        append_utf8(partner, missing);
        add_lint(found, token.start, token.end,
                 fmt::format("This `{}` has no matching `{}`.", doc.utf8(token.start, token.end), partner));
    };
    // Whatever is still open when a paragraph ends has no partner. Only openers are pushed onto
    // the stack, so `pair_of` cannot return null here. Clearing the stack keeps a bracket from
    // pairing across paragraphs.
    const auto close_paragraph = [&] {
        for (const std::size_t index : open) {
            report(index, pair_of(doc.chars[doc.tokens[index].start])->second);
        }
        open.clear();
    };
    for (std::size_t index = 0; index < doc.tokens.size(); ++index) {
        const Token& token = doc.tokens[index];
        if (token.kind == TokenKind::ParagraphBreak) {
            close_paragraph();
            continue;
        }
        if (token.kind != TokenKind::Punct) {
            continue;
        }
        const char32_t c = doc.chars[token.start];
        const auto* pair = pair_of(c);
        if (pair == nullptr || is_emoticon_mouth(doc, index)) {
            continue;
        }
        if (c == pair->first) {
            open.push_back(index);
            continue;
        }
        // Searches from the innermost opener outwards for the same kind of bracket, passing over
        // other kinds. In "([)" the closer therefore pairs with "(", and only "[" is reported.
        const auto match = std::find_if(open.rbegin(), open.rend(), [&](std::size_t opened) {
            return doc.chars[doc.tokens[opened].start] == pair->first;
        });
        if (match == open.rend()) {
            // Checked only after the search for an opener has failed, so a closer with a partner
            // is paired first. Either way the stack stays as it was.
            if (!is_lone_closer(doc, index)) {
                report(index, pair->first);
            }
            continue;
        }
        // Openers inside the matched pair that were never closed lose their partner.
        for (auto inner = open.rbegin(); inner != match; ++inner) {
            report(*inner, pair_of(doc.chars[doc.tokens[*inner].start])->second);
        }
        // The base of a reverse iterator lies one past the element it refers to, so `base() - 1`
        // is the matched opener itself. It is removed together with the openers inside it, which
        // have just been reported and must not be reported again at the paragraph's end.
        open.erase(match.base() - 1, open.end());
    }
    // The last paragraph need not be followed by a break token, so its leftover openers are
    // reported here.
    close_paragraph();
    // A stray closer is reported at once, but an unclosed opener only when an outer pair or the
    // paragraph closes. In "( ]" the second bracket is found first, and sorting by start restores
    // text order.
    std::stable_sort(found.begin(), found.end(),
                     [](const Lint& a, const Lint& b) { return a.start < b.start; });
    out.insert(out.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
}

} // namespace vorlith::grammar::rules
