// SPDX-License-Identifier: MIT
#pragma once

#include "core/command_table.hpp"
#include "core/result.hpp"
#include "manuscript_text/manuscript_text.hpp"

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace vorlith {

/// The command rows of the export family.
std::span<const CommandRow> export_command_rows();

/// The path of a new export file: `project_path` as given, "exports" and
/// "{stem}_{UTC time %Y%m%d_%H%M%S}.{extension}", the stem being `name` with every " " and "/" turned
/// into "_". Creates the exports folder and its missing parents first; their error is the answer.
Result<std::filesystem::path> export_target(std::string_view project_path, std::string_view name,
                                            std::string_view extension);

/// Renders a manuscript into the whole text of one export file.
using ExportRenderer = std::string (*)(std::span<const ExportChapter> chapters);

/// The flow every export shares: refuses a NUL in `project_path` or `project_name`, reads the manuscript,
/// renders it, names the file with `export_target`, writes it in place and answers its path (invalid
/// UTF-8 as U+FFFD). Every error is the failing step's own text.
Result<std::string> export_manuscript(std::string_view project_id, std::string_view project_path,
                                      std::string_view project_name, std::string_view extension,
                                      ExportRenderer render);

// Markdown and plain text.

/// Inline Markdown of one block's spans: "*…*" inside "**…**", a line break as two spaces and "\n",
/// underline dropped, nothing escaped.
std::string spans_to_markdown(std::span<const TextSpan> spans);

/// Every block as its Markdown line followed by "\n\n"; nothing between chapters.
std::string render_markdown(std::span<const ExportChapter> chapters);

/// Every block's plain text followed by "\n\n", "\n\n" more before each chapter but the first, the
/// trailing white space trimmed and one "\n" appended.
std::string render_plain_text(std::span<const ExportChapter> chapters);

/// Writes the manuscript as "{name}_{time}.md" in the exports folder and answers the path.
Result<std::string> export_markdown(std::string_view project_id, std::string_view project_path,
                                    std::string_view project_name);

/// Writes the manuscript as "{name}_{time}.txt" in the exports folder and answers the path.
Result<std::string> export_text(std::string_view project_id, std::string_view project_path,
                                std::string_view project_name);

// RTF.

/// Inline RTF of one block's spans: each span escaped, inside "{\b \i \ul …}" when it has a flag.
std::string rtf_spans(std::span<const TextSpan> spans);

/// The RTF document: the header, one line per block, "\page" before each chapter but the first, "}".
std::string render_rtf(std::span<const ExportChapter> chapters);

/// Writes the manuscript as "{name}_{time}.rtf" in the exports folder and answers the path.
Result<std::string> export_rtf(std::string_view project_id, std::string_view project_path,
                               std::string_view project_name);

} // namespace vorlith
