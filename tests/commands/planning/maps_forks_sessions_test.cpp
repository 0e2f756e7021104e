// SPDX-License-Identifier: MIT
// Mind maps with their nodes, plot forks with their paths, brainstorming sessions with their messages, and
// story paths.
#include "planning_fixture.hpp"

#include <fmt/format.h>

#include <map>

namespace vorlith {
namespace {

// Checks records that hang on an owner: nodes on a map, paths on a fork, messages and story paths
// on a session. The helpers for owned records take the owner's record, so a test makes the owner
// first and passes it down. Makers and listers come in pairs, and tests compare what one returned
// with what the other lists. Columns that the commands do not write are set through sql, and
// faults such as a refusing trigger are planted the same way.
class MapsForksSessions : public PlanningFixture {
protected:
    /// `args` with this project's path added.
    json at_path(json args) const {
        args["projectPath"] = project_path;
        return args;
    }

    // x and y are json, not double, so that a whole number is sent as an integer and a fraction as
    // a float.
    json node(const json& map, std::string_view title, json x = 0, json y = 0) {
        return create("create_mind_map_node",
                      {{"mindMapId", map["id"]}, {"title", title}, {"xPosition", x}, {"yPosition", y}});
    }
    json nodes_of(const json& map) { return ok("get_mind_map_nodes", at_path({{"mindMapId", map["id"]}})); }

    json fork(std::string_view name) { return create("create_plot_fork", {{"name", name}}); }
    json plot_path(const json& fork_record, std::string_view name) {
        return create("create_plot_path", {{"forkId", fork_record["id"]}, {"name", name}});
    }
    json paths_of(const json& fork_record) {
        return ok("get_plot_paths", at_path({{"forkId", fork_record["id"]}}));
    }

    json session(std::string_view title) { return create("create_vibe_session", {{"title", title}}); }
    json message(const json& session_record, std::string_view content, std::string_view role = "user") {
        return ok("add_vibe_message",
                  at_path({{"sessionId", session_record["id"]}, {"role", role}, {"content", content}}));
    }
    json messages_of(const json& session_record) {
        return ok("get_vibe_messages", at_path({{"sessionId", session_record["id"]}}));
    }

    json story_path(const json& session_record, int number, json extra = json::object()) {
        // The required keys are set after the caller's extras and replace any of the same name, so
        // extra is for optional fields.
        extra["sessionId"] = session_record["id"];
        extra["pathNumber"] = number;
        extra["title"] = fmt::format("Path {}", number);
        extra["summary"] = "";
        return create("save_story_path", std::move(extra));
    }
    json story_paths_of(const json& session_record) {
        return ok("get_story_paths", at_path({{"sessionId", session_record["id"]}}));
    }

    /// The ids of a table's rows, in id order.
    std::vector<std::string> ids(std::string_view table) {
        std::vector<std::string> found;
        // One text is read per query, so the rows are counted first and then fetched by offset:
        // two rows take offsets 0 and 1. Without ORDER BY the offsets could hit one row twice and
        // miss another.
        const std::int64_t count = sql_number(fmt::format("SELECT COUNT(*) FROM {}", table));
        for (std::int64_t index = 0; index < count; ++index) {
            found.push_back(
                sql_text(fmt::format("SELECT id FROM {} ORDER BY id LIMIT 1 OFFSET ?1", table), {index}));
        }
        return found;
    }
};

TEST_F(MapsForksSessions, ListsFollowTheirOrder) {
    std::vector<json> maps;
    for (const char* name : {"b", "c", "a"}) {
        tick();
        maps.push_back(create("create_mind_map", {{"name", name}}));
    }
    // Maps come newest first. They were made b, c, a with the clock moved each time, and neither
    // the order of names nor the order of making gives this list.
    EXPECT_EQ(column(list("get_mind_maps"), "name"), (std::vector<json>{"a", "c", "b"}));

    // Nodes and plot paths come as stored, whatever their titles and stamps.
    for (const char* title : {"c", "a", "b"}) {
        node(maps[0], title);
    }
    EXPECT_EQ(column(nodes_of(maps[0]), "title"), (std::vector<json>{"c", "a", "b"}));
    EXPECT_EQ(nodes_of(maps[1]), json::array());

    std::vector<json> forks;
    for (const char* name : {"y", "z", "x"}) {
        tick();
        forks.push_back(fork(name));
    }
    // Forks go the other way from maps, oldest first; by name, "x" would lead.
    EXPECT_EQ(column(list("get_plot_forks"), "name"), (std::vector<json>{"y", "z", "x"}));
    for (const char* name : {"c", "a", "b"}) {
        plot_path(forks[0], name);
    }
    EXPECT_EQ(column(paths_of(forks[0]), "name"), (std::vector<json>{"c", "a", "b"}));

    // A message moves its session ahead of every session written earlier; the others keep their stamps.
    std::vector<json> sessions;
    for (const char* title : {"first", "second", "third"}) {
        tick();
        sessions.push_back(session(title));
    }
    tick();
    const json hello = message(sessions[0], "hello");
    tick();
    message(sessions[0], "", "");
    tick();
    message(sessions[0], "again", "assistant");
    const json listed = list("get_vibe_sessions");
    // Sessions are sorted by updated_at, newest first. Creation alone would give third, second,
    // first; the messages put "first" on top and leave the other two in that order.
    EXPECT_EQ(column(listed, "title"), (std::vector<json>{"first", "third", "second"}));
    EXPECT_EQ(listed[0]["updated_at"], now_rfc3339());
    EXPECT_EQ(listed[2], sessions[1]);
    EXPECT_EQ(column(messages_of(sessions[0]), "content"), (std::vector<json>{"hello", "", "again"}));
    EXPECT_EQ(messages_of(sessions[0])[0], hello);
    EXPECT_EQ(messages_of(sessions[1]), json::array());

    for (const int number : {3, 1, 2, 1}) {
        story_path(sessions[1], number);
    }
    // Sorted by number, not by when they were saved; two paths may share a number.
    EXPECT_EQ(column(story_paths_of(sessions[1]), "path_number"), (std::vector<json>{1, 1, 2, 3}));
    EXPECT_EQ(story_paths_of(sessions[0]), json::array());
}

TEST_F(MapsForksSessions, DeletesCascadeThroughWhatHangsOnTheRow) {
    // Connections, parent nodes, parent forks and leads-to forks are written by no command.
    const json map = create("create_mind_map", {{"name", "Map"}});
    const json other_map = create("create_mind_map", {{"name", "Other"}});
    const json root = node(map, "root");
    const json child = node(map, "child");
    const json leaf = node(map, "leaf");
    const json elsewhere = node(other_map, "elsewhere");
    sql("UPDATE mind_map_nodes SET parent_node_id = ?1 WHERE id = ?2",
        {root["id"].get<std::string>(), child["id"].get<std::string>()});
    const auto connect = [&](const char* id, const json& on, const json& from, const json& to) {
        sql("INSERT INTO mind_map_connections (id, project_id, mind_map_id, from_node_id, to_node_id) "
            "VALUES (?1, ?2, ?3, ?4, ?5)",
            {id, project_id, on["id"].get<std::string>(), from["id"].get<std::string>(),
             to["id"].get<std::string>()});
    };
    // One connection touches the node deleted next, one joins two nodes that stay, and one lies on
    // another map, so each deletion below can be seen to take no more than its own.
    connect("c-root-leaf", map, root, leaf);
    connect("c-child-leaf", map, child, leaf);
    connect("c-other", other_map, elsewhere, elsewhere);

    ok("delete_mind_map_node", at_path({{"nodeId", root["id"]}}));
    // A child outlives its parent node and just loses the reference, unlike a child fork further
    // down, which goes with its parent.
    json orphan = child;
    orphan["parent_node_id"] = nullptr;
    EXPECT_EQ(nodes_of(map), json::array({orphan, leaf}));
    EXPECT_EQ(ids("mind_map_connections"), (std::vector<std::string>{"c-child-leaf", "c-other"}));

    ok("delete_mind_map", at_path({{"mapId", map["id"]}}));
    EXPECT_EQ(nodes_of(map), json::array());
    EXPECT_EQ(list("get_mind_maps"), json::array({other_map}));
    EXPECT_EQ(nodes_of(other_map), json::array({elsewhere}));
    EXPECT_EQ(ids("mind_map_connections"), (std::vector<std::string>{"c-other"}));

    // A fork takes its paths and its child forks with theirs, however deep; a path that led to one of them
    // stays with no destination.
    const json top = fork("top");
    const json middle = fork("middle");
    const json bottom = fork("bottom");
    const json kept = fork("kept");
    sql("UPDATE plot_forks SET parent_fork_id = ?1 WHERE id = ?2",
        {top["id"].get<std::string>(), middle["id"].get<std::string>()});
    // The chain is top, middle, bottom, so deleting top must reach bottom through middle.
    sql("UPDATE plot_forks SET parent_fork_id = ?1 WHERE id = ?2",
        {middle["id"].get<std::string>(), bottom["id"].get<std::string>()});
    for (const json& doomed : {top, middle, bottom}) {
        plot_path(doomed, "gone");
    }
    const json leading = plot_path(kept, "leading");
    // There is no WHERE, so every path now leads to bottom, those of the doomed forks too. The
    // record in leading was taken before this, with no destination, so the comparison after the
    // deletion shows that the reference was cleared again.
    sql("UPDATE plot_paths SET leads_to_fork_id = ?1", {bottom["id"].get<std::string>()});
    ok("delete_plot_fork", at_path({{"forkId", top["id"]}}));
    EXPECT_EQ(list("get_plot_forks"), json::array({kept}));
    for (const json& doomed : {top, middle, bottom}) {
        EXPECT_EQ(paths_of(doomed), json::array());
    }
    EXPECT_EQ(paths_of(kept), json::array({leading}));
    EXPECT_EQ(sql_number("SELECT COUNT(*) FROM plot_paths"), 1);

    // The project row takes sessions with their messages and story paths, and everything else.
    const json talk = session("Talk");
    message(talk, "hello");
    story_path(talk, 1);
    // Each of the eight tables still holds one row here, such as other_map, kept and c-other, so
    // the zeros below are the work of this one statement. It relies on foreign keys being enforced
    // on the connection that runs it, since SQLite does not cascade without that.
    sql("DELETE FROM projects WHERE id = ?1", {project_id});
    for (const char* table : {"mind_maps", "mind_map_nodes", "mind_map_connections", "plot_forks",
                              "plot_paths", "vibe_mode_sessions", "vibe_mode_messages", "story_paths"}) {
        EXPECT_EQ(sql_number(fmt::format("SELECT COUNT(*) FROM {}", table)), 0) << table;
    }
}

TEST_F(MapsForksSessions, AMessageAndItsSessionStampLandTogetherOrNotAtAll) {
    const json talk = session("Talk");
    tick();
    const json said = message(talk, "hello");
    EXPECT_EQ(said["created_at"], now_rfc3339());
    EXPECT_EQ(list("get_vibe_sessions")[0]["updated_at"], said["created_at"]);

    // The stamp refused: the message is not kept either, and a resend after the fault stores it once.
    sql("CREATE TRIGGER refuse_stamp BEFORE UPDATE ON vibe_mode_sessions "
        "BEGIN SELECT RAISE(ABORT, 'sessions are frozen'); END");
    tick();
    // Storing the message and stamping the session must share one transaction. RAISE(ABORT) undoes
    // just the refused update, so the message written with it disappears only if the command rolls
    // back the whole.
    EXPECT_EQ(error("add_vibe_message",
                    at_path({{"sessionId", talk["id"]}, {"role", "user"}, {"content", "lost?"}})),
              "sessions are frozen");
    EXPECT_EQ(messages_of(talk), json::array({said}));
    EXPECT_EQ(list("get_vibe_sessions")[0]["updated_at"], said["created_at"]);
    sql("DROP TRIGGER refuse_stamp");
    message(talk, "lost?");
    // One "lost?" and not two: the refused attempt left nothing behind.
    EXPECT_EQ(column(messages_of(talk), "content"), (std::vector<json>{"hello", "lost?"}));
}

TEST_F(MapsForksSessions, MissingOwnersAreRefusedAndNothingIsStored) {
    const json map = create("create_mind_map", {{"name", "Map"}});
    const json fork_record = fork("Fork");
    const json talk = session("Talk");
    // The first four cases name an owner that does not exist. The last has a real session but a
    // false project id, so it fails on the project alone; it is built with at_path, which leaves
    // its projectId as given.
    const struct {
        const char* command;
        json args;
        const char* table;
    } cases[] = {
        {"create_mind_map_node",
         in_project({{"mindMapId", "no-map"}, {"title", "t"}, {"xPosition", 1}, {"yPosition", 1}}),
         "mind_map_nodes"},
        {"create_plot_path", in_project({{"forkId", "no-fork"}, {"name", "p"}}), "plot_paths"},
        {"add_vibe_message", at_path({{"sessionId", "no-session"}, {"role", "user"}, {"content", "c"}}),
         "vibe_mode_messages"},
        {"save_story_path",
         in_project({{"sessionId", "no-session"}, {"pathNumber", 1}, {"title", "t"}, {"summary", "s"}}),
         "story_paths"},
        {"save_story_path",
         at_path({{"sessionId", talk["id"]},
                  {"projectId", "no-project"},
                  {"pathNumber", 1},
                  {"title", "t"},
                  {"summary", "s"}}),
         "story_paths"},
    };
    for (const auto& [name, args, table] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(error(name, args), "FOREIGN KEY constraint failed");
        EXPECT_EQ(sql_number(fmt::format("SELECT COUNT(*) FROM {}", table)), 0);
    }
    EXPECT_EQ(list("get_vibe_sessions"), json::array({talk}));
    EXPECT_EQ(nodes_of(map), json::array());
    EXPECT_EQ(paths_of(fork_record), json::array());
}

TEST_F(MapsForksSessions, PositionsTakeAnyNumberAndListAsFloats) {
    const json map = create("create_mind_map", {{"name", "Map"}});
    const json made = node(map, "n", 10, -2.5);
    EXPECT_EQ(made["width"], 200.0);
    EXPECT_EQ(made["height"], 100.0);
    EXPECT_EQ(made["content"], nullptr);
    EXPECT_EQ(nodes_of(map), json::array({made}));
    // Equality cannot show this, because the JSON type holds 10 and 10.0 to be equal; the written
    // text has to be searched for the decimal point.
    EXPECT_NE(nodes_of(map).dump().find(R"("x_position":10.0,"y_position":-2.5,"width":200.0)"),
              std::string::npos);

    const json refused[] = {"10", true, nullptr, json::array({1}), json::object()};
    for (const json& value : refused) {
        SCOPED_TRACE(value.dump());
        // The end of the text depends on the kind of value, so the shared start is checked; the
        // create below shows one text in full.
        const std::string text =
            error("update_mind_map_node_position",
                  at_path({{"nodeId", made["id"]}, {"xPosition", value}, {"yPosition", 1}}));
        EXPECT_TRUE(text.starts_with(
            "invalid args `xPosition` for command `update_mind_map_node_position`: invalid type: "))
            << text;
    }
    EXPECT_EQ(
        error("create_mind_map_node",
              in_project({{"mindMapId", map["id"]}, {"title", "t"}, {"xPosition", "10"}, {"yPosition", 1}})),
        R"(invalid args `xPosition` for command `create_mind_map_node`: invalid type: string "10", expected f64)");
    EXPECT_EQ(nodes_of(map), json::array({made}));

    sql("UPDATE mind_map_nodes SET x_position = 7, width = NULL");
    const json stored = nodes_of(map)[0];
    // The type is checked apart from the value, as an integer 7 would also equal 7.0. A null width
    // reads as null, though a create fills in 200.
    EXPECT_TRUE(stored["x_position"].is_number_float());
    EXPECT_EQ(stored["x_position"], 7.0);
    EXPECT_EQ(stored["width"], nullptr);
    sql("UPDATE mind_map_nodes SET x_position = 'left'");
    // SQLite keeps a text that is no number as text even in a numeric column, so a stored row can
    // hold one. The list then fails and names the column with its index, counted from 0.
    EXPECT_EQ(error("get_mind_map_nodes", at_path({{"mindMapId", map["id"]}})),
              "Invalid column type Text at index: 6, name: x_position");
}

TEST_F(MapsForksSessions, StoryPathNotesTravelAsTheTextsTheyAre) {
    const json talk = session("Talk");
    const json bare = story_path(talk, 1);
    for (const char* field : {"genre_elements", "key_scenes", "character_arcs", "estimated_chapters"}) {
        EXPECT_EQ(bare[field], nullptr) << field;
    }
    EXPECT_EQ(bare["is_locked"], false);

    const std::string genres = R"(["noir","heist"])";
    // The second text is not valid JSON and is taken all the same: these fields are stored as
    // plain text and not parsed.
    const json noted = story_path(talk, 2, {{"genreElements", genres}, {"keyScenes", "not json {"}});
    EXPECT_EQ(noted["genre_elements"], genres);
    EXPECT_EQ(noted["key_scenes"], "not json {");
    EXPECT_EQ(story_paths_of(talk), json::array({bare, noted}));
    // The escaped quotes show that the list is sent as a string holding JSON, not as a nested
    // array.
    EXPECT_NE(story_paths_of(talk).dump().find(R"("genre_elements":"[\"noir\",\"heist\"]")"),
              std::string::npos);
}

TEST_F(MapsForksSessions, FlagsReadAnyNonZeroAsTrue) {
    const json talk = session("Talk");
    story_path(talk, 1);
    plot_path(fork("Fork"), "Path");
    // Each table is paired with its flag column. Both names have to be formatted into the
    // statement, as an SQL parameter stands for a value and not for a name.
    const std::map<std::string, std::string> flags = {
        {"story_paths", "is_locked"}, {"plot_paths", "is_chosen"}, {"plot_forks", "is_active"}};
    for (const auto& [table, flag] : flags) {
        sql(fmt::format("UPDATE {} SET {} = 2", table, flag));
    }
    // The comparison is with a JSON boolean, so a bare 2 passed through would fail, and so would a
    // reader that takes just 1 for true.
    EXPECT_EQ(story_paths_of(talk)[0]["is_locked"], true);
    EXPECT_EQ(list("get_plot_forks")[0]["is_active"], true);
    EXPECT_EQ(paths_of(list("get_plot_forks")[0])[0]["is_chosen"], true);
}

} // namespace
} // namespace vorlith
