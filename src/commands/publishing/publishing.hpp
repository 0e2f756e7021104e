// SPDX-License-Identifier: MIT
#pragma once

#include "commands/export/export.hpp"
#include "core/command_table.hpp"
#include "core/result.hpp"
#include "models/book_metadata.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vorlith {

/// The command rows of the publishing family.
std::span<const CommandRow> publishing_command_rows();

/// The project's book record from ".manuscript/metadata.json", or none when the file's status cannot be
/// queried (no file). Fails with the read's own text, or "Failed to parse metadata: {fault}".
Result<std::optional<BookMetadata>> get_book_metadata(std::string_view project_id,
                                                      std::string_view project_path);

/// The 6 × 9 in print interior: Times-Roman only, centred headings, 6 mm lines from a fixed
/// character-count wrap.
const PdfLayout& print_pdf_layout();

/// Writes the print interior as "{name}_{label}_{time}.pdf" in the exports folder and answers the path.
Result<std::string> export_print_pdf_with_options(std::string_view project_id, std::string_view project_path,
                                                  std::string_view project_name, std::string_view label);

/// The print interior labelled "print".
Result<std::string> export_print_pdf(std::string_view project_id, std::string_view project_path,
                                     std::string_view project_name);

/// The print interior labelled "paperback".
Result<std::string> export_kdp_paperback(std::string_view project_id, std::string_view project_path,
                                         std::string_view project_name);

/// The print interior labelled "hardcover".
Result<std::string> export_kdp_hardcover(std::string_view project_id, std::string_view project_path,
                                         std::string_view project_name);

} // namespace vorlith
