// SPDX-License-Identifier: MIT
#pragma once

// The two halves of parse_inline_markdown, apart so that tests and the fuzz target can check that the
// fast road for plain prose gives exactly what the CommonMark parser gives.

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

} // namespace vorlith::inline_reader
