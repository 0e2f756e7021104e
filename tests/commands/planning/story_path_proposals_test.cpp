// SPDX-License-Identifier: MIT
// Story paths proposed by the AI provider: the request it receives, the reading of its reply, and what is
// stored.
#include "commands/planning/story_path_proposals.hpp"

#include "planning_fixture.hpp"
#include "support/commands.hpp"
#include "support/fake_service.hpp"
#include "support/self_signed.hpp"
#include "utils/unicode.hpp"

#include <fmt/format.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vorlith {
namespace {

using testing::FakeService;
using testing::Script;

constexpr std::string_view api_key = "sk-ant-secret-key-0042";
constexpr std::string_view messages_path = "/v1/messages";

/// The provider's answer to a request, carrying `text` as its one content block.
std::string provider_answer(std::string_view text) {
    return sorted_json{{"id", "msg_01"},
                       {"type", "message"},
                       {"role", "assistant"},
                       {"content", sorted_json::array({{{"type", "text"}, {"text", text}}})},
                       {"stop_reason", "end_turn"},
                       {"usage", {{"input_tokens", 310}, {"output_tokens", 820}}}}
        .dump();
}

class StoryPathProposals : public PlanningFixture {
protected:
    void SetUp() override {
        PlanningFixture::SetUp();
        talk = create("create_vibe_session", {{"title", "Lighthouse"}});
    }

    /// The proposal's arguments for `session_id`.
    json args(const json& session_id, std::string_view key = api_key) const {
        return in_project({{"sessionId", session_id},
                           {"conversationHistory", "Mara finds the keeper's log."},
                           {"apiKey", key},
                           {"model", "claude-sonnet-4-5"}});
    }

    /// The fake answers every request with `script` from now on.
    void answer_with(Script script) { fake.script(std::string(messages_path), std::move(script)); }

    /// Calls the command after the fake was told to answer with the reply text `text`.
    Reply propose(std::string_view text, const json& session_id) {
        answer_with({.body = provider_answer(text)});
        return dispatcher.call("ai_generate_story_paths", args(session_id));
    }

    json stored_paths() {
        return ok("get_story_paths", {{"sessionId", talk["id"]}, {"projectPath", project_path}});
    }
    std::int64_t stored_count() { return sql_number("SELECT COUNT(*) FROM story_paths"); }

    /// A proposal for this project's session, for calls made without the row.
    planning::StoryPathRequest request() const {
        return {.session_id = talk["id"].get<std::string>(),
                .project_id = project_id,
                .project_path = project_path,
                .conversation_history = "history",
                .api_key = std::string(api_key),
                .model = "model"};
    }

    FakeService fake;
    testing::ScopedEnvironment provider{planning::provider_url_variable, fake.url()};
    json talk;
};

/// A JSON text of `count` paths titled "Path 1"…, each with only a title.
std::string titled_paths(int count) {
    sorted_json paths = sorted_json::array();
    for (int number = 1; number <= count; ++number) {
        paths.push_back({{"title", fmt::format("Path {}", number)}});
    }
    return sorted_json{{"paths", paths}}.dump();
}

TEST_F(StoryPathProposals, TheProviderReceivesOneMessagesRequest) {
    answer_with({.body = provider_answer(titled_paths(1))});
    const std::string history = "Mara finds the lighthouse keeper's log.\nShe asks who \"K.\" is — and why "
                                "the pages stop in 1952.";
    json call = args(talk["id"]);
    call["conversationHistory"] = history;
    ok("ai_generate_story_paths", call);

    const std::vector<testing::ReceivedRequest> received = fake.requests();
    ASSERT_EQ(received.size(), 1U);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].path, messages_path);
    EXPECT_EQ(received[0].header("x-api-key"), std::string(api_key));
    EXPECT_EQ(received[0].header("anthropic-version"), "2023-06-01");
    EXPECT_EQ(received[0].header("content-type"), "application/json");
    EXPECT_EQ(received[0].authorization, std::nullopt);
    EXPECT_EQ(received[0].body,
              testing::read_text(std::string(VORLITH_FIXTURES) + "/story_paths/request_body.json"));
    EXPECT_EQ(planning::story_paths_system_text.size(), 1021U);
}

TEST_F(StoryPathProposals, TheJsonIsTakenFromTheFirstOpeningToTheLastClosingBrace) {
    const struct {
        const char* what;
        std::string text;
        /// The error's start; empty for success.
        std::string error;
        std::size_t paths;
    } cases[] = {
        {"introduction and fences",
         "Here are some directions:\n\n```json\n" + titled_paths(2) + "\n```\nEnjoy!", "", 2},
        {"a closing remark with a brace", titled_paths(2) + "\nPick one :}",
         "Failed to parse paths JSON: ", 0},
        {"the last brace before the first", "} no object here {", "No JSON found in response", 0},
        {"no brace at all", "I cannot help with that.", "No JSON found in response", 0},
        {"cut short after a path", R"({"paths":[{"title":"One"},{"title":"Tw)",
         "Failed to parse paths JSON: ", 0},
        {"cut short in the first path", R"({"paths":[{"title":"On)", "No JSON found in response", 0},
        {"paths not an array", R"({"paths":{"title":"One"}})", "No paths array in response", 0},
        {"no paths member", R"({"path":[]})", "No paths array in response", 0},
        {"no paths", R"({"paths":[]})", "", 0},
    };
    for (const auto& [what, text, expected_error, paths] : cases) {
        SCOPED_TRACE(what);
        const Reply reply = propose(text, talk["id"]);
        EXPECT_EQ(reply.ok, expected_error.empty()) << reply.value().dump();
        if (reply.ok) {
            EXPECT_EQ(reply.value().size(), paths);
            EXPECT_EQ(reply.value(), stored_paths());
        } else {
            EXPECT_TRUE(reply.value().get<std::string>().starts_with(expected_error)) << reply.value().dump();
            EXPECT_EQ(stored_count(), 0);
        }
        sql("DELETE FROM story_paths");
    }
}

TEST_F(StoryPathProposals, EachProposedPathIsStoredAsTheReplyGivesIt) {
    const std::string text = R"({"paths":[
        {"title":"The Dark Path","summary":"Mara reads on.","genre_elements":["thriller","gothic"],
         "key_scenes":["The storm","Ünder the stairs"],
         "character_arcs":{"protagonist":"doubt to resolve","antagonist":"fall from grace"},
         "estimated_chapters":25,"mood":"ignored"},
        {"genre_elements":"thriller","estimated_chapters":25.0},
        {"title":7,"summary":null,"key_scenes":null,"estimated_chapters":"25"},
        {"estimated_chapters":null},
        {"estimated_chapters":-3},
        {"estimated_chapters":4294967321},
        {"estimated_chapters":9223372036854775808},
        "not an object"
    ]})";
    const Reply reply = propose(text, talk["id"]);
    ASSERT_TRUE(reply.ok) << reply.value().dump();
    const json& paths = reply.value();
    ASSERT_EQ(paths.size(), 8U);

    EXPECT_EQ(column(paths, "path_number"), (std::vector<json>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(column(paths, "estimated_chapters"), (std::vector<json>{25, 20, 20, 20, -3, 25, 20, 20}));
    EXPECT_EQ(column(paths, "title"),
              (std::vector<json>{"The Dark Path", "Untitled Path", "Untitled Path", "Untitled Path",
                                 "Untitled Path", "Untitled Path", "Untitled Path", "Untitled Path"}));
    EXPECT_EQ(column(paths, "summary")[0], "Mara reads on.");
    EXPECT_EQ(column(paths, "summary")[2], "");
    EXPECT_EQ(paths[0]["genre_elements"], R"(["thriller","gothic"])");
    EXPECT_EQ(paths[0]["key_scenes"], R"(["The storm","Ünder the stairs"])");
    EXPECT_EQ(paths[0]["character_arcs"],
              R"({"antagonist":"fall from grace","protagonist":"doubt to resolve"})");
    EXPECT_EQ(paths[1]["genre_elements"], R"("thriller")");
    EXPECT_EQ(paths[1]["character_arcs"], "null");
    EXPECT_EQ(paths[2]["key_scenes"], "null");
    EXPECT_EQ(paths[7]["genre_elements"], "null");
    for (const json& path : paths) {
        EXPECT_EQ(path["session_id"], talk["id"]);
        EXPECT_EQ(path["project_id"], project_id);
        EXPECT_EQ(path["is_locked"], false);
        EXPECT_EQ(path["created_at"], path["updated_at"]);
    }
    // The answer is what a later listing reads back, field for field and in the record's key order.
    EXPECT_EQ(paths.dump(), stored_paths().dump());
}

TEST_F(StoryPathProposals, ASecondProposalNumbersFromOneBesideTheKeptPaths) {
    const json first = propose(titled_paths(5), talk["id"]).value();
    ASSERT_EQ(column(first, "path_number"), (std::vector<json>{1, 2, 3, 4, 5}));
    ok("lock_story_path", {{"pathId", first[2]["id"]}, {"projectPath", project_path}});
    tick();
    const json second = propose(titled_paths(2), talk["id"]).value();

    EXPECT_EQ(column(second, "path_number"), (std::vector<json>{1, 2}));
    const json stored = stored_paths();
    EXPECT_EQ(column(stored, "path_number"), (std::vector<json>{1, 1, 2, 2, 3, 4, 5}));
    for (const json& path : stored) {
        if (path["id"] == first[2]["id"]) {
            EXPECT_EQ(path["is_locked"], true);
            EXPECT_EQ(path["title"], "Path 3");
        }
    }
}

TEST_F(StoryPathProposals, ProviderFailuresAnswerTheirTextAndStoreNothing) {
    const std::string refusal =
        R"({"type":"error","error":{"type":"authentication_error","message":"invalid x-api-key"}})";
    const struct {
        const char* what;
        Script script;
        std::string error;
    } cases[] = {
        {"a refusal with its body", {.status = 401, .body = refusal}, "API error: " + refusal},
        {"a body that is not UTF-8",
         {.status = 529,
          .content_type = "text/plain",
          .body = "over\xff"
                  "loaded"},
         "API error: over\xEF\xBF\xBDloaded"},
        {"an empty content", {.body = R"({"content":[]})"}, "No content in response"},
        {"a content block without text",
         {.body = R"({"content":[{"type":"tool_use","id":"t1"}]})"},
         "No content in response"},
        {"no content member", {.body = R"({"id":"msg_01"})"}, "No content in response"},
    };
    for (const auto& [what, script, expected] : cases) {
        SCOPED_TRACE(what);
        answer_with(script);
        EXPECT_EQ(error("ai_generate_story_paths", args(talk["id"])), expected);
    }
    answer_with({.body = "<html>busy</html>"});
    EXPECT_TRUE(error("ai_generate_story_paths", args(talk["id"])).starts_with("Failed to parse response: "));
    EXPECT_EQ(stored_count(), 0);
}

TEST_F(StoryPathProposals, AnUnreachableProviderFailsToSend) {
    // A bound socket that never listens: connecting to its port is refused.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t size = sizeof address;
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size);
    testing::ScopedEnvironment closed{planning::provider_url_variable,
                                      fmt::format("http://127.0.0.1:{}", ntohs(address.sin_port))};

    const std::string failure = error("ai_generate_story_paths", args(talk["id"]));
    ::close(socket);
    EXPECT_TRUE(failure.starts_with("Failed to send request: ")) << failure;
    EXPECT_EQ(stored_count(), 0);
}

TEST_F(StoryPathProposals, TheKeyGoesOnlyIntoItsHeader) {
    answer_with({.body = provider_answer(titled_paths(1))});
    for (const std::string key : {"sk-ant-line\r\nX-Injected: 1",
                                  "sk-ant-tab\x01"
                                  "key",
                                  "sk-ant-del\x7f"}) {
        const std::string failure = error("ai_generate_story_paths", args(talk["id"], key));
        EXPECT_EQ(failure,
                  "Failed to send request: the value of header x-api-key is not a valid header value");
    }
    {
        testing::ScopedEnvironment plain{planning::provider_url_variable, "http://provider.example"};
        const std::string failure = error("ai_generate_story_paths", args(talk["id"]));
        EXPECT_TRUE(failure.starts_with("Failed to send request: refusing plain http")) << failure;
        EXPECT_EQ(failure.find(api_key), std::string::npos);
    }
    EXPECT_TRUE(fake.requests().empty());
    EXPECT_EQ(stored_count(), 0);
}

TEST_F(StoryPathProposals, AFailingInsertionStoresNoPathAtAll) {
    EXPECT_EQ(propose(titled_paths(2), "no-session").value(), "FOREIGN KEY constraint failed");
    EXPECT_EQ(stored_count(), 0);
    const Reply empty = propose(R"({"paths":[]})", "no-session");
    EXPECT_TRUE(empty.ok);
    EXPECT_EQ(empty.value(), json::array());

    sql("CREATE TRIGGER refuse_second BEFORE INSERT ON story_paths WHEN NEW.path_number = 2 "
        "BEGIN SELECT RAISE(ABORT, 'second path refused'); END");
    EXPECT_EQ(propose(titled_paths(3), talk["id"]).value(), "second path refused");
    EXPECT_EQ(stored_count(), 0);
}

TEST_F(StoryPathProposals, AStalledProviderFailsAfterTheLimit) {
    answer_with({.body = provider_answer(titled_paths(1)), .delay = std::chrono::seconds(30)});
    planning::ProviderSettings settings{.endpoint = fake.url(),
                                        .connect_timeout = std::chrono::seconds(1),
                                        .timeout = std::chrono::seconds(1)};
    Result<json> answer = planning::propose_story_paths(request(), settings);
    ASSERT_FALSE(answer);
    EXPECT_TRUE(answer.error().message.starts_with("Failed to send request: ")) << answer.error().message;
    EXPECT_NE(answer.error().message.find("timed out"), std::string::npos) << answer.error().message;
    EXPECT_EQ(stored_count(), 0);
}

TEST_F(StoryPathProposals, TlsTrustsOnlyAKnownCertificate) {
    const testing::TlsFiles files = testing::make_self_signed(temp.path());
    FakeService secure(files);
    secure.script(std::string(messages_path), {.body = provider_answer(titled_paths(1))});
    planning::ProviderSettings settings{.endpoint = secure.url()};

    Result<json> untrusted = planning::propose_story_paths(request(), settings);
    ASSERT_FALSE(untrusted);
    EXPECT_TRUE(untrusted.error().message.starts_with("Failed to send request: "))
        << untrusted.error().message;
    EXPECT_EQ(stored_count(), 0);

    settings.ca_file = files.certificate;
    Result<json> trusted = planning::propose_story_paths(request(), settings);
    ASSERT_TRUE(trusted) << trusted.error().message;
    EXPECT_EQ(trusted->size(), 1U);
    EXPECT_EQ(secure.requests().size(), 1U);
}

} // namespace
} // namespace vorlith
