// SPDX-License-Identifier: MIT
// Fuzz target over the stored-text reader: any input must parse without a crash or a hang, and valid
// UTF-8 in must give valid UTF-8 out, with the block and span shapes the text model promises. Cross-checks:
// the plain-prose road of the inline reader gives what the CommonMark parser gives; block texts read in
// one shared parse give what each gives alone; count_body_words, of the stored text (the walk that makes
// no spans) and of its parsed blocks, counts the words of manuscript_to_plain_text; and the word
// counter's two roads agree with the spans.
#include "manuscript_text/inline_reader.hpp"
#include "manuscript_text/manuscript_text.hpp"
#include "manuscript_text/word_counter.hpp"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace vorlith;

bool is_valid_utf8(std::string_view text) {
    std::int32_t offset = 0;
    const auto size = static_cast<std::int32_t>(text.size());
    while (offset < size) {
        UChar32 code_point = 0;
        U8_NEXT(text.data(), offset, size, code_point);
        if (code_point < 0) {
            return false;
        }
    }
    return true;
}

void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "text model invariant broken: %s\n", what);
        std::abort();
    }
}

bool mergeable(const TextSpan& left, const TextSpan& right) {
    return left.bold == right.bold && left.italic == right.italic && left.underline == right.underline &&
           left.text != "\n" && right.text != "\n";
}

void check_spans(const std::vector<TextSpan>& spans, bool utf8_input) {
    for (std::size_t index = 0; index < spans.size(); ++index) {
        require(!spans[index].text.empty(), "a span is empty");
        require(!utf8_input || is_valid_utf8(spans[index].text), "a span is not valid UTF-8");
        require(index == 0 || !mergeable(spans[index - 1], spans[index]), "neighbouring spans share a style");
    }
}

void check_block(const Block& block, bool utf8_input) {
    if (const auto* heading = std::get_if<Block::Heading>(&block.value)) {
        require(heading->level >= 1 && heading->level <= 6, "heading level outside 1 to 6");
    }
    if (const auto* paragraph = std::get_if<Block::Paragraph>(&block.value)) {
        require(!paragraph->spans.empty(), "a paragraph without spans");
    }
    if (const auto* spans = block.spans()) {
        check_spans(*spans, utf8_input);
    }
}

/// Words of a plain text by the counting rule, written plainly as the oracle for count_body_words.
std::uint32_t reference_word_count(std::string_view text) {
    std::uint32_t count = 0;
    bool in_word = false;
    bool word_counts = false;
    std::int32_t offset = 0;
    const auto size = static_cast<std::int32_t>(text.size());
    while (offset <= size) {
        UChar32 code_point = ' ';
        if (offset < size) {
            U8_NEXT(text.data(), offset, size, code_point);
            code_point = code_point < 0 ? 0xFFFD : code_point;
        } else {
            ++offset;
        }
        if (u_isUWhiteSpace(code_point)) {
            count += in_word && word_counts ? 1 : 0;
            in_word = word_counts = false;
            continue;
        }
        const auto category = u_charType(code_point);
        const bool alphanumeric = u_isUAlphabetic(code_point) || category == U_DECIMAL_DIGIT_NUMBER ||
                                  category == U_LETTER_NUMBER || category == U_OTHER_NUMBER;
        // A Han, Hiragana or Katakana letter is a word by itself and ends the piece before it.
        if (alphanumeric &&
            (uscript_hasScript(code_point, USCRIPT_HAN) || uscript_hasScript(code_point, USCRIPT_HIRAGANA) ||
             uscript_hasScript(code_point, USCRIPT_KATAKANA))) {
            count += (in_word && word_counts ? 1 : 0) + 1;
            in_word = word_counts = false;
            continue;
        }
        in_word = true;
        word_counts = word_counts || alphanumeric;
    }
    return count;
}

/// Where the inline reader takes its plain road, the CommonMark parser must agree with it.
void check_plain_road(std::string_view block_text) {
    inline_reader::Buffers buffers;
    const std::string_view prepared = inline_reader::prepare_block_text(block_text, buffers.prepared);
    if (inline_reader::is_plain_run(prepared)) {
        require(inline_reader::spans_of_plain_run(prepared, buffers) ==
                    inline_reader::spans_through_parser(prepared, buffers),
                "the plain road and the parser disagree");
    }
}

/// The spans of prepared block text, by the reader's own choice of road.
std::vector<TextSpan> prepared_spans(std::string_view prepared, inline_reader::Buffers& buffers) {
    return inline_reader::is_plain_run(prepared) ? inline_reader::spans_of_plain_run(prepared, buffers)
                                                 : inline_reader::spans_through_parser(prepared, buffers);
}

/// The word counter's roads: the text it reads without spans is the spans' text, and where it counts the
/// prepared text as it stands (line-break marks as line feeds), the words are those of the spans.
void check_word_roads(std::string_view block_text) {
    inline_reader::Buffers buffers;
    const std::string_view prepared = inline_reader::prepare_block_text(block_text, buffers.prepared);
    const std::string parsed = spans_text(prepared_spans(prepared, buffers));
    std::string appended;
    inline_reader::append_prepared_text(prepared, appended, buffers);
    require(appended == parsed, "the text read without spans differs from the spans' text");
    if (inline_reader::keeps_words(prepared)) {
        constexpr std::string_view line_break_mark = "\xEE\x80\x81";
        std::string as_counted(prepared);
        for (std::size_t at = as_counted.find(line_break_mark); at != std::string::npos;
             at = as_counted.find(line_break_mark, at)) {
            as_counted.replace(at, line_break_mark.size(), "\n");
        }
        require(reference_word_count(as_counted) == reference_word_count(parsed),
                "the words of a text counted as it stands differ from its spans' words");
    }
}

/// Characters that keep a text off the plain road, off the word counter's direct road and out of the
/// shared parse of paragraphs.
constexpr std::string_view plain_breaking("\0\r\n\\`*_&<>[]!~", 14);
constexpr std::string_view word_breaking("\0\r\n&[`", 6);
constexpr std::string_view shared_breaking("\0\r\n[<`", 6);

/// The input bent into a road's domain (a letter first, none of its breaking characters), so that a
/// cross-check runs on most inputs and not only on the few that already qualify.
std::string candidate(std::string_view text, std::string_view breaking) {
    std::string bent = "a";
    for (const char character : text) {
        if (breaking.find(character) == std::string_view::npos) {
            bent.push_back(character);
        }
    }
    return bent;
}

/// Texts read in one shared parse give what each gives alone: the input's lines as block texts, and the
/// input bent into the shared parse's domain, cut in two.
void check_shared_parse(std::string_view text) {
    std::vector<std::string> texts;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        texts.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    const std::string bent = candidate(text, shared_breaking);
    texts.push_back(bent.substr(0, bent.size() / 2 + 1));
    texts.push_back("a" + bent.substr(bent.size() / 2 + 1));
    inline_reader::SpanReader reader;
    std::vector<std::vector<TextSpan>> waiting_read_alone;
    for (const std::string& block_text : texts) {
        const std::optional<std::vector<TextSpan>> spans = reader.read(block_text);
        const std::vector<TextSpan> alone = parse_inline_markdown(block_text);
        if (spans) {
            require(*spans == alone, "the span reader differs from parse_inline_markdown");
        } else {
            waiting_read_alone.push_back(alone);
        }
    }
    require(reader.read_waiting() == waiting_read_alone,
            "texts read in one parse differ from each text read alone");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool utf8_input = is_valid_utf8(text);
    const std::vector<Block> blocks = parse_blocks(text);
    for (const Block& block : blocks) {
        check_block(block, utf8_input);
    }
    const std::string plain = manuscript_to_plain_text(text);
    require(!utf8_input || is_valid_utf8(plain), "plain text is not valid UTF-8");
    const std::uint32_t words = reference_word_count(plain);
    require(count_body_words(text) == words, "word count differs from the plain text's");
    require(count_body_words(blocks) == words, "word count of the parsed blocks differs from the text's");
    // The counter reads 64 bytes of ASCII at a time: the plain text at every offset within a block.
    for (std::size_t pad = 1; pad < 64; ++pad) {
        word_counter::WordCounter counter;
        counter.feed(std::string(pad, ' ') + plain);
        require(counter.count() == words,
                "word count depends on where the text lies in the counter's blocks");
    }
    check_plain_road(text);
    check_plain_road(candidate(text, plain_breaking));
    check_word_roads(text);
    check_word_roads(candidate(text, word_breaking));
    check_shared_parse(text);
    for (const WrapRule rule : {WrapRule::WhiteSpace, WrapRule::EastAsian}) {
        for (const std::string& line : wrap_text_lines(plain, size % 80, rule)) {
            require(!utf8_input || is_valid_utf8(line), "a wrapped line is not valid UTF-8");
        }
    }
    require(is_valid_utf8(escape_rtf(text)), "RTF escape is not valid UTF-8");
    return 0;
}
