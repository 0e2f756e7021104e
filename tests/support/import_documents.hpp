// SPDX-License-Identifier: MIT
#pragma once

// Documents for the import's tests, made at test time by pandoc from one short Markdown text.

#include "support/process.hpp"
#include "support/temp_folder.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace vorlith::testing {

/// A heading, punctuation and accented letters, a link, a list and a table.
inline constexpr std::string_view import_markdown = R"(# The Ferry

The café owner said: "Hello, world." — and left; it's late.

Visit [the harbour site](http://example.com/harbour) today.

- first item
- second item

| Name | Port |
|------|------|
| Zoë  | Oslo |
)";

/// The Markdown text's lines as the DOCX and RTF imports give them, a line for each table cell.
inline constexpr std::string_view import_heading = "The Ferry";
inline constexpr std::string_view import_sentence =
    "The caf\u00e9 owner said: \"Hello, world.\" \u2014 and left; it's late.";
inline constexpr std::string_view import_link_line = "Visit the harbour site today.";

/// Writes the Markdown text into `folder` and converts it with pandoc to `format` (pandoc's writer name)
/// as `name`; the document's path.
inline std::filesystem::path make_import_document(const TempFolder& folder, const std::string& format,
                                                  const std::string& name) {
    const std::filesystem::path source = folder / "import.md";
    write_text(source, std::string(import_markdown));
    const std::filesystem::path document = folder / name;
    run_tool(
        {"pandoc", "-s", "-f", "markdown-smart", "-t", format, source.string(), "-o", document.string()});
    return document;
}

} // namespace vorlith::testing
