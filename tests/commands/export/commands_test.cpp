// SPDX-License-Identifier: MIT
#include "support/fixed_clock.hpp"
#include "support/pandoc_blocks.hpp"
#include "support/process.hpp"
#include "support/project_fixture.hpp"

namespace vorlith {
namespace {

namespace fs = std::filesystem;

// Runs the export_markdown, export_text and export_rtf commands against a project on disk and
// compares the answered path and the file's contents with literal expectations. Tests write
// chapter texts into the files named by the chapter records, then pass args() to a command. The
// fixed clock gives file names the stamp 20261124_111000, so a test can state a name in advance or
// block it. The last two tests have pandoc parse the result instead of comparing bytes.
class ExportCommands : public ProjectFixture {
protected:
    // A new project has an exports folder; these tests start without one, as an older project may.
    void SetUp() override {
        // The base set-up must come first, since the folder removed next belongs to the project it
        // makes.
        ProjectFixture::SetUp();
        fs::remove_all(project / "exports");
    }

    /// A chapter holding `text`, with one scene per entry of `scene_texts`.
    json chapter_with(std::string_view title, std::string_view text,
                      std::vector<std::string_view> scene_texts = {}) {
        const json chapter = new_chapter(title);
        put_file(project / chapter["file_path"].get<std::string>(), text);
        for (std::string_view scene_text : scene_texts) {
            const json scene = new_scene(chapter["id"], "Scene");
            put_file(project / scene["file_path"].get<std::string>(), scene_text);
        }
        return chapter;
    }

    json args(std::string_view name = "My Book") const {
        return {{"projectId", project_id}, {"projectPath", project_path}, {"projectName", name}};
    }

    /// Runs an export and answers the text of the file it names.
    std::string exported(std::string_view command, const json& arguments) {
        // An answer that is not a string becomes a marker text, so the caller's comparison fails
        // instead of get throwing.
        const json path = ok(command, arguments);
        return path.is_string() ? testing::read_text(path.get<std::string>()) : "<no path>";
    }

    const testing::FixedClock clock{testing::example_instant()};
};

// Chapter One opens with its own heading and gets no second one, while Two holds plain text and is
// headed by its title. Chapters are parted by the next heading in Markdown, three empty lines in
// plain text and \page in RTF.
TEST_F(ExportCommands, WholeManuscriptWithScenesBehindASceneBreak) {
    chapter_with("One", "# One\n\nOpening.", {"Later **that** day."});
    chapter_with("Two", "Text");
    const struct {
        const char* command;
        const char* file_name;
        std::string expected;
    } cases[] = {
        {"export_markdown", "My_Book_20261124_111000.md",
         "# One\n\nOpening.\n\n* * *\n\nLater **that** day.\n\n# Two\n\nText\n\n"},
        {"export_text", "My_Book_20261124_111000.txt",
         "One\n\nOpening.\n\n* * *\n\nLater that day.\n\n\n\nTwo\n\nText\n"},
        {"export_rtf", "My_Book_20261124_111000.rtf",
         "{\\rtf1\\ansi\\deff0\\uc1\n{\\fonttbl{\\f0 Times New Roman;}}\n\\f0\\fs24\n"
         "\\pard\\sa240{\\fs36\\b One}\\par\n\\pard\\sa240 Opening.\\par\n\\pard\\qc\\sa240 *   *   *\\par\n"
         "\\pard\\sa240 Later {\\b that} day.\\par\n\\page\n\\pard\\sa240{\\fs36\\b Two}\\par\n"
         "\\pard\\sa240 Text\\par\n}\n"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.command);
        EXPECT_EQ(ok(row.command, args()), (project / "exports" / row.file_name).string());
        EXPECT_EQ(file_text(std::string("exports/") + row.file_name), row.expected);
    }
}

// The clock has not moved between the two exports, so both use one name; the second replaces the
// old contents and a single file remains.
TEST_F(ExportCommands, SameNameInTheSameSecondIsReplaced) {
    chapter_with("One", "First");
    exported("export_markdown", args());
    chapter_with("Two", "Second");
    EXPECT_EQ(exported("export_markdown", args()), "# One\n\nFirst\n\n# Two\n\nSecond\n\n");
    EXPECT_EQ(files_in("exports"), std::vector<std::string>{"My_Book_20261124_111000.md"});
}

// The obstacles follow the order of the work: reading the manuscript, creating the folder, writing
// the file. Each is cleared before the next, or the earlier error would hide the later one.
TEST_F(ExportCommands, FailuresPassTheStepsErrorOn) {
    const json chapter = chapter_with("One", "Text");
    const fs::path exports = project / "exports";
    const std::string missing_file = (project / chapter["file_path"].get<std::string>()).string();

    fs::remove(missing_file);
    EXPECT_EQ(error("export_markdown", args()),
              "cannot read \"" + missing_file + "\": No such file or directory");
    EXPECT_FALSE(fs::exists(exports)) << "nothing is created when the manuscript cannot be read";
    put_file(missing_file, "Text");

    put_file(exports, "a file");
    EXPECT_EQ(error("export_text", args()),
              "cannot create folder \"" + exports.string() + "\": Not a directory");
    fs::remove(exports);

    // A folder with the exact output name lets the folder step pass and stops only the writing of
    // the file.
    fs::create_directories(exports / "My_Book_20261124_111000.rtf");
    EXPECT_EQ(error("export_rtf", args()),
              "cannot write \"" + (exports / "My_Book_20261124_111000.rtf").string() + "\": Is a directory");
}

TEST_F(ExportCommands, NulInPathOrNameIsRefusedBeforeAnythingIsCreated) {
    // This is what remains of the path if it is cut at the NUL, so its absence shows that nothing
    // was made there.
    const std::string cut = (temp.path() / "other").string();
    json with_nul_path = args();
    // The length is given because a plain literal would end at its first NUL: the three characters
    // are NUL, slash and x.
    with_nul_path["projectPath"] = cut + std::string("\0/x", 3);
    EXPECT_EQ(error("export_markdown", with_nul_path), "Refused projectPath: it holds a NUL character");
    EXPECT_FALSE(fs::exists(cut));

    EXPECT_EQ(error("export_rtf", args(std::string("Book\0.sh", 8))),
              "Refused projectName: it holds a NUL character");
    EXPECT_FALSE(fs::exists(project / "exports"));
}

TEST_F(ExportCommands, PathThatIsNotUtf8IsAnsweredWithReplacementCharacters) {
    const std::string odd_path = (temp.path() / "b\xffk").string();
    json arguments = args("Bo\xfe");
    arguments["projectId"] = add_project(odd_path);
    arguments["projectPath"] = odd_path;
    EXPECT_EQ(ok("export_text", arguments),
              (temp.path() / "b\uFFFDk" / "exports" / "Bo\uFFFD_20261124_111000.txt").string());
    // On disk the raw bytes 0xFF and 0xFE stay; only the answer has U+FFFD in their place. With no
    // chapters added, the text export is a single newline.
    EXPECT_EQ(testing::read_text(fs::path(odd_path) / "exports" / "Bo\xfe_20261124_111000.txt"), "\n");
}

// Pandoc reads the files back: an outside reader agrees on the words and the styles.

// pandoc 2.17 drops the character that follows a "\uN?" group in running text, so é closes its paragraph
// here; the RTF golden text holds é inside a line.
constexpr std::string_view styled_chapter = "# Snow\n\nA **bold** and *italic* word, ++under++ it.\n\n"
                                            "## Later\n\nfirst line  \nsecond line, café";

TEST_F(ExportCommands, PandocReadsTheMarkdownBack) {
    chapter_with("Snow", styled_chapter);
    chapter_with("Thaw", "Water ***runs***.");
    EXPECT_EQ(testing::pandoc_blocks("markdown", ok("export_markdown", args()).get<std::string>()),
              (std::vector<std::string>{"h1 Snow", "A **bold** and *italic* word, under it.", "h2 Later",
                                        "first line\nsecond line, café", "h1 Thaw", "Water ***runs***."}));
}

TEST_F(ExportCommands, PandocReadsTheRtfBack) {
    chapter_with("Snow", styled_chapter);
    // The RTF headings carry size and bold but no heading level, so pandoc sees bold paragraphs;
    // underline survives here, unlike in Markdown.
    EXPECT_EQ(testing::pandoc_blocks("rtf", ok("export_rtf", args()).get<std::string>()),
              (std::vector<std::string>{"**Snow**", "A **bold** and *italic* word, _under_ it.", "**Later**",
                                        "first line\nsecond line, café"}));
}

} // namespace
} // namespace vorlith
