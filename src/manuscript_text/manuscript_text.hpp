// SPDX-License-Identifier: MIT
#pragma once

// The text model: the one reader of the Markdown dialect that the editor stores in chapter and scene
// files, and the plain-text, word-count and export helpers built on it.
//
// Stored dialect, in short: a blank line separates paragraphs; a line ending in two spaces continues its
// paragraph with a line break, every other non-blank line is a block of its own; "#" to "######"
// headings, "> " quotes, "- " / "* " / "+ " and "12. " list items; a one-line paragraph "---" (also "#",
// "***", "* * *") is a scene break; "[[align:center|right|justify]]" opens an aligned paragraph; "++"
// toggles underline; "==" and "~~" pairs (highlight, strikethrough) leave their text plain; "[[c:ID]]" ...
// "[[/c]]" anchor a comment; a paragraph opening "📝 " is an author's note; a paragraph opening "```"
// starts a code block, read as plain text up to a paragraph ending "```". Each block's text is read as
// CommonMark with every extension off.
//
// Every function here is pure: it keeps no state, touches no file, never fails, and may run on any
// thread at the same time as any other. Thread-safe.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vorlith {

/// One run of text in one style. `text` is never empty. A span whose text is exactly "\n" is a line
/// break inside its block; it always stands alone and never merges with a neighbour.
struct TextSpan {
    std::string text;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const TextSpan&) const = default;
};

/// The alignment of a paragraph. `Left` is the default and has no stored marker.
enum class TextAlign { Left, Center, Right, Justify };

/// One block of a stored file, in one of five variants. Use `std::get_if<Block::Heading>(&block.value)`
/// or `std::visit` to read it, `spans()` for the text of any variant.
struct Block {
    /// "# " to "###### ": `level` 1 to 6.
    struct Heading {
        std::uint8_t level = 1;
        std::vector<TextSpan> spans;
        bool operator==(const Heading&) const = default;
    };
    /// Any other text, optionally behind an alignment marker; also a code block, as its lines.
    struct Paragraph {
        TextAlign align = TextAlign::Left;
        std::vector<TextSpan> spans;
        bool operator==(const Paragraph&) const = default;
    };
    /// "> ".
    struct Blockquote {
        std::vector<TextSpan> spans;
        bool operator==(const Blockquote&) const = default;
    };
    /// "- ", "* ", "+ " (no `number`) or digits and ". " (`number` set unless it exceeds 32 bits).
    struct ListItem {
        std::optional<std::uint32_t> number;
        std::vector<TextSpan> spans;
        bool operator==(const ListItem&) const = default;
    };
    /// A one-line paragraph "#", "* * *", "---" or "***".
    struct SceneBreak {
        bool operator==(const SceneBreak&) const = default;
    };

    std::variant<Heading, Paragraph, Blockquote, ListItem, SceneBreak> value;

    /// The block's spans, or nullptr for a scene break.
    const std::vector<TextSpan>* spans() const;

    bool operator==(const Block&) const = default;
};

/// What every exporter receives for one chapter: its title as stored and its blocks in reading order
/// (scenes appended by the manuscript reader).
struct ExportChapter {
    std::string title;
    std::vector<Block> blocks;

    bool operator==(const ExportChapter&) const = default;
};

/// The leading "digits. " of a numbered list item: its value (absent when it exceeds 4294967295;
/// leading zeros allowed) and the byte length of the prefix, the ". " included.
struct ListPrefix {
    std::optional<std::uint32_t> number;
    std::size_t length = 0;

    bool operator==(const ListPrefix&) const = default;
};

/// Reads one stored file into blocks, in text order. Author's notes give no block; an empty or blank
/// text gives an empty list. "\r\n" reads as "\n"; a lone "\r" stays in its line (a soft break).
std::vector<Block> parse_blocks(std::string_view text);

/// Reads the text of one block into styled spans: removes comment anchors, turns "++" into underline
/// toggles, removes paired "==" and "~~" markers, parses the rest as CommonMark (emphasis, strong, code, HTML
/// as written, character references decoded, link targets dropped) and merges neighbouring spans of the same
/// style. parse_blocks reads each block's text the same way.
std::vector<TextSpan> parse_inline_markdown(std::string_view text);

/// The numbered-item prefix at the start of `line` ("007. " gives 7), or nullopt when the line does not
/// begin with ASCII digits directly followed by ". ".
std::optional<ListPrefix> parse_list_prefix(std::string_view line);

/// The span texts joined with nothing between them; a line break contributes its "\n".
std::string spans_text(std::span<const TextSpan> spans);

/// The text of a heading, paragraph, quote or list item (level, alignment and number left out);
/// nullopt for a scene break.
std::optional<std::string> block_plain_text(const Block& block);

/// The readable text of one stored file: every block but scene breaks, joined with "\n\n". A block with
/// empty text still takes its place, so separators can follow each other.
std::string manuscript_to_plain_text(std::string_view stored_text);

/// The word count stored for chapters, scenes and revisions: the whitespace-separated pieces of the
/// plain text that hold at least one Unicode letter or number, each Han, Hiragana or Katakana letter
/// counted as a word of its own. Headings count; notes, scene breaks, list numbers and markers do not.
std::uint32_t count_body_words(std::string_view stored_text);

/// The same count over blocks already read by `parse_blocks`, so a caller that has them need not parse twice.
std::uint32_t count_body_words(std::span<const Block> blocks);

/// The number of pieces the text splits into at runs of Unicode White_Space, markup and all: the count of
/// a chapter made from a given text or put back from a revision.
std::int32_t count_tokens(std::string_view text);

/// The export form of one chapter: its blocks, with a level-1 heading of the trimmed title put in front
/// when the title is not blank and the text does not begin with a heading. `title` is kept untrimmed.
ExportChapter chapter_with_title(std::string_view title, std::string_view stored_text);

/// Where `wrap_text_lines` may end a line, and how it counts a line's length.
enum class WrapRule {
    /// At white space only; every character (Unicode scalar value) one column.
    WhiteSpace,
    /// Also inside a word where Unicode line breaking allows it beside a wide character, so that the
    /// scripts written without spaces wrap (`SpacelessBreaks`); a wide character two columns
    /// (`display_columns`). Text without wide characters wraps as by `WhiteSpace`.
    EastAsian,
};

/// Greedy word wrap by column count for the PDF writers. Each "\n"-separated piece wraps on its own; a
/// piece without words gives one empty line; whitespace runs become one space; the parts of a word broken
/// by the rule join without one; a word or part longer than `max_chars` stands alone, unbroken.
std::vector<std::string> wrap_text_lines(std::string_view text, std::size_t max_chars,
                                         WrapRule rule = WrapRule::WhiteSpace);

/// Escapes "&", "<", ">" and the double quote for XML text and attributes; an existing entity is
/// escaped again. The apostrophe stays.
std::string escape_xml(std::string_view text);

/// Text for an XML 1.0 document: `escape_xml` after dropping the C0 control characters that XML 1.0
/// forbids (all but tab, line feed and carriage return).
std::string xml_text(std::string_view text);

/// Escapes text for an RTF body: "\", "{" and "}" get a backslash, "\n" becomes "\line ", ASCII stays,
/// every other character becomes "\uN?" per UTF-16 unit (N signed 16-bit). Invalid UTF-8 reads as
/// U+FFFD.
std::string escape_rtf(std::string_view text);

} // namespace vorlith
