// SPDX-License-Identifier: MIT
#include "formats/markup.hpp"

#include "support/process.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vorlith {
namespace {

using testing::TempFolder;

// Pins down how markup becomes text, and how tags, attributes and references are picked out of
// XML, by comparing exact strings. Most tests are tables: each row makes one call, SCOPED_TRACE
// puts the row's name into a failure, and the non-fatal EXPECT_EQ lets later rows still run. The
// file-reading tests first write their input into a TempFolder. This row type is shared by the
// tests whose call takes one string; its pointers and view refer to string literals, so rows can
// be copied freely.
struct TextCase {
    const char* name;
    std::string_view input;
    const char* expected;
};

// A blank line in the expected text marks a paragraph boundary. Adjacent boundaries merge, so one
// br, two br, or two br with a newline between them all give a single blank line.
TEST(ExtractTextFromXhtml, TagsBreaksAndSkipping) {
    // Two rows guard the search for the body. In "x<body" no > ends the tag, so text starts right
    // after the < and "body" itself is the result. The Kelvin sign takes three UTF-8 bytes but
    // lower-cases to the one-byte "k", so a position found in a lower-cased copy would fall two
    // bytes early in the original.
    const TextCase cases[] = {
        {"block tags in either case", "<body><P>One</P><p>Two</p></body>", "One\n\nTwo"},
        {"one br starts a paragraph", "<body><p>one<br/>two</p></body>", "one\n\ntwo"},
        {"two br start one paragraph", "<body><p>one<br/><br />two</p></body>", "one\n\ntwo"},
        {"two br across a source line break", "<body><p>one<br/>\n<br/>two</p></body>", "one\n\ntwo"},
        {"headings, list items, quotes and preformatted text",
         "<h2>Part</h2><ul><li>one</li><li>two</li></ul><blockquote>said</blockquote><pre>code</pre>"
         "<div>end</div>",
         "Part\n\none\n\ntwo\n\nsaid\n\ncode\n\nend"},
        {"cells run together, rows apart",
         "<body><table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table></body>",
         "ab\n\ncd"},
        {"inline tags leave no space", "<p>wo<em>r</em>d</p>", "word"},
        {"script and style dropped, also with < and > inside",
         "<body><script>if (a < b && c > d) {}</script><style>p>em{}</style><p>kept</p></body>", "kept"},
        {"a self-closing script holds nothing",
         "<body><p>a</p><script src='x.js'/><p>kept</p></style><p>b</p></body>", "a\n\nkept\n\nb"},
        {"skipping ends at the element's own closing tag",
         "<body><script>a</style>b</script><p>c</p><template><p>t</p></template>d</body>", "c\n\nd"},
        {"no body: the document without its head",
         "<html><head><title>Title</title><style>p{}</style></head><p>Text</p></html>", "Text"},
        {"upper-case BODY with attributes", "<title>T</title><BODY class=\"x\">In</BODY>after", "In"},
        {"body without closing tag runs to the end", "<head>h</head><body><p>a</p><p>b", "a\n\nb"},
        {"unclosed body tag starts after its <", "x<body", "body"},
        {"comments are left out, > inside included", "<body><!-- a > b -->c<!-- <p>d</p> --></body>", "c"},
        {"a comment left open runs to the end", "<body>a<!-- b", "a"},
        {"a body tag in a comment is no body", "<!-- <body> -->x<body>y</body>", "y"},
        {"stray > outside a tag is text", "<body>a > b</body>", "a > b"},
        {"source line breaks become spaces", "<body><p>one\r\ntwo\n\nthree</p></body>", "one two three"},
        {"blank document", "", ""},
        {"Kelvin sign lower-cases shorter before the body", "<title>\u212a</title><body>b</body>", "b"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(extract_text_from_xhtml(row.input), row.expected);
    }
}

TEST(ExtractTextFromXhtml, ReferencesAreDecodedOnce) {
    // Raw line breaks fold into spaces, yet a decoded "&#10;&#10;" separates paragraphs, so
    // folding has to come before decoding. Collapsing of spaces has to come after it, or
    // "a&nbsp;&nbsp;b" would keep its no-break spaces. The "+" rows matter because common number
    // parsers accept a sign, which a reference must not have.
    const TextCase cases[] = {
        {"xml reference not decoded twice", "&amp;lt;", "&lt;"},
        {"numeric reference not decoded twice", "&#38;#65;", "&#65;"},
        {"curly quotes", "&#8220;hi&#8221;", "\u201chi\u201d"},
        {"hex em dash", "a&#x2014;b", "a\u2014b"},
        {"typographic names", "&mdash;&ndash;&hellip;&lsquo;&rsquo;&ldquo;&rdquo;",
         "\u2014\u2013\u2026\u2018\u2019\u201c\u201d"},
        {"names as the HTML table spells them", "&MDASH;&Amp;&AMP;&Eacute;&eacute;",
         "&MDASH;&Amp;&\u00c9\u00e9"},
        {"xml references", "&quot;&apos;&#39;&gt;&lt;", "\"''><"},
        {"nbsp between words collapses", "a&nbsp;&nbsp;b", "a b"},
        {"decimal and hex A in either case", "&#65;&#x41;&#X41;&#x+41;&#+65;", "AAA&#x+41;&#+65;"},
        {"a malformed one leaves the later ones decoded", "&#; &#zz; &#8220;x&#8221; &amp;",
         "&#; &#zz; \u201cx\u201d &"},
        {"a surrogate or past U+10FFFF is the replacement character", "&#xD800; &#x110000; &#65;",
         "\ufffd \ufffd A"},
        {"leading zeros", "&#000000065;&#x0000041;", "AA"},
        {"no semicolon", "&#65 and &#66;", "&#65 and B"},
        {"every name of the table, unknown ones stay", "&copy; &frac12; &bogus; & &amp",
         "\u00a9 \u00bd &bogus; & &amp"},
        {"decoded line breaks start paragraphs", "a&#10;&#10;b", "a\n\nb"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(extract_text_from_xhtml(row.input), row.expected);
    }
}

TEST(ExtractHtml, ParagraphsDecoded) {
    const TempFolder folder;
    testing::write_text(folder / "page.html",
                        "<html><body>\n<p>First  &amp; one</p>\n<p>Second</p></body></html>");
    // The byte E9 is é in Latin-1, but in UTF-8 it opens a three-byte sequence that the following
    // "<" cannot continue, so the file is invalid UTF-8.
    testing::write_text(folder / "latin1.html", "<p>caf\xe9</p>");
    const Result<std::string> text = extract_html(folder / "page.html");
    // A fatal check, because the next line dereferences the result and there is no text to read
    // after a failure.
    ASSERT_TRUE(text) << text.error().message;
    EXPECT_EQ(*text, "First & one\n\nSecond");

    const std::filesystem::path latin1 = folder / "latin1.html";
    const Result<std::string> failed = extract_html(latin1);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "Failed to read HTML: cannot read \"" + latin1.string() +
                                          "\": stream did not contain valid UTF-8");
    const Result<std::string> missing = extract_html(folder / "missing.html");
    ASSERT_FALSE(missing);
    // Only the prefix is compared here; the rest of the message is left open.
    EXPECT_TRUE(missing.error().message.starts_with("Failed to read HTML: ")) << missing.error().message;
}

TEST(ExtractHtml, PandocPage) {
    const TempFolder folder;
    // The backslash before the newline is Pandoc's hard line break. It reaches the page as a br,
    // which is why "After a break." is expected as a paragraph of its own.
    testing::write_text(folder / "page.md",
                        "---\ntitle: A Page\n---\n\n# Heading\n\n"
                        "Caf\u00e9 & \"quotes\" < 4.\\\nAfter a break.\n\nSecond paragraph.\n");
    const std::filesystem::path html = folder / "page.html";
    // Turning off "smart" keeps the straight quotes that the expected text contains, and -s asks
    // for a complete page with a head instead of a fragment.
    testing::run_tool({"pandoc", "-f", "markdown-smart", "-s", "-t", "html5", (folder / "page.md").string(),
                       "-o", html.string()});

    // The title block of the body stays; the head with its title and style sheet does not.
    const Result<std::string> text = extract_html(html);
    ASSERT_TRUE(text) << text.error().message;
    EXPECT_EQ(*text,
              "A Page\n\nHeading\n\nCaf\u00e9 & \"quotes\" < 4.\n\nAfter a break.\n\nSecond paragraph.");
}

// Differs from extract_text_from_xhtml on the same kinds of input: there "a > b" keeps its > and
// script text is dropped. Here a > leaves a space, so "<script>x = 1</script>y" becomes " x = 1 y"
// and loses its leading space when trimmed.
TEST(HtmlToLine, GreaterThanIsASpaceAndScriptsStay) {
    const TextCase cases[] = {
        {"stray > without a tag", "a>b", "a b"},
        {"script text kept", "<script>x = 1</script>y", "x = 1 y"},
        {"unclosed tag drops the rest", "a<b c", "a"},
        {"unicode white space collapsed", "\u00a0a\u2003\u2003b\n", "a b"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(html_to_line(row.input), row.expected);
    }
}

TEST(XmlTags, NamePrefixAndLongerNames) {
    // The prefix rows sit on both sides of a limit: 19 letters before the colon still match, 20 do
    // not. A second prefix, as in "a:b:item", does not match either, and the last item is left out
    // because no > closes it.
    const std::string opf =
        "<manifest><item id=\"a\"/><opf:item\n  id=\"b\"\n  href=\"b.xhtml\"/>"
        "<itemref idref=\"a\"/><ITEM id=\"c\">x</opf:item><abcdefghijklmnopqrs:item id=\"d\"/>"
        "<abcdefghijklmnopqrst:item id=\"e\"/><a:b:item id=\"f\"/><item id=\"g\"";
    EXPECT_EQ(
        xml_tags(opf, "item"),
        (std::vector<std::string>{"<item id=\"a\"/>", "<opf:item\n  id=\"b\"\n  href=\"b.xhtml\"/>",
                                  "<ITEM id=\"c\">", "</opf:item>", "<abcdefghijklmnopqrs:item id=\"d\"/>"}));
    EXPECT_EQ(xml_tags(opf, "itemref"), std::vector<std::string>{"<itemref idref=\"a\"/>"});
    // A tag ends at the first >, even inside a quoted value, so the result stops after "a>". The
    // enclosing "rootfiles" tags are not taken for "rootfile".
    EXPECT_EQ(xml_tags("<rootfiles><rootfile full-path=\"a>b\"/></rootfiles>", "rootfile"),
              std::vector<std::string>{"<rootfile full-path=\"a>"});
    // The Kelvin sign lower-cases to "k", so the name matches, but the tag comes back with its
    // original bytes.
    EXPECT_EQ(xml_tags("<\u212aey x/>", "key"), std::vector<std::string>{"<\u212aey x/>"});
}

TEST(ExtractXmlAttr, PlainSubstringSearch) {
    // The rows fit a search for the name, = and a double quote anywhere in the tag, then the same
    // with a single quote. So "data-id" beats an earlier single-quoted id. In the unclosed row the
    // double-quoted search hits the id= inside x, finds no closing quote and falls back to 'a'.
    const struct {
        const char* name;
        std::string_view tag;
        const char* attribute;
        // An empty optional means that no value was found, which keeps a missing attribute apart
        // from an empty one.
        std::optional<std::string> expected;
    } cases[] = {
        {"single-quoted value", "<rootfile full-path='OPS/book.opf'/>", "full-path", "OPS/book.opf"},
        {"upper-case attribute, value as written", "<item ID=\"Ch1\"/>", "id", "Ch1"},
        {"spaces around = find nothing", "<item id = \"a\"/>", "id", std::nullopt},
        {"tail of a longer name that comes first", "<item xml:id=\"x\" id=\"y\"/>", "id", "x"},
        {"double quotes anywhere win", "<item id='a' data-id=\"b\"/>", "id", "b"},
        {"unclosed double quote falls back to single", "<item id='a' x=\"id=\"/>", "id", "a"},
        {"references not decoded", "<item href=\"a&amp;b\"/>", "href", "a&amp;b"},
        {"idref is not id", "<itemref idref=\"a\"/>", "id", std::nullopt},
        {"missing", "<item/>", "href", std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(extract_xml_attr(row.tag, row.attribute), row.expected);
    }
}

TEST(DecodeXmlEntities, SinglePass) {
    // Replacing one reference after another over the whole string would fail the first row:
    // "&amp;quot;" would become "&quot;" and then a bare quote. Unlike the XHTML extraction, only
    // these six references are decoded, so "&#65;" stays as written.
    const TextCase cases[] = {
        {"quot behind amp", "&amp;quot;", "&quot;"},
        {"amp behind amp", "&amp;amp;", "&amp;"},
        {"all six", "&amp;&lt;&gt;&quot;&apos;&#39;", "&<>\"''"},
        {"other numeric and named references stay", "&#65;&mdash;&nbsp;", "&#65;&mdash;&nbsp;"},
        {"percent escapes stay", "Text/Chapter%201.xhtml", "Text/Chapter%201.xhtml"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(decode_xml_entities(row.input), row.expected);
    }
}

} // namespace
} // namespace vorlith
