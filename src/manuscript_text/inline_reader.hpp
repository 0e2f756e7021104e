// SPDX-License-Identifier: MIT
#pragma once

// The two halves of parse_inline_markdown, apart so that tests and the fuzz target can check that the
// fast road for plain prose gives exactly what the CommonMark parser gives; the span reader, which reads
// the prose paragraphs of a file in one parse; and the word counter's roads, which make no spans.

#include "manuscript_text/manuscript_text.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith::inline_reader {

/// What a reader of many blocks reuses from one block to the next, so that reading a block allocates
/// little beyond its own spans.
struct Buffers {
    /// The storage of prepare_block_text.
    std::string prepared;
    /// The NUL-padded copy of a block's text that the CommonMark parser reads.
    std::string parser_input;
    /// The spans of a block while they are built.
    std::vector<TextSpan> spans;
};

/// Reads the spans of one file's block texts, as parse_inline_markdown reads each. A text that
/// `reads_as_own_paragraph` waits, and `read_waiting` reads every waiting text in one parse, a blank line
/// between two: each parse has a fixed cost of about half a prose paragraph's. Any other text is read at
/// once.
class SpanReader {
public:
    /// The spans of a block's text, or nullopt when the text waits.
    std::optional<std::vector<TextSpan>> read(std::string_view text);

    /// The spans of the waiting texts, in the order they came; none waits afterwards.
    std::vector<std::vector<TextSpan>> read_waiting();

private:
    Buffers m_buffers;
    /// The prepared waiting texts, each followed by a blank line.
    std::string m_waiting;
};

/// A block's text made ready for the CommonMark parse: comment anchors and "[[/c]]" removed, each
/// "++" turned into the underline mark, paired "==" and "~~" markers removed, leading whitespace removed. The
/// result views `text` when no step changed it, else `storage`.
std::string_view prepare_block_text(std::string_view text, std::string& storage);

/// True when CommonMark reads the prepared text as one run of plain text, unchanged: it begins with a
/// letter or a non-ASCII character, ends in no space, tab or feed, and holds no NUL, no line ending and
/// none of the characters that can open inline markup, a reference or an escape.
bool is_plain_run(std::string_view prepared);

/// True for prepared text that CommonMark reads as a paragraph of its own, the same wherever it stands
/// between blank lines: one line that opens with an ASCII letter and holds no NUL and none of "[", "<"
/// and "`".
bool reads_as_own_paragraph(std::string_view prepared);

/// The spans of prepared text read through the CommonMark parser.
std::vector<TextSpan> spans_through_parser(std::string_view prepared, Buffers& buffers);

/// The spans of prepared text for which is_plain_run holds: the text as one text event.
std::vector<TextSpan> spans_of_plain_run(std::string_view prepared, Buffers& buffers);

/// True when CommonMark leaves the words of the prepared text as they are, so that they can be counted
/// on the text itself (its line-break marks read as line feeds): all the parser would take away are
/// emphasis delimiters and escapes, none of them white space, a letter or a number; HTML stays as
/// written. Holds for valid UTF-8 that begins with a letter or a non-ASCII character and holds no NUL,
/// line ending, "&", "[", "`" or no-break space.
bool keeps_words(std::string_view prepared);

/// Appends the text of the spans of prepared text (what `spans_text` of them gives) to `out`, without
/// making the spans.
void append_prepared_text(std::string_view prepared, std::string& out, Buffers& buffers);

} // namespace vorlith::inline_reader
