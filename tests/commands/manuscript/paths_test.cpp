// SPDX-License-Identifier: MIT
// A project folder can come from elsewhere: paths stored in its database are not trusted.
#include "support/project_fixture.hpp"

#include <fmt/format.h>

namespace vorlith {
namespace {

namespace fs = std::filesystem;

// The project holds one chapter and one scene, and a file beside the project plays the victim. It
// can be reached by a relative path, by an absolute path and through a link, and the tests check
// that commands leave it alone.
class CraftedPaths : public ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        const json chapter = new_chapter("One");
        chapter_id = chapter["id"];
        scene_id = new_scene(chapter_id, "S")["id"];
        put_file(outside, "precious");
        // The link needs its parent folder, which exists by now because the new chapter's file
        // lies there. Its own path looks harmless; only following it shows that it leaves the
        // project.
        fs::create_directory_symlink(temp.path() / "outside", project / "chapters" / "linked");
    }

    // The file is read straight from disk. A failed read gives a marker, so a removed victim fails
    // the comparison just as an overwritten one does.
    std::string outside_text() const {
        Result<std::string> text = read_file_bytes(outside);
        return text ? *text : "<missing>";
    }

    const fs::path outside = temp.path() / "outside" / "victim.md";
    std::string chapter_id;
    std::string scene_id;
};

TEST_F(CraftedPaths, StoredPathsOutsideTheProjectAreRefusedAndNothingIsTouched) {
    // This wording belongs to paths refused by their text alone. The link passes that check and is
    // refused with the other wording, after it has been followed.
    const std::string lexical = "\": it must be relative to the project folder and must not contain \"..\"";
    const struct {
        const char* name;
        std::string stored;
        std::string refusal;
    } paths[] = {
        {"parent components", "../outside/victim.md", lexical},
        {"absolute", outside.string(), lexical},
        {"parent in the middle", "chapters/../../outside/victim.md", lexical},
        {"symbolic link out", "chapters/linked/victim.md", "\": it leads outside the project folder"},
    };
    for (const auto& row : paths) {
        SCOPED_TRACE(row.name);
        const std::string refused = "Refused file path \"" + row.stored + row.refusal;
        for (const char* table : {"chapters", "scenes"}) {
            SCOPED_TRACE(table);
            const std::string own = std::string(table) == "chapters" ? chapter_id : scene_id;
            // The good path is kept and put back at the end of the pass, so exactly one record
            // holds a bad path at a time. The table name is formatted in because SQL parameters
            // can stand only for values.
            const std::string saved_path =
                sql_text(fmt::format("SELECT file_path FROM {} WHERE id = ?1", table), {own});
            sql(fmt::format("UPDATE {} SET file_path = ?1 WHERE id = ?2", table), {row.stored, own});
            // Both ids are sent, so the same arguments serve the chapter command and the scene
            // command.
            const json save_args = {{"chapterId", chapter_id},
                                    {"sceneId", scene_id},
                                    {"projectPath", project_path},
                                    {"content", "overwritten"}};
            EXPECT_EQ(error(table == std::string("chapters") ? "save_chapter_content" : "save_scene_content",
                            save_args),
                      refused);
            // Deleting a chapter also covers its scenes, so it is refused even when the chapter's
            // own path is good and only a scene's is bad.
            EXPECT_EQ(error("delete_chapter", {{"chapterId", chapter_id}, {"projectPath", project_path}}),
                      refused);
            // While the chapter's path is the altered one, the scene's is still valid. Deleting
            // the scene then would succeed and take away the record that later passes need.
            if (table == std::string("scenes")) {
                EXPECT_EQ(error("delete_scene", {{"sceneId", scene_id}, {"projectPath", project_path}}),
                          refused);
            }
            EXPECT_EQ(outside_text(), "precious");
            // A refused save must not file a revision either, so the path has to be checked before
            // the old text is stored.
            EXPECT_EQ(sql_number("SELECT COUNT(*) FROM revisions"), 0);
            sql(fmt::format("UPDATE {} SET file_path = ?1 WHERE id = ?2", table), {saved_path, own});
        }
    }
    // Nothing of the project went either: the refusal came before the first removal.
    EXPECT_EQ(files_in("chapters").size(), 1u);
    EXPECT_EQ(files_in("chapters/scenes").size(), 1u);
    EXPECT_EQ(sql_number("SELECT COUNT(*) FROM chapters") + sql_number("SELECT COUNT(*) FROM scenes"), 2);
}

TEST_F(CraftedPaths, NewFilesAreNotWrittenThroughALinkedChaptersFolder) {
    // Here the stored paths stay as they were and the folder itself becomes the link, so a path
    // made by the program leads outside too.
    fs::remove_all(project / "chapters");
    fs::create_directory_symlink(temp.path() / "outside", project / "chapters");
    const std::string chapter_refusal =
        error("create_chapter", {{"projectId", project_id}, {"projectPath", project_path}, {"title", "T"}});
    // The file name holds a new id that the test cannot know, so only the end of the message is
    // compared.
    EXPECT_TRUE(chapter_refusal.ends_with(".md\": it leads outside the project folder")) << chapter_refusal;
    const std::string scene_refusal = error("create_scene", {{"chapterId", chapter_id},
                                                             {"projectId", project_id},
                                                             {"projectPath", project_path},
                                                             {"title", "T"}});
    EXPECT_TRUE(scene_refusal.ends_with(".md\": it leads outside the project folder")) << scene_refusal;
    std::size_t outside_files = 0;
    // The walk is recursive because a scene file would land in a subfolder. The single file
    // expected is the victim from the setup.
    for (const auto& entry : fs::recursive_directory_iterator(temp.path() / "outside")) {
        outside_files += entry.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(outside_files, 1u);
    // Only the chapter from the setup is left, so the refused creation added no row.
    EXPECT_EQ(sql_number("SELECT COUNT(*) FROM chapters"), 1);
}

} // namespace
} // namespace vorlith
