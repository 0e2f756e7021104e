// SPDX-License-Identifier: MIT
#include "grammar/document.hpp"

#include <gtest/gtest.h>

namespace vorlith::grammar {
namespace {

/// Tokens as "W:text", "N:text", "P:text", "S", "NL", "PB" for Word, Number, Punct, Space, Newline and
/// ParagraphBreak.
std::vector<std::string> token_list(const Document& doc) {
    std::vector<std::string> list;
    for (const Token& token : doc.tokens) {
        // Token spans count Unicode scalar values, not bytes, so the text has to come from
        // doc.utf8 and not from slicing the source by offset.
        const std::string text = doc.utf8(token.start, token.end);
        switch (token.kind) {
        case TokenKind::Word:
            list.push_back("W:" + text);
            break;
        case TokenKind::Number:
            list.push_back("N:" + text);
            break;
        case TokenKind::Punct:
            list.push_back("P:" + text);
            break;
        case TokenKind::Space:
            list.push_back("S");
            break;
        case TokenKind::Newline:
            list.push_back("NL");
            break;
        case TokenKind::ParagraphBreak:
            list.push_back("PB");
            break;
        }
    }
    return list;
}

std::vector<std::string> sentence_texts(const Document& doc) {
    std::vector<std::string> texts;
    for (const Sentence& sentence : doc.sentences) {
        // `end` is one past the last token, so `end - 1` needs a sentence of at least one token.
        // Space between sentences belongs to neither: "One. Two!" must give "One." and "Two!".
        texts.push_back(doc.utf8(doc.tokens[sentence.first].start, doc.tokens[sentence.end - 1].end));
    }
    return texts;
}

// An apostrophe or hyphen stays in a word only between letters, and a comma or point stays in a
// number only before another digit, so "3." is a number and a mark. CR LF is one line end; two
// line ends with nothing but blanks between them make a single paragraph break, hence "PB" for "\n
// \r\n" and for "\r\r". A byte that is not UTF-8 becomes one U+FFFD mark and parts the words
// around it.
TEST(Tokenizer, SplitsWordsNumbersMarksAndBreaks) {
    const struct {
        const char* text;
        std::vector<std::string> tokens;
    } cases[] = {
        {"don't rock\xE2\x80\x99n\xE2\x80\x99roll", {"W:don't", "S", "W:rock\xE2\x80\x99n\xE2\x80\x99roll"}},
        {"well-known -dash- 'quoted'",
         {"W:well-known", "S", "P:-", "W:dash", "P:-", "S", "P:'", "W:quoted", "P:'"}},
        {"1,000.5 1990's", {"N:1,000.5", "S", "N:1990", "P:'", "W:s"}},
        {"3.", {"N:3", "P:."}},
        {"caf\x65\xCC\x81 na\xC3\xAFve", {"W:caf\x65\xCC\x81", "S", "W:na\xC3\xAFve"}},
        {"a\nb\n \r\nc\r\rd", {"W:a", "NL", "W:b", "PB", "W:c", "PB", "W:d"}},
        {"\xF0\x9F\x98\x80!", {"P:\xF0\x9F\x98\x80", "P:!"}},
        {"x\xFFy", {"W:x", "P:\xEF\xBF\xBD", "W:y"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(token_list(parse_plain_english(row.text, builtin_lexicon())), row.tokens);
    }
}

TEST(Tokenizer, CountsSpansInScalarValues) {
    const Document doc = parse_plain_english("\xF0\x9F\x98\x80 na\xC3\xAFve", builtin_lexicon());
    // An assertion, because the lines below index tokens[2]. The emoji spans 0 to 1, the space 1
    // to 2 and the word 2 to 7; byte offsets would give 5 and 11 instead.
    ASSERT_EQ(doc.tokens.size(), 3u);
    EXPECT_EQ(doc.tokens[2].start, 2u);
    EXPECT_EQ(doc.tokens[2].end, 7u);
    EXPECT_EQ(doc.tokens[2].folded, "na\xC3\xAFve");
    // Folding lower-cases the word and turns the curly apostrophe into a straight one, so both
    // spellings share one form.
    EXPECT_EQ(parse_plain_english("Don\xE2\x80\x99t", builtin_lexicon()).tokens[0].folded, "don't");
}

// A capital after the stop decides the doubtful cases: "etc. are" and "Wait... then" run on, while
// "Etc. Then" and "Wait... Go" split. "J." is an initial but "I." can end a sentence, and a single
// line feed ends one without any mark.
TEST(Sentences, EndAtTerminalsButNotAfterAbbreviations) {
    const struct {
        const char* text;
        std::vector<std::string> sentences;
    } cases[] = {
        {"One. Two! Three? Four", {"One.", "Two!", "Three?", "Four"}},
        {"Mr. Smith met Dr. J. Watson.", {"Mr. Smith met Dr. J. Watson."}},
        {"Pens, ink, etc. are here. Etc. Then", {"Pens, ink, etc. are here.", "Etc.", "Then"}},
        {"\xE2\x80\x9CWhere?\xE2\x80\x9D she asked. \xE2\x80\x9CHere.\xE2\x80\x9D",
         {"\xE2\x80\x9CWhere?\xE2\x80\x9D she asked.", "\xE2\x80\x9CHere.\xE2\x80\x9D"}},
        {"Wait... then go. Wait... Go.", {"Wait... then go.", "Wait...", "Go."}},
        {"It cost 3.50 today.  Next", {"It cost 3.50 today.", "Next"}},
        {"A heading\nA line.\n\nMore", {"A heading", "A line.", "More"}},
        {"So did I. Then it rained.", {"So did I.", "Then it rained."}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(sentence_texts(parse_plain_english(row.text, builtin_lexicon())), row.sentences);
    }
}

TEST(Sentences, NamesAreCapitalisedWordsThatDoNotOpenASentence) {
    const Document doc = parse_plain_english("Color me Lincoln, she said: \xE2\x80\x9C"
                                             "Color me.\xE2\x80\x9D COLOR",
                                             builtin_lexicon());
    std::vector<std::string> names;
    for (std::size_t index = 0; index < doc.tokens.size(); ++index) {
        if (doc.is_name(index)) {
            // The folded text is collected, so "Lincoln" is expected in lower case. Neither the
            // "Color" after the opening quote nor the "COLOR" after the closed one may count as a
            // name.
            names.push_back(doc.tokens[index].folded);
        }
    }
    EXPECT_EQ(names, std::vector<std::string>{"lincoln"});
}

} // namespace
} // namespace vorlith::grammar
