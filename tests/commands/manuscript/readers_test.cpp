// SPDX-License-Identifier: MIT
#include "support/project_fixture.hpp"

namespace vorlith {
namespace {

namespace fs = std::filesystem;

// Each test writes exact texts into chapter and scene files and then compares what the three
// readers make of them: the joined manuscript, the plain texts and the blocks for export.
class ManuscriptReaders : public ProjectFixture {
protected:
    /// Creates a chapter whose file holds `text`, with scenes holding `scene_texts`; answers the chapter id.
    std::string chapter_with(std::string_view title, std::string_view text,
                             std::vector<std::string_view> scene_texts = {}) {
        // The record comes from the real command, and the heading it wrote to the file is then
        // replaced by the given text. Scenes are titled S1, S2 and so on, whatever headings their
        // texts contain.
        const json chapter = new_chapter(title);
        put_file(project / chapter["file_path"].get<std::string>(), text);
        int number = 0;
        for (std::string_view scene_text : scene_texts) {
            const json scene = new_scene(chapter["id"], "S" + std::to_string(++number));
            put_file(project / scene["file_path"].get<std::string>(), scene_text);
        }
        return chapter["id"];
    }

    json project_args() const { return {{"projectId", project_id}, {"projectPath", project_path}}; }

    std::string full_manuscript() { return ok("get_full_manuscript", project_args()).get<std::string>(); }

    std::vector<ExportChapter> export_chapters() {
        // The function is called directly because its blocks are compared as C++ values. The error
        // is read only if the call failed, and an empty list then lets the test go on.
        Result<std::vector<ExportChapter>> chapters = get_manuscript_chapters(project_id, project_path);
        EXPECT_TRUE(chapters) << chapters.error().message;
        return chapters ? *chapters : std::vector<ExportChapter>{};
    }
};

// The expected heading is a single span with default formatting, so a heading split into several
// spans would not compare equal.
Block heading(std::uint8_t level, std::string text) {
    return Block{Block::Heading{level, {TextSpan{std::move(text)}}}};
}

Block paragraph(std::string text) {
    return Block{Block::Paragraph{TextAlign::Left, {TextSpan{std::move(text)}}}};
}

const Block scene_break{Block::SceneBreak{}};

TEST_F(ManuscriptReaders, EmptyProject) {
    EXPECT_EQ(full_manuscript(), "");
    EXPECT_EQ(ok("get_manuscript_texts", project_args()), json::array());
    EXPECT_TRUE(export_chapters().empty());
}

TEST_F(ManuscriptReaders, FullManuscriptJoinsScenesAndTrimsEachChapterEnd) {
    chapter_with("One", "Hello\n");
    EXPECT_EQ(full_manuscript(), "Hello\n\n---\n\n");
    // Only the row goes and the old file stays in the folder. The next result leaves it out, which
    // shows that the reader follows the records and not the folder's contents.
    sql("DELETE FROM chapters");
    chapter_with("One", "# One\n\nText\n\n", {"## S1\n\nA", "## S2\n\nB\n"});
    // The chapter's own two line ends are kept and two more are added before the first scene,
    // which makes four. Trimming happens once, after the last scene: "B\n" loses its line end
    // before the separator follows.
    EXPECT_EQ(full_manuscript(), "# One\n\nText\n\n\n\n## S1\n\nA\n\n## S2\n\nB\n\n---\n\n");
    // Markup passes through unchanged here. The trimming also removes the no-break space and the
    // tab, and the empty scene leaves no trace.
    chapter_with("Two", "[[c:1]]**Raw**[[/c]] stays \u00a0\t\n", {""});
    EXPECT_EQ(full_manuscript(), "# One\n\nText\n\n\n\n## S1\n\nA\n\n## S2\n\nB\n\n---\n\n"
                                 "[[c:1]]**Raw**[[/c]] stays\n\n---\n\n");
}

TEST_F(ManuscriptReaders, TextsArePlainAndCarryTheirScene) {
    // The note paragraph is dropped and the heading and emphasis marks are removed. The scene's
    // title comes from its record, "S1", while "Dawn" from the file appears only in the text.
    const std::string chapter_id = chapter_with("One", "# One\n\n📝 note\n\nText", {"## Dawn\n\n*Light*"});
    const json texts = ok("get_manuscript_texts", project_args());
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(
        texts[0],
        (json{{"chapterId", chapter_id}, {"sceneId", nullptr}, {"title", "One"}, {"text", "One\n\nText"}}));
    const std::string scene_id = sql_text("SELECT id FROM scenes");
    EXPECT_EQ(
        texts[1],
        (json{{"chapterId", chapter_id}, {"sceneId", scene_id}, {"title", "S1"}, {"text", "Dawn\n\nLight"}}));
}

TEST_F(ManuscriptReaders, ExportChaptersMergeScenesBehindSceneBreaks) {
    // A heading that already gives the title is not doubled, and no break comes between it and the
    // first scene. A break appears only before the second scene.
    chapter_with("One", "# One\n", {"## S1\n\nA", "## S2\n\nB"});
    // A text without a heading gets one from the title. The scenes with only a note or nothing
    // yield no blocks and no breaks, so one break is left before "More".
    chapter_with("Two", "Just text", {"📝 only a note", "", "More"});
    // The chapter already ends in a scene break, and joining the scene would add another; the two
    // become one.
    chapter_with("Three", "Body\n\n---", {"After"});
    const std::vector<ExportChapter> chapters = export_chapters();
    ASSERT_EQ(chapters.size(), 3u);
    EXPECT_EQ(chapters[0], (ExportChapter{"One",
                                          {heading(1, "One"), heading(2, "S1"), paragraph("A"), scene_break,
                                           heading(2, "S2"), paragraph("B")}}));
    EXPECT_EQ(
        chapters[1],
        (ExportChapter{"Two", {heading(1, "Two"), paragraph("Just text"), scene_break, paragraph("More")}}));
    EXPECT_EQ(
        chapters[2],
        (ExportChapter{"Three", {heading(1, "Three"), paragraph("Body"), scene_break, paragraph("After")}}));
}

TEST_F(ManuscriptReaders, AnUnreadableFileFailsTheWholeRead) {
    chapter_with("One", "Fine", {"Scene"});
    const fs::path scene_file = project / sql_text("SELECT file_path FROM scenes");
    // The chapter's text is still readable, so a reader that skipped the lost scene would return a
    // partial result. Each of the three must report the error instead.
    fs::remove(scene_file);
    const std::string missing = "cannot read \"" + scene_file.string() + "\": No such file or directory";
    EXPECT_EQ(error("get_full_manuscript", project_args()), missing);
    EXPECT_EQ(error("get_manuscript_texts", project_args()), missing);
    EXPECT_EQ(get_manuscript_chapters(project_id, project_path).error().message, missing);
}

TEST_F(ManuscriptReaders, ReadChapterContentStaysInsideTheProject) {
    // This file has no record, so the command works from the path alone. Its line ends must come
    // back unchanged.
    put_file(project / "chapters" / "x.md", "line one\r\nline two\r\n");
    // A real file waits where the first and third refused paths lead, so neither can fail merely
    // because nothing is there.
    put_file(temp.path() / "other" / "chapters" / "x.md", "outside");
    fs::create_directory_symlink(temp.path() / "other", project / "chapters" / "elsewhere");
    EXPECT_EQ(ok("read_chapter_content", {{"projectPath", project_path}, {"filePath", "chapters/x.md"}}),
              "line one\r\nline two\r\n");
    const std::string lexical = "\": it must be relative to the project folder and must not contain \"..\"";
    const struct {
        const char* file_path;
        std::string refusal;
    } refused[] = {
        {"../other/chapters/x.md", lexical},
        {"/etc/hostname", lexical},
        {"chapters/elsewhere/chapters/x.md", "\": it leads outside the project folder"},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.file_path);
        EXPECT_EQ(error("read_chapter_content", {{"projectPath", project_path}, {"filePath", row.file_path}}),
                  "Refused file path \"" + std::string(row.file_path) + row.refusal);
    }
    // A folder inside the project passes the path check. It fails later, on reading, with the full
    // path in the message.
    EXPECT_EQ(error("read_chapter_content", {{"projectPath", project_path}, {"filePath", "chapters"}}),
              "cannot read \"" + (project / "chapters").string() + "\": Is a directory");
}

} // namespace
} // namespace vorlith
