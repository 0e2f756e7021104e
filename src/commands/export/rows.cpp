// SPDX-License-Identifier: MIT
#include "commands/export/export.hpp"

#include "core/bind.hpp"

namespace vorlith {

std::span<const CommandRow> export_command_rows() {
    // Built at first use, so no other static can see the table before it exists.
    static const CommandRow rows[] = {
        bind("export_markdown", export_markdown, key("projectId"), key("projectPath"), key("projectName")),
        bind("export_text", export_text, key("projectId"), key("projectPath"), key("projectName")),
        bind("export_rtf", export_rtf, key("projectId"), key("projectPath"), key("projectName")),
        bind("export_pdf", export_pdf, key("projectId"), key("projectPath"), key("projectName")),
        bind("export_docx", export_docx, key("projectId"), key("projectPath"), key("projectName"),
             key("preset"), key("authorName")),
    };
    return rows;
}

} // namespace vorlith
