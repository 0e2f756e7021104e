// SPDX-License-Identifier: MIT
// The vorlith-devhost executable as outside tools drive it.
#include "db/sqlite.hpp"
#include "support/devhost_session.hpp"
#include "support/fake_service.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace vorlith::testing {
namespace {

TEST(DevhostProcess, AnnouncesItsAddressAndTokenThenAnswersWithTheToken) {
    TempFolder home;
    DevhostSession host(home.path());
    ASSERT_TRUE(host.started()) << host.announcement();

    const httplib::Result page = host.client().Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    const httplib::Result without = host.client().Post("/ipc/no_such_command", "{}", "application/json");
    ASSERT_TRUE(without);
    EXPECT_EQ(without->status, 401);
    EXPECT_EQ(host.post("no_such_command", "{}"),
              std::pair(400, nlohmann::json("Command no_such_command not found")));
}

TEST(DevhostProcess, SendsCrashReportsToTheServiceOfItsEnvironment) {
    TempFolder home;
    FakeService service;
    DevhostSession host(home.path());
    ASSERT_TRUE(host.started()) << host.announcement();
    const auto [status, answer] =
        host.post("report_crash",
                  R"({"payload": {"source": "frontend", "message": "render failed"}, "authToken": "tok-7"})");
    EXPECT_EQ(status, 200) << answer.dump();
    const std::vector<ReceivedRequest> received = service.requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].path, "/api/crash-report");
    EXPECT_EQ(received[0].authorization, "Bearer tok-7");
    EXPECT_NE(received[0].body.find(R"("message":"render failed")"), std::string::npos) << received[0].body;
}

TEST(DevhostProcess, RunsAChatTurnOnAThreadAndStoresBothMessages) {
    using nlohmann::json;
    using namespace std::chrono_literals;
    TempFolder home;
    FakeService service;
    service.script("/api/ai/chat",
                   Script{.content_type = "text/event-stream",
                          .chunks = {{0ms, "data: {\"content\":\"Hel\"}\n\n"},
                                     {0ms, "data: {\"content\":\"lo\",\"done\":true,\"tokensUsed\":42,"
                                           "\"cost\":0.0012}\n\n"}}});
    DevhostSession host(home.path());
    ASSERT_TRUE(host.started()) << host.announcement();

    std::promise<void> connected;
    std::promise<std::string> received;
    std::thread listener([&] {
        httplib::Client events("127.0.0.1", host.port());
        std::string text;
        bool greeted = false;
        events.Get("/events?token=" + host.token(), [&](const char* data, std::size_t length) {
            text.append(data, length);
            if (!greeted && text.find(": connected\n\n") != std::string::npos) {
                greeted = true;
                connected.set_value();
            }
            if (text.find("ai-stream-complete") != std::string::npos && text.ends_with("\n\n")) {
                received.set_value(text);
                return false;
            }
            return true;
        });
    });
    connected.get_future().wait();

    const std::string project_path = (home.path() / "book").string();
    const json project = host.call("create_project", {{"name", "Book"}, {"path", project_path}});
    const json chat = host.call("create_chat", {{"projectId", project["id"]},
                                                {"projectPath", project_path},
                                                {"sessionId", "session"},
                                                {"title", nullptr}});
    const json reply = host.call("ai_chat", {{"projectId", project["id"]},
                                             {"projectPath", project_path},
                                             {"message", "How is the pacing?"},
                                             {"contextScope", "full_manuscript"},
                                             {"chapterId", nullptr},
                                             {"apiKey", "session-token"},
                                             {"model", "model-x"},
                                             {"chatId", chat["id"]},
                                             {"includeStoryBible", false},
                                             {"includeAuthorBlueprint", false}});
    EXPECT_EQ(reply, (json{{"chat_id", chat["id"]},
                           {"cost_usd", 0.0012},
                           {"message", "Hello"},
                           {"model", "model-x"},
                           {"tokens_used", 42}}));
    std::future<std::string> events = received.get_future();
    ASSERT_EQ(events.wait_for(20s), std::future_status::ready);
    EXPECT_EQ(events.get(), ": connected\n\n"
                            "event: ai-stream-chunk\ndata: \"Hel\"\n\n"
                            "event: ai-stream-chunk\ndata: \"lo\"\n\n"
                            "event: ai-stream-complete\ndata: null\n\n");
    listener.join();

    const json thread = host.call("get_chat_by_id", {{"projectPath", project_path}, {"chatId", chat["id"]}});
    EXPECT_EQ(thread["message_count"], 2);
    EXPECT_EQ(thread["total_tokens"], 42);
    EXPECT_EQ(thread["total_cost"], 0.0012);
    ASSERT_EQ(thread["messages"].size(), 2u);
    EXPECT_EQ(thread["messages"][0]["role"], "user");
    EXPECT_EQ(thread["messages"][0]["content"], "How is the pacing?");
    EXPECT_EQ(thread["messages"][1]["role"], "assistant");
    EXPECT_EQ(thread["messages"][1]["content"], "Hello");
    EXPECT_EQ(thread["messages"][1]["tokens_used"], 42);
}

TEST(DevhostProcess, LogsAChatTurnsFailedWriteOnStandardError) {
    using nlohmann::json;
    using namespace std::chrono_literals;
    TempFolder home;
    FakeService service;
    service.script(
        "/api/ai/chat",
        Script{.content_type = "text/event-stream",
               .chunks = {{0ms, "data: {\"content\":\"Hello\",\"done\":true,\"tokensUsed\":3}\n\n"}}});
    const std::filesystem::path errors = home.path() / "devhost-errors.txt";
    DevhostSession host(home.path(), {}, {}, errors);
    ASSERT_TRUE(host.started()) << host.announcement();
    const std::string project_path = (home.path() / "book").string();
    const json project = host.call("create_project", {{"name", "Book"}, {"path", project_path}});
    const json chat = host.call("create_chat", {{"projectId", project["id"]},
                                                {"projectPath", project_path},
                                                {"sessionId", "session"},
                                                {"title", nullptr}});
    {
        Result<db::Connection> refusing = db::Connection::open(db::project_database_path(project_path));
        ASSERT_TRUE(refusing) << refusing.error().message;
        ASSERT_TRUE(
            refusing->execute_batch("CREATE TRIGGER refuse BEFORE INSERT ON chat_messages WHEN NEW.role = "
                                    "'assistant' BEGIN SELECT RAISE(ABORT, 'refused here'); END"));
    }

    const auto [status, answer] = host.post("ai_chat", json{{"projectId", project["id"]},
                                                            {"projectPath", project_path},
                                                            {"message", "How is the pacing?"},
                                                            {"contextScope", "full_manuscript"},
                                                            {"chapterId", nullptr},
                                                            {"apiKey", "session-token"},
                                                            {"model", "model-x"},
                                                            {"chatId", chat["id"]},
                                                            {"includeStoryBible", false},
                                                            {"includeAuthorBlueprint", false}}
                                                           .dump());
    EXPECT_EQ(status, 400);
    EXPECT_EQ(answer, "refused here");
    // The row logs before it answers, so the line is in the file by now.
    std::ifstream file(errors);
    const std::string logged{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_NE(
        logged.find("] [ERROR] [vorlith::commands::ai::chat_store] SQLite insert assistant chat_message "
                    "failed: refused here\n"),
        std::string::npos)
        << logged;
}

TEST(DevhostProcess, RunsTheEditingPassesAndPrintsTheirBlocks) {
    using nlohmann::json;
    TempFolder home;
    FakeService service;
    service.script("/api/ai/copy-edit",
                   Script{.body = R"({"message":"Copy.","tokensUsed":12,"cost":0.0031})"});
    service.script("/api/ai/line-edit", Script{.body = R"({"message":"{\"edits\":[]}","tokensUsed":7})"});
    service.script("/api/ai/ai-suggestion", Script{.body = R"({"message":" Rewritten. "})"});
    DevhostSession host(home.path());
    ASSERT_TRUE(host.started()) << host.announcement();
    const std::string project_path = (home.path() / "book").string();
    const json project = host.call("create_project", {{"name", "Book"}, {"path", project_path}});
    const json chapter = host.call("create_chapter", {{"projectId", project["id"]},
                                                      {"projectPath", project_path},
                                                      {"title", "One"},
                                                      {"parentId", nullptr}});

    EXPECT_EQ(host.call("copy_edit", {{"projectId", project["id"]},
                                      {"projectPath", project_path},
                                      {"chapterId", chapter["id"]},
                                      {"chapterContent", "Draft."},
                                      {"apiKey", "session-token"},
                                      {"model", "model-x"}}),
              (json{{"chat_id", ""},
                    {"cost_usd", 0.0031},
                    {"message", "Copy."},
                    {"model", "model-x"},
                    {"tokens_used", 12}}));
    EXPECT_EQ(host.call("line_edit", {{"projectId", project["id"]},
                                      {"projectPath", project_path},
                                      {"text", "She walked."},
                                      {"includeAuthorBlueprint", true},
                                      {"apiKey", "session-token"},
                                      {"model", "model-x"}})["message"],
              R"({"edits":[]})");
    EXPECT_EQ(host.call("get_ai_suggestion", {{"chapterId", chapter["id"]},
                                              {"projectPath", project_path},
                                              {"selection", "walked"},
                                              {"prompt", "Tighten"},
                                              {"apiKey", "session-token"},
                                              {"model", "model-x"},
                                              {"chapterContent", "She walked."}}),
              " Rewritten. ");

    const std::string rule(47, '=');
    std::vector<std::string> expected = {"📝 ===== COPY EDIT COMPLETE (via backend) =====",
                                         "📊 Model: model-x",
                                         "📥 Total tokens: 12",
                                         "💵 Total cost: $0.003100 ($0.3100¢)",
                                         "📖 Chapter ID: " + chapter["id"].get<std::string>(),
                                         rule,
                                         "",
                                         "",
                                         "✨ ===== LINE EDIT COMPLETE (via backend) =====",
                                         "📊 Model: model-x",
                                         "📥 Total tokens: 7",
                                         "💵 Total cost: $0.000000 ($0.0000¢)",
                                         "📝 Note: Author Blueprint included in context",
                                         rule};
    std::vector<std::string> printed;
    // Lines the host printed before the first block are skipped.
    for (int count = 0; count < 50 && printed.size() < expected.size(); ++count) {
        const std::string next = read_line(host.output(), 2'000);
        if (!printed.empty() || next == expected.front()) {
            printed.push_back(next);
        }
    }
    EXPECT_EQ(printed, expected);
}

TEST(DevhostProcess, StoresTheStoryPathsTheProviderProposes) {
    using nlohmann::json;
    TempFolder home;
    FakeService service;
    const std::string reply_text =
        "Two directions:\n```json\n"
        R"({"paths":[{"title":"Low Tide","estimated_chapters":12},{"summary":"S"}]})"
        "\n```";
    service.script("/v1/messages",
                   {.body = json{{"content", {{{"type", "text"}, {"text", reply_text}}}}}.dump()});
    DevhostSession host(home.path(), {"VORLITH_AI_PROVIDER_URL=" + service.url()});
    ASSERT_TRUE(host.started()) << host.announcement();

    const std::string project_path = (home.path() / "book").string();
    const json project = host.call("create_project", {{"name", "Book"}, {"path", project_path}});
    const json session = host.call(
        "create_vibe_session", {{"projectId", project["id"]}, {"projectPath", project_path}, {"title", "T"}});
    const json proposal = {{"sessionId", session["id"]},  {"projectId", project["id"]},
                           {"projectPath", project_path}, {"conversationHistory", "A tide town."},
                           {"apiKey", "sk-ant-devhost"},  {"model", "model-x"}};
    const auto [status, paths] = host.post("ai_generate_story_paths", proposal.dump());
    ASSERT_EQ(status, 200) << paths.dump();
    ASSERT_EQ(paths.size(), 2U);
    EXPECT_EQ(paths[0]["title"], "Low Tide");
    EXPECT_EQ(paths[0]["estimated_chapters"], 12);
    EXPECT_EQ(paths[1]["title"], "Untitled Path");
    EXPECT_EQ(paths[1]["path_number"], 2);
    EXPECT_EQ(host.call("get_story_paths", {{"sessionId", session["id"]}, {"projectPath", project_path}}),
              paths);
    ASSERT_EQ(service.requests().size(), 1U);
    EXPECT_EQ(service.requests()[0].header("x-api-key"), "sk-ant-devhost");

    service.script("/v1/messages", {.status = 429, .body = R"({"error":"slow down"})"});
    const auto [refused, text] = host.post("ai_generate_story_paths", proposal.dump());
    EXPECT_EQ(refused, 400);
    EXPECT_EQ(text, R"(API error: {"error":"slow down"})");
}

TEST(DevhostProcess, KeepsDevelopmentalEditsAndAnswersFollowUps) {
    using nlohmann::json;
    TempFolder home;
    FakeService service;
    service.script("/api/ai/developmental-edit",
                   Script{.body = R"({"message":"Dear author,","tokensUsed":120,"cost":0.0042})"});
    service.script("/api/ai/chat", Script{.body = R"({"message":"Because.","tokensUsed":9})"});
    DevhostSession host(home.path());
    ASSERT_TRUE(host.started()) << host.announcement();
    const std::string project_path = (home.path() / "book").string();
    const json project = host.call("create_project", {{"name", "Book"}, {"path", project_path}});
    const json chapter = host.call("create_chapter", {{"projectId", project["id"]},
                                                      {"projectPath", project_path},
                                                      {"title", "One"},
                                                      {"parentId", nullptr}});
    const auto edit = [&](const std::string& scope) {
        return host.call("developmental_edit", {{"projectId", project["id"]},
                                                {"projectPath", project_path},
                                                {"scope", scope},
                                                {"chapterId", chapter["id"]},
                                                {"apiKey", "session-token"},
                                                {"model", "model-x"}});
    };

    EXPECT_EQ(edit("chapter"), (json{{"chat_id", ""},
                                     {"cost_usd", 0.0042},
                                     {"message", "Dear author,"},
                                     {"model", "model-x"},
                                     {"tokens_used", 120}}));
    const json history = host.call("get_dev_edit_history", {{"projectPath", project_path}});
    ASSERT_EQ(history.size(), 1U) << history.dump();
    EXPECT_EQ(history[0]["chapter_title"], "One");
    EXPECT_EQ(edit("manuscript")["message"], "Dear author,");
    host.call("delete_chapter", {{"chapterId", chapter["id"]}, {"projectPath", project_path}});
    const json kept = host.call("get_dev_edit_history", {{"projectPath", project_path}});
    ASSERT_EQ(kept.size(), 1U) << kept.dump();
    EXPECT_EQ(kept[0]["scope"], "manuscript");

    EXPECT_EQ(host.call("dev_edit_follow_up",
                        {{"projectId", project["id"]},
                         {"projectPath", project_path},
                         {"editId", kept[0]["id"]},
                         {"editContent", kept[0]["content"]},
                         {"conversation", json::array({{{"role", "user"}, {"content", "Q"}}})},
                         {"message", "Why?"},
                         {"apiKey", "session-token"},
                         {"model", "model-x"}})["message"],
              "Because.");
}

TEST(DevhostProcess, GeneratesTheStoryBibleAndTheQueryingMaterial) {
    using nlohmann::json;
    TempFolder home;
    FakeService service;
    service.script("/api/ai/story-bible", Script{.body = R"({"message":" Cast: Ann.\n","cost":0.02})"});
    for (const char* member : {"generate-pitch", "generate-synopsis", "generate-query-letter"}) {
        service.script(std::string("/api/ai/") + member,
                       Script{.body = json{{"message", std::string("  ") + member + "\n"}}.dump()});
    }
    DevhostSession host(home.path());
    ASSERT_TRUE(host.started()) << host.announcement();
    const std::string project_path = (home.path() / "book").string();
    const json project = host.call("create_project", {{"name", "Book"}, {"path", project_path}});
    const json chapter = host.call("create_chapter", {{"projectId", project["id"]},
                                                      {"projectPath", project_path},
                                                      {"title", "One"},
                                                      {"parentId", nullptr}});
    host.call("save_chapter_content",
              {{"chapterId", chapter["id"]}, {"projectPath", project_path}, {"content", "Dawn."}});
    const json common = {{"projectId", project["id"]},
                         {"projectPath", project_path},
                         {"apiKey", "session-token"},
                         {"model", "m"}};
    const json manuscript =
        host.call("get_full_manuscript", {{"projectId", project["id"]}, {"projectPath", project_path}});

    EXPECT_EQ(host.call("generate_story_bible", common), " Cast: Ann.\n");
    const json story_bible_body = {{"manuscript", manuscript}, {"model", "m"}};
    EXPECT_EQ(service.last_body("/api/ai/story-bible"), story_bible_body.dump());
    EXPECT_EQ(host.call("get_story_bible", {{"projectId", project["id"]}, {"projectPath", project_path}}),
              " Cast: Ann.\n");

    const std::string shared = R"("bookContext":"Story Bible:\n Cast: Ann.\n","manuscript":)" +
                               manuscript.dump() + R"(,"model":"m")";
    json pitch = common;
    pitch["pitchType"] = "logline";
    EXPECT_EQ(host.call("ai_generate_pitch", pitch), "generate-pitch");
    EXPECT_EQ(service.last_body("/api/ai/generate-pitch"), "{" + shared + R"(,"pitchType":"logline"})");
    json synopsis = common;
    synopsis["synopsisType"] = "one-page";
    EXPECT_EQ(host.call("ai_generate_synopsis", synopsis), "  generate-synopsis\n");
    EXPECT_EQ(service.last_body("/api/ai/generate-synopsis"),
              "{" + shared + R"(,"synopsisType":"one-page"})");
    json letter = common;
    letter.update({{"bookTitle", "The Ferry"},
                   {"wordCount", 85000},
                   {"genre", "Literary"},
                   {"authorBio", nullptr},
                   {"compTitles", {"Tide", "Salt"}}});
    EXPECT_EQ(host.call("ai_generate_query_letter", letter), "  generate-query-letter\n");
    EXPECT_EQ(service.last_body("/api/ai/generate-query-letter"),
              R"({"authorBio":null,)" + shared.substr(0, shared.find(",\"manuscript\"")) +
                  R"(,"bookTitle":"The Ferry","compTitles":["Tide","Salt"],"genre":"Literary",)" +
                  shared.substr(shared.find("\"manuscript\"")) + R"(,"wordCount":85000})");
}

TEST(DevhostProcess, AnswersAutocompletionsAndScaffoldTurns) {
    using nlohmann::json;
    using nlohmann::ordered_json;
    TempFolder home;
    FakeService service;
    service.script(
        "/api/ai/autocomplete",
        Script{.body = R"({"tokensUsed":5,"suggestions":[{"text":"On.","reasoning":"r"}],"cost":0.5})"});
    service.script("/api/ai/scaffold", Script{.body = R"({"response":"Who is she?","tokensUsed":9})"});
    DevhostSession host(home.path());
    ASSERT_TRUE(host.started()) << host.announcement();

    const json autocompletion = {{"projectId", "p"},
                                 {"projectPath", (home.path() / "book").string()},
                                 {"chapterTitle", "One"},
                                 {"contextText", "She opened the door."},
                                 {"systemPrompt", "Go on."},
                                 {"model", "model-x"},
                                 {"userToken", "session-token"}};
    const auto [status, answer] =
        host.post<ordered_json>("get_autocomplete_suggestions", autocompletion.dump());
    EXPECT_EQ(status, 200);
    EXPECT_EQ(answer.dump(), R"({"cost":0.5,"suggestions":[{"reasoning":"r","text":"On."}],"tokensUsed":5})");
    EXPECT_EQ(service.requests_to("/api/ai/autocomplete").at(0).authorization, "Bearer session-token");

    EXPECT_EQ(host.call("scaffold_chat", {{"projectId", "p"},
                                          {"projectPath", (home.path() / "book").string()},
                                          {"message", "A heist."},
                                          {"conversationHistory", R"([{"role":"assistant","content":"Hi"}])"},
                                          {"systemPrompt", "Guide."},
                                          {"model", "model-x"},
                                          {"apiKey", "session-token"}}),
              (json{{"chat_id", "scaffold_chat"},
                    {"cost_usd", 0.0},
                    {"message", "Who is she?"},
                    {"model", "model-x"},
                    {"tokens_used", 9}}));
    EXPECT_EQ(
        service.last_body("/api/ai/scaffold"),
        R"({"conversationHistory":[{"content":"Hi","role":"assistant"},{"content":"A heist.","role":"user"}],)"
        R"("model":"model-x","systemPrompt":"Guide."})");
    EXPECT_FALSE(std::filesystem::exists(home.path() / "book"));
}

TEST(DevhostProcess, ReadsFindingsTitlesAndAnalysesOutOfTheMessageText) {
    using Ordered = nlohmann::ordered_json;
    TempFolder home;
    FakeService service;
    const std::string finding =
        R"({"suggestion_type":"grammar","original":"was","suggestion":"were","explanation":"plural","start":5,"end":8})";
    const std::string title = R"({"title":"Tide","author":"Ann Roe","year":2011,"reason":"the sea"})";
    const std::string analysis = R"({"response_type":"offer","tone":"warm","feedback_summary":null,)"
                                 R"("actionable_items":["sign"],"sentiment_score":10,"is_personalized":true,)"
                                 R"("suggests_revise_and_resubmit":false})";
    // The service writes keys in its own order, with extras; the answers keep the records' order.
    service.script(
        "/api/ai/grammar-check",
        Script{.body = nlohmann::json{{"message", "```json\n"
                                                  R"([{"end":8,"x":1,"explanation":"plural","start":5,)"
                                                  R"("suggestion":"were","original":"was",)"
                                                  R"("suggestion_type":"grammar"}])"
                                                  "\n```"}}
                           .dump()});
    service.script(
        "/api/ai/find-comp-titles",
        Script{.body = nlohmann::json{{"message", R"([["Tide","Ann Roe",2011,"the sea"]])"}}.dump()});
    service.script(
        "/api/ai/analyze-query-response",
        Script{.body = nlohmann::json{{"message", R"({"tone":"warm","sentiment_score":10,)"
                                                  R"("actionable_items":["sign"],"is_personalized":true,)"
                                                  R"("suggests_revise_and_resubmit":false,)"
                                                  R"("response_type":"offer"})"}}
                           .dump()});
    DevhostSession host(home.path());
    ASSERT_TRUE(host.started()) << host.announcement();
    const std::string project_path = (home.path() / "book").string();
    const nlohmann::json project = host.call("create_project", {{"name", "Book"}, {"path", project_path}});

    const Ordered grammar = {{"projectPath", project_path},
                             {"text", "They was here."},
                             {"locale", "en-US"},
                             {"apiKey", "t"},
                             {"model", "m"}};
    const auto [status, findings] = host.post<Ordered>("grammar_check", grammar.dump());
    EXPECT_EQ(status, 200);
    EXPECT_EQ(findings.dump(), "[" + finding + "]");
    const Ordered comp = {
        {"projectId", project["id"]}, {"projectPath", project_path}, {"apiKey", "t"}, {"model", "m"},
        {"genre", "Literary"},        {"themes", Ordered::array()}};
    EXPECT_EQ(host.post<Ordered>("ai_find_comp_titles", comp.dump()).second.dump(), "[" + title + "]");
    EXPECT_EQ(service.last_body("/api/ai/find-comp-titles"),
              R"({"bookContext":"","genre":"Literary","manuscript":"","model":"m","themes":[]})");
    const Ordered reply = {{"responseText", "Yes!"}, {"apiKey", "t"}, {"model", "m"}};
    EXPECT_EQ(host.post<Ordered>("ai_analyze_query_response", reply.dump()).second.dump(), analysis);
}

TEST(DevhostProcess, RefusesAnUnknownCommandLine) {
    TempFolder home;
    for (const std::vector<std::string>& argv : std::vector<std::vector<std::string>>{
             {VORLITH_DEVHOST, "--port"},
             {VORLITH_DEVHOST, "--port", "http"},
             {VORLITH_DEVHOST, "--port", "70000"},
             {VORLITH_DEVHOST, "--host", "0.0.0.0"},
             {VORLITH_DEVHOST, "--smtp-ca-file"},
             {VORLITH_DEVHOST, "--smtp-ca-file", "a", "--smtp-ca-file", "b"}}) {
        SCOPED_TRACE(argv.back());
        const ChildProcess host =
            spawn_with_output(argv, application_environment(home.path(), false), Output::Error);
        EXPECT_EQ(read_line(host.stdout_fd, 30'000),
                  "usage: vorlith-devhost [--port N] [--smtp-ca-file PATH]");
        EXPECT_EQ(wait_for_exit(host.pid), 2);
    }
}

TEST(DevhostProcess, ReportsAPortItCannotListenOn) {
    TempFolder home;
    const ChildProcess first =
        spawn_with_output({VORLITH_DEVHOST}, application_environment(home.path(), false));
    const std::string line = read_line(first.stdout_fd, 30'000);
    std::smatch parts;
    ASSERT_TRUE(std::regex_search(line, parts, std::regex(R"(:(\d+) )"))) << line;
    const ChildProcess second = spawn_with_output({VORLITH_DEVHOST, "--port", parts[1].str()},
                                                  application_environment(home.path(), false), Output::Error);
    EXPECT_EQ(read_line(second.stdout_fd, 30'000),
              "vorlith-devhost: cannot listen on 127.0.0.1:" + parts[1].str());
    EXPECT_EQ(wait_for_exit(second.pid), 1);
    terminate(first.pid);
}

} // namespace
} // namespace vorlith::testing
