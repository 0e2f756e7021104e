// SPDX-License-Identifier: MIT
// Characters and the corkboard's scene cards.
#include "planning_fixture.hpp"

namespace vorlith {
namespace {

using CharactersAndCards = PlanningFixture;

// Checks what the character and scene card commands store, list and refuse. Records are made with
// create, read back with list, and compared field by field or as whole rows. Where a stamp
// matters, tick() runs between two writes, since without it a renewed updated_at would look like
// an untouched one. Chapters take part because both kinds of record may refer to one, and such a
// reference must name an existing chapter or be null.
TEST_F(CharactersAndCards, CharactersListInByteOrderOfTheirNames) {
    for (const char* name : {"Zoe", "adam", "Bob"}) {
        create("create_character", {{"name", name}});
    }
    // In byte order capitals come before small letters, so "adam" (a is 0x61) follows "Zoe" (Z is
    // 0x5A).
    EXPECT_EQ(column(list("get_characters"), "name"), (std::vector<json>{"Bob", "Zoe", "adam"}));
}

TEST_F(CharactersAndCards, AnOverwriteKeepsTheNameOnlyAndRefusesAnUnknownChapter) {
    const std::string chapter = new_chapter("One")["id"];
    const json created = create("create_character", {{"name", "Ann"}, {"role", "lead"}});
    json full = {{"characterId", created["id"]}, {"projectPath", project_path}};
    for (const char* key :
         {"role", "description", "physicalDescription", "personalityTraits", "background", "motivations",
          "characterArc", "relationships", "notes", "color", "imageUrl", "age", "birthplace"}) {
        // Each value is its own key, so the check on physical_description would notice another
        // field's text in that column.
        full[key] = key;
    }
    full["firstAppearanceChapterId"] = chapter;
    ok("update_character", full);
    json stored = list("get_characters")[0];
    EXPECT_EQ(stored["name"], "Ann");
    EXPECT_EQ(stored["physical_description"], "physicalDescription");
    EXPECT_EQ(stored["first_appearance_chapter_id"], chapter);

    // A chapter id that names no chapter, the empty text too, changes nothing.
    tick();
    json unknown = full;
    unknown["firstAppearanceChapterId"] = "";
    EXPECT_EQ(error("update_character", unknown), "FOREIGN KEY constraint failed");
    // The clock has moved, so even a fresh updated_at on an otherwise unchanged row would fail
    // here.
    EXPECT_EQ(list("get_characters")[0], stored);

    // Optional fields left out of an update are written as null, not kept. A caller that changes
    // one of them must send the others too.
    ok("update_character", {{"characterId", created["id"]}, {"projectPath", project_path}, {"name", "Bea"}});
    stored = list("get_characters")[0];
    EXPECT_EQ(stored["name"], "Bea");
    int cleared = 0;
    for (const auto& [key, value] : stored.items()) {
        cleared += value.is_null() ? 1 : 0;
    }
    // The nulls are the 13 texts set in the loop above and the chapter reference.
    EXPECT_EQ(cleared, 14);
    EXPECT_EQ(stored["created_at"], created["created_at"]);
    EXPECT_NE(stored["updated_at"], created["updated_at"]);
}

TEST_F(CharactersAndCards, DeletingAChapterClearsReferencesWithoutTouchingStamps) {
    const std::string chapter = new_chapter("One")["id"];
    const json character = create("create_character", {{"name", "Ann"}});
    ok("update_character", {{"characterId", character["id"]},
                            {"projectPath", project_path},
                            {"firstAppearanceChapterId", chapter}});
    const json card =
        create("create_scene_card", {{"title", "Opening"}, {"orderIndex", 1}, {"chapterId", chapter}});
    // Read again after the update, so that it carries the reference and the stamp which the
    // deletion must leave alone.
    const json named = list("get_characters")[0];
    tick();
    ok("delete_chapter", {{"chapterId", chapter}, {"projectPath", project_path}});

    json expected_character = named;
    expected_character["first_appearance_chapter_id"] = nullptr;
    EXPECT_EQ(list("get_characters"), json::array({expected_character}));
    json expected_card = card;
    expected_card["chapter_id"] = nullptr;
    EXPECT_EQ(list("get_scene_cards"), json::array({expected_card}));
}

TEST_F(CharactersAndCards, CardsStartPlannedAndListByPositionAlone) {
    const std::string one = new_chapter("One")["id"];
    const std::string two = new_chapter("Two")["id"];
    const json first =
        create("create_scene_card", {{"title", "five"}, {"orderIndex", 5}, {"chapterId", two}});
    create("create_scene_card", {{"title", "minus two"}, {"orderIndex", -2}, {"chapterId", one}});
    create("create_scene_card", {{"title", "forty"}, {"orderIndex", 40}});
    EXPECT_EQ(first["status"], "planned");
    EXPECT_EQ(first["chapter_id"], two);
    // Neither the order of creation nor the chapter counts. Positions compare as numbers: as text,
    // 40 would come before 5.
    EXPECT_EQ(column(list("get_scene_cards"), "title"), (std::vector<json>{"minus two", "five", "forty"}));
    EXPECT_EQ(
        error("create_scene_card", in_project({{"title", "x"}, {"orderIndex", 1}, {"chapterId", "none"}})),
        "FOREIGN KEY constraint failed");
    EXPECT_EQ(list("get_scene_cards").size(), 3U);
}

TEST_F(CharactersAndCards, AMoveOntoATakenPositionKeepsBothCards) {
    const json a = create("create_scene_card", {{"title", "a"}, {"orderIndex", 1}});
    create("create_scene_card", {{"title", "b"}, {"orderIndex", 2}});
    tick();
    ok("update_scene_card_order", {{"cardId", a["id"]}, {"projectPath", project_path}, {"newOrderIndex", 2}});
    const json cards = list("get_scene_cards");
    // Positions need not be unique, and the other card is not moved aside.
    EXPECT_EQ(column(cards, "order_index"), (std::vector<json>{2, 2}));
    for (const json& card : cards) {
        // Both sides are true for the moved card and false for the other, so a stamp on the wrong
        // card fails as well.
        EXPECT_EQ(card["updated_at"] != card["created_at"], card["id"] == a["id"]);
    }
}

TEST_F(CharactersAndCards, ACardUpdateKeepsTheTitleAndStoresTheColour) {
    const std::string chapter = new_chapter("One")["id"];
    const json card =
        create("create_scene_card", {{"title", "Opening"}, {"orderIndex", 3}, {"chapterId", chapter}});
    ok("update_scene_card",
       {{"cardId", card["id"]}, {"projectPath", project_path}, {"summary", ""}, {"color", "#3B82F6"}});
    const json stored = list("get_scene_cards")[0];
    EXPECT_EQ(stored["title"], "Opening");
    EXPECT_EQ(stored["summary"], "");
    EXPECT_EQ(stored["color"], "#3B82F6");
    // A card starts as "planned", but an update without a status sets it to null, while title,
    // chapter and position stay.
    EXPECT_EQ(stored["status"], nullptr);
    EXPECT_EQ(stored["chapter_id"], chapter);
    EXPECT_EQ(stored["order_index"], 3);
}

} // namespace
} // namespace vorlith
