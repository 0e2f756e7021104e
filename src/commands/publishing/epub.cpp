// SPDX-License-Identifier: MIT
// The EPUB export: chapter documents, the book's metadata and cover, and the e-book store's copy.
#include "commands/publishing/project_files.hpp"
#include "commands/publishing/publishing.hpp"

#include "formats/epub_writer.hpp"
#include "utils/ascii.hpp"
#include "utils/fs_atomic.hpp"
#include "utils/time.hpp"
#include "utils/unicode.hpp"
#include "utils/uuid.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <utility>

namespace vorlith {

namespace {

// Turns a project's chapters, metadata and paperback cover into an EPUB archive and saves it under
// the plain export name or as the store's copy. `build_epub_file` gathers the inputs, has
// `chapter_to_xhtml` render every chapter that has blocks, and lets `write_epub` pack the result
// in memory. Both export functions share that step and differ in the target name and in how the
// bytes reach the disk. The book file is written only once the whole archive exists, so a failure
// while building it leaves an earlier export alone.
constexpr std::string_view chapter_prologue =
    "<?xml version='1.0' encoding='utf-8'?>\n"
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n";
// The class names must match those given out by `paragraph_class` and `append_block`. Paragraphs
// are indented except the first one after a level 1 to 3 heading or a scene break.
constexpr std::string_view chapter_style =
    "p{margin:0;text-indent:1.5em}h1+p,h2+p,h3+p,.scene-break+p{text-indent:0}.scene-break{text-align:center;"
    "margin:1em 0;text-indent:0}.center{text-align:center;text-indent:0}.right{text-align:right}";
// Ready markup that is inserted without escaping. The no-break spaces are numeric references,
// which an XML parser resolves without reading a DTD, unlike a named entity.
constexpr std::string_view scene_break_text = "*&#160;&#160;*&#160;&#160;*";
constexpr std::string_view paperback_cover_file = "covers/cover_paperback.png";
constexpr std::string_view default_language = "en";
constexpr std::string_view store_suffix = "_kobo.epub";

/// The language names the metadata editor offers, with their tags.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> language_names = {{
    {"english", "en"},
    {"spanish", "es"},
    {"french", "fr"},
    {"german", "de"},
    {"italian", "it"},
    {"portuguese", "pt"},
}};

// The list element currently open in the output. Blocks arrive as a flat sequence of items, so
// `chapter_to_xhtml` needs this to know when to open and close the surrounding element.
enum class OpenList { None, Unordered, Ordered };

/// An RFC 3066 tag's shape: a primary subtag of two or three letters (or "i" or "x" before a subtag),
/// then subtags of one to eight letters and digits, joined by "-".
bool is_language_tag(std::string_view text) {
    // `find` gives `npos` when there is no hyphen, and `min` turns that into the text's length.
    // For "en" the primary subtag is then the whole text, `has_subtags` is false and the loop
    // below does not run.
    const std::size_t primary_end = std::min(text.find('-'), text.size());
    const std::string_view primary = text.substr(0, primary_end);
    const bool has_subtags = primary_end < text.size();
    const bool shaped =
        primary.size() == 2 || primary.size() == 3 || ((primary == "i" || primary == "x") && has_subtags);
    if (!shaped || !std::all_of(primary.begin(), primary.end(), is_ascii_letter)) {
        return false;
    }
    // `start` rests on the hyphen before the next subtag. For "pt-br" it is 2 and `end` is 5, so
    // the subtag is "br" and the loop ends. For "en-" the subtag is empty, so a trailing or
    // doubled hyphen is refused.
    std::size_t start = primary_end;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('-', start + 1), text.size());
        const std::string_view subtag = text.substr(start + 1, end - start - 1);
        if (subtag.empty() || subtag.size() > 8 ||
            !std::all_of(subtag.begin(), subtag.end(), is_ascii_alphanumeric)) {
            return false;
        }
        start = end;
    }
    return true;
}

// `content` is inserted as it stands, so callers must pass finished markup with its text already
// escaped, as `inline_html` returns it.
void append_element(std::string& xhtml, std::string_view tag, std::string_view class_name,
                    std::string_view content) {
    if (class_name.empty()) {
        fmt::format_to(std::back_inserter(xhtml), "<{0}>{1}</{0}>\n", tag, content);
    } else {
        fmt::format_to(std::back_inserter(xhtml), "<{0} class=\"{1}\">{2}</{0}>\n", tag, class_name, content);
    }
}

// Does nothing when no list is open and resets the state after closing one, so callers need no
// check and cannot write the same end tag twice.
void close_list(std::string& xhtml, OpenList& list) {
    if (list != OpenList::None) {
        xhtml += list == OpenList::Ordered ? "</ol>\n" : "</ul>\n";
        list = OpenList::None;
    }
}

std::string_view paragraph_class(TextAlign align) {
    switch (align) {
    case TextAlign::Center:
        return "center";
    case TextAlign::Right:
        return "right";
    case TextAlign::Left:
    case TextAlign::Justify:
        break;
    }
    // Left and justified text share the default look; with an empty class `append_element` leaves
    // the attribute out.
    return "";
}

/// One block other than a list item.
void append_block(std::string& xhtml, const Block& block) {
    if (const auto* heading = std::get_if<Block::Heading>(&block.value)) {
        // XHTML has only h1 to h6, so a level of 0 becomes h1 and a level of 9 becomes h6.
        const int level = std::clamp<int>(heading->level, 1, 6);
        append_element(xhtml, fmt::format("h{}", level), "", inline_html(heading->spans));
    } else if (const auto* paragraph = std::get_if<Block::Paragraph>(&block.value)) {
        append_element(xhtml, "p", paragraph_class(paragraph->align), inline_html(paragraph->spans));
    } else if (const auto* quote = std::get_if<Block::Blockquote>(&block.value)) {
        // XHTML 1.1 allows only block elements directly inside a blockquote, hence the inner
        // paragraph.
        append_element(xhtml, "blockquote", "", fmt::format("<p>{}</p>", inline_html(quote->spans)));
    } else {
        // Every remaining kind of block ends up here. A list item would be printed as a scene
        // break, so the caller must handle those before calling.
        append_element(xhtml, "p", "scene-break", scene_break_text);
    }
}

/// The title, the language, the creator, the description and the publisher: the project's name alone
/// without a record, the record's non-empty fields otherwise.
void set_metadata(EpubBook& book, const std::optional<BookMetadata>& metadata,
                  std::string_view project_name) {
    if (!metadata) {
        book.title = project_name;
        return;
    }
    book.title = metadata->title;
    book.language = epub_language(metadata->language);
    // Pairs each optional field of the book with its source text. An empty source leaves the
    // optional unset, so the writer can tell "not given" from a value.
    const std::pair<std::optional<std::string>*, const std::string*> fields[] = {
        {&book.author, &metadata->author},
        {&book.description, &metadata->description},
        {&book.publisher, &metadata->publisher},
    };
    for (const auto& [field, value] : fields) {
        if (!value->empty()) {
            *field = *value;
        }
    }
}

/// One document per chapter with blocks, named by the chapter's place in the whole manuscript.
std::vector<EpubChapter> epub_chapters(std::span<const ExportChapter> chapters) {
    std::vector<EpubChapter> documents;
    for (std::size_t index = 0; index < chapters.size(); ++index) {
        // The index also counts skipped chapters: with the second of three empty, the documents
        // are "chapter_0.xhtml" and "chapter_2.xhtml".
        if (!chapters[index].blocks.empty()) {
            documents.push_back({fmt::format("chapter_{}.xhtml", index), chapters[index].title,
                                 chapter_to_xhtml(chapters[index])});
        }
    }
    return documents;
}

/// The paperback cover's bytes, or none without the file.
Result<std::optional<std::string>> read_cover(std::string_view project_path) {
    Result<std::filesystem::path> file = publishing::manuscript_file(project_path, paperback_cover_file);
    if (!file) {
        return file.error();
    }
    Result<std::optional<std::string>> bytes = publishing::read_bytes_if_present(*file);
    // A missing cover arrives as an empty optional and the book is built without one; only a file
    // that fails to read stops the export.
    if (!bytes) {
        return fail("Failed to read cover image: " + bytes.error().message);
    }
    return bytes;
}

/// A book ready to write: its export path and the whole archive.
struct EpubFile {
    std::filesystem::path target;
    std::string bytes;
};

/// Every step of the export but writing the file.
Result<EpubFile> build_epub_file(std::string_view project_id, std::string_view project_path,
                                 std::string_view project_name) {
    Result<std::vector<ExportChapter>> chapters =
        read_export_chapters(project_id, project_path, project_name);
    if (!chapters) {
        return chapters.error();
    }
    Result<std::optional<BookMetadata>> metadata = get_book_metadata(project_id, project_path);
    if (!metadata) {
        return metadata.error();
    }
    EpubBook book;
    // Drawn anew for each build, so two exports of the same book carry different identifiers.
    book.identifier = "urn:uuid:" + new_uuid_v4();
    set_metadata(book, *metadata, project_name);
    book.chapters = epub_chapters(*chapters);
    if (book.chapters.empty()) {
        // A book without a document in its spine is no EPUB a reader opens.
        return fail("Cannot export an EPUB: no chapter has any text");
    }
    Result<std::filesystem::path> target = export_target(project_path, project_name, "epub");
    if (!target) {
        return target.error();
    }
    Result<std::optional<std::string>> cover = read_cover(project_path);
    if (!cover) {
        return cover.error();
    }
    book.cover_png = std::move(*cover);
    Result<std::string> bytes = write_epub(book, clock_now());
    if (!bytes) {
        return fail("Failed to generate EPUB: " + bytes.error().message);
    }
    return EpubFile{std::move(*target), std::move(*bytes)};
}

} // namespace

std::string inline_html(std::span<const TextSpan> spans) {
    std::string html;
    for (const TextSpan& span : spans) {
        // Only a span that is exactly one newline becomes a line break; a newline inside longer
        // text goes through as ordinary text.
        if (span.text == "\n") {
            html += "<br/>";
            continue;
        }
        // Escaping comes before wrapping, or the tags added below would be escaped as well. The
        // wrappers go from the inside out: "Hi" with all three styles becomes strong around em
        // around the underlined span.
        std::string run = xml_text(span.text);
        if (span.underline) {
            run = fmt::format("<span style=\"text-decoration:underline\">{}</span>", run);
        }
        if (span.italic) {
            run = fmt::format("<em>{}</em>", run);
        }
        if (span.bold) {
            run = fmt::format("<strong>{}</strong>", run);
        }
        html += run;
    }
    return html;
}

std::string chapter_to_xhtml(const ExportChapter& chapter) {
    std::string xhtml =
        fmt::format("{}<head><title>{}</title><style type=\"text/css\">{}</style></head>\n<body>\n",
                    chapter_prologue, xml_text(chapter.title), chapter_style);
    OpenList list = OpenList::None;
    for (const Block& block : chapter.blocks) {
        if (const auto* item = std::get_if<Block::ListItem>(&block.value)) {
            const OpenList kind = item->number ? OpenList::Ordered : OpenList::Unordered;
            // A change of kind closes the old list and opens the new one. Two bullets, a numbered
            // item and a paragraph give one "ul" with two items, an "ol" with one, then the
            // paragraph. The item's number only selects the kind and is not written, so a list
            // resumed after a paragraph starts at 1 again.
            if (list != kind) {
                close_list(xhtml, list);
                list = kind;
                xhtml += list == OpenList::Ordered ? "<ol>\n" : "<ul>\n";
            }
            append_element(xhtml, "li", "", inline_html(item->spans));
            continue;
        }
        close_list(xhtml, list);
        append_block(xhtml, block);
    }
    // A list that ends the chapter is still open here; without this call the document would not be
    // well-formed XML.
    close_list(xhtml, list);
    xhtml += "</body>\n</html>";
    return xhtml;
}

// Names are tried before tags, both in lower case. "French" gives "fr", "pt-BR" gives "pt-br", and
// "Klingon" or an empty text matches neither and falls back to the default.
std::string epub_language(std::string_view language) {
    const std::string lower = to_lower_case(language);
    for (const auto& [name, tag] : language_names) {
        if (lower == name) {
            return std::string(tag);
        }
    }
    return is_language_tag(lower) ? lower : std::string(default_language);
}

// `stem` drops only the last extension, so "My.Novel.epub" keeps "My.Novel" before the suffix. A
// bare file name without a folder is refused.
Result<std::filesystem::path> store_copy_path(const std::filesystem::path& epub) {
    const std::string stem = epub.stem().string();
    if (stem.empty() || !is_valid_utf8(stem)) {
        return fail("Invalid file path");
    }
    if (!epub.has_parent_path()) {
        return fail("Invalid parent path");
    }
    return epub.parent_path() / (stem + std::string(store_suffix));
}

Result<std::string> export_epub(std::string_view project_id, std::string_view project_path,
                                std::string_view project_name) {
    Result<EpubFile> book = build_epub_file(project_id, project_path, project_name);
    if (!book) {
        return book.error();
    }
    if (Result<void> written = write_file_in_place(book->target, book->bytes); !written) {
        return written.error();
    }
    return to_valid_utf8(book->target.string());
}

Result<std::string> export_kobo_epub(std::string_view project_id, std::string_view project_path,
                                     std::string_view project_name) {
    // The plain target only supplies the folder and stem for the store's name. Nothing is written
    // there, and no earlier plain export is needed.
    Result<EpubFile> book = build_epub_file(project_id, project_path, project_name);
    if (!book) {
        return book.error();
    }
    Result<std::filesystem::path> store = store_copy_path(book->target);
    if (!store) {
        return store.error();
    }
    // Written under a temporary name and renamed, so an EPUB already exported under the plain name stays.
    if (Result<void> written = atomic_write(*store, book->bytes); !written) {
        return written.error();
    }
    return to_valid_utf8(store->string());
}

} // namespace vorlith
