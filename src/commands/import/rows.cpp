// SPDX-License-Identifier: MIT
#include "commands/import/import.hpp"

#include "core/bind.hpp"

namespace vorlith {

std::span<const CommandRow> import_command_rows() {
    // Built at first use, so no other static can see the table before it exists.
    static const CommandRow rows[] = {
        bind("extract_document_text", extract_document_text, key("filePath")),
    };
    return rows;
}

} // namespace vorlith
