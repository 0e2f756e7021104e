// SPDX-License-Identifier: MIT
#include "commands/publishing/publishing.hpp"
#include "support/epub_readback.hpp"
#include "support/fixed_clock.hpp"
#include "support/pandoc_blocks.hpp"
#include "support/project_fixture.hpp"
#include "utils/uuid.hpp"

namespace vorlith {
namespace {

namespace fs = std::filesystem;

// Repeats the style sheet that each chapter document carries, so a change to the converter's style
// has to be made here too. The `+p` rules take the indent off a paragraph that directly follows a
// heading or a scene break.
constexpr std::string_view chapter_style =
    "p{margin:0;text-indent:1.5em}h1+p,h2+p,h3+p,.scene-break+p{text-indent:0}.scene-break{text-align:center;"
    "margin:1em 0;text-indent:0}.center{text-align:center;text-indent:0}.right{text-align:right}";

/// The blocks of a chapter document, between "<body>\n" and "</body>".
std::string body_of(const std::string& document) {
    const std::size_t start = document.find("<body>\n");
    // If either marker is missing, the answer is a text that equals no expected body, so the test
    // fails with a readable difference. The 7 skipped below is the length of "<body>" plus its
    // line break.
    const std::size_t end = document.find("</body>");
    return start == std::string::npos || end == std::string::npos
               ? "<no body>"
               : document.substr(start + 7, end - start - 7);
}

TEST(ChapterToXhtml, WholeDocument) {
    // The title appears in the head and again as the first heading, escaped the same way in both.
    // The vertical tab is dropped because XML 1.0 does not allow it even as a character reference.
    EXPECT_EQ(chapter_to_xhtml(chapter_with_title("A & <B> \"C\" 'D'\v", "Text")),
              "<?xml version='1.0' encoding='utf-8'?>\n"
              "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
              "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n"
              "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n"
              "<head><title>A &amp; &lt;B&gt; &quot;C&quot; 'D'</title><style type=\"text/css\">" +
                  std::string(chapter_style) +
                  "</style></head>\n<body>\n"
                  "<h1>A &amp; &lt;B&gt; &quot;C&quot; 'D'</h1>\n<p>Text</p>\n</body>\n</html>");
}

TEST(ChapterToXhtml, BlocksAndInlineStyles) {
    // Each text goes through the chapter parser and then the converter. The title is empty, which
    // writes no heading, so the expected bodies hold only the blocks of the text.
    const struct {
        const char* name;
        std::string text;
        std::string body;
    } cases[] = {
        {"a numbered item after a bulleted one opens its own ordered list", "- a\n\n2. b\n\n3. c\n\nafter",
         "<ul>\n<li>a</li>\n</ul>\n<ol>\n<li>b</li>\n<li>c</li>\n</ol>\n<p>after</p>\n"},
        {"a bulleted item after a numbered one opens its own list, the number unwritten", "3. a\n\n- b",
         "<ol>\n<li>a</li>\n</ol>\n<ul>\n<li>b</li>\n</ul>\n"},
        {"a scene break closes the list", "- a\n\n---\n\n1. b",
         "<ul>\n<li>a</li>\n</ul>\n<p "
         "class=\"scene-break\">*&#160;&#160;*&#160;&#160;*</p>\n<ol>\n<li>b</li>\n"
         "</ol>\n"},
        {"markup characters escaped, the apostrophe kept", "a < b & \"c\" 'd'",
         "<p>a &lt; b &amp; &quot;c&quot; 'd'</p>\n"},
        {"a C0 control dropped", "a\vb", "<p>ab</p>\n"},
        {"level four heading", "#### Four\n\nAfter", "<h4>Four</h4>\n<p>After</p>\n"},
        {"alignments", "[[align:justify]]J\n\n[[align:center]]C\n\n[[align:right]]R",
         "<p>J</p>\n<p class=\"center\">C</p>\n<p class=\"right\">R</p>\n"},
        {"a quote holds one paragraph", "> Q *e*", "<blockquote><p>Q <em>e</em></p></blockquote>\n"},
        {"a line break", "a  \nb", "<p>a<br/>b</p>\n"},
        {"strong outside em outside the underline", "***++all++*** *i* **b** ++u++",
         "<p><strong><em><span style=\"text-decoration:underline\">all</span></em></strong> <em>i</em> "
         "<strong>b</strong> <span style=\"text-decoration:underline\">u</span></p>\n"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(body_of(chapter_to_xhtml(chapter_with_title("", row.text))), row.body);
    }
    // Built from blocks directly, so that levels outside 1 to 6 reach the converter. They are
    // moved to the nearest level HTML has: 0 becomes h1 and 9 becomes h6.
    const ExportChapter levels{"",
                               {Block{Block::Heading{0, {{"low"}}}}, Block{Block::Heading{9, {{"high"}}}}}};
    EXPECT_EQ(body_of(chapter_to_xhtml(levels)), "<h1>low</h1>\n<h6>high</h6>\n");
}

TEST(EpubLanguage, NamesBecomeTagsAndOtherTextsEnglish) {
    // A known name is matched whatever its case, and anything else must have the form of a
    // language tag. "en_US" fails on the underscore, "en-" on its empty last part, and
    // "de-toolongtag" because a part may have at most 8 characters. "x" needs something after it.
    // Spaces are not trimmed, so "english " is neither a name nor a tag.
    const struct {
        const char* stored;
        const char* tag;
    } cases[] = {
        {"English", "en"},
        {"Spanish", "es"},
        {"French", "fr"},
        {"German", "de"},
        {"Italian", "it"},
        {"Portuguese", "pt"},
        {"GERMAN", "de"},
        {"Other", "en"},
        {"", "en"},
        {"fr", "fr"},
        {"EN-US", "en-us"},
        {"sgn-BE-FR", "sgn-be-fr"},
        {"x-klingon", "x-klingon"},
        {"x", "en"},
        {"english ", "en"},
        {"en_US", "en"},
        {"en-", "en"},
        {"de-toolongtag", "en"},
        {"Deutsch", "en"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.stored);
        EXPECT_EQ(epub_language(row.stored), row.tag);
    }
}

TEST(StoreCopyPath, StemAndFolderOfTheEpub) {
    // The copy's name is the stem plus "_kobo.epub", whether or not the input has an extension. A
    // bare file name has no folder to put the copy in and is refused, as are an empty path and one
    // that is not valid UTF-8.
    const struct {
        std::string epub;
        std::string expected;
    } cases[] = {
        {"/p/exports/My_Book_20261124_111000.epub", "/p/exports/My_Book_20261124_111000_kobo.epub"},
        {"exports/book", "exports/book_kobo.epub"},
        {"My_Book.epub", "Invalid parent path"},
        {"", "Invalid file path"},
        {"/p/exports/\xff.epub", "Invalid file path"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.epub);
        Result<fs::path> path = store_copy_path(row.epub);
        // One column holds either the path or the error message, so each row states its full
        // outcome.
        EXPECT_EQ(path ? path->string() : path.error().message, row.expected);
    }
}

// Appears again in the package identifier expected by the full-book test, so the two must be
// changed together.
constexpr std::string_view fixed_uuid = "0b5e8c2a-4f1d-4c3e-9a7b-6d2f1e0c9b8a";

/// Fixes the UUIDs new ids take for as long as it lives.
class FixedUuid {
public:
    FixedUuid() { set_fixed_uuid(std::string(fixed_uuid)); }
    // Copying is ruled out because the first copy to be destroyed would end the fixed value while
    // the other was still in use.
    FixedUuid(const FixedUuid&) = delete;
    FixedUuid& operator=(const FixedUuid&) = delete;
    // Without this, later tests in the same process would go on getting the same id.
    ~FixedUuid() { set_fixed_uuid(std::nullopt); }
};

// Fills a project with chapters, book data and covers, exports it with the time held still, and
// reads the finished archive back with outside tools. The fixed time makes file names and archive
// dates predictable, so whole lists can be compared. Repeated exports in one test therefore write
// to the same name.
class EpubExport : public ProjectFixture {
protected:
    /// Adds a chapter holding `text`; an empty `title` is stored as a row may hold it, past the command's
    /// check.
    void chapter_with(std::string_view title, std::string_view text) {
        const json chapter = new_chapter(title.empty() ? "Untitled" : title);
        // Written to the path in the record, which stays valid when the title is blanked
        // afterwards.
        put_file(project / chapter["file_path"].get<std::string>(), text);
        if (title.empty()) {
            sql("UPDATE chapters SET title = '' WHERE id = ?", {chapter["id"].get<std::string>()});
        }
    }

    json args(std::string_view name = "My Book") const {
        return {{"projectId", project_id}, {"projectPath", project_path}, {"projectName", name}};
    }

    /// A complete book record: every key empty but the given ones.
    void put_metadata(const json& fields) const {
        json record = {{"title", ""},      {"subtitle", ""}, {"author", ""},           {"description", ""},
                       {"keywords", {}},   {"genre", ""},    {"isbn13", ""},           {"isbn10", ""},
                       {"publisher", ""},  {"language", ""}, {"publication_date", ""}, {"pages", 0},
                       {"age_rating", ""}, {"series", ""},   {"series_number", ""},    {"categories", {}}};
        record.update(fields);
        // Set after the update because `{}` above does not give an empty JSON array. As a result,
        // keywords or categories passed in `fields` are replaced too.
        record["keywords"] = json::array();
        record["categories"] = json::array();
        put_file(project / ".manuscript" / "metadata.json", record.dump(2));
    }

    /// A real PNG made by python's imaging library as the paperback cover; answers its bytes.
    std::string put_cover() const {
        const fs::path cover = project / ".manuscript" / "covers" / "cover_paperback.png";
        // The covers folder is not part of the layout a new project gets, so it is made here
        // first.
        fs::create_directories(cover.parent_path());
        testing::run_tool(
            {"/usr/bin/python3", "-c",
             "import sys\nfrom PIL import Image\nImage.new('RGB', (60, 90), 'navy').save(sys.argv[1])",
             cover.string()});
        // Returned so that a test can compare the image in the book with the file byte for byte.
        return testing::read_text(cover);
    }

    std::string exports_file(std::string_view name) const { return (project / "exports" / name).string(); }

    // A member, so that the time stays fixed from before the first line of a test until the
    // fixture is destroyed.
    const testing::FixedClock clock{testing::example_instant()};
};

// Puts inline styles, characters that need escaping, a control character, a line break, both kinds
// of list, a quote, a scene break, a deep heading and alignments into one chapter, so the
// validator sees them all together.
constexpr std::string_view styled_text =
    "Plain *em* **strong** ++under++ ***++all++*** a < b & \"c\" 'd'\v\n\n"
    "first  \nsecond\n\n- one\n\n2. two\n\n3. three\n\n> Quoted\n\n---\n\n"
    "#### Deep\n\n[[align:center]]Centred\n\n[[align:right]]Right";

TEST_F(EpubExport, FullBookPassesEpubcheckAndReadsBack) {
    chapter_with("Opening", styled_text);
    // A chapter without text is left out of the book but still uses up its number: the files below
    // are chapter_0, chapter_2 and chapter_3.
    chapter_with("", "");
    // Text without a title stays in the reading order but gets no entry in the table of contents.
    chapter_with("", "Untitled text");
    chapter_with("Closing", "Last words");
    put_metadata({{"title", "The Long Night"},
                  {"author", "Ann Smith"},
                  {"description", "A story & more"},
                  {"publisher", "North Press"},
                  {"language", "English"}});
    const std::string cover = put_cover();

    // Made only after the chapters, since ids handed out while it lives are all the same.
    const FixedUuid uuid;
    const json path = ok("export_epub", args());
    ASSERT_EQ(path, exports_file("My_Book_20261124_111000.epub"));
    EXPECT_EQ(testing::epubcheck_findings(path.get<std::string>()), std::vector<std::string>{});

    const json dump = testing::epub_dump(path.get<std::string>());
    const json date = {2026, 11, 24, 11, 10, 0};
    // Each row is a name, a compression method and a date. Method 0 means stored and 8 means
    // deflated. The EPUB container format wants `mimetype` as the first entry and uncompressed, so
    // that its content can be read at a fixed place in the file.
    EXPECT_EQ(dump["entries"], json::parse(R"([
        ["mimetype", 0, [2026, 11, 24, 11, 10, 0]],
        ["META-INF/container.xml", 8, [2026, 11, 24, 11, 10, 0]],
        ["META-INF/com.apple.ibooks.display-options.xml", 8, [2026, 11, 24, 11, 10, 0]],
        ["OEBPS/cover.png", 8, [2026, 11, 24, 11, 10, 0]],
        ["OEBPS/chapter_0.xhtml", 8, [2026, 11, 24, 11, 10, 0]],
        ["OEBPS/chapter_2.xhtml", 8, [2026, 11, 24, 11, 10, 0]],
        ["OEBPS/chapter_3.xhtml", 8, [2026, 11, 24, 11, 10, 0]],
        ["OEBPS/stylesheet.css", 8, [2026, 11, 24, 11, 10, 0]],
        ["OEBPS/content.opf", 8, [2026, 11, 24, 11, 10, 0]],
        ["OEBPS/toc.ncx", 8, [2026, 11, 24, 11, 10, 0]],
        ["OEBPS/nav.xhtml", 8, [2026, 11, 24, 11, 10, 0]]])"));
    EXPECT_EQ(dump["mimetype"], "application/epub+zip");
    // The same rule forbids an extra field in this entry's header, as it would shift the content.
    EXPECT_EQ(dump["mimetype_extra"], 0);
    EXPECT_EQ(dump["rootfile"], json::parse(R"({"full-path": "OEBPS/content.opf",
                                                 "media-type": "application/oebps-package+xml"})"));
    // The named id must be that of the identifier element below, or the package has no valid
    // identity.
    EXPECT_EQ(dump["package"], json::parse(R"({"version": "2.0", "unique-identifier": "epub-id-1"})"));
    // The stored language "English" has become the tag "en". The last element names the cover by
    // its manifest id, so "cover-image" must be the same in both places.
    EXPECT_EQ(dump["metadata"], json::parse(R"([
        ["identifier", "urn:uuid:0b5e8c2a-4f1d-4c3e-9a7b-6d2f1e0c9b8a", {"id": "epub-id-1"}],
        ["title", "The Long Night", {}],
        ["language", "en", {}],
        ["creator", "Ann Smith", {"role": "aut"}],
        ["description", "A story & more", {}],
        ["publisher", "North Press", {}],
        ["meta", "", {"name": "cover", "content": "cover-image"}]])"));
    EXPECT_EQ(dump["manifest"], json::parse(R"([
        ["ncx", "toc.ncx", "application/x-dtbncx+xml"],
        ["nav", "nav.xhtml", "application/xhtml+xml"],
        ["cover-image", "cover.png", "image/png"],
        ["chapter_0.xhtml", "chapter_0.xhtml", "application/xhtml+xml"],
        ["chapter_2.xhtml", "chapter_2.xhtml", "application/xhtml+xml"],
        ["chapter_3.xhtml", "chapter_3.xhtml", "application/xhtml+xml"],
        ["stylesheet.css", "stylesheet.css", "text/css"]])"));
    // The first item is the id of the contents file that the spine refers to. The chapters follow
    // in reading order.
    EXPECT_EQ(dump["spine"],
              json::parse(R"(["ncx", "chapter_0.xhtml", "chapter_2.xhtml", "chapter_3.xhtml"])"));
    EXPECT_EQ(dump["guide"],
              json::parse(R"([{"type": "toc", "title": "Table Of Contents", "href": "nav.xhtml"}])"));
    // Entries are numbered without gaps, 1 and 2, although the files they lead to are 0 and 3.
    EXPECT_EQ(dump["nav_points"], json::parse(R"([["navPoint-1", "1", "Opening", "chapter_0.xhtml"],
                                                   ["navPoint-2", "2", "Closing", "chapter_3.xhtml"]])"));
    EXPECT_EQ(dump["toc"],
              json::parse(R"([["chapter_0.xhtml", "Opening"], ["chapter_3.xhtml", "Closing"]])"));
    EXPECT_EQ(dump["titles"], json::parse(R"({"chapter_0.xhtml": "Opening", "chapter_2.xhtml": "",
                                               "chapter_3.xhtml": "Closing"})"));
    EXPECT_EQ(testing::run_tool({"unzip", "-p", path.get<std::string>(), "OEBPS/cover.png"}), cover);
    // The shared style sheet is present but empty, because each chapter carries its style in its
    // own head.
    EXPECT_EQ(testing::run_tool({"unzip", "-p", path.get<std::string>(), "OEBPS/stylesheet.css"}), "");

    // pandoc puts the cover first and an anchor before each chapter, reads the underline as a styled span
    // and the numbered items after the bulleted one as a list of their own.
    EXPECT_EQ(testing::pandoc_blocks("epub", path.get<std::string>()),
              (std::vector<std::string>{"<Image>", "<Span>", "h1 Opening",
                                        "Plain *em* **strong** <Span> ***<Span>*** a < b & \"c\" 'd'",
                                        "first\nsecond", "<BulletList>", "<OrderedList>", "<BlockQuote>",
                                        "*\u00A0\u00A0*\u00A0\u00A0*", "h4 Deep", "Centred", "Right",
                                        "<Span>", "Untitled text", "<Span>", "h1 Closing", "Last words"}));
}

TEST_F(EpubExport, MetadataRecordOrNone) {
    chapter_with("One", "Text");
    // Neither a paperback cover nor a real image. If the export took it for the cover, the
    // manifest check below would fail.
    put_file(project / ".manuscript" / "covers" / "cover_hardcover.png", "not the paperback");
    // An absent record and one with blank fields are different cases. Without a record the
    // project's name becomes the title, while a record with an empty title keeps it empty.
    const struct {
        const char* name;
        std::optional<json> metadata;
        json expected;
        /// epubcheck's findings, for the cases it is asked about.
        std::optional<std::vector<std::string>> findings;
    } cases[] = {
        {"no metadata file: the project's name, English, no creator", std::nullopt,
         json::parse(R"([["title", "My Book"], ["language", "en"]])"), std::vector<std::string>{}},
        {"a blank title stays, blank fields are left out, a language tag lower-cased",
         json{{"title", ""}, {"author", ""}, {"language", "PT-BR"}, {"description", ""}},
         json::parse(R"([["title", ""], ["language", "pt-br"]])"),
         std::vector<std::string>{"WARNING(OPF-055)"}},
        {"untrimmed author, an unknown language name",
         json{{"title", " T "}, {"author", " A "}, {"language", "Klingon"}},
         json::parse(R"([["title", " T "], ["language", "en"], ["creator", " A "]])"), std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Removes what the previous case left. On the first round there is no file, which
        // `fs::remove` accepts.
        fs::remove(project / ".manuscript" / "metadata.json");
        if (row.metadata) {
            put_metadata(*row.metadata);
        }
        const json path = ok("export_epub", args());
        const json dump = testing::epub_dump(path.get<std::string>());
        json metadata = json::array();
        for (const json& element : dump["metadata"]) {
            // The identifier is skipped because no UUID is fixed in this test, so it differs from
            // export to export.
            if (element[0] != "identifier") {
                metadata.push_back({element[0], element[1]});
            }
        }
        EXPECT_EQ(metadata, row.expected);
        // Index 0 is the ncx and index 1 the nav. A cover would come next, as in the full book, so
        // a chapter at index 2 shows that there is none.
        EXPECT_EQ(dump["manifest"][2][0], "chapter_0.xhtml") << "no cover";
        if (row.findings) {
            EXPECT_EQ(testing::epubcheck_findings(path.get<std::string>()), *row.findings);
        }
    }
}

TEST_F(EpubExport, StoreCopyIsThePlainBookUnderItsOwnName) {
    chapter_with("One", "Text");
    // Both exports must take the same identifier, or their bytes could not be equal.
    const FixedUuid uuid;
    const json store = ok("export_kobo_epub", args());
    EXPECT_EQ(store, exports_file("My_Book_20261124_111000_kobo.epub"));
    // The plain book the copy is made from must not be left behind under its own name.
    EXPECT_EQ(files_in("exports"), std::vector<std::string>{"My_Book_20261124_111000_kobo.epub"});

    const json plain = ok("export_epub", args());
    const std::string bytes = testing::read_text(plain.get<std::string>());
    EXPECT_EQ(testing::read_text(store.get<std::string>()), bytes);

    // A store copy in the same second leaves the plain book just written in place.
    EXPECT_EQ(ok("export_kobo_epub", args()), store);
    EXPECT_EQ(files_in("exports"), (std::vector<std::string>{"My_Book_20261124_111000.epub",
                                                             "My_Book_20261124_111000_kobo.epub"}));
    EXPECT_EQ(testing::read_text(plain.get<std::string>()), bytes);
}

TEST_F(EpubExport, FailuresWriteNoBook) {
    EXPECT_EQ(error("export_epub", args()), "Cannot export an EPUB: no chapter has any text");
    // Blanks and line breaks do not count as text, so this chapter is treated like having none.
    chapter_with("", " \n\n");
    EXPECT_EQ(error("export_kobo_epub", args()), "Cannot export an EPUB: no chapter has any text");
    EXPECT_EQ(files_in("exports"), std::vector<std::string>{});

    chapter_with("One", "Text");
    // Cut off in the middle of a value. Only the start of the message is compared, as the rest
    // comes from the parser.
    put_file(project / ".manuscript" / "metadata.json", "{\"title\": ");
    const std::string malformed = error("export_epub", args());
    EXPECT_TRUE(malformed.starts_with("Failed to parse metadata: ")) << malformed;
    // Each obstacle is removed before the next is set up, otherwise the earlier failure would be
    // reported again.
    fs::remove(project / ".manuscript" / "metadata.json");

    // A folder in place of the image: something exists under the cover's name, but it cannot be
    // read as a file.
    fs::create_directories(project / ".manuscript" / "covers" / "cover_paperback.png");
    const std::string cover = error("export_epub", args());
    EXPECT_TRUE(cover.starts_with("Failed to read cover image: ")) << cover;
    EXPECT_EQ(files_in("exports"), std::vector<std::string>{});
    fs::remove(project / ".manuscript" / "covers" / "cover_paperback.png");

    const fs::path plain = exports_file("My_Book_20261124_111000.epub");
    // On Linux each write to /dev/full fails as if the disk were full. The link sends the book's
    // output there, so the failure comes while writing and not while opening.
    fs::create_symlink("/dev/full", plain);
    EXPECT_EQ(error("export_epub", args()),
              "cannot write \"" + plain.string() + "\": No space left on device");
    // Removes the link itself and leaves the device it points to alone.
    fs::remove(plain);
    const fs::path store = exports_file("My_Book_20261124_111000_kobo.epub");
    // A folder that is not empty cannot be replaced by a file, so the book is written but cannot
    // be put under its final name. The error has to name that target.
    fs::create_directories(store / "inside");
    const std::string renamed = error("export_kobo_epub", args());
    EXPECT_NE(renamed.find(store.string()), std::string::npos) << renamed;
    fs::remove_all(store);
    EXPECT_EQ(files_in("exports"), std::vector<std::string>{}) << "no temporary file stays";

    // The length is given because the text would otherwise end at the NUL and become "Book". All 8
    // characters, "Book", the NUL and ".sh", must reach the command for it to refuse the name.
    EXPECT_EQ(error("export_epub", args(std::string("Book\0.sh", 8))),
              "Refused projectName: it holds a NUL character");
}

} // namespace
} // namespace vorlith
