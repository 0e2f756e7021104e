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

/// The text of each document of a book, in reading order.
using Documents = std::vector<std::string>;

/// Adds the text of the entry's document to the book's. False, and nothing added, when the entry cannot
/// be read or its document holds no text.
bool append_document(Documents& book, const ZipArchive& archive, std::string_view name) {
    const Result<std::string> document = read_zip_entry(archive, name);
    if (!document) {
        return false;
    }
    std::string text = trim_white_space(extract_text_from_xhtml(*document));
    if (text.empty()) {
        return false;
    }
    book.push_back(std::move(text));
    return true;
}

std::string join_documents(std::span<const std::string> documents) {
    std::string joined;
    for (const std::string& text : documents) {
        joined.append(joined.empty() ? "" : paragraph_break).append(text);
    }
    return joined;
}

std::size_t joined_size(std::span<const std::string> documents) {
    std::size_t size = 0;
    for (const std::string& text : documents) {
        size += (size == 0 ? 0 : paragraph_break.size()) + text.size();
    }
    return size;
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
Result<Documents> read_by_package(const ZipArchive& archive, std::span<const std::string> names,
                                  std::ostream& progress) {
    Result<Package> package = read_package(archive, names, progress);
    if (!package) {
        return package.error();
    }
    Documents book;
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
               joined_size(book));
    }
    if (book.empty()) {
        return fail("No readable content from spine");
    }
    report(progress, "OPF path succeeded: {} chars", joined_size(book));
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
    "start of the project gutenberg",
    "small print!",
};

/// Names of e-book distributors, in lower case: a document naming one may be the distributor's own.
constexpr std::array distributor_names = {
    "project gutenberg", "gutenberg.org", "epubbooks",     "standardebooks.org", "standard ebooks",
    "planet ebook",      "feedbooks.com", "manybooks.net", "wikisource.org",
};

/// The lines a distributor puts before and after the book it hands out.
constexpr std::array start_markers = {"start of this project gutenberg", "start of the project gutenberg"};
constexpr std::array end_markers = {"end of the project gutenberg", "end of project gutenberg",
                                    "end of this project gutenberg"};

/// Paragraphs shorter than this (in bytes, lower-cased and trimmed) count as boilerplate when they hold
/// a web address.
constexpr std::size_t short_paragraph_bytes = 120;

std::string lowered_paragraph(std::string_view paragraph) {
    return trim_white_space(to_lower_case(paragraph));
}

template <std::size_t N> bool holds_any(std::string_view text, const std::array<const char*, N>& phrases) {
    return std::any_of(phrases.begin(), phrases.end(),
                       [&](std::string_view phrase) { return text.find(phrase) != std::string_view::npos; });
}

/// True for a paragraph of licence, copyright or transcriber matter, a web address or "The End".
bool is_boilerplate(std::string_view paragraph) {
    const std::string t = lowered_paragraph(paragraph);
    if (t.empty() || t == "the end" || holds_any(t, boilerplate_markers) || holds_any(t, distributor_names)) {
        return true;
    }
    return t.size() < short_paragraph_bytes &&
           (t.starts_with("www.") || t.starts_with("http") || t.find(".com") != std::string::npos ||
            t.find(".org") != std::string::npos);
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

/// True for a document that is the distributor's entirely: it names a distributor, and every paragraph
/// of it is boilerplate.
bool is_distributor_document(std::string_view text) {
    const std::vector<std::string_view> paragraphs = split_paragraphs(text);
    return std::any_of(paragraphs.begin(), paragraphs.end(),
                       [](std::string_view paragraph) {
                           return holds_any(lowered_paragraph(paragraph), distributor_names);
                       }) &&
           std::all_of(paragraphs.begin(), paragraphs.end(), is_boilerplate);
}

/// The fallback road's documents, in name order.
Result<Documents> fallback_documents(const ZipArchive& archive, std::span<const std::string> names,
                                     std::ostream& progress) {
    std::vector<std::string> chosen;
    std::copy_if(names.begin(), names.end(), std::back_inserter(chosen), is_fallback_document);
    std::stable_sort(chosen.begin(), chosen.end());
    report(progress, "fallback: found {} HTML files", chosen.size());
    Documents book;
    for (const std::string& name : chosen) {
        append_document(book, archive, name);
    }
    if (book.empty()) {
        return fail("No readable content found in EPUB");
    }
    report(progress, "fallback: read {} files, {} chars", book.size(), joined_size(book));
    return book;
}

} // namespace

Result<std::string> extract_epub_fallback(const ZipArchive& archive, std::span<const std::string> names,
                                          std::ostream& progress) {
    Result<Documents> documents = fallback_documents(archive, names, progress);
    if (!documents) {
        return documents.error();
    }
    return join_documents(*documents);
}

Result<std::string> extract_epub(const std::filesystem::path& path, std::ostream& progress) {
    Result<ZipArchive> archive = ZipArchive::open(path, epub_open_prefixes);
    if (!archive) {
        return archive.error();
    }
    const std::vector<std::string> names = archive->entry_names();
    report(progress, "archive has {} entries", names.size());
    Result<Documents> documents = read_by_package(*archive, names, progress);
    if (!documents) {
        report(progress, "OPF path failed: {}, trying fallback", documents.error().message);
        documents = fallback_documents(*archive, names, progress);
        if (!documents) {
            return documents.error();
        }
    }
    std::string trimmed = remove_boilerplate(*documents);
    report(progress, "after boilerplate removal: {} chars (was {})", trimmed.size(), joined_size(*documents));
    return trimmed;
}

std::string remove_boilerplate(std::span<const std::string> documents) {
    std::size_t first = 0;
    std::size_t last = documents.size();
    while (first < last && is_distributor_document(documents[first])) {
        ++first;
    }
    while (last > first && is_distributor_document(documents[last - 1])) {
        --last;
    }
    const std::string text = join_documents(documents.subspan(first, last - first));
    const std::vector<std::string_view> paragraphs = split_paragraphs(text);
    // The book runs from after the last start marker to before the last end marker.
    std::size_t begin = 0;
    std::size_t end = paragraphs.size();
    for (std::size_t index = 0; index < paragraphs.size(); ++index) {
        const std::string t = lowered_paragraph(paragraphs[index]);
        if (holds_any(t, start_markers)) {
            begin = index + 1;
        } else if (holds_any(t, end_markers)) {
            end = index;
        }
    }
    std::string kept;
    for (std::size_t index = begin; index < std::max(begin, end); ++index) {
        kept.append(index == begin ? "" : paragraph_break).append(paragraphs[index]);
    }
    return kept;
}

} // namespace vorlith
