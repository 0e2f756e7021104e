// SPDX-License-Identifier: MIT
#include "commands/ai/generation.hpp"

#include "support/fake_service.hpp"
#include "support/project_fixture.hpp"
#include "support/secret_check.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace vorlith {
namespace {

using namespace std::chrono_literals;
using testing::answer;
using testing::FakeService;
using testing::Script;

// Drives the two stored generations and the three querying generators against a scripted service.
// The stored generations save their text in the project's database and print a progress block; the
// querying generators return theirs and write nothing. Two tables of commands let one test body
// run over several of them and check the sent request, the result and the error text. The
// fixture's project has one chapter file. `service`, `progress` and the database carry state from
// one row to the next, so loops that compare the progress script the answer and clear the stream
// before each call.
constexpr const char* generation_token = "sk-generation-secret-5150";
constexpr const char* auth_expired =
    R"(VORLITH_ERR::401::AUTH_EXPIRED::Session expired::{"error":"Session expired"})";

/// One of the two stored generations.
struct GenerationKind {
    const char* name;
    const char* command;
    ai::GeneratedText text;
    const char* path;
    const char* table;
    const char* other_table;
    // The command that stores a given text, used to fill a table before a run.
    const char* save;
    /// The progress block's heading and rule, as printed.
    std::string heading;
    std::string rule;
};

// The rule grows with the heading: AUTHOR BLUEPRINT is five characters longer than STORY BIBLE,
// and 51 is five more than 46.
const GenerationKind generation_kinds[] = {
    {"story bible", "generate_story_bible", ai::GeneratedText::StoryBible, "/api/ai/story-bible",
     "story_bible", "author_blueprint", "save_story_bible",
     "📚 ===== STORY BIBLE GENERATION COMPLETE =====", std::string(46, '=')},
    {"author blueprint", "generate_author_blueprint", ai::GeneratedText::AuthorBlueprint,
     "/api/ai/author-blueprint", "author_blueprint", "story_bible", "save_author_blueprint",
     "\xE2\x9C\x8D\xEF\xB8\x8F  ===== AUTHOR BLUEPRINT GENERATION COMPLETE =====", std::string(51, '=')},
};

/// One of the three querying generators.
struct Member {
    const char* name;
    const char* command;
    ai::Route route;
    const char* path;
    /// The member's own arguments, after the common four.
    json own_args;
    /// The body as sent: `{common}` stands for the three keys every member sends when they come together,
    /// else `{context}`, `{manuscript}` and `{model}` for each.
    std::string body;
};

// The bodies are format strings with their keys in alphabetical order. `{{` and `}}` give single
// braces, so the pitch becomes `{"bookContext":…,"manuscript":…,"model":…,"pitchType":"haiku"}`.
// In the query letter `bookTitle`, `compTitles` and `genre` fall between the common keys, which is
// why it names those one by one.
const Member members[] = {
    {"pitch",
     "ai_generate_pitch",
     ai::Route::GeneratePitch,
     "/api/ai/generate-pitch",
     {{"pitchType", "haiku"}},
     R"({{{common},"pitchType":"haiku"}})"},
    {"synopsis",
     "ai_generate_synopsis",
     ai::Route::GenerateSynopsis,
     "/api/ai/generate-synopsis",
     {{"synopsisType", ""}},
     R"({{{common},"synopsisType":""}})"},
    {"query letter",
     "ai_generate_query_letter",
     ai::Route::GenerateQueryLetter,
     "/api/ai/generate-query-letter",
     {{"bookTitle", "The Ferry"}, {"wordCount", 85000}, {"genre", "Literary"}},
     R"({{"authorBio":null,{context},"bookTitle":"The Ferry","compTitles":null,"genre":"Literary",)"
     R"({manuscript},{model},"wordCount":85000}})"},
};

class GenerationTest : public ProjectFixture {
protected:
    // The base set-up comes first because the chapter is added to the project it prepares.
    void SetUp() override {
        ProjectFixture::SetUp();
        const json chapter = new_chapter("One");
        // Kept so that tests can delete the file and make the manuscript unreadable.
        chapter_file = project / chapter["file_path"].get<std::string>();
        put_file(chapter_file, "# One\n\nThe ferry leaves at dawn.\n");
    }

    ai::Generation generation(const GenerationKind& kind) const {
        return {.text = kind.text,
                .project_id = project_id,
                .project_path = project_path,
                .api_key = generation_token,
                .model = "model-x"};
    }

    json common_args() const {
        return {{"projectId", project_id},
                {"projectPath", project_path},
                {"apiKey", generation_token},
                {"model", "model-x"}};
    }

    json member_args(const Member& member) const {
        json args = common_args();
        args.update(member.own_args);
        return args;
    }

    /// The stored text of `table`, "<null>" for NULL or "<none>" without a row.
    std::string stored(std::string_view table) {
        return sql_text(fmt::format("SELECT full_content FROM {}", table));
    }

    std::string manuscript() const {
        Result<std::string> text = get_full_manuscript(project_id, project_path);
        // An ASSERT cannot be used in a function that returns a value, so a failure is recorded
        // here and the caller goes on with an empty text.
        EXPECT_TRUE(text) << text.error().message;
        return text ? *text : "";
    }

    /// The member's body as sent with `context`.
    std::string expected_body(const Member& member, std::string_view context) const {
        // `dump` quotes and escapes the text, so a line break in the context appears as \n in the
        // expected body.
        const std::string context_key = R"("bookContext":)" + sorted_json(context).dump();
        const std::string manuscript_key = R"("manuscript":)" + sorted_json(manuscript()).dump();
        const std::string model_key = R"("model":"model-x")";
        // The formatter ignores named arguments that a body does not use, so the same four can be
        // passed for each member.
        return fmt::format(fmt::runtime(member.body), fmt::arg("context", context_key),
                           fmt::arg("manuscript", manuscript_key), fmt::arg("model", model_key),
                           fmt::arg("common", context_key + "," + manuscript_key + "," + model_key));
    }

    /// Every row of every table, so that a test can see that nothing was written.
    std::string all_rows() {
        Result<db::Database> database = db::Database::open(db::project_database_path(project_path));
        EXPECT_TRUE(database);
        auto connection = database->lock();
        // SQLite's own tables are left out, and the names are sorted so that two snapshots can be
        // compared as text.
        const auto tables = connection->query_rows(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name",
            {}, [](db::Row& row) { return row.text(0); });
        std::string rows;
        for (const std::string& table : *tables) {
            // Gives one expression for each column, such as `quote("id")`; joined below they read
            // `quote("id") || ',' || quote("name")`. Without `quote`, a single NULL would turn the
            // whole row into NULL, because `||` with NULL gives NULL.
            const auto columns =
                connection->query_rows("SELECT 'quote(\"' || name || '\")' FROM pragma_table_info(?1)",
                                       {table}, [](db::Row& row) { return row.text(0); });
            // Sorting by the joined text puts the rows in the same order however the table returns
            // them.
            const auto values = connection->query_rows(
                fmt::format("SELECT {} FROM \"{}\" ORDER BY 1", fmt::join(*columns, " || ',' || "), table),
                {}, [](db::Row& row) { return row.text(0); });
            rows += fmt::format("{}: {}\n", table, fmt::join(*values, " | "));
        }
        return rows;
    }

    FakeService service;
    std::ostringstream progress;
    // `settings` refers to the stream above, which cannot be copied, so `progress` has to be
    // declared first.
    ai::CallSettings settings{.progress = progress};
    std::filesystem::path chapter_file;
};

TEST_F(GenerationTest, EachGenerationStoresItsOwnTextExactlyAndPrintsItsBlock) {
    const struct {
        const char* name;
        std::string body;
        std::string text;
        // Both figures come from one cost: 0.0123 is printed with six decimals and then, times
        // 100, as 1.2300 with four. A missing cost counts as 0.
        std::string cost_line;
    } answers[] = {
        {"an empty text", R"({"message":"","cost":0.0123})", "", "💵 Total cost: $0.012300 ($1.2300¢)"},
        {"white space kept, no cost", R"({"message":"  Cast:\n\tAda \n","tokensUsed":77})",
         "  Cast:\n\tAda \n", "💵 Total cost: $0.000000 ($0.0000¢)"},
    };
    const testing::StderrCapture standard_error;
    for (const GenerationKind& kind : generation_kinds) {
        SCOPED_TRACE(kind.name);
        // The choice goes by address, so `kind` has to be a reference into the array; a copy would
        // never match the first entry.
        const GenerationKind& other =
            &kind == &generation_kinds[0] ? generation_kinds[1] : generation_kinds[0];
        ok(other.save,
           {{"projectId", project_id}, {"projectPath", project_path}, {"content", "the other text"}});
        for (const auto& row : answers) {
            SCOPED_TRACE(row.name);
            service.script(kind.path, answer(row.body));
            // Empties the stream, or the comparison below would see the earlier blocks too.
            progress.str("");
            const Result<std::string> text = ai::run_generation(generation(kind), settings);
            ASSERT_TRUE(text) << text.error().message;
            EXPECT_EQ(*text, row.text);
            EXPECT_EQ(stored(kind.table), row.text);
            EXPECT_EQ(stored(kind.other_table), "the other text");
            EXPECT_EQ(progress.str(), "\n" + kind.heading + "\n" + row.cost_line + "\n📊 Model: model-x\n" +
                                          kind.rule + "\n\n");
        }
        // The other text is in the database at this point but is not sent; the body holds just the
        // manuscript and the model.
        EXPECT_EQ(service.last_body(kind.path),
                  R"({"manuscript":)" + sorted_json(manuscript()).dump() + R"(,"model":"model-x"})");
        EXPECT_EQ(service.requests_to(kind.path).back().authorization,
                  std::string("Bearer ") + generation_token);
        // After the first round this clears the author blueprint's table, so that kind starts
        // without a row and its first answer has to create one. The second answer then replaces a
        // stored text.
        sql(fmt::format("DELETE FROM {}", kind.other_table));
    }
    // The token leaves in the authorization header and must not turn up in printed output.
    EXPECT_TRUE(
        testing::secret_absent(generation_token, {{"progress", progress.str()}, standard_error.output()}));
}

TEST_F(GenerationTest, UnusableAnswersKeepTheStoredText) {
    const struct {
        const char* name;
        Script answer;
        std::string error;
        // True when the parser's own words follow the expected text, so that just the beginning is
        // compared.
        bool prefix = false;
    } cases[] = {
        {"message a number", answer(R"({"message":3,"cost":1})"), "Invalid response format from backend"},
        {"message null", answer(R"({"message":null})"), "Invalid response format from backend"},
        {"message an object", answer(R"({"message":{"text":"x"}})"), "Invalid response format from backend"},
        {"no message", answer(R"({"cost":0.5})"), "Invalid response format from backend"},
        {"a list, not an object", answer(R"(["text"])"), "Invalid response format from backend"},
        {"not JSON", answer("<html>"), "Failed to parse backend response: ", true},
        {"401", answer(R"({"error":"Session expired"})", 401), auth_expired},
    };
    for (const GenerationKind& kind : generation_kinds) {
        SCOPED_TRACE(kind.name);
        // Saved once for each kind, this text has to survive all the failures that follow.
        ok(kind.save, {{"projectId", project_id}, {"projectPath", project_path}, {"content", "earlier"}});
        for (const auto& row : cases) {
            SCOPED_TRACE(row.name);
            service.script(kind.path, row.answer);
            progress.str("");
            const Result<std::string> text = ai::run_generation(generation(kind), settings);
            ASSERT_FALSE(text);
            const std::string& message = text.error().message;
            EXPECT_EQ(row.prefix ? message.substr(0, row.error.size()) : message, row.error);
            EXPECT_EQ(progress.str(), "");
            EXPECT_EQ(stored(kind.table), "earlier");
        }
    }
}

TEST_F(GenerationTest, FailuresBeforeTheRequestSendNothing) {
    for (const GenerationKind& kind : generation_kinds) {
        SCOPED_TRACE(kind.name);
        ai::Generation unknown = generation(kind);
        // The path still leads to the real database and just the id is unknown there, so the error
        // is SQLite's own.
        unknown.project_id = "no-such-project";
        const Result<std::string> orphan = ai::run_generation(unknown, settings);
        ASSERT_FALSE(orphan);
        EXPECT_EQ(orphan.error().message, "FOREIGN KEY constraint failed");
        EXPECT_TRUE(service.requests_to(kind.path).empty());
    }
    std::filesystem::remove(chapter_file);
    // The commands must pass this function's error on unchanged, so the expected text is taken
    // from a direct call.
    const Result<std::string> unreadable = get_full_manuscript(project_id, project_path);
    ASSERT_FALSE(unreadable);
    for (const GenerationKind& kind : generation_kinds) {
        SCOPED_TRACE(kind.name);
        EXPECT_EQ(error(kind.command, common_args()), unreadable.error().message);
        EXPECT_TRUE(service.requests_to(kind.path).empty());
        // The failed run leaves no row at all, not even an empty one.
        EXPECT_EQ(stored(kind.table), "<none>");
    }
}

TEST_F(GenerationTest, AProjectWithoutChaptersSendsAnEmptyManuscript) {
    const std::string other_path = (temp.path() / "empty book").string();
    // The project is added without a chapter. That is no failure: an empty manuscript is sent and
    // the answer is stored as usual.
    const std::string other_id = add_project(other_path);
    service.script(generation_kinds[0].path, answer(R"({"message":"Nothing yet."})"));
    EXPECT_EQ(ok("generate_story_bible",
                 {{"projectId", other_id}, {"projectPath", other_path}, {"apiKey", ""}, {"model", "m"}}),
              "Nothing yet.");
    EXPECT_EQ(service.last_body(generation_kinds[0].path), R"({"manuscript":"","model":"m"})");
    EXPECT_EQ(ok("get_story_bible", {{"projectId", other_id}, {"projectPath", other_path}}), "Nothing yet.");
}

TEST_F(GenerationTest, QueryingBodiesCarryTheWholeContextAndTheOwnKeys) {
    ok("save_story_bible",
       {{"projectId", project_id}, {"projectPath", project_path}, {"content", "Ferries."}});
    ok("save_author_blueprint",
       {{"projectId", project_id}, {"projectPath", project_path}, {"content", "Terse."}});
    sql("INSERT INTO characters (id, project_id, name, description) VALUES ('c', ?1, 'Ann', 'the "
        "ferrywoman')",
        {project_id});
    // The sections come as bible, characters, blueprint, parted by blank lines, although the
    // character was added last.
    const std::string context =
        "Story Bible:\nFerries.\n\nKey Characters:\n- Ann: the ferrywoman\n\nAuthor Blueprint:\nTerse.";
    for (const Member& member : members) {
        SCOPED_TRACE(member.name);
        service.script(member.path, answer(R"({"message":"Done."})"));
        EXPECT_EQ(ok(member.command, member_args(member)), "Done.");
        EXPECT_EQ(service.last_body(member.path), expected_body(member, context));
        EXPECT_EQ(service.requests_to(member.path).back().authorization,
                  std::string("Bearer ") + generation_token);
    }
    const struct {
        const char* name;
        json bio;
        json titles;
    } letters[] = {
        {"null stays null", nullptr, nullptr},
        {"an empty list stays a list", "", json::array()},
        {"titles in order", "Bio.", {"Zed", "Abe"}},
    };
    for (const auto& row : letters) {
        SCOPED_TRACE(row.name);
        json args = member_args(members[2]);
        args["authorBio"] = row.bio;
        args["compTitles"] = row.titles;
        ok("ai_generate_query_letter", args);
        // Parsed because just two keys matter here. `dump` turns both sides into text, as the two
        // JSON types differ.
        const sorted_json body = sorted_json::parse(service.last_body(members[2].path));
        EXPECT_EQ(body["authorBio"].dump(), row.bio.dump());
        EXPECT_EQ(body["compTitles"].dump(), row.titles.dump());
    }
}

// Where the stored generations refuse an answer without a text `message`, these commands succeed
// with an empty text. The pitch is trimmed, Unicode spaces included, so "  text\n" gives "text";
// the other two return the text untouched.
TEST_F(GenerationTest, QueryingAnswersWriteNothing) {
    const struct {
        const char* name;
        Script answer;
        // The pitch's result, then the others'; none for a failure.
        std::optional<std::string> pitch;
        std::optional<std::string> others;
        std::string error = "";
        bool prefix = false;
    } cases[] = {
        {"white space around", answer(R"({"message":"  text\n","cost":2})"), "text", "  text\n"},
        {"only white space", answer(R"({"message":"\u00a0\u2003\n"})"), "", "\u00a0\u2003\n"},
        {"no message", answer(R"({"tokensUsed":5})"), "", ""},
        {"message null", answer(R"({"message":null})"), "", ""},
        {"message a number", answer(R"({"message":42})"), "", ""},
        {"message an object", answer(R"({"message":{"a":"b"}})"), "", ""},
        {"not JSON", answer("Bad gateway"), std::nullopt, std::nullopt, "Failed to parse response: ", true},
        {"401", answer(R"({"error":"Session expired"})", 401), std::nullopt, std::nullopt, auth_expired},
    };
    // Taken before the first call, so that the one comparison at the end covers all the runs.
    const std::string before = all_rows();
    const testing::StderrCapture standard_error;
    for (const Member& member : members) {
        SCOPED_TRACE(member.name);
        for (const auto& row : cases) {
            SCOPED_TRACE(row.name);
            service.script(member.path, row.answer);
            const Reply reply = dispatcher.call(member.command, member_args(member));
            const std::optional<std::string>& expected =
                member.route == ai::Route::GeneratePitch ? row.pitch : row.others;
            if (expected) {
                ASSERT_TRUE(reply.ok) << reply.value().dump();
                EXPECT_EQ(reply.value(), *expected);
            } else {
                ASSERT_FALSE(reply.ok) << reply.value().dump();
                const std::string message = reply.value().get<std::string>();
                EXPECT_EQ(row.prefix ? message.substr(0, row.error.size()) : message, row.error);
            }
        }
    }
    EXPECT_EQ(all_rows(), before);
    EXPECT_TRUE(testing::secret_absent(generation_token, {standard_error.output()}));
}

TEST_F(GenerationTest, WordCountMustBeASigned32BitInteger) {
    const struct {
        const char* name;
        // 2147483648 is one more than the largest signed 32-bit value, 2147483647.
        json count;
    } refused[] = {
        {"a fraction", 85000.5},
        {"text", "85000"},
        {"null", nullptr},
        {"beyond 32 bits", 2147483648LL},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.name);
        json args = member_args(members[2]);
        args["wordCount"] = row.count;
        EXPECT_TRUE(error("ai_generate_query_letter", args)
                        .starts_with("invalid args `wordCount` for command `ai_generate_query_letter`"));
    }
    EXPECT_TRUE(service.requests_to(members[2].path).empty());
    json args = member_args(members[2]);
    // A negative count passes, since the rule concerns the type and not a sensible range.
    // `wordCount` sorts last, so the body ends with it.
    args["wordCount"] = -1;
    ok("ai_generate_query_letter", args);
    EXPECT_TRUE(service.last_body(members[2].path).ends_with(R"(,"wordCount":-1})"));
}

TEST_F(GenerationTest, QueryingFailuresBeforeTheRequestSendNothing) {
    std::filesystem::remove(chapter_file);
    const Result<std::string> unreadable = get_full_manuscript(project_id, project_path);
    ASSERT_FALSE(unreadable);
    for (const Member& member : members) {
        SCOPED_TRACE(member.name);
        EXPECT_EQ(error(member.command, member_args(member)), unreadable.error().message);
    }
    // With the chapter readable again, the missing table is what makes the next calls fail.
    put_file(chapter_file, "Back again.");
    sql("DROP TABLE characters");
    for (const Member& member : members) {
        SCOPED_TRACE(member.name);
        EXPECT_NE(error(member.command, member_args(member)).find("no such table: characters"),
                  std::string::npos);
    }
    EXPECT_TRUE(service.requests().empty());
}

// Scaled by 1/200, the pitch waits 0.6 s and the synopsis and the query letter 1.5 s each.
TEST_F(GenerationTest, EachQueryingMemberKeepsItsOwnTimeOut) {
    const ai::CallSettings scaled{.progress = progress, .timeout_scale = 1.0 / 200.0};
    // One second lies between the two limits, so the pitch gives up where the other two still get
    // their answer. Unscaled, the limits are 120 s and 300 s.
    const Script late_status{.body = R"({"message":"Late."})", .delay = 1s};
    // The start of the body arrives at once and the rest after 10 s, beyond both limits. The
    // failure then comes while the body is being read, which is why the error says "Failed to
    // parse response" and not "Backend request failed".
    const Script stalled_body{.chunks = {{0ms, R"({"message":"Sta)"}, {10s, R"(lled."})"}}};
    for (const Member& member : members) {
        SCOPED_TRACE(member.name);
        const ai::QueryingGeneration generation{
            .route = member.route, .project_id = project_id, .project_path = project_path, .model = "m"};
        service.script(member.path, late_status);
        const Result<std::string> late = ai::run_querying_generation(generation, scaled);
        if (member.route == ai::Route::GeneratePitch) {
            ASSERT_FALSE(late);
            EXPECT_TRUE(late.error().message.starts_with("Backend request failed: ")) << late.error().message;
        } else {
            ASSERT_TRUE(late) << late.error().message;
            EXPECT_EQ(*late, "Late.");
        }
        service.script(member.path, stalled_body);
        const Result<std::string> stalled = ai::run_querying_generation(generation, scaled);
        ASSERT_FALSE(stalled);
        EXPECT_TRUE(stalled.error().message.starts_with("Failed to parse response: "))
            << stalled.error().message;
    }
}

} // namespace
} // namespace vorlith
