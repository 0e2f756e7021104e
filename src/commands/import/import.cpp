// SPDX-License-Identifier: MIT
// The import of a document as text, to start a project from.
#include "commands/import/import.hpp"

#include "formats/document_import.hpp"
#include "utils/project_path.hpp"

namespace vorlith {

Result<std::string> extract_document_text(std::string_view file_path) {
    if (Result<void> checked = check_no_nul("filePath", file_path); !checked) {
        return checked.error();
    }
    return extract_text_from_file(std::filesystem::path(file_path));
}

} // namespace vorlith
