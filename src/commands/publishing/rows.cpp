// SPDX-License-Identifier: MIT
#include "commands/publishing/publishing.hpp"

#include "core/bind.hpp"

namespace vorlith {

std::span<const CommandRow> publishing_command_rows() {
    // Built at first use, so no other static can see the table before it exists.
    static const CommandRow rows[] = {
        bind("export_print_pdf", export_print_pdf, key("projectId"), key("projectPath"), key("projectName")),
        bind("export_kdp_paperback", export_kdp_paperback, key("projectId"), key("projectPath"),
             key("projectName")),
        bind("export_kdp_hardcover", export_kdp_hardcover, key("projectId"), key("projectPath"),
             key("projectName")),
    };
    return rows;
}

} // namespace vorlith
