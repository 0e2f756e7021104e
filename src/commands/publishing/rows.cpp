// SPDX-License-Identifier: MIT
#include "commands/publishing/publishing.hpp"

#include "core/bind.hpp"
#include "models/record_reader.hpp"

namespace vorlith {

/// The book record the metadata editor saves, read strictly from the call's own text.
template <> struct RecordArg<BookMetadata> {
    static constexpr std::string_view name = "BookMetadata";
    static Result<BookMetadata> decode(const RecordSource& source) {
        Result<record_reader::Value> value = record_reader::record_argument(source);
        if (!value) {
            return value.error();
        }
        return read_book_metadata(*value);
    }
};

/// A new registry entry; its `id` may be left out, as the command gives it a fresh one.
template <> struct RecordArg<ISBN> {
    static constexpr std::string_view name = "ISBN";
    static Result<ISBN> decode(const RecordSource& source) {
        Result<record_reader::Value> value = record_reader::record_argument(source);
        if (!value) {
            return value.error();
        }
        return read_isbn(*value, false);
    }
};

/// What the cover designer prints on the cover, read strictly from the call's own text.
template <> struct RecordArg<CoverMetadata> {
    static constexpr std::string_view name = "CoverMetadata";
    static Result<CoverMetadata> decode(const RecordSource& source) {
        Result<record_reader::Value> value = record_reader::record_argument(source);
        if (!value) {
            return value.error();
        }
        return read_cover_metadata(*value);
    }
};

std::span<const CommandRow> publishing_command_rows() {
    // Built at first use, so no other static can see the table before it exists.
    static const CommandRow rows[] = {
        bind("get_book_metadata", get_book_metadata, key("projectId"), key("projectPath")),
        bind("save_book_metadata", save_book_metadata, key("projectId"), key("projectPath"), key("metadata")),
        bind("get_isbns", get_isbns, key("projectId"), key("projectPath")),
        bind("add_isbn", add_isbn, key("projectId"), key("projectPath"), key("isbn")),
        bind("delete_isbn", delete_isbn, key("isbnId"), key("projectPath")),
        bind("assign_isbn", assign_isbn, key("isbnId"), key("projectPath"), key("projectId")),
        bind("export_print_pdf", export_print_pdf, key("projectId"), key("projectPath"), key("projectName")),
        bind("export_kdp_paperback", export_kdp_paperback, key("projectId"), key("projectPath"),
             key("projectName")),
        bind("export_kdp_hardcover", export_kdp_hardcover, key("projectId"), key("projectPath"),
             key("projectName")),
        bind("export_epub", export_epub, key("projectId"), key("projectPath"), key("projectName")),
        bind("export_kobo_epub", export_kobo_epub, key("projectId"), key("projectPath"), key("projectName")),
        bind_transfer("generate_cover_image", generate_cover_image, key("projectId"), key("projectPath"),
                      key("prompt"), key("format"), key("apiKey"), key("model")),
        bind_transfer("generate_character_portrait", generate_character_portrait, key("characterName"),
                      key("description"), key("apiKey")),
        // A download may wait on the network for a minute, so it holds no pool worker.
        bind_transfer("save_cover_image", save_cover_image, key("projectId"), key("projectPath"),
                      key("imageUrl"), key("format"), key("metadata")),
        bind_transfer("save_character_portrait", save_character_portrait, key("characterId"),
                      key("projectPath"), key("imageUrl")),
        bind_transfer("save_entity_image", save_entity_image, key("entityId"), key("entityType"),
                      key("projectPath"), key("imageUrl")),
    };
    return rows;
}

} // namespace vorlith
