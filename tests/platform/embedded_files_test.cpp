// SPDX-License-Identifier: MIT
#include "platform/crypto.hpp"
#include "platform/embed/html_scripts.hpp"
#include "platform/embedded_files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace vorlith::platform {
namespace {

// Checks the table of built-in files against the same files on disk, along with the two helpers
// that find inline scripts and name content types. The table tests take their entries from
// embedded_table() and compare them with what fixture() reads, either as whole decompressed bytes
// or as digests of them. The helper tests need no table and feed in handwritten HTML and file
// names. Paths start with a slash, which fixture() relies on when it joins them to the folder
// name; a file it cannot open reads as empty text.
std::string fixture(const std::string& relative) {
    std::ifstream stream(std::string(VORLITH_FIXTURES) + "/test_page/dist" + relative, std::ios::binary);
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
}

TEST(EmbeddedTable, HoldsEveryDistFileSortedWithItsTypeAndBytes) {
    const EmbeddedTable& table = embedded_table();
    std::vector<std::string> paths;
    for (const EmbeddedFile& file : table.files) {
        paths.emplace_back(file.path);
    }
    // Comparing whole vectors pins the order as well as the names, so a missing, extra or
    // misplaced file fails here.
    EXPECT_EQ(paths, std::vector<std::string>({"/assets/index-fixture.css", "/assets/index-fixture.js",
                                               "/index.html", "/vorlith-icon.svg"}));
    const std::pair<const char*, const char*> types[] = {{"/assets/index-fixture.css", "text/css"},
                                                         {"/assets/index-fixture.js", "text/javascript"},
                                                         {"/index.html", "text/html"},
                                                         {"/vorlith-icon.svg", "image/svg+xml"}};
    for (const auto& [path, type] : types) {
        SCOPED_TRACE(path);
        const EmbeddedFile* file = table.find(path);
        // Must stop the test on null, since the lines below dereference the entry.
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->content_type, type);
        // Leaves room for a small file that grows when compressed: one of 100 bytes may take up to
        // 115.
        EXPECT_LT(file->compressed.size(), file->size + 16);
        Result<std::string> bytes = decompress(*file);
        ASSERT_TRUE(bytes) << bytes.error().message;
        EXPECT_EQ(*bytes, fixture(path));
    }
}

TEST(EmbeddedTable, FindsExactPathsOnly) {
    const EmbeddedTable& table = embedded_table();
    // Near misses in letter case, leading or trailing slash, length and dot segments: the lookup
    // neither normalises a path nor maps a folder to its index page.
    for (const char* path :
         {"/Index.html", "/INDEX.HTML", "index.html", "/index.html/", "/index.htm", "/", "/assets/",
          "/assets/index-fixture.CSS", "", "/../index.html", "/./index.html"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(table.find(path), nullptr);
    }
    // Shows that the nulls above come from the paths and not from an empty table.
    EXPECT_NE(table.find("/index.html"), nullptr);
}

TEST(EmbeddedTable, CarriesTheDigestsOfScriptsAndOfThePagesInlineScript) {
    const EmbeddedTable& table = embedded_table();
    ASSERT_EQ(table.script_digests.size(), 1U);
    // The digest covers the script's uncompressed bytes, so it is computed here from the file on
    // disk.
    EXPECT_EQ(table.script_digests[0], sha256_source(fixture("/assets/index-fixture.js")));
    const EmbeddedFile* page = table.find("/index.html");
    ASSERT_NE(page, nullptr);
    const std::vector<std::string> inline_code = inline_scripts(fixture("/index.html"));
    ASSERT_EQ(inline_code.size(), 1U);
    EXPECT_NE(inline_code[0].find("window.__VORLITH_BUILD__ = \"2026-11-24T11:09Z+2d9d96a\";"),
              std::string::npos);
    ASSERT_EQ(page->inline_script_digests.size(), 1U);
    // Page digests are taken over the exact text between the tags; a changed space or line break
    // gives another digest.
    EXPECT_EQ(page->inline_script_digests[0], sha256_source(inline_code[0]));
}

TEST(EmbeddedTable, ReportsDamagedBytes) {
    const std::uint8_t garbage[] = {0x1b, 0x4a, 0x00, 0xff, 0x12};
    const EmbeddedFile damaged{"/broken.js", "text/javascript", garbage, 40, {}};
    Result<std::string> bytes = decompress(damaged);
    ASSERT_FALSE(bytes);
    EXPECT_EQ(bytes.error().message, "embedded file /broken.js is damaged");
    const EmbeddedFile* real = embedded_table().find("/index.html");
    // Intact compressed bytes with a declared size one too small: decompress must report an error
    // instead of returning a shortened text.
    const EmbeddedFile wrong_size{real->path, real->content_type, real->compressed, real->size - 1, {}};
    Result<std::string> short_buffer = decompress(wrong_size);
    ASSERT_FALSE(short_buffer);
    EXPECT_EQ(short_buffer.error().message, "embedded file /index.html is damaged");
}

TEST(InlineScripts, TakesScriptElementsWithoutSource) {
    // Covers upper-case tags, a > inside a quoted attribute, a space in the closing tag, an
    // unquoted src, a longer tag name, and data-src, which does not count as src.
    const std::string html = R"(<html><head>
        <script type="module" crossorigin src="/assets/a.js"></script>
        <SCRIPT>one()</SCRIPT>
        <script data-x='a>b' >two()</script >
        <script src=/b.js></script>
        <scripts>not a script</scripts>
        <script type="application/json" data-src="x">{"three": 3}</script>
        </head><body><script>
four();
</script></body></html>)";
    // Results come in document order with their line breaks kept, and the JSON block is included
    // because its type plays no part.
    EXPECT_EQ(inline_scripts(html),
              std::vector<std::string>({"one()", "two()", R"({"three": 3})", "\nfour();\n"}));
    EXPECT_TRUE(inline_scripts("<p>no scripts</p>").empty());
    EXPECT_TRUE(inline_scripts("<script>unterminated").empty());
}

TEST(ContentTypes, FollowTheExtension) {
    // Only the last extension decides: /archive.js.gz ends in .gz, which has no type here, so it
    // gets the same fallback as /README, which has no extension.
    const std::pair<const char*, const char*> cases[] = {
        {"/index.html", "text/html"},
        {"/a/b.js", "text/javascript"},
        {"/x.mjs", "text/javascript"},
        {"/s.css", "text/css"},
        {"/logo.svg", "image/svg+xml"},
        {"/bg.png", "image/png"},
        {"/f.woff2", "font/woff2"},
        {"/m.json", "application/json"},
        {"/w.wasm", "application/wasm"},
        {"/README", "application/octet-stream"},
        {"/archive.js.gz", "application/octet-stream"},
    };
    for (const auto& [name, type] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(content_type_for(name), type);
    }
}

} // namespace
} // namespace vorlith::platform
