// SPDX-License-Identifier: MIT
#pragma once

// Plain text out of HTML and XHTML, and the tag, attribute and entity readers of the EPUB import. These are
// small scanners, not parsers: they accept any text (unclosed tags, stray "<" or ">", unknown references)
// and never fail on it. Comparisons ignore case by the Unicode lower-case mapping; results are cut from
// the text as written. Pure and thread-safe.

#include "core/result.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith {

/// The text of one (X)HTML document as paragraphs joined with "\n\n": the body only, tags dropped, the
/// head, style sheets, scripts, templates and comments left out, block elements and "br" starting
/// paragraphs, every HTML character reference decoded, white space collapsed.
std::string extract_text_from_xhtml(std::string_view document);

/// `extract_text_from_xhtml` of an HTML file. Fails with "Failed to read HTML: {}" when the file cannot
/// be read as UTF-8 text.
Result<std::string> extract_html(const std::filesystem::path& path);

/// Markup on one line: "<" opens a tag, ">" closes one and is written as a space, white-space runs become
/// one space, the ends are trimmed.
std::string html_to_line(std::string_view html);

/// The tag texts ("<" to the first ">" after it) of the element `name`, in document order; a tag whose
/// name carries a namespace prefix ("opf:item") matches too, a longer name ("itemref") does not.
std::vector<std::string> xml_tags(std::string_view text, std::string_view name);

/// The value of the attribute `name` in a tag text, as written: the first `name="…"`, else the first
/// `name='…'`. A plain substring search, so `id` also finds `xml:id`; no spaces around "=".
std::optional<std::string> extract_xml_attr(std::string_view tag, std::string_view name);

/// The text with the five XML references and "&#39;" replaced, each once (so "&amp;lt;" gives "&lt;").
std::string decode_xml_entities(std::string_view text);

} // namespace vorlith
