// SPDX-License-Identifier: MIT
// Locations, world items, timelines with their events, acts and story beats.
#include "planning_fixture.hpp"

#include <map>

namespace vorlith {
namespace {

// Builds planning rows through the commands and reads them back through the list commands. Whole
// records are compared, so a column changed by accident fails a test just as a missing row does.
// Direct SQL is used where a test needs a link or a stored value that it does not set through a
// command.
class WorldAndStructure : public PlanningFixture {
protected:
    json timeline(std::string_view name) { return create("create_timeline", {{"name", name}}); }

    // The position also serves as the title, so two events at the same position have equal titles
    // and differ by their ids.
    json event(const json& timeline_record, int position) {
        return create("create_timeline_event", {{"timelineId", timeline_record["id"]},
                                                {"title", std::to_string(position)},
                                                {"orderIndex", position}});
    }

    json events_of(const json& timeline_record) {
        return ok("get_timeline_events",
                  {{"timelineId", timeline_record["id"]}, {"projectPath", project_path}});
    }

    // Passing the same record twice makes a location its own parent, which the self-parent test
    // relies on.
    void set_parent(const json& location, const json& parent) {
        ok("update_location", {{"locationId", location["id"]},
                               {"projectPath", project_path},
                               {"name", location["name"]},
                               {"parentLocationId", parent["id"]}});
    }

    /// Every row of the six tables, by table, as the lists give them.
    std::map<std::string, json> everything(const std::vector<json>& timelines) {
        // A map rather than one array, so that a failed comparison shows which list differs and a
        // test can edit one list by its key.
        std::map<std::string, json> rows;
        for (const char* name : {"get_locations", "get_world_items", "get_timelines", "get_acts",
                                 "get_story_beats", "get_scene_cards", "get_characters"}) {
            rows[name] = list(name);
        }
        // Events can only be listed per timeline, so the caller names the timelines. Their names
        // must differ, because two timelines called "main" would share the key "events main" and
        // the second would overwrite the first. A record whose timeline has been deleted may still
        // be passed: its events then read as an empty array.
        for (const json& timeline_record : timelines) {
            rows["events " + timeline_record["name"].get<std::string>()] = events_of(timeline_record);
        }
        return rows;
    }
};

TEST_F(WorldAndStructure, ListsFollowTheirOrder) {
    for (const char* name : {"Apple", "apple", "Zebra"}) {
        create("create_location", {{"name", name}});
        create("create_world_item", {{"name", name}});
    }
    // Names sort by byte value, not alphabetically: 'A' is 65, 'Z' is 90 and 'a' is 97, so "Zebra"
    // comes before "apple". An order that ignored case would keep the two apples together.
    const std::vector<json> by_name{"Apple", "Zebra", "apple"};
    EXPECT_EQ(column(list("get_locations"), "name"), by_name);
    EXPECT_EQ(column(list("get_world_items"), "name"), by_name);

    // Timelines by creation, whatever their names.
    for (const char* name : {"c", "a", "b"}) {
        // The sequence c, a, b is neither ascending nor descending, so sorting by name in either
        // direction would fail the check below.
        tick();
        timeline(name);
    }
    EXPECT_EQ(column(list("get_timelines"), "name"), (std::vector<json>{"c", "a", "b"}));

    // Positions as given, duplicates kept, nothing renumbered; another timeline's events never listed.
    const json main = timeline("main");
    const json other = timeline("other");
    // Position 1 would fall between 0 and 5 in the main timeline's list, so an event leaking
    // across timelines would change that list.
    event(other, 1);
    // Numeric order is needed here: sorted as text, "100" would come before "5". The value 5
    // appears twice because both rows must survive.
    const std::vector<json> positions{-2, 0, 5, 5, 100};
    for (const int position : {0, 5, 100, -2, 5}) {
        event(main, position);
        create("create_story_beat", {{"title", std::to_string(position)}, {"orderIndex", position}});
    }
    EXPECT_EQ(column(events_of(main), "order_index"), positions);
    EXPECT_EQ(column(list("get_story_beats"), "order_index"), positions);
    EXPECT_EQ(column(events_of(other), "order_index"), (std::vector<json>{1}));

    // Created in descending order, so a list in creation order would give 1, 0, -1 and fail.
    for (const int number : {1, 0, -1}) {
        create("create_act", {{"name", std::to_string(number)}, {"actNumber", number}});
    }
    EXPECT_EQ(column(list("get_acts"), "act_number"), (std::vector<json>{-1, 0, 1}));
}

// Links rows to a chapter, a location, a character and a timeline, then deletes those four in
// turn. After each delete, the lists must equal a prediction kept in `expected`, which shows both
// that the right column was cleared and that nothing else moved.
TEST_F(WorldAndStructure, DeletesCascadeAsTheKeysSay) {
    const json city = create("create_location", {{"name", "City"}});
    const json district = create("create_location", {{"name", "District"}});
    const json street = create("create_location", {{"name", "Street"}});
    // A chain of three: the city holds the district, which holds the street. Deleting the city may
    // only detach the district, so the street shows whether the delete reaches too far.
    set_parent(district, city);
    set_parent(street, district);
    const json owner = create("create_character", {{"name", "Owner"}});
    const json sword = create("create_world_item", {{"name", "Sword"}});
    ok("update_world_item", {{"itemId", sword["id"]},
                             {"projectPath", project_path},
                             {"ownerCharacterId", owner["id"]},
                             {"locationId", city["id"]}});
    const std::string chapter = new_chapter("One")["id"];
    const json act = create("create_act", {{"name", "Act"}, {"actNumber", 1}});
    const json beat = create("create_story_beat", {{"title", "Beat"}, {"orderIndex", 1}});
    const json main = timeline("main");
    const json other = timeline("other");
    const json on_main = event(main, 1);
    const json on_other = event(other, 1);
    const json card = create("create_scene_card", {{"title", "Card"}, {"orderIndex", 1}});
    // There is no WHERE clause, so the events of both timelines point to the city and both must be
    // cleared when it goes.
    sql("UPDATE timeline_events SET location_id = ?1", {city["id"].get<std::string>()});
    sql("UPDATE scene_cards SET location_id = ?1", {city["id"].get<std::string>()});
    ok("update_character",
       {{"characterId", owner["id"]}, {"projectPath", project_path}, {"firstAppearanceChapterId", chapter}});
    ok("update_location",
       {{"locationId", city["id"]}, {"projectPath", project_path}, {"firstAppearanceChapterId", chapter}});
    tick();

    // Each delete, then what the lists hold: the rows it changed differ only in the cleared column.
    const std::vector<json> timelines{main, other};
    // Taken once, after every link is set. Later steps edit this copy instead of reading again, so
    // each comparison also covers the effects of the earlier deletes.
    std::map<std::string, json> expected = everything(timelines);
    // A wrong id changes nothing here, and a wrong list name adds a key that `everything` never
    // returns. Either mistake makes the next comparison fail instead of passing unnoticed.
    const auto clear = [&](const std::string& list_name, const json& id, const char* field) {
        for (json& record : expected[list_name]) {
            if (record["id"] == id) {
                record[field] = nullptr;
            }
        }
    };
    // Starts from an empty array, because removing the last row must leave [] and not null to
    // match what the lists return.
    const auto drop = [&](const std::string& list_name, const json& id) {
        json kept = json::array();
        for (const json& record : expected[list_name]) {
            if (record["id"] != id) {
                kept.push_back(record);
            }
        }
        expected[list_name] = kept;
    };

    // Chapters are not among the compared lists, so the only visible effect is on the two rows
    // that name this chapter as their first appearance.
    ok("delete_chapter", {{"chapterId", chapter}, {"projectPath", project_path}});
    clear("get_characters", owner["id"], "first_appearance_chapter_id");
    clear("get_locations", city["id"], "first_appearance_chapter_id");
    EXPECT_EQ(everything(timelines), expected);

    // The city's row goes, while the rows that pointed to it stay with a null in that column.
    ok("delete_location", {{"locationId", city["id"]}, {"projectPath", project_path}});
    drop("get_locations", city["id"]);
    clear("get_locations", district["id"], "parent_location_id");
    clear("get_world_items", sword["id"], "location_id");
    clear("events main", on_main["id"], "location_id");
    clear("events other", on_other["id"], "location_id");
    clear("get_scene_cards", card["id"], "location_id");
    EXPECT_EQ(everything(timelines), expected);
    // Locations are listed by name, so with the city gone the district is at index 0 and the
    // street at index 1. The street still has its parent.
    EXPECT_EQ(list("get_locations")[1]["parent_location_id"], district["id"]);

    ok("delete_character", {{"characterId", owner["id"]}, {"projectPath", project_path}});
    drop("get_characters", owner["id"]);
    clear("get_world_items", sword["id"], "owner_character_id");
    EXPECT_EQ(everything(timelines), expected);

    // Unlike a location, a timeline takes its events with it. The event on the other timeline must
    // remain.
    ok("delete_timeline", {{"timelineId", main["id"]}, {"projectPath", project_path}});
    drop("get_timelines", main["id"]);
    expected["events main"] = json::array();
    EXPECT_EQ(everything(timelines), expected);

    // Nothing above edited these two lists, so they still hold the snapshot. The act and the beat
    // must therefore equal the records their create commands returned.
    EXPECT_EQ(expected["get_acts"], json::array({act}));
    EXPECT_EQ(expected["get_story_beats"], json::array({beat}));
    // Removing the project row must empty every list, including the events, which belong to the
    // project only through their timeline.
    sql("DELETE FROM projects WHERE id = ?1", {project_id});
    for (const auto& [name, rows] : everything(timelines)) {
        EXPECT_EQ(rows, json::array()) << name;
    }
}

TEST_F(WorldAndStructure, MissingOwnersAreRefusedAndSelfParentsAccepted) {
    const json place = create("create_location", {{"name", "Place"}});
    const json item = create("create_world_item", {{"name", "Item"}});
    const json before_places = list("get_locations");
    // An empty string is taken as an id and not as "no parent". No location has that id, so the
    // foreign key refuses it.
    EXPECT_EQ(error("update_location",
                    {{"locationId", place["id"]}, {"projectPath", project_path}, {"parentLocationId", ""}}),
              "FOREIGN KEY constraint failed");
    EXPECT_EQ(error("update_world_item",
                    {{"itemId", item["id"]}, {"projectPath", project_path}, {"ownerCharacterId", "nobody"}}),
              "FOREIGN KEY constraint failed");
    EXPECT_EQ(error("create_timeline_event",
                    in_project({{"timelineId", "none"}, {"title", "t"}, {"orderIndex", 0}})),
              "FOREIGN KEY constraint failed");
    // A refused update must leave the row exactly as it was, so the whole lists are compared
    // again.
    EXPECT_EQ(list("get_locations"), before_places);
    EXPECT_EQ(list("get_world_items"), json::array({item}));

    // The foreign key only asks that the parent row exists, and the location itself satisfies
    // that. Such a row must still be deletable.
    set_parent(place, place);
    EXPECT_EQ(list("get_locations")[0]["parent_location_id"], place["id"]);
    ok("delete_location", {{"locationId", place["id"]}, {"projectPath", project_path}});
    EXPECT_EQ(list("get_locations"), json::array());
}

TEST_F(WorldAndStructure, CompletedReadsAnyNonZeroAsTrueAndNullFails) {
    const json beat = create("create_story_beat", {{"title", "Beat"}, {"orderIndex", 0}});
    EXPECT_EQ(beat["completed"], false);
    EXPECT_EQ(beat["percentage"], nullptr);
    EXPECT_EQ(list("get_story_beats"), json::array({beat}));
    // Neither value equals 1, so a reader that tested for exactly 1 would report false for both.
    for (const int stored : {2, -1}) {
        sql("UPDATE story_beats SET completed = ?1", {stored});
        EXPECT_EQ(list("get_story_beats")[0]["completed"], true);
    }
    sql("UPDATE story_beats SET percentage = 200");
    // The text is searched because the json type treats 200 and 200.0 as equal. It shows that the
    // integer is read back as a floating-point number, and that a percentage above 100 is not cut
    // down.
    EXPECT_NE(list("get_story_beats").dump().find(R"("percentage":200.0)"), std::string::npos);
    sql("UPDATE story_beats SET completed = NULL");
    // One unreadable row fails the whole list. The index counts columns from zero, so reordering
    // the columns that are read changes this message.
    EXPECT_EQ(error("get_story_beats", in_project(json::object())),
              "Invalid column type Null at index: 11, name: completed");
}

TEST_F(WorldAndStructure, IntegerArgumentsAreCheckedBeforeTheDatabaseOpens) {
    const std::filesystem::path unmade = temp.path() / "unmade";
    // 3.0 and 1e2 are whole numbers but floating-point in JSON, so they are refused like 2.5.
    // 2147483648 is one more than the largest signed 32-bit integer.
    const json values[] = {2.5, 3.0, 1e2, 2147483648LL, "5", nullptr};
    for (const json& value : values) {
        SCOPED_TRACE(value.dump());
        const std::string text = error("create_act", {{"projectId", project_id},
                                                      {"projectPath", unmade.string()},
                                                      {"name", "Act"},
                                                      {"actNumber", value}});
        // Only the start is fixed, as the reason after the colon may differ from value to value.
        EXPECT_TRUE(text.starts_with("invalid args `actNumber` for command `create_act`: ")) << text;
        EXPECT_TRUE(error("create_story_beat", {{"projectId", project_id},
                                                {"projectPath", unmade.string()},
                                                {"title", "Beat"},
                                                {"orderIndex", value}})
                        .starts_with("invalid args `orderIndex` for command `create_story_beat`: "));
    }
    // The arguments were refused before anything touched the project path, so no folder was made
    // there.
    EXPECT_FALSE(std::filesystem::exists(unmade));
}

} // namespace
} // namespace vorlith
