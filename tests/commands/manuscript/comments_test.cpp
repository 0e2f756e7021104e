// SPDX-License-Identifier: MIT
#include "support/project_fixture.hpp"

namespace vorlith {
namespace {

namespace fs = std::filesystem;

// Saves and reads a chapter's comments as plain text in one file per chapter id, under a hidden
// folder of the project. The content is never parsed, so the tests centre on which file an id may
// reach: the id must be one plain file name, and the resulting path must stay inside the project
// even through links.
class ChapterComments : public ProjectFixture {
protected:
    // Reads send `commentsJson` too, which that command ignores, so both commands can share these
    // arguments.
    json args(std::string_view chapter_id, std::string_view comments = "") const {
        return {{"projectPath", project_path}, {"chapterId", chapter_id}, {"commentsJson", comments}};
    }

    // Initialised from `project` while the fixture is constructed, so the base class must have set
    // that path by then.
    const fs::path comments_folder = project / ".manuscript" / "comments";
};

TEST_F(ChapterComments, StoredUnparsedAndMissingReadsAsEmptyList) {
    EXPECT_EQ(ok("read_chapter_comments", args("c1")), "[]");
    // Reading must not create the folder as a side effect.
    EXPECT_FALSE(fs::exists(comments_folder));
    // Invalid JSON comes back unchanged, and a stored empty text reads as empty, not as `[]`,
    // which stands only for a missing file. Each save replaces the one before.
    for (const char* stored : {R"([{"id":"k1","text":"Tighten this"}])", "not json at all {", ""}) {
        SCOPED_TRACE(stored);
        EXPECT_EQ(ok("save_chapter_comments", args("c1", stored)), json(nullptr));
        EXPECT_EQ(ok("read_chapter_comments", args("c1")), stored);
        EXPECT_EQ(file_text(".manuscript/comments/c1.json"), stored);
    }
    // Deleting the chapter leaves its comments.
    const json chapter = new_chapter("One");
    ok("save_chapter_comments", args(chapter["id"].get<std::string>(), "[1]"));
    ok("delete_chapter", {{"chapterId", chapter["id"]}, {"projectPath", project_path}});
    EXPECT_EQ(ok("read_chapter_comments", args(chapter["id"].get<std::string>())), "[1]");
}

TEST_F(ChapterComments, IdsThatAreNotOnePlainNameAreRefused) {
    put_file(project / "x.json", "[\"outside the folder\"]");
    for (const char* id : {"../x", "../../etc/passwd", "a/b", "", ".", ".."}) {
        SCOPED_TRACE(id);
        const std::string refusal =
            "Refused name \"" + std::string(id) + "\": it must be one plain file name, without \"/\"";
        EXPECT_EQ(error("read_chapter_comments", args(id)), refusal);
        EXPECT_EQ(error("save_chapter_comments", args(id, "[]")), refusal);
    }
    // The refusal comes before the folder is made, even when saving.
    EXPECT_FALSE(fs::exists(comments_folder));
    EXPECT_EQ(file_text("x.json"), "[\"outside the folder\"]");
}

// `c1` passes as a plain name, so only a check that follows the link can notice where the path
// leads. The outside file must be unchanged after the attempted save.
TEST_F(ChapterComments, AFolderLinkedOutOfTheProjectIsRefused) {
    const fs::path outside = temp.path() / "outside";
    put_file(outside / "c1.json", "[\"theirs\"]");
    fs::create_directories(project / ".manuscript");
    fs::create_directory_symlink(outside, comments_folder);
    const std::string refusal =
        "Refused file path \".manuscript/comments/c1.json\": it leads outside the project folder";
    EXPECT_EQ(error("read_chapter_comments", args("c1")), refusal);
    EXPECT_EQ(error("save_chapter_comments", args("c1", "[\"mine\"]")), refusal);
    EXPECT_EQ(read_file_bytes(outside / "c1.json").value(), "[\"theirs\"]");
}

TEST_F(ChapterComments, AnUnreadableFileIsAnError) {
    // The byte E9 opens a multi-byte sequence in UTF-8, but a quotation mark follows it, so the
    // file is not valid text. That must be an error, not an empty list.
    put_file(comments_folder / "c1.json", "[\"caf\xe9\"]");
    EXPECT_EQ(error("read_chapter_comments", args("c1")), "cannot read \"" +
                                                              (comments_folder / "c1.json").string() +
                                                              "\": stream did not contain valid UTF-8");
}

} // namespace
} // namespace vorlith
