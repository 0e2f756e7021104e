// SPDX-License-Identifier: MIT
#include "formats/epub.hpp"

#include "formats/archive_entry.hpp"
#include "formats/markup.hpp"
#include "utils/unicode.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

namespace vorlith {

namespace {

constexpr ZipOpenPrefixes epub_open_prefixes{"Failed to open EPUB: ", "Failed to read EPUB archive: "};
constexpr std::string_view container_name = "META-INF/container.xml";
constexpr std::string_view paragraph_break = "\n\n";

/// Writes one progress line.
template <class... Args>
void report(std::ostream& progress, fmt::format_string<Args...> format, Args&&... args) {
    progress << "[EPUB import] " << fmt::format(format, std::forward<Args>(args)...) << '\n';
}

/// Appends the text of the entry's document to the book's, after a paragraph break when the book has
/// text. False, and nothing appended, when the entry cannot be read or its document holds no text.
bool append_document(std::string& book, const ZipArchive& archive, std::string_view name) {
    const Result<std::string> document = read_zip_entry(archive, name);
    if (!document) {
        return false;
    }
    const std::string text = trim_white_space(extract_text_from_xhtml(*document));
    if (text.empty()) {
        return false;
    }
    book.append(book.empty() ? "" : paragraph_break).append(text);
    return true;
}

bool equals_ignoring_ascii_case(std::string_view left, std::string_view right) {
    return std::equal(left.begin(), left.end(), right.begin(), right.end(), [](char a, char b) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        return lower(a) == lower(b);
    });
}

/// The package document's path as the container's first rootfile names it.
Result<std::string> package_path(const ZipArchive& archive, std::span<const std::string> names,
                                 std::ostream& progress) {
    const auto container = std::find_if(names.begin(), names.end(), [](const std::string& name) {
        return equals_ignoring_ascii_case(name, container_name);
    });
    if (container == names.end()) {
        return fail("EPUB missing META-INF/container.xml");
    }
    Result<std::string> text = read_zip_entry(archive, *container);
    if (!text) {
        return text;
    }
    report(progress, "container.xml: {} bytes", text->size());
    const std::vector<std::string> rootfiles = xml_tags(*text, "rootfile");
    std::optional<std::string> full_path =
        rootfiles.empty() ? std::nullopt : extract_xml_attr(rootfiles.front(), "full-path");
    if (!full_path) {
        return fail("Could not find rootfile in container.xml");
    }
    report(progress, "OPF path: {}", *full_path);
    return std::move(*full_path);
}

/// What the package document says about the reading order.
struct Package {
    /// The folder of the package document's entry, with its "/"; empty at the archive's top.
    std::string folder;
    /// Item id to href, for the items of document media types.
    std::unordered_map<std::string, std::string> manifest;
    /// The spine's idrefs in order, repeats kept.
    std::vector<std::string> spine;
};

bool is_document_media_type(std::string_view media_type) {
    return media_type.empty() || media_type.find("xhtml") != std::string_view::npos ||
           media_type.find("html") != std::string_view::npos ||
           media_type.find("xml") != std::string_view::npos;
}

/// The manifest and spine of the package document that the container names.
Result<Package> read_package(const ZipArchive& archive, std::span<const std::string> names,
                             std::ostream& progress) {
    Result<std::string> path = package_path(archive, names, progress);
    if (!path) {
        return path.error();
    }
    const std::optional<std::string> entry = find_entry_name(names, *path);
    if (!entry) {
        return fail("EPUB missing OPF file: " + *path);
    }
    Result<std::string> text = read_zip_entry(archive, *entry);
    if (!text) {
        return text.error();
    }
    Package package;
    package.folder = entry->substr(0, entry->rfind('/') + 1);
    for (const std::string& item : xml_tags(*text, "item")) {
        const auto id = extract_xml_attr(item, "id");
        const auto href = extract_xml_attr(item, "href");
        if (id && href && is_document_media_type(extract_xml_attr(item, "media-type").value_or(""))) {
            package.manifest.insert_or_assign(*id, decode_xml_entities(*href));
        }
    }
    for (const std::string& itemref : xml_tags(*text, "itemref")) {
        if (auto idref = extract_xml_attr(itemref, "idref")) {
            package.spine.push_back(std::move(*idref));
        }
    }
    report(progress, "manifest: {} items, spine: {} refs", package.manifest.size(), package.spine.size());
    return package;
}

/// The entry a manifest href names, beside the package document or else from the archive's top.
std::optional<std::string> spine_entry(std::span<const std::string> names, const Package& package,
                                       const std::string& href) {
    if (auto beside = find_entry_name(names, package.folder + href)) {
        return beside;
    }
    return find_entry_name(names, href);
}

/// The package road: the spine's documents in order. Fails with the reason the road gave nothing.
Result<std::string> read_by_package(const ZipArchive& archive, std::span<const std::string> names,
                                    std::ostream& progress) {
    Result<Package> package = read_package(archive, names, progress);
    if (!package) {
        return package.error();
    }
    std::string book;
    if (!package->manifest.empty() && !package->spine.empty()) {
        std::size_t read = 0;
        for (const std::string& idref : package->spine) {
            const auto item = package->manifest.find(idref);
            if (item == package->manifest.end()) {
                continue;
            }
            const std::optional<std::string> entry = spine_entry(names, *package, item->second);
            if (!entry) {
                continue;
            }
            read += append_document(book, archive, *entry) ? 1 : 0;
        }
        report(progress, "OPF: read {} of {} spine items, {} chars", read, package->spine.size(),
               book.size());
    }
    if (book.empty()) {
        return fail("No readable content from spine");
    }
    report(progress, "OPF path succeeded: {} chars", book.size());
    return book;
}

/// True for the name of an HTML document that is not a table of contents, navigation or cover.
bool is_fallback_document(const std::string& name) {
    const std::string lowered = to_lower_case(name);
    const bool html = lowered.ends_with(".xhtml") || lowered.ends_with(".html") || lowered.ends_with(".htm");
    return html && lowered.find("toc") == std::string::npos && lowered.find("nav") == std::string::npos &&
           lowered.find("cover") == std::string::npos;
}

/// Phrases that mark a paragraph as licence, copyright or transcriber matter, in lower case.
constexpr std::array boilerplate_markers = {
    "all rights reserved",
    "no part of this",
    "permission of",
    "copyright \u00a9",
    "copyright (c)",
    "this ebook",
    "this e-book",
    "this publication",
    "project gutenberg",
    "gutenberg.org",
    "epubbooks",
    "standardebooks.org",
    "planet ebook",
    "feedbooks.com",
    "manybooks.net",
    "wikisource.org",
    "license",
    "distributed under",
    "creative commons",
    "public domain",
    "information storage and retrieval",
    "without the express written",
    "non-exclusive",
    "non-transferable",
    "reverse engineered",
    "decompiled",
    "produced by",
    "transcriber",
    "end of the project gutenberg",
    "end of project gutenberg",
    "start of this project gutenberg",
    "small print!",
};

/// Paragraphs shorter than this (in bytes, lower-cased and trimmed) count as boilerplate when they hold
/// a web address.
constexpr std::size_t short_paragraph_bytes = 120;
/// The leading scan looks at no more paragraphs than this.
constexpr std::size_t max_leading_boilerplate = 6;
/// Texts with fewer paragraphs are never trimmed.
constexpr std::size_t min_trimmed_paragraphs = 3;

/// Where the boilerplate test runs: "The End" counts only among the trailing paragraphs.
enum class TextEnd { Leading, Trailing };

bool is_boilerplate(std::string_view paragraph, TextEnd end) {
    const std::string t = trim_white_space(to_lower_case(paragraph));
    if (t.empty()) {
        return true;
    }
    const auto holds = [&t](std::string_view phrase) {
        return t.find(phrase) != std::string::npos;
    };
    if (std::any_of(boilerplate_markers.begin(), boilerplate_markers.end(), holds)) {
        return true;
    }
    if (t.size() < short_paragraph_bytes &&
        (t.starts_with("www.") || t.starts_with("http") || holds(".com") || holds(".org"))) {
        return true;
    }
    return end == TextEnd::Trailing && t == "the end";
}

/// The text cut at every paragraph break.
std::vector<std::string_view> split_paragraphs(std::string_view text) {
    std::vector<std::string_view> paragraphs;
    std::size_t start = 0;
    for (;;) {
        const std::size_t cut = text.find(paragraph_break, start);
        paragraphs.push_back(text.substr(start, cut - start));
        if (cut == std::string_view::npos) {
            return paragraphs;
        }
        start = cut + paragraph_break.size();
    }
}

} // namespace

Result<std::string> extract_epub_fallback(const ZipArchive& archive, std::span<const std::string> names,
                                          std::ostream& progress) {
    std::vector<std::string> chosen;
    std::copy_if(names.begin(), names.end(), std::back_inserter(chosen), is_fallback_document);
    std::stable_sort(chosen.begin(), chosen.end());
    report(progress, "fallback: found {} HTML files", chosen.size());
    std::string book;
    std::size_t read = 0;
    for (const std::string& name : chosen) {
        read += append_document(book, archive, name) ? 1 : 0;
    }
    if (read == 0) {
        return fail("No readable content found in EPUB");
    }
    report(progress, "fallback: read {} files, {} chars", read, book.size());
    return book;
}

Result<std::string> extract_epub(const std::filesystem::path& path, std::ostream& progress) {
    Result<ZipArchive> archive = ZipArchive::open(path, epub_open_prefixes);
    if (!archive) {
        return archive.error();
    }
    const std::vector<std::string> names = archive->entry_names();
    report(progress, "archive has {} entries", names.size());
    Result<std::string> text = read_by_package(*archive, names, progress);
    if (!text) {
        report(progress, "OPF path failed: {}, trying fallback", text.error().message);
        text = extract_epub_fallback(*archive, names, progress);
        if (!text) {
            return text;
        }
    }
    std::string trimmed = remove_boilerplate(*text);
    report(progress, "after boilerplate removal: {} chars (was {})", trimmed.size(), text->size());
    return trimmed;
}

std::string remove_boilerplate(std::string_view text) {
    const std::vector<std::string_view> paragraphs = split_paragraphs(text);
    if (paragraphs.size() < min_trimmed_paragraphs) {
        return std::string(text);
    }
    std::size_t end = paragraphs.size();
    while (end > 1 && is_boilerplate(paragraphs[end - 1], TextEnd::Trailing)) {
        --end;
    }
    const std::size_t leading_limit = std::min(max_leading_boilerplate, end);
    std::size_t begin = 0;
    while (begin < leading_limit && is_boilerplate(paragraphs[begin], TextEnd::Leading)) {
        ++begin;
    }
    std::string kept;
    for (std::size_t index = begin; index < end; ++index) {
        kept.append(index == begin ? "" : paragraph_break).append(paragraphs[index]);
    }
    return kept;
}

} // namespace vorlith
