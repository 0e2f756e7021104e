// SPDX-License-Identifier: MIT
#pragma once

// The clean-up of a PDF's page text: layout debris (running heads and feet, page numbers, line-end
// hyphens, invisible characters) removed, and the printed lines rebuilt into the book's paragraphs.

#include <cstdint>
#include <string>
#include <string_view>

namespace vorlith {

/// The page text of `pages` extracted pages (each page's text and one line feed) as the book's paragraphs:
/// one per line, separated by a blank line, headings on their own, no white space at either end. Any
/// bytes are accepted; the result is always valid UTF-8.
std::string clean_pdf_text(std::string_view text, std::uint32_t pages);

/// The text without control, zero-width, byte-order-mark, replacement and private-use characters; tab
/// and line feed stay. Invalid UTF-8 reads as U+FFFD and is dropped with it.
std::string sanitize_characters(std::string_view text);

/// The text without the lines whose key (the line trimmed, without its leading and trailing digits,
/// lower-cased) repeats often enough for `pages` pages to be a running head or foot.
std::string strip_headers_footers(std::string_view text, std::uint32_t pages);

/// True when the line looks like a heading: short capitals, or a chapter, part, prologue and the like.
bool is_likely_heading(std::string_view line);

} // namespace vorlith
