// SPDX-License-Identifier: MIT
// The inline reader: one block's text to styled spans, through md4c's CommonMark events.
#include "manuscript_text/character_reference.hpp"
#include "manuscript_text/inline_reader.hpp"
#include "manuscript_text/manuscript_text.hpp"
#include "manuscript_text/paired_markers.hpp"
#include "manuscript_text/text_scan.hpp"
#include "utils/unicode.hpp"

#include <md4c.h>

#include <exception>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

namespace vorlith::inline_reader {

namespace {

using text_scan::line_break_mark;
using text_scan::underline_mark;

constexpr std::string_view comment_open = "[[c:";
constexpr std::string_view comment_close = "]]";
constexpr std::string_view comment_end = "[[/c]]";
constexpr std::string_view underline_marker = "++";
constexpr std::string_view replacement_text = "\xEF\xBF\xBD";
// Both internal marks are three bytes in UTF-8 and share their lead byte.
constexpr std::size_t mark_length = 3;
constexpr char mark_lead = '\xEE';
static_assert(underline_mark.size() == mark_length && line_break_mark.size() == mark_length);
static_assert(underline_mark[0] == mark_lead && line_break_mark[0] == mark_lead);

/// How many characters at the end of `kept` start a comment opener that `rest` completes; 0 for none.
/// The earliest such start wins.
std::size_t opener_across(std::string_view kept, std::string_view rest) {
    for (std::size_t in_kept = comment_open.size() - 1; in_kept > 0; --in_kept) {
        if (kept.ends_with(comment_open.substr(0, in_kept)) &&
            rest.starts_with(comment_open.substr(in_kept))) {
            return in_kept;
        }
    }
    return 0;
}

/// Deletes the first "[[c:" through the first "]]" behind it, again and again on the result, until
/// either is missing. Done in one pass: a deletion can only create a new opener across its seam.
std::string remove_comment_anchors(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    std::size_t cursor = 0;
    while (true) {
        const std::string_view rest = text.substr(cursor);
        const std::size_t in_kept = opener_across(kept, rest);
        const std::size_t opener = in_kept > 0 ? 0 : rest.find(comment_open);
        if (opener == std::string_view::npos) {
            break;
        }
        const std::size_t opener_end =
            in_kept > 0 ? comment_open.size() - in_kept : opener + comment_open.size();
        const std::size_t closer = rest.find(comment_close, opener_end);
        if (closer == std::string_view::npos) {
            break;
        }
        if (in_kept > 0) {
            kept.resize(kept.size() - in_kept);
        } else {
            kept.append(rest.substr(0, opener));
        }
        cursor += closer + comment_close.size();
    }
    kept.append(text.substr(cursor));
    return kept;
}

/// Splits one text event of the parser at the internal marks: `text(run)` for each run between them,
/// `underline()` for an underline mark, `line_break()` for a line-break mark.
template <class Text, class Underline, class LineBreak>
void split_at_marks(std::string_view text, Text&& on_text, Underline&& underline, LineBreak&& line_break) {
    std::size_t run_start = 0;
    std::size_t at = text.find(mark_lead);
    while (at != std::string_view::npos) {
        const std::string_view candidate = text.substr(at, mark_length);
        const bool is_mark = candidate == underline_mark || candidate == line_break_mark;
        if (is_mark) {
            on_text(text.substr(run_start, at - run_start));
            if (candidate == underline_mark) {
                underline();
            } else {
                line_break();
            }
            run_start = at + mark_length;
        }
        at = text.find(mark_lead, is_mark ? run_start : at + 1);
    }
    on_text(text.substr(run_start));
}

/// Collects spans under the current style flags and merges neighbours of equal style. The spans grow in
/// a vector that outlives the builder, so that a reader of many blocks keeps its capacity.
class SpanBuilder {
public:
    explicit SpanBuilder(std::vector<TextSpan>& spans) : m_spans(&spans) { m_spans->clear(); }

    void set_bold(bool on) { m_bold = on; }
    void set_italic(bool on) { m_italic = on; }

    /// A span of `text` in the current style: appended to the last span when the style matches and
    /// neither is a line break, else a new span; nothing for empty text.
    void add_span(std::string_view text) {
        if (text.empty()) {
            return;
        }
        if (!m_spans->empty()) {
            TextSpan& last = m_spans->back();
            const bool same_style =
                last.bold == m_bold && last.italic == m_italic && last.underline == m_underline;
            if (same_style && last.text != "\n" && text != "\n") {
                last.text.append(text);
                return;
            }
        }
        m_spans->push_back(TextSpan{std::string(text), m_bold, m_italic, m_underline});
    }

    /// One text event of the parser: the marks split it (an underline mark flips underline, a line-break
    /// mark adds a line break); an event of no-break spaces only adds nothing.
    void add_text_event(std::string_view text) {
        if (text_scan::is_all_no_break_space(text)) {
            return;
        }
        split_at_marks(
            text, [this](std::string_view run) { add_span(run); }, [this] { m_underline = !m_underline; },
            [this] { add_span("\n"); });
    }

    /// The spans in a vector of their own size; the builder's vector is left empty.
    std::vector<TextSpan> take_spans() {
        std::vector<TextSpan> spans(std::make_move_iterator(m_spans->begin()),
                                    std::make_move_iterator(m_spans->end()));
        m_spans->clear();
        return spans;
    }

private:
    std::vector<TextSpan>* m_spans;
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
};

/// The span builder's text alone: what `spans_text` of its spans would give, appended to one string and
/// without a span made.
class PlainTextBuilder {
public:
    explicit PlainTextBuilder(std::string& out) : m_out(&out) {}

    void set_bold(bool) {}
    void set_italic(bool) {}
    void add_span(std::string_view text) { m_out->append(text); }
    void add_text_event(std::string_view text) {
        if (text_scan::is_all_no_break_space(text)) {
            return;
        }
        split_at_marks(
            text, [this](std::string_view run) { add_span(run); }, [] {}, [this] { add_span("\n"); });
    }

private:
    std::string* m_out;
};

/// Builds the spans of many paragraphs read in one parse: each paragraph's spans are taken at its end,
/// and the next paragraph starts in the plain style, as it would when read alone (an underline mark left
/// open ends with its paragraph).
class ParagraphsBuilder {
public:
    explicit ParagraphsBuilder(std::vector<TextSpan>& spans) : m_spans(&spans), m_builder(spans) {}

    void set_bold(bool on) { m_builder.set_bold(on); }
    void set_italic(bool on) { m_builder.set_italic(on); }
    void add_span(std::string_view text) { m_builder.add_span(text); }
    void add_text_event(std::string_view text) { m_builder.add_text_event(text); }

    void end_paragraph() {
        m_paragraphs.push_back(m_builder.take_spans());
        m_builder = SpanBuilder(*m_spans);
    }

    std::vector<std::vector<TextSpan>> take_paragraphs() { return std::move(m_paragraphs); }

private:
    std::vector<TextSpan>* m_spans;
    SpanBuilder m_builder;
    std::vector<std::vector<TextSpan>> m_paragraphs;
};

/// NULs after the text handed to md4c. md4c reads past the end of its input in places (an unclosed
/// link destination, a character cut short at the end), so a view of one block would let it read the
/// rest of the document or beyond the buffer; a NUL stops those scans, and four cover a character's
/// longest encoding.
constexpr std::size_t parser_padding = 4;

/// The longest text that md4c takes.
constexpr std::size_t max_parser_input = std::numeric_limits<MD_SIZE>::max();

/// What stands between two paragraphs read in one parse.
constexpr std::string_view paragraph_separator = "\n\n";

/// Turns md4c's callbacks into span-builder calls. The raw text of code and HTML (which md4c hands over
/// in pieces, a line and its "\n" apart) is gathered into one event; a verbatim block's closing "\n",
/// which md4c adds after the last line, is not part of the text. `Builder` is a `SpanBuilder`, a
/// `PlainTextBuilder` or a `ParagraphsBuilder`, which also hears where each paragraph ends.
template <class Builder> class InlineReader {
public:
    explicit InlineReader(Builder builder) : m_builder(std::move(builder)) {}

    /// Feeds the events of `text` to the builder and answers it; the padded copy that md4c reads is made
    /// in `input`.
    Builder read(std::string_view text, std::string& input) {
        input.assign(text).append(parser_padding, '\0');
        return read_padded(input);
    }

    /// `read` of a text already followed by `parser_padding` NULs.
    Builder read_padded(std::string_view padded) {
        const std::string_view text = padded.substr(0, padded.size() - parser_padding);
        if (text.size() > max_parser_input) {
            throw std::length_error("block text too long for the Markdown parser");
        }
        // Plain text events are pieces of the input: without a mark or a no-break space in it, none
        // needs looking into.
        m_checks_text = text.find(mark_lead) != std::string_view::npos ||
                        text.find(text_scan::no_break_space) != std::string_view::npos;
        const MD_PARSER parser{.abi_version = 0,
                               .flags = 0,
                               .enter_block = &InlineReader::enter_block,
                               .leave_block = &InlineReader::leave_block,
                               .enter_span = &InlineReader::enter_span,
                               .leave_span = &InlineReader::leave_span,
                               .text = &InlineReader::on_text,
                               .debug_log = nullptr,
                               .syntax = nullptr};
        const int status = md_parse(text.data(), static_cast<MD_SIZE>(text.size()), &parser, this);
        if (m_error) {
            std::rethrow_exception(m_error);
        }
        // md4c fails only when it cannot allocate; partial spans must not pass for the block's text.
        if (status != 0) {
            throw std::runtime_error("the Markdown parser failed on a block of " +
                                     std::to_string(text.size()) + " bytes");
        }
        flush_raw();
        return std::move(m_builder);
    }

private:
    // md4c is C: an exception must not unwind through it, so it is kept and rethrown after the parse.
    template <class Body> static int guarded(void* userdata, Body&& body) noexcept {
        auto& reader = *static_cast<InlineReader*>(userdata);
        try {
            body(reader);
            return 0;
        } catch (...) {
            reader.m_error = std::current_exception();
            return 1;
        }
    }

    static int enter_block(MD_BLOCKTYPE, void*, void* userdata) {
        return guarded(userdata, [](InlineReader& reader) { reader.flush_raw(); });
    }

    static int leave_block(MD_BLOCKTYPE type, void*, void* userdata) {
        return guarded(userdata, [type](InlineReader& reader) {
            if ((type == MD_BLOCK_CODE || type == MD_BLOCK_HTML) && reader.m_raw.ends_with('\n')) {
                reader.m_raw.pop_back();
            }
            reader.flush_raw();
            if constexpr (requires { reader.m_builder.end_paragraph(); }) {
                if (type == MD_BLOCK_P) {
                    reader.m_builder.end_paragraph();
                }
            }
        });
    }

    static int enter_span(MD_SPANTYPE type, void*, void* userdata) {
        return guarded(userdata, [type](InlineReader& reader) { reader.switch_style(type, true); });
    }

    static int leave_span(MD_SPANTYPE type, void*, void* userdata) {
        return guarded(userdata, [type](InlineReader& reader) { reader.switch_style(type, false); });
    }

    static int on_text(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* userdata) {
        return guarded(userdata,
                       [=](InlineReader& reader) { reader.add_text(type, std::string_view(text, size)); });
    }

    void switch_style(MD_SPANTYPE type, bool on) {
        flush_raw();
        if (type == MD_SPAN_EM) {
            m_builder.set_italic(on);
        } else if (type == MD_SPAN_STRONG) {
            m_builder.set_bold(on);
        }
    }

    void add_text(MD_TEXTTYPE type, std::string_view text) {
        if (type == MD_TEXT_CODE || type == MD_TEXT_HTML) {
            m_raw.append(text);
            return;
        }
        flush_raw();
        switch (type) {
        case MD_TEXT_BR:
            m_builder.add_span("\n");
            break;
        case MD_TEXT_SOFTBR:
            m_builder.add_span(" ");
            break;
        case MD_TEXT_NULLCHAR:
            m_builder.add_text_event(replacement_text);
            break;
        case MD_TEXT_ENTITY:
            m_builder.add_text_event(decode_character_reference(text));
            break;
        default:
            if (m_checks_text) {
                m_builder.add_text_event(text);
            } else {
                m_builder.add_span(text);
            }
            break;
        }
    }

    void flush_raw() {
        if (!m_raw.empty()) {
            m_builder.add_text_event(m_raw);
            m_raw.clear();
        }
    }

    Builder m_builder;
    bool m_checks_text = true;
    std::string m_raw;
    std::exception_ptr m_error;
};

/// Characters that keep a text off the plain road: NUL (read as U+FFFD), the line feed and carriage
/// return (line endings), and the ASCII characters that can open inline markup, a reference or an escape in
/// CommonMark with every extension off. Every other character, control characters included, is plain text
/// there. Emphasis comes first: the likeliest in prose, it ends the search soonest.
constexpr std::string_view plain_run_breakers("*_\0\n\r\\`&<>[]!~", 14);

/// Characters that keep a text out of the shared parse of paragraphs: NUL and line endings, so that the
/// text stays one line of its own paragraph, and the openers of links, HTML and code spans, whose scans
/// md4c may carry past the end of a block.
constexpr std::string_view shared_parse_breakers("\0\n\r[<`", 6);

/// Characters past which CommonMark may change the words of a text that opens with a letter: a reference
/// decodes to other characters, a link drops its target, a code span drops the spaces at its ends, a line
/// ending starts a line where block markers apply, NUL.
constexpr std::string_view word_breakers("\0\n\r&[`", 6);

/// Characters that CommonMark trims from the end of a paragraph.
constexpr std::string_view trailing_trimmed = " \t\v\f";

bool is_ascii_letter(unsigned char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

/// True for an empty text and for one that holds none of `breakers` and opens with a letter or a
/// non-ASCII character: one line of a paragraph, since a block construct (list, quote, heading, thematic
/// break, code, HTML) can only open at the start.
bool opens_paragraph_without(std::string_view prepared, std::string_view breakers) {
    if (prepared.empty()) {
        return true;
    }
    const auto first = static_cast<unsigned char>(prepared.front());
    if (first < text_scan::ascii_limit && !is_ascii_letter(first)) {
        return false;
    }
    // One memchr-backed search per character: on prose, fewer instructions than a test per byte.
    for (const char breaker : breakers) {
        if (prepared.find(breaker) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string_view prepare_block_text(std::string_view text, std::string& storage) {
    std::string_view prepared = text;
    // Each step reads the view before the assignment replaces what it may point into.
    if (prepared.find(comment_open) != std::string_view::npos) {
        storage = remove_comment_anchors(prepared);
        prepared = storage;
    }
    if (prepared.find(comment_end) != std::string_view::npos) {
        storage = text_scan::replace_all(prepared, comment_end, "");
        prepared = storage;
    }
    if (prepared.find(underline_marker) != std::string_view::npos) {
        storage = text_scan::replace_all(prepared, underline_marker, underline_mark);
        prepared = storage;
    }
    if (paired_markers::may_hold_pairs(prepared)) {
        storage = paired_markers::remove_pairs(prepared);
        prepared = storage;
    }
    return text_scan::skip_leading_white_space(prepared);
}

bool is_plain_run(std::string_view prepared) {
    return opens_paragraph_without(prepared, plain_run_breakers) &&
           (prepared.empty() || trailing_trimmed.find(prepared.back()) == std::string_view::npos);
}

std::vector<TextSpan> spans_through_parser(std::string_view prepared, Buffers& buffers) {
    return InlineReader(SpanBuilder(buffers.spans)).read(prepared, buffers.parser_input).take_spans();
}

bool reads_as_own_paragraph(std::string_view prepared) {
    return !prepared.empty() && is_ascii_letter(static_cast<unsigned char>(prepared.front())) &&
           opens_paragraph_without(prepared, shared_parse_breakers);
}

bool keeps_words(std::string_view prepared) {
    // An event of no-break spaces alone is dropped; bytes of invalid UTF-8 may meet across a delimiter.
    return opens_paragraph_without(prepared, word_breakers) &&
           prepared.find(text_scan::no_break_space) == std::string_view::npos && is_valid_utf8(prepared);
}

void append_prepared_text(std::string_view prepared, std::string& out, Buffers& buffers) {
    if (is_plain_run(prepared)) {
        PlainTextBuilder(out).add_text_event(prepared);
    } else {
        InlineReader(PlainTextBuilder(out)).read(prepared, buffers.parser_input);
    }
}

std::vector<TextSpan> spans_of_plain_run(std::string_view prepared, Buffers& buffers) {
    SpanBuilder builder(buffers.spans);
    builder.add_text_event(prepared);
    return builder.take_spans();
}

std::optional<std::vector<TextSpan>> SpanReader::read(std::string_view text) {
    const std::string_view prepared = prepare_block_text(text, m_buffers.prepared);
    if (is_plain_run(prepared)) {
        return spans_of_plain_run(prepared, m_buffers);
    }
    const std::size_t waiting_size = m_waiting.size() + prepared.size() + paragraph_separator.size();
    if (reads_as_own_paragraph(prepared) && waiting_size <= max_parser_input) {
        m_waiting.append(prepared).append(paragraph_separator);
        return std::nullopt;
    }
    return spans_through_parser(prepared, m_buffers);
}

std::vector<std::vector<TextSpan>> SpanReader::read_waiting() {
    if (m_waiting.empty()) {
        return {};
    }
    m_waiting.append(parser_padding, '\0');
    std::vector<std::vector<TextSpan>> spans =
        InlineReader(ParagraphsBuilder(m_buffers.spans)).read_padded(m_waiting).take_paragraphs();
    m_waiting.clear();
    return spans;
}

} // namespace vorlith::inline_reader

namespace vorlith {

std::vector<TextSpan> parse_inline_markdown(std::string_view text) {
    inline_reader::Buffers buffers;
    const std::string_view prepared = inline_reader::prepare_block_text(text, buffers.prepared);
    if (inline_reader::is_plain_run(prepared)) {
        return inline_reader::spans_of_plain_run(prepared, buffers);
    }
    return inline_reader::spans_through_parser(prepared, buffers);
}

} // namespace vorlith
