// SPDX-License-Identifier: MIT
#include "commands/ai/editing.hpp"

#include "support/fake_service.hpp"
#include "support/project_fixture.hpp"
#include "support/secret_check.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace vorlith {
namespace {

using namespace std::chrono_literals;
using testing::answer;
using testing::FakeService;
using testing::Script;

// The argument builders pass this as `apiKey`. Tests expect it back as "Bearer " plus this text in
// the Authorization header, and one test searches replies and standard error for it, so it must be
// a string that no ordinary output contains.
constexpr const char* edit_token = "sk-edit-secret-0815";
constexpr const char* copy_edit_path = "/api/ai/copy-edit";
constexpr const char* line_edit_path = "/api/ai/line-edit";
constexpr const char* suggestion_path = "/api/ai/ai-suggestion";
// The blank lines at the start and the newline at the end matter: tests that fall back to the
// stored file compare the sent text exactly, so trimming on the way would show.
constexpr const char* chapter_text = "\n\nThe stored chapter.\n";
constexpr const char* no_rows = "Query returned no rows";

// Builds the closing line of the copy edit and line edit blocks. Both are compared as whole
// strings, so the width of 47 is part of what is tested.
std::string rule() {
    return std::string(47, '=');
}

// Runs the three AI editing commands against a scripted service and a real project with one stored
// chapter. `SetUp` gives each service path a default answer, and a test may script another before
// it calls. Tests go through the dispatcher with JSON arguments to check decoding, sent bodies and
// replies. They call the `ai::run_...` functions directly when they need the progress text, the
// typed result or a changed timeout.
class EditingTest : public ProjectFixture {
protected:
    // The base set-up has to run first, because `new_chapter` and the project paths used below
    // come from it.
    void SetUp() override {
        ProjectFixture::SetUp();
        const json chapter = new_chapter("One");
        chapter_id = chapter["id"];
        file_path = chapter["file_path"];
        // Replaces the content of the new chapter's file, so that the fallback text is known
        // exactly.
        put_file(project / file_path, chapter_text);
        // The figures come back in later expectations: 12 tokens and a cost of 0.0031 for copy
        // edit, 7 and 0.5 for line edit. Changing them here means changing the expected replies
        // and printed blocks too.
        service.script(copy_edit_path, answer(R"({"message":"Edited.","tokensUsed":12,"cost":0.0031})"));
        service.script(line_edit_path, answer(R"({"message":"Tightened.","tokensUsed":7,"cost":0.5})"));
        service.script(suggestion_path, answer(R"({"message":"Rewritten."})"));
    }

    // Leaves out `chapterContent`, so unless a test adds it, the command takes the text from the
    // stored chapter file.
    json copy_edit_args(const json& changes = json::object()) const {
        return with({{"projectId", project_id},
                     {"projectPath", project_path},
                     {"chapterId", chapter_id},
                     {"apiKey", edit_token},
                     {"model", "model-x"}},
                    changes);
    }

    // `includeAuthorBlueprint` is present because the command rejects a call without it. The
    // optional keys `contextParagraph`, `storyBible`, `userInstruction` and `jsonFormat` are left
    // out, so each test adds the ones it is about.
    json line_edit_args(const json& changes = json::object()) const {
        return with({{"projectId", project_id},
                     {"projectPath", project_path},
                     {"text", "She walked slowly."},
                     {"includeAuthorBlueprint", false},
                     {"apiKey", edit_token},
                     {"model", "model-x"}},
                    changes);
    }

    // Carries no project id: this command gets its chapter from the id and the project path alone.
    json suggestion_args(const json& changes = json::object()) const {
        return with({{"chapterId", chapter_id},
                     {"projectPath", project_path},
                     {"selection", "walked slowly"},
                     {"prompt", "Tighten"},
                     {"apiKey", edit_token},
                     {"model", "model-x"}},
                    changes);
    }

    /// The arguments with `changes` applied; a change to the string "<absent>" removes the key.
    static json with(json arguments, const json& changes) {
        // A change to null is not a removal: it stores a JSON null, which lets tests tell a null
        // key from an absent one.
        for (const auto& [name, value] : changes.items()) {
            if (value == "<absent>") {
                // Erasing a key that the arguments do not hold does nothing, so "<absent>" also
                // works for `chapterContent`, which the builders never set.
                arguments.erase(name);
            } else {
                arguments[name] = value;
            }
        }
        return arguments;
    }

    // With `std::nullopt` the row exists but its text is SQL NULL, which is a different case from
    // no row at all. The id is fixed, so a test that needs other text updates the row instead of
    // storing a second one.
    void store_blueprint(const std::optional<std::string>& content) {
        sql("INSERT INTO author_blueprint (id, project_id, full_content) VALUES ('bp', ?1, ?2)",
            {project_id, content ? db::Param(*content) : db::Param(nullptr)});
    }

    FakeService service;
    // Declared before `settings`, which refers to this stream (a string stream cannot be copied),
    // so the stream is built first and destroyed last.
    std::ostringstream progress;
    ai::CallSettings settings{.progress = progress};
    std::string chapter_id;
    // Relative to the project folder, as the chapter row stores it; join it to `project` before
    // touching the file.
    std::string file_path;
};

// White space is judged by Unicode, not ASCII: U+3000, U+00A0 and U+2028 count as blank and lead
// to the stored chapter, while U+200B counts as text and is sent. The check only chooses the
// source; text that passes it goes out with its surrounding spaces.
TEST_F(EditingTest, CopyEditSendsTheGivenTextUnlessItIsOnlyWhiteSpace) {
    const struct {
        const char* name;
        json content;
        std::string sent;
    } cases[] = {
        {"absent", "<absent>", chapter_text},
        {"null", nullptr, chapter_text},
        {"empty", "", chapter_text},
        {"spaces and newlines", " \n\t\r\n ", chapter_text},
        {"ideographic space and no-break space", "\u3000\u00A0\u2028", chapter_text},
        {"blank lines around the text are kept", "\n\n  Draft text.  \n\n", "\n\n  Draft text.  \n\n"},
        {"a zero-width space is no White_Space", "\u200B", "\u200B"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const json result = ok("copy_edit", copy_edit_args({{"chapterContent", row.content}}));
        // Comparing the dumped string pins the order of the keys and the form of the numbers as
        // well as the values.
        EXPECT_EQ(
            result.dump(),
            R"({"message":"Edited.","tokens_used":12,"cost_usd":0.0031,"model":"model-x","chat_id":""})");
        // The body's keys are in alphabetical order. Dumping the text through `sorted_json` adds
        // the quotes and escapes, so the line feeds of `chapter_text` appear as \n in the expected
        // body.
        EXPECT_EQ(service.last_body(copy_edit_path),
                  R"({"locale":"en-US","model":"model-x","text":)" + sorted_json(row.sent).dump() + "}");
        EXPECT_EQ(service.requests_to(copy_edit_path).back().authorization,
                  std::string("Bearer ") + edit_token);
    }
}

TEST_F(EditingTest, CopyEditPrintsItsBlockAfterTheAnswer) {
    // Called directly so that the block lands in `progress`. No chapter content is set, so the
    // pass reads the stored file.
    const Result<ChatResponse> edited = ai::run_copy_edit(
        {.project_path = project_path, .chapter_id = chapter_id, .api_key = edit_token, .model = "model-x"},
        settings);
    ASSERT_TRUE(edited) << edited.error().message;
    // The cost is printed twice: 0.0031 dollars with six decimals gives $0.003100, and times 100
    // with four decimals gives 0.3100 cents.
    EXPECT_EQ(progress.str(), "\n📝 ===== COPY EDIT COMPLETE (via backend) =====\n📊 Model: model-x\n"
                              "📥 Total tokens: 12\n💵 Total cost: $0.003100 ($0.3100¢)\n📖 Chapter ID: " +
                                  chapter_id + "\n" + rule() + "\n\n");
}

// Copy edit and line edit read their answers alike; a failed one prints no block.
TEST_F(EditingTest, EditingPassesMapTheAnswerToAChatResponse) {
    // Token counts must be written as integers, so both 12.0 and 12.5 give 0. 4294967298 is 2^32 +
    // 2 and keeps 2, while 9223372036854775808 is 2^63, one more than a signed 64-bit integer
    // holds, and gives 0. A cost may be any JSON number, but not a string. A bad count or cost
    // falls back to zero, whereas a missing or non-string message fails the whole call.
    const struct {
        const char* name;
        Script answer;
        // The result's members, or the error's start.
        std::optional<std::string> result;
        // Only the start is compared, because the JSON parser's own words follow "Failed to parse
        // response: ".
        std::string error = "";
    } cases[] = {
        {"message alone", answer(R"({"message":"Only."})"),
         R"({"message":"Only.","tokens_used":0,"cost_usd":0.0,)"},
        {"tokens written with a fraction", answer(R"({"message":"m","tokensUsed":12.0,"cost":0.25})"),
         R"({"message":"m","tokens_used":0,"cost_usd":0.25,)"},
        {"tokens with a half", answer(R"({"message":"m","tokensUsed":12.5})"),
         R"({"message":"m","tokens_used":0,"cost_usd":0.0,)"},
        {"tokens keep their low 32 bits", answer(R"({"message":"m","tokensUsed":4294967298})"),
         R"({"message":"m","tokens_used":2,"cost_usd":0.0,)"},
        {"tokens above the signed range", answer(R"({"message":"m","tokensUsed":9223372036854775808})"),
         R"({"message":"m","tokens_used":0,"cost_usd":0.0,)"},
        {"a whole cost", answer(R"({"message":"m","cost":3})"),
         R"({"message":"m","tokens_used":0,"cost_usd":3.0,)"},
        {"a cost in a string", answer(R"({"message":"m","cost":"3"})"),
         R"({"message":"m","tokens_used":0,"cost_usd":0.0,)"},
        {"a message holding JSON is not parsed", answer(R"({"message":"{\"edits\": [1, 2]}"})"),
         R"({"message":"{\"edits\": [1, 2]}","tokens_used":0,"cost_usd":0.0,)"},
        {"message a number", answer(R"({"message":5})"), std::nullopt, "Invalid response format"},
        {"message null", answer(R"({"message":null})"), std::nullopt, "Invalid response format"},
        {"no message", answer(R"({"tokensUsed":3})"), std::nullopt, "Invalid response format"},
        {"a list", answer("[]"), std::nullopt, "Invalid response format"},
        {"not JSON", answer("<html>"), std::nullopt, "Failed to parse response: "},
        {"401", answer(R"({"error":"Session expired"})", 401), std::nullopt,
         R"(VORLITH_ERR::401::AUTH_EXPIRED::Session expired::{"error":"Session expired"})"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Both paths get the row's answer in place of the one from `SetUp`, since the inner loop
        // runs both commands on each row.
        service.script(copy_edit_path, row.answer);
        service.script(line_edit_path, row.answer);
        for (const auto& [command, args] :
             {std::pair{"copy_edit", copy_edit_args()}, std::pair{"line_edit", line_edit_args()}}) {
            SCOPED_TRACE(command);
            const Reply reply = dispatcher.call(command, args);
            if (row.result) {
                ASSERT_TRUE(reply.ok) << reply.value().dump();
                // The table's strings stop after the cost. The model comes from the request and
                // the chat id is empty, so this shared ending completes the object.
                EXPECT_EQ(reply.value().dump(), *row.result + R"("model":"model-x","chat_id":""})");
            } else {
                ASSERT_FALSE(reply.ok) << reply.value().dump();
                EXPECT_TRUE(reply.value().get<std::string>().starts_with(row.error)) << reply.value();
            }
        }
    }
    // The commands above ran through the dispatcher, so the failing case is repeated with direct
    // calls, whose output would land in `progress`.
    service.script(copy_edit_path, answer(R"({"message":5})"));
    service.script(line_edit_path, answer(R"({"message":5})"));
    EXPECT_FALSE(
        ai::run_copy_edit({.project_path = project_path, .chapter_id = chapter_id, .model = "m"}, settings));
    EXPECT_FALSE(ai::run_line_edit({.project_path = project_path, .model = "m"}, settings));
    EXPECT_EQ(progress.str(), "");
}

// Both commands look the chapter up first, also with text given, and send nothing when they fail; a stored
// path out of the project folder is never read, and neither its content nor the token reaches an output.
TEST_F(EditingTest, ChapterCommandsLookTheChapterUpFirstAndReadOnlyInsideTheProject) {
    // The text is distinctive, so if a stored path were followed to this file, its content could
    // be found in a reply, on standard error or in a request body.
    const std::string outside_secret = "outside-file-secret-4242";
    put_file(temp.path() / "outside.md", outside_secret);
    const json climbing = new_chapter("Climbing");
    // The row is changed in SQL because `new_chapter` picks the file path itself.
    sql("UPDATE chapters SET file_path = '../outside.md' WHERE id = ?1", {climbing["id"].get<std::string>()});
    const json absolute = new_chapter("Absolute");
    sql("UPDATE chapters SET file_path = ?1 WHERE id = ?2",
        {(temp.path() / "outside.md").string(), absolute["id"].get<std::string>()});
    const json missing = new_chapter("Missing");
    // The row stays while the file goes: the lookup succeeds and only reading the file can fail.
    // That is why the same chapter works once text is given.
    std::filesystem::remove(project / missing["file_path"].get<std::string>());
    const std::string refused = "Refused file path \"";
    // The empty error start for the missing file matches any message, so that row only requires
    // that the call fails and sends nothing. Contents of "  " and "\n" count as no text and force
    // the file to be read. With real text the stored path is not used, so even the climbing
    // chapter goes through.
    const struct {
        const char* name;
        json chapter;
        json content;
        // The error's start, or none when the request goes out with the given text.
        std::optional<std::string> error;
    } cases[] = {
        {"an unknown chapter with text given", "no-such-chapter", "Given text.", no_rows},
        {"an unknown chapter without text", "no-such-chapter", nullptr, no_rows},
        {"a missing file without text", missing["id"], "  ", ""},
        {"a missing file with text", missing["id"], "Given text.", std::nullopt},
        {"a climbing path without text", climbing["id"], nullptr, refused + "../outside.md\""},
        {"an absolute path without text", absolute["id"], "\n", refused},
        {"a climbing path with text", climbing["id"], "Given text.", std::nullopt},
    };
    const testing::StderrCapture standard_error;
    std::vector<testing::CapturedOutput> outputs;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        for (const auto& [command, args, path] :
             {std::tuple{"copy_edit",
                         copy_edit_args({{"chapterId", row.chapter}, {"chapterContent", row.content}}),
                         copy_edit_path},
              std::tuple{"get_ai_suggestion",
                         suggestion_args({{"chapterId", row.chapter}, {"chapterContent", row.content}}),
                         suggestion_path}}) {
            SCOPED_TRACE(command);
            // The service keeps the requests of earlier rows, so a refused call is recognised by
            // an unchanged count, not by an empty list.
            const std::size_t sent_before = service.requests_to(path).size();
            const Reply reply = dispatcher.call(command, args);
            // Recorded before the checks, so error texts are searched for secrets as well as
            // successful replies.
            outputs.push_back({command, reply.value().dump()});
            if (row.error) {
                ASSERT_FALSE(reply.ok) << reply.value().dump();
                EXPECT_TRUE(reply.value().get<std::string>().starts_with(*row.error)) << reply.value();
                EXPECT_EQ(service.requests_to(path).size(), sent_before);
            } else {
                ASSERT_TRUE(reply.ok) << reply.value().dump();
                EXPECT_NE(service.last_body(path).find("Given text."), std::string::npos);
            }
        }
    }
    outputs.push_back(standard_error.output());
    // The order counts: the token is looked for in replies and standard error, then the request
    // bodies join the list, and the outside file's text is looked for in all of it.
    EXPECT_TRUE(testing::secret_absent(edit_token, outputs));
    for (const testing::ReceivedRequest& request : service.requests()) {
        outputs.push_back({"request to " + request.path, request.body});
    }
    EXPECT_TRUE(testing::secret_absent(outside_secret, outputs));
}

// The stored bible row is there to show that it is not used: `storyBible` goes out as null unless
// the caller gives one. `userInstruction` travels under the name `instruction`, and an absent or
// null `jsonFormat` becomes true, while an explicit false is kept.
TEST_F(EditingTest, LineEditSendsAllSevenKeys) {
    sql("INSERT INTO story_bible (id, project_id, full_content) VALUES ('sb', ?1, 'Stored bible.')",
        {project_id});
    // The expected bodies are joined from pieces, so each piece must keep the alphabetical order
    // of the keys and its own trailing comma.
    const std::string absent_texts = R"("contextParagraph":null,"instruction":null,)";
    const std::string tail = R"("model":"model-x","storyBible":null,"text":"She walked slowly."})";
    const struct {
        const char* name;
        json changes;
        std::string body;
    } cases[] = {
        {"optional keys absent", json::object(),
         R"({"authorBlueprint":null,)" + absent_texts + R"("jsonFormat":true,)" + tail},
        {"optional keys null",
         {{"contextParagraph", nullptr},
          {"storyBible", nullptr},
          {"userInstruction", nullptr},
          {"jsonFormat", nullptr}},
         R"({"authorBlueprint":null,)" + absent_texts + R"("jsonFormat":true,)" + tail},
        {"empty texts stay empty, false stays false",
         {{"contextParagraph", ""}, {"storyBible", ""}, {"userInstruction", ""}, {"jsonFormat", false}},
         R"({"authorBlueprint":null,"contextParagraph":"","instruction":"","jsonFormat":false,"model":"model-x",)"
         R"("storyBible":"","text":"She walked slowly."})"},
        {"texts travel untrimmed; the instruction is the writer's",
         {{"contextParagraph", " Around. "},
          {"storyBible", "Given bible.\n"},
          {"userInstruction", "Keep it dry"},
          {"jsonFormat", true},
          {"text", "  Padded.\n"}},
         R"({"authorBlueprint":null,"contextParagraph":" Around. ","instruction":"Keep it dry","jsonFormat":true,)"
         R"("model":"model-x","storyBible":"Given bible.\n","text":"  Padded.\n"})"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        ok("line_edit", line_edit_args(row.changes));
        EXPECT_EQ(service.last_body(line_edit_path), row.body);
        EXPECT_EQ(service.requests_to(line_edit_path).back().authorization,
                  std::string("Bearer ") + edit_token);
    }
}

TEST_F(EditingTest, LineEditSendsTheBlueprintOnlyWhenAskedAndFound) {
    // Sends one line edit and returns the `authorBlueprint` that reached the service. The `auto`
    // return type copies the value out of the parsed document, which is a temporary.
    const auto blueprint_sent = [&](const json& changes) {
        const Reply reply = dispatcher.call("line_edit", line_edit_args(changes));
        EXPECT_TRUE(reply.ok) << reply.value().dump();
        return sorted_json::parse(service.last_body(line_edit_path))["authorBlueprint"];
    };
    // The steps build on each other: no row, a row with NULL, the same row with text, then no
    // table. Moving one changes what the later ones see.
    EXPECT_EQ(blueprint_sent({{"includeAuthorBlueprint", true}}), nullptr) << "no row";
    store_blueprint(std::nullopt);
    EXPECT_EQ(blueprint_sent({{"includeAuthorBlueprint", true}}), nullptr) << "a row without text";
    sql("UPDATE author_blueprint SET full_content = ' Voice: dry.\n'");
    EXPECT_EQ(blueprint_sent({{"includeAuthorBlueprint", true}}), " Voice: dry.\n");
    EXPECT_EQ(blueprint_sent({{"includeAuthorBlueprint", false}}), nullptr);
    // The project path still names the same database, so this shows that the row is chosen by the
    // project id in the arguments.
    EXPECT_EQ(blueprint_sent({{"includeAuthorBlueprint", true}, {"projectId", "other"}}), nullptr)
        << "another project";
    // Must stay last, since no blueprint can be stored after it. A missing table counts as no
    // blueprint and does not fail the edit.
    sql("DROP TABLE author_blueprint");
    EXPECT_EQ(blueprint_sent({{"includeAuthorBlueprint", false}}), nullptr) << "no table, not asked";
    EXPECT_EQ(blueprint_sent({{"includeAuthorBlueprint", true}}), nullptr) << "no table, asked";
}

TEST_F(EditingTest, LineEditOpensTheDatabaseAndDecodesItsFlagAlways) {
    const std::size_t sent_before = service.requests_to(line_edit_path).size();
    // A plain file in place of the project folder keeps the database from being opened. The edit
    // then fails although `includeAuthorBlueprint` is false and nothing would be read from the
    // database.
    put_file(temp.path() / "plain-file", "not a folder");
    EXPECT_FALSE(
        error("line_edit", line_edit_args({{"projectPath", (temp.path() / "plain-file").string()}})).empty());
    EXPECT_EQ(error("line_edit", line_edit_args({{"includeAuthorBlueprint", "<absent>"}})),
              "invalid args `includeAuthorBlueprint` for command `line_edit`: command line_edit missing "
              "required key "
              "includeAuthorBlueprint");
    EXPECT_TRUE(error("line_edit", line_edit_args({{"includeAuthorBlueprint", nullptr}}))
                    .starts_with("invalid args `includeAuthorBlueprint` for command `line_edit`: "));
    // A null `jsonFormat` is accepted and means true, but a value of the wrong type is refused
    // while the arguments are decoded.
    EXPECT_TRUE(error("line_edit", line_edit_args({{"jsonFormat", "yes"}}))
                    .starts_with("invalid args `jsonFormat` for command `line_edit`: "));
    EXPECT_EQ(service.requests_to(line_edit_path).size(), sent_before);
}

TEST_F(EditingTest, LineEditPrintsTheBlueprintNoteWheneverAsked) {
    const std::string usage = "📊 Model: model-x\n📥 Total tokens: 7\n💵 Total cost: $0.500000 ($50.0000¢)\n";
    const std::string heading = "\n✨ ===== LINE EDIT COMPLETE (via backend) =====\n";
    const std::string note = "📝 Note: Author Blueprint included in context\n";
    // No blueprint is stored in this test, so the note that appears with the flag set depends on
    // the request for a blueprint, not on finding one.
    const ai::LineEdit edit{.project_id = project_id,
                            .project_path = project_path,
                            .text = "t",
                            .api_key = edit_token,
                            .model = "model-x"};
    for (const bool include : {false, true}) {
        SCOPED_TRACE(include);
        // Empties the stream between rounds; otherwise the second comparison would also see the
        // first block.
        progress.str("");
        ai::LineEdit asked = edit;
        asked.include_author_blueprint = include;
        ASSERT_TRUE(ai::run_line_edit(asked, settings));
        EXPECT_EQ(progress.str(), heading + usage + (include ? note : "") + rule() + "\n\n");
    }
}

// The choice between given and stored text works as in copy edit, but the body has no `locale` and
// the reply is a bare string, without tokens, cost or model.
TEST_F(EditingTest, SuggestionSendsFourKeysAndAnswersTheMessageAlone) {
    const struct {
        const char* name;
        json content;
        std::string sent;
    } contents[] = {
        {"absent", "<absent>", chapter_text},
        {"whitespace only", "\n \t", chapter_text},
        {"given, untrimmed", " Given chapter.\n", " Given chapter.\n"},
    };
    for (const auto& row : contents) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ok("get_ai_suggestion", suggestion_args({{"chapterContent", row.content}})), "Rewritten.");
        EXPECT_EQ(service.last_body(suggestion_path),
                  R"({"chapterContent":)" + sorted_json(row.sent).dump() +
                      R"(,"model":"model-x","prompt":"Tighten","selection":"walked slowly"})");
        EXPECT_EQ(service.requests_to(suggestion_path).back().authorization,
                  std::string("Bearer ") + edit_token);
    }
    EXPECT_TRUE(error("get_ai_suggestion", suggestion_args({{"prompt", "<absent>"}}))
                    .ends_with("missing required key prompt"));

    // The space after each colon is deliberate input: the error must repeat the body as received,
    // and a body parsed and dumped again would lose those spaces.
    const std::string failed_body = R"({"error": "Session expired", "code": "AUTH_EXPIRED"})";
    // More lenient than the editing passes: valid JSON without a string message, even a list,
    // succeeds with an empty suggestion. An HTTP error gives "AI suggestion failed: " and the raw
    // body, so an empty body leaves nothing after the space.
    const struct {
        const char* name;
        Script answer;
        // The result, or the error (its start when `prefix`).
        std::optional<std::string> result;
        std::string error = "";
        bool prefix = false;
    } answers[] = {
        {"no message", answer(R"({"tokensUsed":4})"), ""},
        {"message null", answer(R"({"message":null})"), ""},
        {"message a number", answer(R"({"message":3})"), ""},
        {"a list", answer("[1]"), ""},
        {"surrounding spaces kept", answer(R"({"message":"  Rewritten.\n"})"), "  Rewritten.\n"},
        {"401 with a JSON body", answer(failed_body, 401), std::nullopt,
         "AI suggestion failed: " + failed_body},
        {"500 with an empty body", answer("", 500), std::nullopt, "AI suggestion failed: "},
        {"not JSON", answer("nope"), std::nullopt, "Failed to parse response: ", true},
    };
    for (const auto& row : answers) {
        SCOPED_TRACE(row.name);
        service.script(suggestion_path, row.answer);
        const Result<std::string> suggestion = ai::run_selection_suggestion(
            {.chapter_id = chapter_id, .project_path = project_path, .model = "m"}, settings);
        if (row.result) {
            ASSERT_TRUE(suggestion) << suggestion.error().message;
            EXPECT_EQ(*suggestion, *row.result);
        } else {
            ASSERT_FALSE(suggestion);
            const std::string& message = suggestion.error().message;
            // `substr` stops at the end of a message shorter than the expected start, so a short
            // message fails the comparison without throwing.
            EXPECT_EQ(row.prefix ? message.substr(0, row.error.size()) : message, row.error);
        }
    }
    EXPECT_EQ(progress.str(), "");
}

// Scaled to two seconds, an answer after 1.2 s arrives and one after 3.2 s does not.
TEST_F(EditingTest, SuggestionWaitsThreeHundredSecondsScaled) {
    // The scale multiplies the limit: 300 s times 2/300 is 2 s. The delays of 1.2 s and 3.2 s
    // leave 0.8 s and 1.2 s of room on either side for a slow machine.
    const ai::CallSettings scaled{.progress = progress, .timeout_scale = 2.0 / 300.0};
    const ai::SelectionSuggestion suggestion{
        .chapter_id = chapter_id, .project_path = project_path, .model = "m"};
    service.script(suggestion_path, Script{.body = R"({"message":"Late."})", .delay = 1200ms});
    const Result<std::string> in_time = ai::run_selection_suggestion(suggestion, scaled);
    ASSERT_TRUE(in_time) << in_time.error().message;
    EXPECT_EQ(*in_time, "Late.");
    service.script(suggestion_path, Script{.body = R"({"message":"Too late."})", .delay = 3200ms});
    const Result<std::string> too_late = ai::run_selection_suggestion(suggestion, scaled);
    ASSERT_FALSE(too_late);
    EXPECT_TRUE(too_late.error().message.starts_with("Backend request failed: ")) << too_late.error().message;
}

// While the service thinks, the project's database is free for other commands.
TEST_F(EditingTest, NoPassHoldsTheDatabaseWhileWaiting) {
    // The delay has to outlast the chapter creation and the checks below; if answers came sooner,
    // the passes would no longer be waiting when the database is written.
    const Script slow{.body = R"({"message":"Slow."})", .delay = 3s};
    for (const char* path : {copy_edit_path, line_edit_path, suggestion_path}) {
        service.script(path, slow);
    }
    // The passes run on separate threads and a string stream is not synchronised, so the two that
    // print get a stream each. The suggestion prints nothing and can use the shared settings.
    std::ostringstream copy_progress;
    std::ostringstream line_progress;
    // Declared after the streams so that it is destroyed before them: the destructor of a future
    // from `std::async` waits for its thread, which may still be writing if an assertion ends the
    // test early.
    std::vector<std::future<bool>> running;
    // `std::launch::async` is needed here: a deferred task would not start until `get`, and no
    // request would arrive to wait for.
    running.push_back(std::async(std::launch::async, [&] {
        return ai::run_copy_edit({.project_path = project_path, .chapter_id = chapter_id, .model = "m"},
                                 {.progress = copy_progress})
            .ok();
    }));
    running.push_back(std::async(std::launch::async, [&] {
        // Asking for the blueprint makes this pass query the database before it sends, so a
        // connection or statement left open would be held during the wait.
        return ai::run_line_edit({.project_id = project_id,
                                  .project_path = project_path,
                                  .include_author_blueprint = true,
                                  .model = "m"},
                                 {.progress = line_progress})
            .ok();
    }));
    running.push_back(std::async(std::launch::async, [&] {
        return ai::run_selection_suggestion(
                   {.chapter_id = chapter_id, .project_path = project_path, .model = "m"}, settings)
            .ok();
    }));
    // All three requests must have reached the service before the write, so that each pass is past
    // its database work and waiting for an answer.
    ASSERT_TRUE(service.wait_for(running.size()));
    new_chapter("Written meanwhile");
    for (std::future<bool>& pass : running) {
        // A zero wait only polls. A timeout means the pass is still running, which shows that the
        // new chapter was written during the wait and not after it.
        EXPECT_EQ(pass.wait_for(0s), std::future_status::timeout) << "a pass ended before its answer";
    }
    for (std::future<bool>& pass : running) {
        EXPECT_TRUE(pass.get());
    }
}

} // namespace
} // namespace vorlith
