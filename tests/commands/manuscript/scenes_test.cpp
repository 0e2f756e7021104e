// SPDX-License-Identifier: MIT
#include "support/project_fixture.hpp"

namespace vorlith {
namespace {

namespace fs = std::filesystem;

// The tests cover a scene's record and its file together, since creating and deleting touch both.
// The order of the two steps decides what is left when one of them fails.
class SceneCommands : public ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        chapter_id = new_chapter("One")["id"];
    }

    // The list comes from the command and is not sorted here, so comparing it also checks the
    // order in which scenes are returned.
    std::vector<std::pair<std::string, int>> scenes() {
        std::vector<std::pair<std::string, int>> listed;
        for (const json& scene :
             ok("get_scenes", {{"chapterId", chapter_id}, {"projectPath", project_path}})) {
            listed.emplace_back(scene["title"], scene["order_index"]);
        }
        return listed;
    }

    std::string chapter_id;
};

TEST_F(SceneCommands, NewSceneRecordAndFile) {
    const json scene = new_scene(chapter_id, "  Night Ride ");
    const std::string id = scene["id"];
    // The whole record is compared, so an added or missing field fails. The id and creation time
    // cannot be foreseen and are taken from the reply, but the update time must equal the creation
    // time. The title has lost its outer blanks.
    EXPECT_EQ(scene, (json{{"id", id},
                           {"chapter_id", chapter_id},
                           {"project_id", project_id},
                           {"title", "Night Ride"},
                           {"order_index", 0},
                           {"word_count", 0},
                           {"file_path", "chapters/scenes/" + id + ".md"},
                           {"created_at", scene["created_at"]},
                           {"updated_at", scene["created_at"]}}));
    EXPECT_EQ(file_text("chapters/scenes/" + id + ".md"), "## Night Ride\n\n");
    EXPECT_EQ(ok("get_scenes", {{"chapterId", chapter_id}, {"projectPath", project_path}}),
              json::array({scene}));
}

TEST_F(SceneCommands, PositionsFollowTheHighestAndAreListedInOrder) {
    const std::string first = new_scene(chapter_id, "First")["id"];
    new_scene(chapter_id, "Second");
    const std::string third = new_scene(chapter_id, "Third")["id"];
    // The positions become First 5, Second 1 and Third 0, with gaps between them. The next scene
    // gets 6, one above the highest, where the number of scenes would have given 3.
    sql("UPDATE scenes SET order_index = 5 WHERE id = ?1", {first});
    sql("UPDATE scenes SET order_index = 0 WHERE id = ?1", {third});
    EXPECT_EQ(scenes(),
              (std::vector<std::pair<std::string, int>>{{"Third", 0}, {"Second", 1}, {"First", 5}}));
    const std::string fourth = new_scene(chapter_id, "Fourth")["id"];
    EXPECT_EQ(scenes().back(), (std::pair<std::string, int>{"Fourth", 6}));
    ok("delete_scene", {{"sceneId", fourth}, {"projectPath", project_path}});
    // Deleting the scene at 6 leaves 5 as the highest, so 6 is given out again.
    EXPECT_EQ(new_scene(chapter_id, "Fifth")["order_index"], 6);
    // Each chapter counts its own scenes.
    EXPECT_EQ(new_scene(new_chapter("Two")["id"], "Elsewhere")["order_index"], 0);
}

TEST_F(SceneCommands, UnknownChapterFailsOnTheForeignKeyAndLeavesTheFile) {
    EXPECT_EQ(error("create_scene", {{"chapterId", "ghost"},
                                     {"projectId", project_id},
                                     {"projectPath", project_path},
                                     {"title", "S"}}),
              "FOREIGN KEY constraint failed");
    // The file is written before the row is inserted, so the failed insert leaves a file without a
    // record. Its name is a new id, so it is taken from the folder.
    ASSERT_EQ(files_in("chapters/scenes").size(), 1u);
    EXPECT_EQ(file_text("chapters/scenes/" + files_in("chapters/scenes")[0]), "## S\n\n");
    // Listing an unknown chapter is not an error; it answers an empty list.
    EXPECT_EQ(ok("get_scenes", {{"chapterId", "ghost"}, {"projectPath", project_path}}), json::array());
    EXPECT_EQ(scenes().size(), 0u);
}

TEST_F(SceneCommands, DeleteRemovesFileThenRow) {
    const json scene = new_scene(chapter_id, "Gone");
    const json missing = new_scene(chapter_id, "Already Missing");
    EXPECT_EQ(error("delete_scene", {{"sceneId", "ghost"}, {"projectPath", project_path}}),
              "Query returned no rows");
    ok("delete_scene", {{"sceneId", scene["id"]}, {"projectPath", project_path}});
    EXPECT_EQ(file_text(scene["file_path"]), "<missing>");
    // A file that is already gone does not stop the deletion, or the record could never be
    // removed.
    fs::remove(project / missing["file_path"].get<std::string>());
    ok("delete_scene", {{"sceneId", missing["id"]}, {"projectPath", project_path}});
    EXPECT_EQ(scenes().size(), 0u);
}

TEST_F(SceneCommands, AFolderInPlaceOfTheSceneFileKeepsTheRow) {
    const json scene = new_scene(chapter_id, "Blocked");
    const fs::path file = project / scene["file_path"].get<std::string>();
    fs::remove(file);
    // The folder is empty, so a removal that also accepts folders would succeed and the test would
    // notice.
    fs::create_directory(file);
    const std::string message =
        error("delete_scene", {{"sceneId", scene["id"]}, {"projectPath", project_path}});
    EXPECT_EQ(message, "cannot remove \"" + file.string() + "\": Is a directory");
    // The row is deleted only after the file, so the scene stays listed when its file cannot be
    // removed and the deletion can be tried again.
    EXPECT_EQ(scenes().size(), 1u);
}

} // namespace
} // namespace vorlith
