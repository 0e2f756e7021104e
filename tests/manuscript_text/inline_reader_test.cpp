// SPDX-License-Identifier: MIT
#include "manuscript_text/inline_reader.hpp"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <stdexcept>

#include <string>
#include <string_view>
#include <vector>

namespace vorlith {
namespace {

using namespace std::string_view_literals;

// The test for plain text may refuse more than it must, but it may not accept a text that the
// parser would change. A first character such as a digit or a hyphen is enough to refuse, since it
// could begin a list, and so is white space at the end.
TEST(PlainRoad, TakenOnlyWhereTheParserWouldReadPlainText) {
    const struct {
        const char* name;
        std::string_view text;
        bool plain;
    } cases[] = {
        {"prose", "It was the coldest winter, wasn't it? 1,000 days (or so) — 50% of them.", true},
        {"non-ASCII first", "Élodie said nothing.", true},
        {"no-break space and marks", "a\u00A0b\uE000u\uE000\uE001c", true},
        {"tab and feed inside", "a\tb\vc", true},
        {"empty", "", true},
        {"digit first", "1) list", false},
        {"punctuation first", "- item", false},
        {"trailing space", "word ", false},
        {"trailing tab", "word\t", false},
        {"emphasis", "a *b*", false},
        {"strong underscore", "a __b__", false},
        {"code", "a `b`", false},
        {"reference", "a &amp; b", false},
        {"escape", "a \\* b", false},
        {"html", "a <b>", false},
        {"link", "a [b](c)", false},
        {"image", "a ![b]", false},
        {"tilde", "a ~b~", false},
        {"carriage return", "a\rb", false},
        {"line feed", "a\nb", false},
        {"NUL", "a\0b"sv, false},
    };
    // The buffers are shared by the rows and by both ways of reading, so something left over from
    // an earlier text would show up as a difference.
    inline_reader::Buffers buffers;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(inline_reader::is_plain_run(row.text), row.plain);
        // The two ways of reading are compared on accepted texts; a refused one has no plain
        // reading to compare.
        if (row.plain) {
            EXPECT_EQ(inline_reader::spans_of_plain_run(row.text, buffers),
                      inline_reader::spans_through_parser(row.text, buffers));
        }
    }
}

// A read either returns the spans at once or returns nothing and leaves the text waiting for the
// common parse. Texts wait when their markup cannot reach beyond their own paragraph; those with
// links, HTML, code spans or a block marker in front are read at once. The rows with an unclosed
// "*" or "++" or a trailing backslash are followed by others on purpose, to show that nothing
// spills over.
TEST(SpanReader, TextsReadInOneParseGiveWhatEachGivesAlone) {
    const struct {
        const char* name;
        std::string_view text;
        bool waits;
    } cases[] = {
        {"plain prose is read at once", "It was cold.", false},
        {"emphasis", "a *b* c", true},
        {"an underline left open", "x **y** ++z", true},
        {"starts plain after an open underline", "next *one*", true},
        {"unclosed emphasis", "a *b", true},
        {"trailing backslash", "a *b* c\\", true},
        {"trailing spaces", "a *b*  \t ", true},
        {"references and escapes", "a &amp; \\*b\\* &nbsp;", true},
        {"line-break mark", "a\uE001*b*", true},
        {"comment anchor before a letter", "[[c:1]]a *b*", true},
        {"emphasis first", "*a* b", false},
        {"CommonMark list marker", "1) a *b*", false},
        {"link", "a [b](c) *d*", false},
        {"html", "a <b>*c*</b>", false},
        {"code span", "a `*b*`", false},
        {"carriage return", "a\r*b*", false},
        {"NUL", "a\0*b*"sv, false},
        {"comment anchor before emphasis", "[[c:1]]*a*", false},
        {"last of all", "z _w_", true},
    };
    // One reader takes the rows in turn, so texts read at once fall between waiting ones and must
    // not disturb them.
    inline_reader::SpanReader reader;
    std::vector<std::vector<TextSpan>> waiting_read_alone;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        std::optional<std::vector<TextSpan>> spans = reader.read(row.text);
        EXPECT_EQ(!spans.has_value(), row.waits);
        if (spans) {
            EXPECT_EQ(*spans, parse_inline_markdown(row.text));
        } else {
            // Kept in the order of reading, because read_waiting has to return its results in that
            // order.
            waiting_read_alone.push_back(parse_inline_markdown(row.text));
        }
    }
    EXPECT_EQ(reader.read_waiting(), waiting_read_alone);
    // Collecting the results empties the queue, so a second call has nothing to give.
    EXPECT_TRUE(reader.read_waiting().empty());
}

// Leading white space goes after the anchors do, since "[[c:1]] x" has none until its anchor is
// removed. End markers are taken out in a single pass: removing the inner one from "[[/[[/c]]c]]"
// forms a new "[[/c]]", which stays. A "++" turns into the mark U+E000.
TEST(PrepareBlockText, AnchorsUnderlineAndLeadingWhitespace) {
    const struct {
        const char* name;
        const char* text;
        const char* expected;
    } cases[] = {
        {"unchanged", "plain", "plain"},
        {"leading whitespace", " \u3000\u00A0text", "text"},
        {"anchors and ends", "[[c:1]]a[[/c]] [[c:2]]b[[/c]]", "a b"},
        {"underline marks", "x++y++", "x\uE000y\uE000"},
        {"anchor removal leaves leading space", "[[c:1]] x", "x"},
        {"end marker made by a removal stays", "[[/[[/c]]c]]", "[[/c]]"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        std::string storage;
        EXPECT_EQ(inline_reader::prepare_block_text(row.text, storage), row.expected);
    }
}

/// A copy of `text` that ends exactly where a page ends, the next page unreadable: reading one byte past
/// the copy faults.
class GuardedCopy {
public:
    // Maps two pages and puts the text at the end of the first. With pages of 4096 bytes, a text
    // of 10 bytes starts at offset 4086 and its last byte is the last readable one. The text has
    // to fit in one page, or the constructor throws.
    explicit GuardedCopy(std::string_view text) {
        const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        m_length = 2 * page;
        void* pages = mmap(nullptr, m_length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages == MAP_FAILED || text.size() > page) {
            throw std::runtime_error("cannot map the guarded pages");
        }
        m_pages = static_cast<char*>(pages);
        // From here on, touching the second page ends the test program with a fault, even for a
        // read of one byte.
        mprotect(m_pages + page, page, PROT_NONE);
        char* start = m_pages + page - text.size();
        std::memcpy(start, text.data(), text.size());
        m_view = std::string_view(start, text.size());
    }
    // The destructor unmaps the pages, so a copy would unmap them a second time and leave the
    // other object's view dangling.
    GuardedCopy(const GuardedCopy&) = delete;
    GuardedCopy& operator=(const GuardedCopy&) = delete;
    ~GuardedCopy() { munmap(m_pages, m_length); }

    // Valid as long as this object lives, since the bytes are in its mapping.
    std::string_view view() const { return m_view; }

private:
    char* m_pages = nullptr;
    // Covers both pages, the readable and the guarded one, because munmap has to release the whole
    // mapping.
    std::size_t m_length = 0;
    std::string_view m_view;
};

// The spans' texts are joined before comparing, so the rows check what was read and not how it was
// divided. An incomplete UTF-8 sequence at the end must come back with its bytes unchanged.
TEST(ParserRoad, ReadsNothingPastTheBlock) {
    // md4c scans past the end of an unclosed link destination and of a character cut short; a block is
    // a view of the whole document, so such a scan would read the next blocks or leave the buffer.
    const struct {
        std::string_view block;
        std::string_view text;
    } cases[] = {
        {"]]![i](\uE000\U0001F4DD", "]]![i](\U0001F4DD"}, // the underline mark is taken out
        {"a ![i](b", "a ![i](b"},
        {"[i](\xEE", "[i](\xEE"},
        {"a ![i](\xE2\x80", "a ![i](\xE2\x80"},
        {"x\xF0\x9F", "x\xF0\x9F"},
    };
    inline_reader::Buffers buffers;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.block);
        // Declared inside the loop so that each block gets its own mapping, ending at its own last
        // byte.
        const GuardedCopy guarded(row.block);
        std::string text;
        for (const TextSpan& span : inline_reader::spans_through_parser(guarded.view(), buffers)) {
            text += span.text;
        }
        EXPECT_EQ(text, row.text);
    }
}

} // namespace
} // namespace vorlith
