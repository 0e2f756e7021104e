// SPDX-License-Identifier: MIT
// The DOCX export in the standard manuscript format: Letter pages, a title page with the rounded word
// count, a running head from page 2, double spacing, chapters opening on a new page and "END".
#include "commands/export/export.hpp"

#include "utils/unicode.hpp"

#include <fmt/format.h>

namespace vorlith {

namespace {

// Turns chapters of blocks into a DOCX layout in two passes. The first pass sums the words,
// because the title page that shows the total is built before any chapter text. The second turns
// each block into one paragraph and hands a BlockPlace from block to block, so that a paragraph's
// look can depend on what came before it. Both the word total and the first-line indent rest on
// is_body_text, which leaves out headings and scene breaks.
constexpr std::string_view default_author = "Author Name";
constexpr std::string_view manuscript_scene_break = "#";
constexpr std::string_view end_mark = "END";
constexpr int title_page_gap = 10;
// Lengths here and in letter_page are twentieths of a point, 1440 to the inch, so 720 is half an
// inch and the 4320 of chapter_drop is three inches.
constexpr int block_indent = 720;
constexpr int chapter_drop = 4320;
constexpr DocxSpacing double_spacing{.before = 0, .after = 0, .line = 480};

DocxPage letter_page() {
    return DocxPage{.width = 12240,
                    .height = 15840,
                    .top = 1440,
                    .right = 1440,
                    .bottom = 1440,
                    .left = 1440,
                    .header = 720,
                    .footer = 720,
                    .gutter = 0};
}

/// The last white-space-separated word of `name`.
std::string last_word(std::string_view name) {
    // The word starts afresh at each white space, so "Jane Q Doe" leaves "Doe", and a name that
    // ends in white space leaves an empty word. Names from manuscript_author are already trimmed.
    std::string word;
    std::size_t offset = 0;
    while (offset < name.size()) {
        const std::size_t start = offset;
        // Moves offset past the code point, which both ends the loop and lets the bytes be copied
        // unchanged from start.
        const char32_t code_point = next_code_point(name, offset);
        if (is_white_space(code_point)) {
            word.clear();
        } else {
            word.append(name.substr(start, offset - start));
        }
    }
    return word;
}

/// A double-spaced paragraph holding one text run.
DocxParagraph text_paragraph(std::string text, DocxAlign align) {
    DocxParagraph paragraph{.align = align, .spacing = double_spacing};
    paragraph.runs.push_back(docx_text_run(std::move(text)));
    return paragraph;
}

// The first two lines keep the default spacing; the run of empty double-spaced paragraphs then
// pushes the title down the page. No page break is added here: that comes from a heading that
// opens a chapter.
std::vector<DocxParagraph> title_page(std::string_view author, std::uint64_t words, std::string_view title) {
    std::vector<DocxParagraph> paragraphs;
    paragraphs.push_back(DocxParagraph{.runs = {docx_text_run(std::string(author))}});
    paragraphs.push_back(
        DocxParagraph{.runs = {docx_text_run(fmt::format("About {} words", manuscript_word_count(words)))},
                      .align = DocxAlign::Right});
    paragraphs.insert(paragraphs.end(), title_page_gap, DocxParagraph{.spacing = double_spacing});
    paragraphs.push_back(text_paragraph(std::string(title), DocxAlign::Center));
    paragraphs.push_back(text_paragraph(fmt::format("by {}", author), DocxAlign::Center));
    return paragraphs;
}

/// Where a block stands in its chapter: first or not, and whether a paragraph, quote or list item came
/// just before it.
struct BlockPlace {
    // The defaults describe the start of a chapter, where no block has come before.
    bool first = true;
    bool after_text = false;
};

DocxParagraph manuscript_paragraph(const Block& block, BlockPlace place) {
    DocxParagraph paragraph{.spacing = double_spacing};
    if (const auto* heading = std::get_if<Block::Heading>(&block.value)) {
        paragraph.align = DocxAlign::Center;
        // Only a heading that is the chapter's first block opens a page and drops down it; later
        // headings are centred where they fall.
        if (place.first) {
            paragraph.page_break_before = true;
            // The arrow is valid because spacing was given a value when the paragraph was made.
            paragraph.spacing->before = chapter_drop;
        }
        return docx_runs(std::move(paragraph), heading->spans, std::nullopt, false);
    }
    if (const auto* text = std::get_if<Block::Paragraph>(&block.value)) {
        // Text that opens a chapter or follows a heading or scene break stays flush left; a
        // left-aligned paragraph after other body text gets the indent. Centred, right-aligned and
        // justified text is not indented.
        if (text->align == TextAlign::Left && place.after_text) {
            paragraph.indent = DocxIndent{.first_line = block_indent};
        }
        paragraph.align = docx_align(text->align);
        return docx_runs(std::move(paragraph), text->spans, std::nullopt, false);
    }
    if (const auto* quote = std::get_if<Block::Blockquote>(&block.value)) {
        paragraph.indent = DocxIndent{.left = block_indent, .right = block_indent};
        return docx_runs(std::move(paragraph), quote->spans, std::nullopt, false);
    }
    if (const auto* item = std::get_if<Block::ListItem>(&block.value)) {
        paragraph.indent = DocxIndent{.left = block_indent};
        // The marker goes in before the item's spans so that it leads the line.
        paragraph.runs.push_back(docx_text_run(list_marker(*item)));
        return docx_runs(std::move(paragraph), item->spans, std::nullopt, false);
    }
    return text_paragraph(std::string(manuscript_scene_break), DocxAlign::Center);
}

// Works by exclusion, so a new kind of block would count as body text, for both words and indents,
// until it is named here.
bool is_body_text(const Block& block) {
    return !std::holds_alternative<Block::Heading>(block.value) &&
           !std::holds_alternative<Block::SceneBreak>(block.value);
}

} // namespace

std::uint32_t body_word_count(const Block& block) {
    // Views the single block as a span of length one, so nothing is copied.
    return is_body_text(block) ? count_body_words(std::span<const Block>(&block, 1)) : 0;
}

std::string manuscript_word_count(std::uint64_t words) {
    // Rounds half up, to hundreds below 1000 and to thousands from there: 349 gives 300, 350 gives
    // 400, 960 gives 1,000, 1499 gives 1,000 and 1500 gives 2,000. Fewer than 50 words give 0.
    const std::uint64_t rounded = words >= 1000 ? (words + 500) / 1000 * 1000 : (words + 50) / 100 * 100;
    const std::string digits = std::to_string(rounded);
    std::string grouped;
    for (std::size_t index = 0; index < digits.size(); ++index) {
        // A comma goes in wherever the digits still to come form whole groups of three: "12000"
        // gets it at index 2, with three left. The index test keeps "100" from starting with one.
        if (index > 0 && (digits.size() - index) % 3 == 0) {
            grouped.push_back(',');
        }
        grouped.push_back(digits[index]);
    }
    return grouped;
}

std::string manuscript_author(const std::optional<std::string>& author_name,
                              const std::function<std::optional<std::string>()>& metadata_author) {
    // A name that is absent or only white space falls through to the next source, and
    // metadata_author is called only when the given name does not serve.
    if (author_name) {
        if (std::string trimmed = trim_white_space(*author_name); !trimmed.empty()) {
            return trimmed;
        }
    }
    if (const std::optional<std::string> stored = metadata_author()) {
        if (std::string trimmed = trim_white_space(*stored); !trimmed.empty()) {
            return trimmed;
        }
    }
    return std::string(default_author);
}

DocxDocument manuscript_docx_layout(std::span<const ExportChapter> chapters, std::string_view project_name,
                                    std::string_view author) {
    const std::string title = to_upper_case(project_name);
    std::uint64_t words = 0;
    for (const ExportChapter& chapter : chapters) {
        for (const Block& block : chapter.blocks) {
            words += body_word_count(block);
        }
    }
    DocxParagraph running_head{.align = DocxAlign::Right};
    // The head ends in a slash and the page number field, as in "Doe / MY BOOK / 2".
    running_head.runs = {docx_text_run(fmt::format("{} / {} / ", last_word(author), title)),
                         docx_page_number()};
    // The first page has a header of its own with no paragraphs, which keeps the running head off
    // the title page.
    DocxDocument document{.page = letter_page(),
                          .default_font = "Times New Roman",
                          .default_size = 24,
                          .header = std::vector<DocxParagraph>{std::move(running_head)},
                          .first_page_header = std::vector<DocxParagraph>{},
                          .body = title_page(author, words, title)};
    for (const ExportChapter& chapter : chapters) {
        // Made anew for each chapter, so its first block is again treated as first.
        BlockPlace place;
        for (const Block& block : chapter.blocks) {
            document.body.push_back(manuscript_paragraph(block, place));
            // Updated after the block is placed, so each block sees its predecessor and not
            // itself.
            place = BlockPlace{.first = false, .after_text = is_body_text(block)};
        }
    }
    document.body.push_back(text_paragraph(std::string(end_mark), DocxAlign::Center));
    return document;
}

} // namespace vorlith
