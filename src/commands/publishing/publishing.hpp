// SPDX-License-Identifier: MIT
#pragma once

#include "commands/ai/service.hpp"
#include "commands/export/export.hpp"
#include "core/command_table.hpp"
#include "core/result.hpp"
#include "models/book_metadata.hpp"
#include "models/cover_metadata.hpp"
#include "models/isbn.hpp"
#include "utils/http_client.hpp"
#include "utils/url.hpp"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith {

/// The publishing family's rows: the book metadata file, the ISBN registry, the print interiors, the EPUB
/// and the generated pictures.
std::span<const CommandRow> publishing_command_rows();

/// The project's book record from ".manuscript/metadata.json", or none when the file's status cannot be
/// queried (no file). Fails with the read's own text, or "Failed to parse metadata: {fault}".
Result<std::optional<BookMetadata>> get_book_metadata(std::string_view project_id,
                                                      std::string_view project_path);

/// Replaces ".manuscript/metadata.json" with `metadata` in the pretty layout, creating the folder. Fails
/// with the file system's text, the previous file left whole.
Result<void> save_book_metadata(std::string_view project_id, std::string_view project_path,
                                const BookMetadata& metadata);

/// The entries of ".manuscript/isbns.json" in file order; none without a file. Fails with the read's own
/// text, or "Failed to parse ISBNs: {fault}".
Result<std::vector<ISBN>> get_isbns(std::string_view project_id, std::string_view project_path);

/// Appends `isbn` to the registry under a fresh id (any given id is replaced), creating the folder and
/// file as needed. A registry that cannot be read fails as `get_isbns` does, and nothing is written.
Result<void> add_isbn(std::string_view project_id, std::string_view project_path, const ISBN& isbn);

/// Removes every entry whose id equals `isbn_id` byte for byte and rewrites the registry; without a
/// registry file nothing is written.
Result<void> delete_isbn(std::string_view isbn_id, std::string_view project_path);

/// Marks every entry whose id equals `isbn_id` "assigned" at the current time and rewrites the registry.
/// Fails with "No ISBNs found" without a registry file.
Result<void> assign_isbn(std::string_view isbn_id, std::string_view project_path,
                         std::string_view project_id);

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

// EPUB.

/// A block's spans as inline XHTML: a "\n" span as "<br/>", any other escaped and nested from the outside
/// in as `strong`, `em` and an underlining `span`. Adjacent spans are not merged.
std::string inline_html(std::span<const TextSpan> spans);

/// The XHTML 1.1 document of one chapter: its title, the style sheet inline, one line per block, list
/// items gathered in a list of their first item's kind.
std::string chapter_to_xhtml(const ExportChapter& chapter);

/// The book's language tag from the stored language: the editor's language names as their tags, a value
/// shaped as a language tag lower-cased, anything else "en".
std::string epub_language(std::string_view language);

/// The store copy's path beside `epub`: its stem followed by "_kobo.epub". Fails with "Invalid file path"
/// without a UTF-8 stem, "Invalid parent path" without a folder.
Result<std::filesystem::path> store_copy_path(const std::filesystem::path& epub);

/// Writes the manuscript as the EPUB "{name}_{time}.epub" in the exports folder, with the book metadata
/// and the paperback cover when present, and answers the path.
Result<std::string> export_epub(std::string_view project_id, std::string_view project_path,
                                std::string_view project_name);

/// Writes the same EPUB as "{name}_{time}_kobo.epub" through a temporary file and answers the path; no
/// "{name}_{time}.epub" is written.
Result<std::string> export_kobo_epub(std::string_view project_id, std::string_view project_path,
                                     std::string_view project_name);

// Generated pictures.

/// Asks the service for a cover picture of `prompt` and answers the `imageUrl` of its answer: a dust
/// jacket at "1792x1024" for `format` "hardcover", else a front cover at "1024x1792". `model` absent
/// means the default image model. The project arguments are not used.
Result<std::string> generate_cover_image(std::string_view project_id, std::string_view project_path,
                                         std::string_view prompt, std::string_view format,
                                         std::string_view api_key, const std::optional<std::string>& model);

/// As `generate_cover_image`, under `settings` (tests scale the time-out down).
Result<std::string> generate_cover_image_with(std::string_view prompt, std::string_view format,
                                              std::string_view api_key,
                                              const std::optional<std::string>& model,
                                              const ai::CallSettings& settings);

/// Asks the service for a portrait of the character named `character_name` as `description` tells, and
/// answers the `imageUrl` of its answer.
Result<std::string> generate_character_portrait(std::string_view character_name, std::string_view description,
                                                std::string_view api_key);

/// As `generate_character_portrait`, under `settings`.
Result<std::string> generate_character_portrait_with(std::string_view character_name,
                                                     std::string_view description, std::string_view api_key,
                                                     const ai::CallSettings& settings);

// Stored pictures.

/// Passes an id of 1 to 128 characters, each an ASCII letter or digit, "-" or "_"; else "Invalid entity id".
Result<void> validate_entity_id(std::string_view id);

/// Passes the known entity types and any other name of 1 to 32 characters from "a"-"z" and "_"; else
/// "Invalid entity type".
Result<void> validate_entity_type(std::string_view entity_type);

/// The parsed address of a picture to download: an absolute https address whose host is not this
/// machine by name or number. Fails with "Invalid image URL: {fault}", "Image URL must use https",
/// "Image URL has no host" or "Image URL host is not allowed".
Result<Url> validate_remote_image_url(std::string_view text);

/// How a picture is downloaded: the limits, and the address policy asked before each connection.
struct ImageDownload {
    std::chrono::milliseconds timeout{60'000};
    std::size_t max_bytes = 50 * 1024 * 1024;
    /// Refuses every loopback and unspecified address, so that a name resolving to this machine is
    /// never reached.
    std::function<bool(const sockaddr& address)> allow_address = [](const sockaddr& address) {
        return !is_loopback_or_unspecified(address);
    };
    /// Tests only: the certificates trusted in place of the system's store, and fixed addresses.
    std::optional<std::string> ca_file;
    std::vector<std::string> resolve;
};

/// Stores a cover for `format` from an https address or a base64 "data:image" address as
/// ".manuscript/covers/cover_{format}.png", a copy stamped with the UTC time and the description
/// "cover_{format}.json", and answers the main file's path.
Result<std::string> save_cover_image(std::string_view project_id, std::string_view project_path,
                                     std::string_view image_url, std::string_view format,
                                     const CoverMetadata& metadata);

/// As `save_cover_image`, downloading under `download`.
Result<std::string> save_cover_image_with(std::string_view project_id, std::string_view project_path,
                                          std::string_view image_url, std::string_view format,
                                          const CoverMetadata& metadata, const ImageDownload& download);

/// Downloads a character's portrait into ".manuscript/characters/character_{id}.png" and answers the path.
Result<std::string> save_character_portrait(std::string_view character_id, std::string_view project_path,
                                            std::string_view image_url);

/// As `save_character_portrait`, downloading under `download`.
Result<std::string> save_character_portrait_with(std::string_view character_id, std::string_view project_path,
                                                 std::string_view image_url, const ImageDownload& download);

/// Downloads an entity's picture into ".manuscript/{type}/{prefix}_{id}.png" ("object" for objects,
/// "location" for locations, else the type) and answers the path.
Result<std::string> save_entity_image(std::string_view entity_id, std::string_view entity_type,
                                      std::string_view project_path, std::string_view image_url);

/// As `save_entity_image`, downloading under `download`.
Result<std::string> save_entity_image_with(std::string_view entity_id, std::string_view entity_type,
                                           std::string_view project_path, std::string_view image_url,
                                           const ImageDownload& download);

} // namespace vorlith
