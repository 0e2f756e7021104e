// SPDX-License-Identifier: MIT
#pragma once

// The two halves of parse_inline_markdown, apart so that tests and the fuzz target can check that the
// fast road for plain prose gives exactly what the CommonMark parser gives; and the word counter's roads,
// which make no spans.

#include "manuscript_text/manuscript_text.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace vorlith::inline_reader {

/// A block's text made ready for the CommonMark parse: comment anchors and "[[/c]]" removed, each
/// "++" turned into the underline mark, paired "==" and "~~" markers removed, leading whitespace removed. The
/// result views `text` when no step changed it, else `storage`.
std::string_view prepare_block_text(std::string_view text, std::string& storage);

/// True when CommonMark reads the prepared text as one run of plain text, unchanged: it begins with a
/// letter or a non-ASCII character, ends in no space, tab or feed, and holds no NUL, no line ending and
/// none of the characters that can open inline markup, a reference or an escape.
bool is_plain_run(std::string_view prepared);

/// The spans of prepared text read through the CommonMark parser.
std::vector<TextSpan> spans_through_parser(std::string_view prepared);

/// The spans of prepared text for which is_plain_run holds: the text as one text event.
std::vector<TextSpan> spans_of_plain_run(std::string_view prepared);

/// True when CommonMark leaves the words of the prepared text as they are, so that they can be counted
/// on the text itself (its line-break marks read as line feeds): all the parser would take away are
/// emphasis delimiters and escapes, none of them white space, a letter or a number; HTML stays as
/// written. Holds for valid UTF-8 that begins with a letter or a non-ASCII character and holds no NUL,
/// line ending, "&", "[", "`" or no-break space.
bool keeps_words(std::string_view prepared);

/// Appends the text of the spans of prepared text (what `spans_text` of them gives) to `out`, without
/// making the spans.
void append_prepared_text(std::string_view prepared, std::string& out);

} // namespace vorlith::inline_reader
