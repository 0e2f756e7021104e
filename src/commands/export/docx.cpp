// SPDX-License-Identifier: MIT
// The DOCX export: the command, the runs of a block and the plain layout.
#include "commands/export/export.hpp"

#include "commands/publishing/publishing.hpp"
#include "formats/zip_writer.hpp"
#include "utils/fs_atomic.hpp"
#include "utils/time.hpp"
#include "utils/unicode.hpp"

#include <fmt/format.h>

#include <unistd.h>

namespace vorlith {

namespace {

constexpr std::string_view manuscript_preset = "manuscript";
// Must keep exactly one placeholder: both uses pass one argument through `fmt::runtime`, which
// gives up the compile-time check of the format.
constexpr std::string_view write_failure = "Failed to write DOCX: {}";
constexpr int plain_block_indent = 720;

struct HeadingLook {
    std::string_view style;
    int size;
};

// Levels 1 and 2 have their own look. Every other value, 0 included, shares that of level 3, so no
// level is refused.
constexpr HeadingLook heading_look(std::uint8_t level) {
    switch (level) {
    case 1:
        return {"Heading1", 32};
    case 2:
        return {"Heading2", 28};
    default:
        return {"Heading3", 24};
    }
}

/// The paragraph of one block in the plain layout.
DocxParagraph plain_paragraph(const Block& block) {
    // Tries the block kinds one after another, and whatever matches none of them is drawn as a
    // scene break. A new kind of block needs its own branch here, or it would come out as that
    // line and lose its text.
    DocxParagraph paragraph;
    if (const auto* heading = std::get_if<Block::Heading>(&block.value)) {
        const HeadingLook look = heading_look(heading->level);
        paragraph.style = look.style;
        // Headings are bold whatever their spans say, and their size is set on each run besides
        // the named style.
        return docx_runs(std::move(paragraph), heading->spans, look.size, true);
    }
    if (const auto* text = std::get_if<Block::Paragraph>(&block.value)) {
        paragraph.align = docx_align(text->align);
        return docx_runs(std::move(paragraph), text->spans, std::nullopt, false);
    }
    if (const auto* quote = std::get_if<Block::Blockquote>(&block.value)) {
        paragraph.indent = DocxIndent{.left = plain_block_indent, .right = plain_block_indent};
        return docx_runs(std::move(paragraph), quote->spans, std::nullopt, false);
    }
    if (const auto* item = std::get_if<Block::ListItem>(&block.value)) {
        paragraph.indent = DocxIndent{.left = plain_block_indent};
        // The marker has to be pushed before the spans, because `docx_runs` appends to the runs
        // already there. Item 3 with the text "Tea" gives the runs "3. " and "Tea".
        paragraph.runs.push_back(docx_text_run(list_marker(*item)));
        return docx_runs(std::move(paragraph), item->spans, std::nullopt, false);
    }
    paragraph.align = DocxAlign::Center;
    paragraph.runs.push_back(docx_text_run(std::string(spaced_scene_break)));
    return paragraph;
}

/// Asks the book metadata for its author; a missing file and a failing read both give none.
std::function<std::optional<std::string>()> metadata_author(std::string_view project_id,
                                                            std::string_view project_path) {
    // Nothing is read until the returned function is called. It holds views, not copies, so it
    // must not outlive the strings behind `project_id` and `project_path`.
    return [project_id, project_path]() -> std::optional<std::string> {
        Result<std::optional<BookMetadata>> metadata = get_book_metadata(project_id, project_path);
        if (!metadata || !*metadata) {
            return std::nullopt;
        }
        return (*metadata)->author;
    };
}

/// Writes the package into a new file at `target`; the file stays, complete or not.
Result<void> write_docx_file(const std::filesystem::path& target, const DocxDocument& document,
                             std::chrono::system_clock::time_point created) {
    Result<int> descriptor = create_file_in_place(target);
    if (!descriptor) {
        return descriptor.error();
    }
    // The archive lives only inside this lambda, so it is destroyed before the descriptor is
    // closed below. Both ways out of the lambda, failure included, lead to that one close.
    Result<void> written = [&]() -> Result<void> {
        Result<ZipWriter> archive = ZipWriter::to_file(*descriptor);
        if (!archive) {
            return archive.error();
        }
        return write_docx(*archive, document, created);
    }();
    // `errno` is taken at once, since a later call could overwrite it. The close is checked
    // because some file systems report a failed write only then.
    const int close_error = ::close(*descriptor) == 0 ? 0 : errno;
    // A failed write is reported ahead of a failed close, being the earlier error and the likelier
    // cause.
    if (!written) {
        return fail(fmt::format(fmt::runtime(write_failure), written.error().message));
    }
    if (close_error != 0) {
        return fail(fmt::format(fmt::runtime(write_failure), std::generic_category().message(close_error)));
    }
    return {};
}

} // namespace

// `Left` leaves the switch and gets no explicit alignment. With no default case, compilers can
// warn when an alignment is added but not handled.
DocxAlign docx_align(TextAlign align) {
    switch (align) {
    case TextAlign::Center:
        return DocxAlign::Center;
    case TextAlign::Right:
        return DocxAlign::Right;
    case TextAlign::Justify:
        return DocxAlign::Both;
    case TextAlign::Left:
        break;
    }
    return DocxAlign::None;
}

std::string list_marker(const Block::ListItem& item) {
    return item.number ? fmt::format("{}. ", *item.number) : std::string("\u2022 ");
}

// Takes the paragraph by value and returns it, so callers move theirs in and the runs it already
// has stay in front.
DocxParagraph docx_runs(DocxParagraph paragraph, std::span<const TextSpan> spans, std::optional<int> size,
                        bool force_bold) {
    for (const TextSpan& span : spans) {
        // Only a span that is exactly one line feed counts as a break, and that run gets no size
        // or style. A line feed inside longer text goes to `docx_text_run` with the rest.
        if (span.text == "\n") {
            paragraph.runs.push_back(docx_line_break());
            continue;
        }
        DocxRun run = docx_text_run(span.text);
        run.size = size;
        run.bold = force_bold || span.bold;
        run.italic = span.italic;
        run.underline = span.underline;
        paragraph.runs.push_back(std::move(run));
    }
    return paragraph;
}

DocxDocument plain_docx_layout(std::span<const ExportChapter> chapters) {
    DocxDocument document;
    for (std::size_t index = 0; index < chapters.size(); ++index) {
        const std::vector<Block>& blocks = chapters[index].blocks;
        for (std::size_t position = 0; position < blocks.size(); ++position) {
            DocxParagraph paragraph = plain_paragraph(blocks[position]);
            // Only the first block of a chapter after the first can carry the break. With chapters
            // of two and three blocks, the third paragraph of the document has it. A chapter
            // without blocks adds neither a paragraph nor a break.
            paragraph.page_break_before = index > 0 && position == 0;
            document.body.push_back(std::move(paragraph));
        }
    }
    return document;
}

Result<std::string> export_docx(std::string_view project_id, std::string_view project_path,
                                std::string_view project_name, const std::optional<std::string>& preset,
                                const std::optional<std::string>& author_name) {
    // Reading comes before `export_target`, which creates the exports folder, so a manuscript that
    // cannot be read leaves no new folder behind.
    Result<std::vector<ExportChapter>> chapters =
        read_export_chapters(project_id, project_path, project_name);
    if (!chapters) {
        return chapters.error();
    }
    // An absent preset never equals the text, so it gives the plain layout, as does any other
    // preset name.
    const bool manuscript = preset == manuscript_preset;
    const std::string name =
        manuscript ? fmt::format("{}_manuscript", project_name) : std::string(project_name);
    // The suffix is already part of the name here: "My Book" in manuscript form yields a file
    // starting with "My_Book_manuscript_".
    Result<std::filesystem::path> target = export_target(project_path, name, "docx");
    if (!target) {
        return target.error();
    }
    // The metadata function is only built here and passed on, so the plain layout never touches
    // the book metadata.
    const DocxDocument document =
        manuscript ? manuscript_docx_layout(
                         *chapters, project_name,
                         manuscript_author(author_name, metadata_author(project_id, project_path)))
                   : plain_docx_layout(*chapters);
    if (Result<void> written = write_docx_file(*target, document, clock_now()); !written) {
        return written.error();
    }
    // Only the answer is made valid UTF-8. The file was written under the unchanged path, so the
    // two can differ when the project path holds invalid bytes.
    return to_valid_utf8(target->string());
}

} // namespace vorlith
