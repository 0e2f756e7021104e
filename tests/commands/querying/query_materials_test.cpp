// SPDX-License-Identifier: MIT
// Query letters, synopses, pitches and comparable titles: what updates keep and clear, the counts taken of
// their texts, the list orders and the references between the querying tables.
#include "commands/planning/planning_fixture.hpp"

#include "utils/time.hpp"
#include "utils/unicode.hpp"

#include <fmt/format.h>

namespace vorlith {
namespace {

// Drives the create, update, delete and list commands for four kinds of querying record against
// the project database that the planning fixture opens, and compares the JSON they answer with
// exact expected values. The helpers here build a filled record and read it back by id, so a check
// sees what was stored and not what the update answered. Where a state can't be reached through
// commands, the tests write rows with raw SQL. Order and timestamp checks rely on tick():
// now_rfc3339() has to stand still between two ticks and differ after each one.
class QueryMaterials : public PlanningFixture {
protected:
    /// A record of `kind` ("letter", "synopsis", "pitch", "comp") with every field its commands write set.
    json full(std::string_view kind) {
        // Each branch creates first and then updates, because the create call here leaves some
        // columns null. The JSON returned is the answer of the create, so its notes and other
        // updated fields are out of date; callers should take the id from it and read the rest
        // through stored().
        if (kind == "letter") {
            const json letter =
                create("create_query_letter",
                       {{"title", "Letter"}, {"content", "one two three"}, {"hook", "Hook"}, {"bio", "Bio"}});
            // Fields left out of this call, such as title and hook, keep what the create wrote,
            // since a letter update treats an absent key as "leave alone".
            ok("update_query_letter", {{"letterId", letter["id"]},
                                       {"projectPath", project_path},
                                       {"comps", "Comps"},
                                       {"genre", "Genre"},
                                       {"notes", "Notes"}});
            return letter;
        }
        if (kind == "synopsis") {
            const json synopsis =
                create("create_synopsis",
                       {{"title", "Synopsis"}, {"synopsisType", "short"}, {"content", "one two"}});
            ok("update_synopsis",
               {{"synopsisId", synopsis["id"]}, {"projectPath", project_path}, {"notes", "Notes"}});
            return synopsis;
        }
        if (kind == "pitch") {
            // The accented letter takes two bytes in UTF-8, so a byte count would give 6 where the
            // expected character count is 5.
            const json pitch = create("create_pitch", {{"pitchType", "logline"}, {"content", "héllo"}});
            ok("update_pitch", {{"pitchId", pitch["id"]},
                                {"projectPath", project_path},
                                {"isFavorite", true},
                                {"notes", "Notes"}});
            return pitch;
        }
        // Any kind not matched above ends up here, so a misspelt kind silently makes a comparable
        // title. The kind chains in stored() and in the update test fall through the same way and
        // must stay in step with this one.
        const json comp = create("create_comp_title", {{"title", "Comp"}, {"author", "Author"}});
        ok("update_comp_title", {{"compId", comp["id"]},
                                 {"projectPath", project_path},
                                 {"publicationYear", 2001},
                                 {"genre", "Genre"},
                                 {"similarityReason", "Why"},
                                 {"marketPerformance", "Sold"},
                                 {"notes", "Notes"},
                                 {"isPrimary", true}});
        return comp;
    }

    /// The stored record of `kind` whose id is `id`.
    json stored(std::string_view kind, const json& id) {
        // The same kind strings as in full() choose the list command, with comparable titles as
        // the fallback.
        const std::string_view name = kind == "letter"     ? "get_query_letters"
                                      : kind == "synopsis" ? "get_synopses"
                                      : kind == "pitch"    ? "get_pitches"
                                                           : "get_comp_titles";
        for (const json& record : list(name)) {
            if (record["id"] == id) {
                return record;
            }
        }
        // A record that isn't listed gives JSON null, so a caller that expects a row must not
        // index the result without knowing it is there.
        return nullptr;
    }
};

TEST_F(QueryMaterials, UpdatesKeepAndClearAsTheirColumnsSay) {
    const json absent = json::object();
    // Three rules show up in the rows. Required texts and flags keep their value on an absent key
    // or null, and a text takes "" literally. The optional texts of a letter keep on absent or
    // null too, but "" clears them to null. The optional columns of the other kinds are
    // overwritten by each call, so leaving out notes erases "Notes", while "" is stored as "". The
    // synopsisType and pitchType rows show that an update ignores keys it has no column for.
    const struct {
        std::string_view kind;
        json args;
        std::string_view column;
        json expected;
    } cases[] = {
        {"letter", absent, "title", "Letter"},
        {"letter", {{"title", nullptr}}, "title", "Letter"},
        {"letter", {{"title", ""}}, "title", ""},
        {"letter", {{"title", "New"}}, "title", "New"},
        {"letter", absent, "hook", "Hook"},
        {"letter", {{"hook", nullptr}}, "hook", "Hook"},
        {"letter", {{"hook", ""}}, "hook", nullptr},
        {"letter", {{"hook", "New"}}, "hook", "New"},
        {"letter", {{"bio", ""}}, "bio", nullptr},
        {"letter", {{"comps", ""}}, "comps", nullptr},
        {"letter", {{"genre", ""}}, "genre", nullptr},
        {"letter", absent, "notes", "Notes"},
        {"letter", {{"notes", ""}}, "notes", nullptr},
        {"letter", absent, "word_count", 3},
        {"letter", {{"content", "a b c d"}}, "word_count", 4},
        {"letter", {{"content", ""}}, "content", ""},
        {"letter", {{"content", ""}}, "word_count", 0},
        {"letter", {{"content", nullptr}}, "content", "one two three"},
        {"letter", {{"title", "New"}}, "version", 1},
        {"letter", {{"title", "New"}}, "is_active", true},
        {"letter", {{"title", "New"}}, "variant_group_id", nullptr},

        {"synopsis", absent, "notes", nullptr},
        {"synopsis", {{"notes", ""}}, "notes", ""},
        {"synopsis", {{"notes", "New"}}, "notes", "New"},
        {"synopsis", absent, "title", "Synopsis"},
        {"synopsis", {{"title", ""}}, "title", ""},
        {"synopsis", absent, "word_count", 2},
        {"synopsis", {{"content", " x  y z "}}, "word_count", 3},
        {"synopsis", {{"synopsisType", "long"}}, "synopsis_type", "short"},

        {"pitch", absent, "notes", nullptr},
        {"pitch", {{"notes", ""}}, "notes", ""},
        {"pitch", absent, "is_favorite", true},
        {"pitch", {{"isFavorite", nullptr}}, "is_favorite", true},
        {"pitch", {{"isFavorite", false}}, "is_favorite", false},
        {"pitch", absent, "character_count", 5},
        {"pitch", {{"content", "a😀"}}, "character_count", 2},
        {"pitch", {{"content", ""}}, "character_count", 0},
        {"pitch", {{"pitchType", "tagline"}}, "pitch_type", "logline"},

        {"comp", absent, "publication_year", nullptr},
        {"comp", {{"publicationYear", 1999}}, "publication_year", 1999},
        {"comp", absent, "is_primary", true},
        {"comp", {{"isPrimary", false}}, "is_primary", false},
        {"comp", absent, "title", "Comp"},
        {"comp", {{"title", ""}}, "title", ""},
        {"comp", absent, "author", "Author"},
        {"comp", absent, "genre", nullptr},
        {"comp", {{"genre", ""}}, "genre", ""},
        {"comp", absent, "similarity_reason", nullptr},
        {"comp", absent, "market_performance", nullptr},
        {"comp", absent, "notes", nullptr},
    };
    for (const auto& [kind, args, column, expected] : cases) {
        SCOPED_TRACE(fmt::format("{} {} {}", kind, args.dump(), column));
        // Every case gets a record of its own, so a value cleared by one row can't leak into the
        // next. Earlier records stay in the database, which is why the result is looked up by id.
        const json record = full(kind);
        json call = args;
        call["projectPath"] = project_path;
        // The command name and the id key are picked by two parallel chains; a new kind needs an
        // entry in both, and in full() and stored().
        const std::string_view update = kind == "letter"     ? "update_query_letter"
                                        : kind == "synopsis" ? "update_synopsis"
                                        : kind == "pitch"    ? "update_pitch"
                                                             : "update_comp_title";
        const std::string_view id_key = kind == "letter"     ? "letterId"
                                        : kind == "synopsis" ? "synopsisId"
                                        : kind == "pitch"    ? "pitchId"
                                                             : "compId";
        call[id_key] = record["id"];
        // Without moving the clock, updated_at could still hold the time written by full(), and
        // the last check would pass even if the update never touched the column.
        tick();
        EXPECT_EQ(ok(update, call), nullptr);
        const json after = stored(kind, record["id"]);
        EXPECT_EQ(after[column], expected);
        EXPECT_EQ(after["updated_at"], now_rfc3339());
    }
}

// Pins the exact SQL, because the values are bound by number and a shifted number would put a text
// in the wrong column without an error. For hook, a null ?3 keeps the old text, '' becomes NULL
// through NULLIF, and 'New' is stored. Reusing ?3 in both places means one bound value serves the
// whole expression. The word count has its own parameter, ?8, whose null keeps the old count when
// no content is given; empty content binds 0, which COALESCE does store.
TEST_F(QueryMaterials, TheLetterUpdateNumbersItsParameters) {
    EXPECT_EQ(planning::statement_text(command("update_query_letter")),
              "UPDATE query_letters SET title = COALESCE(?1, title), content = COALESCE(?2, content), "
              "hook = CASE WHEN ?3 IS NULL THEN hook ELSE NULLIF(?3, '') END, "
              "bio = CASE WHEN ?4 IS NULL THEN bio ELSE NULLIF(?4, '') END, "
              "comps = CASE WHEN ?5 IS NULL THEN comps ELSE NULLIF(?5, '') END, "
              "genre = CASE WHEN ?6 IS NULL THEN genre ELSE NULLIF(?6, '') END, "
              "notes = CASE WHEN ?7 IS NULL THEN notes ELSE NULLIF(?7, '') END, "
              "word_count = COALESCE(?8, word_count), updated_at = ?9 WHERE id = ?10");
}

TEST_F(QueryMaterials, WordsAreRunsOutsideWhiteSpaceAndCharactersAreCodePoints) {
    const struct {
        std::string text;
        int words;
    } word_cases[] = {
        {"", 0},         {" a\tb\nc ", 3}, {"a\u00A0b", 2}, {" - ", 1},           {"a\u2028b", 2},
        {"a\u200Bb", 1}, {"a\u180Eb", 1},  {"a\uFEFFb", 1}, {"**bold** _it_", 2}, {" \u3000\r\n", 0},
    };
    for (const auto& [text, words] : word_cases) {
        SCOPED_TRACE(text);
        // Letters and synopses are checked against the same table so that their counts can't drift
        // apart.
        EXPECT_EQ(create("create_query_letter", {{"title", "T"}, {"content", text}})["word_count"], words);
        EXPECT_EQ(create("create_synopsis",
                         {{"title", "T"}, {"synopsisType", "s"}, {"content", text}})["word_count"],
                  words);
    }
    // Each of the 25 White_Space code points separates two words.
    const std::u32string white_space = U"\u0009\u000A\u000B\u000C\u000D\u0020\u0085\u00A0\u1680\u2000\u2001"
                                       U"\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200A\u2028\u2029"
                                       U"\u202F\u205F\u3000";
    // Guards the list itself: a code point dropped by mistake would otherwise just shorten the
    // loop and go unnoticed.
    ASSERT_EQ(white_space.size(), 25U);
    for (const char32_t space : white_space) {
        std::string text = "a";
        // The space is appended as a code point because those above U+007F take more than one byte
        // in a std::string.
        append_code_point(text, space);
        text += "b";
        // The trace names the code point in hex, since the text itself would print as an
        // unreadable gap.
        SCOPED_TRACE(fmt::format("U+{:04X}", static_cast<std::uint32_t>(space)));
        EXPECT_EQ(create("create_query_letter", {{"title", "T"}, {"content", text}})["word_count"], 2);
    }

    const struct {
        std::string text;
        int characters;
    } character_cases[] = {
        {"", 0}, {"h\u00E9llo", 5}, {"he\u0301llo", 6}, {"\U0001F600", 1}, {"a\tb", 3},
    };
    for (const auto& [text, characters] : character_cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(create("create_pitch", {{"pitchType", "p"}, {"content", text}})["character_count"],
                  characters);
    }
}

TEST_F(QueryMaterials, ListsComeInTheirOrders) {
    std::vector<json> letters;
    for (const char* title : {"first", "second", "third"}) {
        // Each creation needs a later time than the one before, otherwise the expected
        // newest-first order would rest on a tie.
        tick();
        letters.push_back(create("create_query_letter", {{"title", title}, {"content", "x"}}));
    }
    EXPECT_EQ(column(list("get_query_letters"), "title"), (std::vector<json>{"third", "second", "first"}));

    // Types sort by byte value, so "A" (0x41) comes before "a" (0x61). The two "a" entries share a
    // type and are there to show the second sort key, the creation time.
    for (const char* type : {"b", "a", "A", "a"}) {
        tick();
        create("create_synopsis", {{"title", fmt::format("{} at {}", type, now_rfc3339())},
                                   {"synopsisType", type},
                                   {"content", "x"}});
    }
    const json synopses = list("get_synopses");
    EXPECT_EQ(column(synopses, "synopsis_type"), (std::vector<json>{"A", "a", "a", "b"}));
    // Within the type "a" the newer synopsis comes first. RFC 3339 times in one format and zone
    // compare correctly as text.
    EXPECT_GT(synopses[1]["created_at"], synopses[2]["created_at"]);

    std::vector<json> pitches;
    // Three pitches share a type so that both the favourite flag and the age can be seen to order
    // them, and "B" is created last to separate type order from creation order.
    for (const char* type : {"a", "a", "a", "B"}) {
        tick();
        pitches.push_back(create("create_pitch", {{"pitchType", type}, {"content", "x"}}));
    }
    ok("update_pitch", {{"pitchId", pitches[0]["id"]}, {"projectPath", project_path}, {"isFavorite", true}});
    // Type ranks first, so the plain "B" pitch comes before the favourite of type "a". Inside "a"
    // the favourite, although the oldest, leads, and the remaining two run newest first: indexes
    // 3, 0, 2, 1.
    EXPECT_EQ(column(list("get_pitches"), "id"),
              (std::vector<json>{pitches[3]["id"], pitches[0]["id"], pitches[2]["id"], pitches[1]["id"]}));

    std::vector<json> comps;
    for (const char* title : {"c1", "c2", "c3", "c4"}) {
        tick();
        comps.push_back(create("create_comp_title", {{"title", title}, {"author", "A"}}));
    }
    // Marking the second and fourth titles interleaves primary and other entries. Primary ones
    // come first and each half runs newest first, so c4, c2, c3, c1 matches neither creation order
    // nor its reverse.
    for (const std::size_t primary : {1U, 3U}) {
        ok("update_comp_title",
           {{"compId", comps[primary]["id"]}, {"projectPath", project_path}, {"isPrimary", true}});
    }
    EXPECT_EQ(column(list("get_comp_titles"), "title"), (std::vector<json>{"c4", "c2", "c3", "c1"}));
}

TEST_F(QueryMaterials, DeletingALetterClearsItsSubmissionsAndDropsItsVariants) {
    // The second letter is a control: its rows must survive, which shows that the delete reaches
    // just the rows that point at the deleted letter.
    const json used = create("create_query_letter", {{"title", "Used"}, {"content", "x"}});
    const json other = create("create_query_letter", {{"title", "Other"}, {"content", "x"}});
    for (const auto& [id, letter] : {std::pair{"s1", used}, std::pair{"s2", other}}) {
        // Raw SQL gives the rows fixed ids, so the checks below can name s1 and v1 directly.
        // Columns with no bearing on the references hold filler such as 'x'.
        sql("INSERT INTO query_submissions (id, project_id, query_letter_id, agent_name, agent_email, "
            "submission_date, status, created_at, updated_at) VALUES (?1, ?2, ?3, 'Agent', 'a@example.com', "
            "'2026-01-02', 'pending', 'x', 'x')",
            {std::string(id), project_id, letter["id"].get<std::string>()});
    }
    for (const auto& [id, letter] : {std::pair{"v1", used}, std::pair{"v2", other}}) {
        sql("INSERT INTO ab_test_variants (id, project_id, variant_group_id, variant_name, query_letter_id, "
            "created_at, updated_at) VALUES (?1, ?2, 'group', 'A', ?3, 'x', 'x')",
            {std::string(id), project_id, letter["id"].get<std::string>()});
    }
    EXPECT_EQ(ok("delete_query_letter", {{"letterId", used["id"]}, {"projectPath", project_path}}), nullptr);
    // A submission outlives its letter and merely loses the link, since it is still a record of
    // what was sent; "<null>" is how sql_text shows SQL NULL.
    EXPECT_EQ(sql_text("SELECT query_letter_id FROM query_submissions WHERE id = 's1'"), "<null>");
    EXPECT_EQ(sql_text("SELECT query_letter_id FROM query_submissions WHERE id = 's2'"), other["id"]);
    // group_concat runs over the whole table, so the single result "v2" proves both that v1 is
    // gone and that v2 is still there.
    EXPECT_EQ(sql_text("SELECT group_concat(id) FROM ab_test_variants"), "v2");
    // Comparing with the answer of the create also shows that the list reads a letter back in
    // exactly the form the create returned.
    EXPECT_EQ(list("get_query_letters"), json::array({other}));
}

TEST_F(QueryMaterials, CreatesForAnUnknownProjectStoreNothing) {
    const struct {
        std::string_view name;
        json args;
    } cases[] = {
        {"create_query_letter", {{"title", "T"}, {"content", "x"}}},
        {"create_synopsis", {{"title", "T"}, {"synopsisType", "s"}, {"content", "x"}}},
        {"create_pitch", {{"pitchType", "p"}, {"content", "x"}}},
        {"create_comp_title", {{"title", "T"}, {"author", "A"}, {"publicationYear", 2000}}},
    };
    for (const auto& [name, args] : cases) {
        SCOPED_TRACE(std::string(name));
        // The project path stays valid, so the command reaches the database and the failure comes
        // from the foreign key on the project id, not from opening the project.
        json call = args;
        call["projectId"] = "no-such-project";
        call["projectPath"] = project_path;
        EXPECT_EQ(error(name, call), "FOREIGN KEY constraint failed");
    }
    // Counts can't be negative, so a sum of 0 means that each of the four tables is empty.
    EXPECT_EQ(sql_number("SELECT (SELECT count(*) FROM query_letters) + (SELECT count(*) FROM synopses) + "
                         "(SELECT count(*) FROM pitches) + (SELECT count(*) FROM comp_titles)"),
              0);
}

TEST_F(QueryMaterials, ACreateAnswersWhatItWroteAndNullElsewhere) {
    const json letter = create("create_query_letter", {{"title", "T"}, {"content", "a b"}});
    // Comparing the whole object also catches a field that is added or missing. The id can't be
    // predicted, so it is copied from the answer; dump() supplies its quotes, which is why its
    // placeholder has none while the others do. Both times equal now_rfc3339() because no tick
    // falls between the create and the check.
    EXPECT_EQ(letter, json::parse(fmt::format(
                          R"({{"id":{},"project_id":"{}","title":"T","content":"a b","version":1,)"
                          R"("variant_group_id":null,"is_active":true,"hook":null,"bio":null,"comps":null,)"
                          R"("word_count":2,"genre":null,"notes":null,"created_at":"{}","updated_at":"{}"}})",
                          json(letter["id"]).dump(), project_id, now_rfc3339(), now_rfc3339())));
    const json comp = create("create_comp_title", {{"title", "T"}, {"author", "A"}});
    for (const char* field :
         {"publication_year", "genre", "similarity_reason", "market_performance", "notes"}) {
        EXPECT_EQ(comp[field], nullptr) << field;
    }
    EXPECT_EQ(comp["is_primary"], false);
    EXPECT_EQ(create("create_pitch", {{"pitchType", "p"}, {"content", "x"}})["is_favorite"], false);
    // Identical arguments must still give two records with ids of their own; nothing is merged as
    // a duplicate.
    EXPECT_NE(create("create_pitch", {{"pitchType", "p"}, {"content", "x"}})["id"],
              create("create_pitch", {{"pitchType", "p"}, {"content", "x"}})["id"]);
}

TEST_F(QueryMaterials, StoredValuesReadAsTheirFields) {
    // One row per table is enough, and it lets the UPDATE statements below do without a WHERE
    // clause.
    full("letter");
    full("synopsis");
    full("pitch");
    full("comp");
    // Any flag other than 0 reads true.
    sql("UPDATE query_letters SET is_active = 2");
    sql("UPDATE synopses SET is_active = -1");
    sql("UPDATE pitches SET is_favorite = 2");
    // full() set this flag, so reading false proves that the stored 0 is what the list reports.
    sql("UPDATE comp_titles SET is_primary = 0");
    EXPECT_EQ(list("get_query_letters")[0]["is_active"], true);
    EXPECT_EQ(list("get_synopses")[0]["is_active"], true);
    EXPECT_EQ(list("get_pitches")[0]["is_favorite"], true);
    EXPECT_EQ(list("get_comp_titles")[0]["is_primary"], false);

    // A value outside 32 bits must be refused, not cut down: 4294967296 is 2^32 and would wrap to
    // 0, and -2147483649 is one below the minimum and would wrap to 2147483647. The index in each
    // message counts the selected columns from 0, so word_count, the eleventh field of a letter,
    // is index 10. Reordering the columns of a list changes these texts.
    const struct {
        std::string_view statement;
        std::string_view list;
        std::string text;
    } cases[] = {
        {"UPDATE query_letters SET word_count = 4294967296", "get_query_letters",
         "Integer 4294967296 out of range at index 10"},
        {"UPDATE pitches SET character_count = -2147483649", "get_pitches",
         "Integer -2147483649 out of range at index 4"},
        {"UPDATE comp_titles SET publication_year = 'soon'", "get_comp_titles",
         "Invalid column type Text at index: 4, name: publication_year"},
    };
    for (const auto& [statement, name, text] : cases) {
        SCOPED_TRACE(text);
        // The damage is not undone, which is harmless because each case spoils a different table
        // and reads just that one.
        sql(statement);
        EXPECT_EQ(error(name, in_project(json::object())), text);
    }
}

TEST_F(QueryMaterials, BadArgumentsAreRefusedBeforeAnythingIsStored) {
    const json pitch = create("create_pitch", {{"pitchType", "p"}, {"content", "x"}});
    // Each row fails in a different way: a wrong type, a number out of range and a missing key.
    // 2147483648 is one more than the largest i32, and the LL suffix makes the literal at least 64
    // bits wide on every platform. The messages are compared in full, so their wording is part of
    // what callers can rely on.
    const struct {
        std::string_view name;
        json args;
        std::string text;
    } cases[] = {
        {"update_pitch",
         {{"pitchId", pitch["id"]}, {"projectPath", project_path}, {"isFavorite", "yes"}},
         "invalid args `isFavorite` for command `update_pitch`: invalid type: string \"yes\", expected a "
         "boolean"},
        {"create_comp_title",
         in_project({{"title", "T"}, {"author", "A"}, {"publicationYear", 2147483648LL}}),
         "invalid args `publicationYear` for command `create_comp_title`: invalid value: integer "
         "`2147483648`, "
         "expected i32"},
        {"create_query_letter", in_project({{"title", "T"}}),
         "invalid args `content` for command `create_query_letter`: command create_query_letter missing "
         "required "
         "key content"},
    };
    for (const auto& [name, args, text] : cases) {
        SCOPED_TRACE(std::string(name));
        EXPECT_EQ(error(name, args), text);
    }
    // Equality with the pitch as created shows that the refused update changed no field, and the
    // two empty lists show that the refused creates left no row behind.
    EXPECT_EQ(list("get_pitches"), json::array({pitch}));
    EXPECT_EQ(list("get_comp_titles"), json::array());
    EXPECT_EQ(list("get_query_letters"), json::array());
}

} // namespace
} // namespace vorlith
