// SPDX-License-Identifier: MIT
#include "manuscript_text/manuscript_text.hpp"

#include "support/render_blocks.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace vorlith {
namespace {

using namespace std::string_view_literals;
using testing::render_blocks;
using testing::same_rendering;

// One input and its blocks in the notation of render_blocks: blocks are separated by " | ", the
// text of a span stands in «», and the letters b, i and u after it are its styles. An H, LI or
// P:center in front gives the kind, with the level, number or alignment.
struct BlockCase {
    const char* name;
    // A view rather than a C string, so that a row can hold a NUL: "a\0b"sv has three characters,
    // while a plain literal would end after the first.
    std::string_view input;
    // An empty string means that the input yields no blocks.
    const char* expected;
};

// The trace adds the row's name to a failure, since the rows share this one assertion.
void expect_blocks(const BlockCase& row) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(same_rendering(render_blocks(parse_blocks(row.input)), row.expected));
}

// Where a line ends decides what follows. Two spaces before the line feed carry the paragraph on
// with a "\n" span; without them the next line opens a new paragraph. After such a break, a line
// made up of spaces or of one no-break space counts as an empty line and adds a second "\n",
// whereas a tab, or a space followed by a no-break space, makes the line blank and ends the
// paragraph.
TEST(ParseBlocks, LinesParagraphsAndBreaks) {
    const BlockCase cases[] = {
        {"empty text", "", ""},
        {"blank lines only", "\n\n\n", ""},
        {"heading then paragraph", "# Title\n\nText", "H1 «Title» | P «Text»"},
        {"every line is a paragraph", "Line one\nLine two", "P «Line one» | P «Line two»"},
        {"two trailing spaces continue", "Line one  \nLine two", "P «Line one» «\\n» «Line two»"},
        {"no-break-space line is an empty line", "a  \n\u00A0  \nb", "P «a» «\\n» «\\n» «b»"},
        {"line of spaces is an empty line", "a  \n   \nb", "P «a» «\\n» «\\n» «b»"},
        {"tab line is blank", "a\n\t\nb", "P «a» | P «b»"},
        {"space then no-break space is blank", "a  \n \u00A0\nb", "P «a» | P «b»"},
        {"crlf reads like lf", "a  \r\nb\r\n\r\nc", "P «a» «\\n» «b» | P «c»"},
        {"lone carriage return is a soft break", "a\rb", "P «a b»"},
        {"leading whitespace of the first line", "   indented\n  # T", "P «indented» | H1 «T»"},
        {"emphasis runs across a line break", "*one  \ntwo*", "P «one»i «\\n»i «two»i"},
        {"stored line-break mark acts as one", "a\uE001b", "P «a» «\\n» «b»"},
        {"stray line separator stays text", "a\u2028b", "P «a\u2028b»"},
    };
    for (const auto& row : cases) {
        expect_blocks(row);
    }
}

// The rows pin which rule wins when several could apply. "# " is a scene break but "## " gives
// nothing, and "# [[c:1]]" is an empty heading, because something follows the hash even though the
// anchor is later removed. A marker counts at the start of a block: "---" with a continued second
// line is a paragraph, and a memo line after a line break stays text. A number too large for 32
// bits loses its value, yet the block remains a list item.
TEST(ParseBlocks, BlockRulesInOrder) {
    const BlockCase cases[] = {
        {"hash and space is a scene break", "# ", "---"},
        {"scene-break spellings", "#\n\n* * *\n\n  ---\n\n***", "--- | --- | --- | ---"},
        {"two hashes alone give nothing", "## ", ""},
        {"hashtag is text", "#hashtag", "P «#hashtag»"},
        {"seven hashes are text", "####### x", "P «####### x»"},
        {"six hashes", "###### Six", "H6 «Six»"},
        {"closing hashes stay text", "## Title ##", "H2 «Title ##»"},
        {"empty heading is kept", "# [[c:1]]", "H1"},
        {"scene break needs one line", "---  \nmore", "P «---» «\\n» «more»"},
        {"author's note left out", "📝 A note\n\nBody", "P «Body»"},
        {"author's note with further lines", "📝 note  \nstill note", ""},
        {"memo without space is text", "📝A note", "P «📝A note»"},
        {"note line inside a paragraph stays", "text  \n📝 note", "P «text» «\\n» «📝 note»"},
        {"quote", "> quote", "Q «quote»"},
        {"quote with emphasis over two lines", "> *q*  \nmore", "Q «q»i «\\n» «more»"},
        {"bullets", "- a\n* b\n+ c", "LI «a» | LI «b» | LI «c»"},
        {"numbered item", "3. Third", "LI3 «Third»"},
        {"leading zeros", "007. x", "LI7 «x»"},
        {"number beyond 32 bits", "99999999999. x", "LI «x»"},
        {"escaped number is a paragraph", "1\\. Not a list", "P «1. Not a list»"},
        {"escaped markers", "\\- dash\n\\## hashes\n\\> sign", "P «- dash» | P «## hashes» | P «> sign»"},
        {"CommonMark's own markers lose their signs", "1) x\n>quote", "P «x» | P «quote»"},
    };
    for (const auto& row : cases) {
        expect_blocks(row);
    }
}

// The "++open" underline has no closing pair, and "Next " after it must come out plain: styles may
// not leak from one paragraph to the next, although both go through the same parse. The blocks in
// between must also keep their positions when the results are put together.
TEST(ParseBlocks, BlocksReadInOneParseKeepTheirPlacesAndStyles) {
    // Prose paragraphs of every kind share one parse; the others, between them, are read on their own.
    expect_blocks({"mixed roads",
                   "# Title *one*\n\n*Opens* with emphasis\n\nA *b* ++open\n\nNext *c*\n\n- item **d**\n\n"
                   "---\n\n> quote *e*\n\nplain\n\n[[align:center]]Centred *f*\n\n3. x [l](t) *g*",
                   "H1 «Title » «one»i | P «Opens»i « with emphasis» | P «A » «b»i « » «open»u | "
                   "P «Next » «c»i | LI «item » «d»b | --- | Q «quote » «e»i | P «plain» | "
                   "P:center «Centred » «f»i | LI3 «x l » «g»i"});
}

// Center, right and justify are the words that work here, in lower case and at the start of a
// paragraph. One marker is taken off and a second one stays as text, so
// "[[align:center]][[align:right]]x" is a centred "[[align:right]]x". A marker with nothing after
// it leaves no block behind.
TEST(ParseBlocks, AlignmentMarkers) {
    const BlockCase cases[] = {
        {"center", "[[align:center]]Centred", "P:center «Centred»"},
        {"right", "[[align:right]]R", "P:right «R»"},
        {"justify", "[[align:justify]]J", "P:justify «J»"},
        {"marker alone gives nothing", "[[align:center]]", ""},
        {"unknown word stays text", "[[align:left]]x", "P «[[align:left]]x»"},
        {"case-sensitive", "[[align:Center]]x", "P «[[align:Center]]x»"},
        {"only the first marker", "[[align:center]][[align:right]]x", "P:center «[[align:right]]x»"},
        {"not in a heading", "# [[align:center]]x", "H1 «[[align:center]]x»"},
    };
    for (const auto& row : cases) {
        expect_blocks(row);
    }
}

// Emphasis is a switch and not a depth: in "*a *b* c*" the second opener changes nothing, the
// first closer turns italic off, and " c" is plain. Highlight and strikethrough marks vanish in
// pairs. In "==a ==b== c==" the marks before b follow a space and cannot close, so those after b
// close the first opener, which leaves "a ==b c==". Anchors are removed repeatedly:
// "[[[[c:1]]c:2]]x" becomes "[[c:2]]x" and then "x".
TEST(ParseBlocks, InlineStylesCommentsAndReferences) {
    const BlockCase cases[] = {
        {"bold, italic, underline", "**b** *i* ++u++", "P «b»b « » «i»i « » «u»u"},
        {"bold and italic", "***x***", "P «x»bi"},
        {"strikethrough and highlight pairs read as plain text", "~~s~~ ==h== x==y==z", "P «s h xyz»"},
        {"a pair around formats", "**==*~~++`all`++~~*==**", "P «all»biu"},
        {"markers without a partner stay", "a == b ~~ c", "P «a == b ~~ c»"},
        {"a closer after a space closes nothing", "a == b == c", "P «a == b == c»"},
        {"the first closer after the opener closes it", "==a ==b== c==", "P «a ==b c==»"},
        {"markers in code spans, behind backslashes or escaped stay", "`a==b==` \\\\==c== \\~\\~d\\~\\~",
         "P «a==b== \\==c== ~~d~~»"},
        {"no pair across a line break", "==a  \nb==", "P «==a» «\\n» «b==»"},
        {"nor across one inside a code span", "==a `x  \ny` b==", "P «==a x» «\\n» «y b==»"},
        {"flags switch, not count", "*a *b* c*", "P «a b»i « c»"},
        {"underline toggle inside a word", "Grade A++ here", "P «Grade A» « here»u"},
        {"three plus signs", "a+++b++", "P «a» «+b»u"},
        {"comment anchors removed", "[[c:42]]marked[[/c]] text", "P «marked text»"},
        {"unclosed anchor stays", "[[c:42 text", "P «[[c:42 text»"},
        {"anchor formed by a removal", "[[[[c:1]]c:2]]x", "P «x»"},
        {"inline html as written", "<b>x</b>", "P «<b>x</b>»"},
        {"html block as written", "<div>x</div>", "P «<div>x</div>»"},
        {"link target dropped", "[label](target)", "P «label»"},
        {"image description kept", "![a *cat*](cat.png)", "P «a » «cat»i"},
        {"inline code plain", "`code` and **`bold code`**", "P «code and » «bold code»b"},
        {"no-break-space reference dropped", "a&#160;b", "P «ab»"},
        {"no-break space between styles dropped", "**x**&nbsp;*y*", "P «x»b «y»i"},
        {"raw no-break space kept", "a\u00A0b", "P «a\u00A0b»"},
        {"named reference", "a&amp;b &eacute;", "P «a&b é»"},
        {"unknown or overlong reference stays", "&foo; &#99999999;", "P «&foo; &#99999999;»"},
        {"reference out of range", "&#x110000;", "P «\uFFFD»"},
        {"NUL character", "a\0b"sv, "P «a\uFFFDb»"},
    };
    for (const auto& row : cases) {
        expect_blocks(row);
    }
}

// Inside a fence a blank line is the separator between two lines of code, and further blank lines
// are empty lines of code: "A", two blank lines and "B" give A, two breaks and B. Block rules are
// off in there, so "---" and a memo line stay text, also when the fence is never closed. The
// language word is dropped unless the fence opens and closes on the same line.
TEST(ParseBlocks, CodeBlocksAsTheEditorWritesThem) {
    const BlockCase cases[] = {
        {"lines of code, markup as text", "```js\n\nlet a = b * c;\n\n# x\n\n---\n\n**b**\n\n```\n\n",
         "P «let a = b * c;» «\\n» «# x» «\\n» «---» «\\n» «**b**»"},
        {"blank lines beyond the first are empty lines", "```\n\nA\n\n\nB\n\n```", "P «A» «\\n» «\\n» «B»"},
        {"text after the block", "```\n\n  x\n\n```\n\nafter", "P «  x» | P «after»"},
        {"fence closed at the end of the last line", "```js\n\n  a\n\nb```", "P «  a» «\\n» «b»"},
        {"an unclosed fence runs to the end", "```\n\nx\n\n📝 y", "P «x» «\\n» «📝 y»"},
        {"one line closed on itself keeps the language as text", "```js x```", "P «js x»"},
        {"an empty block gives nothing", "```js\n\n```\n\nz", "P «z»"},
    };
    for (const auto& row : cases) {
        expect_blocks(row);
    }
}

// The second value is the length of the prefix with its dot and space: "12. " is 4 and "007. " is
// 5, leading zeros included, although the number read is 7. At 4294967296 the number no longer
// fits 32 bits and is left out, but the length is still 12, so the caller can cut the prefix off.
TEST(ParseListPrefix, DigitsAndDotSpace) {
    const struct {
        const char* name;
        const char* line;
        // An empty optional means that the line has no list prefix at all, which differs from a
        // ListPrefix whose number is empty.
        std::optional<ListPrefix> expected;
    } cases[] = {
        {"plain", "12. x", ListPrefix{12, 4}},
        {"leading zeros", "007. x", ListPrefix{7, 5}},
        {"largest 32-bit value", "4294967295. x", ListPrefix{4294967295u, 12}},
        {"one past it", "4294967296. x", ListPrefix{std::nullopt, 12}},
        {"no space after dot", "1.x", std::nullopt},
        {"parenthesis", "1) x", std::nullopt},
        {"no digits", ". x", std::nullopt},
        {"letter first", "a1. x", std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(parse_list_prefix(row.line), row.expected);
    }
}

} // namespace
} // namespace vorlith
