// SPDX-License-Identifier: MIT
#pragma once

// EPUB 2 books: the caller's chapter documents, metadata and cover, packaged with the container, package
// document, navigation control file and table of contents into a ZIP archive built in memory.

#include "core/result.hpp"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace vorlith {

/// One chapter document of the book, in reading order.
struct EpubChapter {
    /// The entry's name inside "OEBPS", also its manifest id.
    std::string file_name;
    /// The table-of-contents title; an empty title keeps the chapter out of both tables.
    std::string title;
    /// The whole XHTML document.
    std::string document;
};

/// What the book holds. Texts are given unescaped; the writer escapes them.
struct EpubBook {
    /// The unique identifier, "urn:uuid:" and a UUID for instance.
    std::string identifier;
    std::string title;
    std::string language = "en";
    /// Each element is written only when set.
    std::optional<std::string> author;
    std::optional<std::string> description;
    std::optional<std::string> publisher;
    /// The PNG bytes of "cover.png", taken as they are.
    std::optional<std::string> cover_png;
    std::vector<EpubChapter> chapters;
};

/// The whole archive: "mimetype" stored and first, every other entry deflated, all stamped `modified`.
/// Fails with the ZIP writer's text.
Result<std::string> write_epub(const EpubBook& book, std::chrono::system_clock::time_point modified);

} // namespace vorlith
