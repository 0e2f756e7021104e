// SPDX-License-Identifier: MIT
#include "commands/ai/ai.hpp"
#include "commands/manuscript/manuscript.hpp"

#include "utils/unicode.hpp"

namespace vorlith {

Result<std::string> chapter_file_path(db::Connection& connection, std::string_view chapter_id) {
    return connection.query_row("SELECT file_path FROM chapters WHERE id = ?1", {chapter_id},
                                [](db::Row& row) { return row.text(0); });
}

Result<std::string> chapter_text_to_send(std::string_view project_path, std::string_view chapter_id,
                                         const std::optional<std::string>& given) {
    Result<std::string> file_path = db::with_project_connection(
        project_path, [&](db::Connection& connection) { return chapter_file_path(connection, chapter_id); });
    // A failed lookup ends the call even when `given` holds text, so an unknown chapter id is
    // reported instead of passed over.
    if (!file_path) {
        return file_path.error();
    }
    // Trimming serves the test only: "  Hi\n" is returned with its blanks, while " \n" counts as
    // absent and the file is read.
    if (given && !trim_white_space(*given).empty()) {
        return *given;
    }
    return read_chapter_content(project_path, *file_path);
}

} // namespace vorlith
