// SPDX-License-Identifier: MIT
#include "commands/publishing/publishing.hpp"

#include "support/commands.hpp"
#include "support/fake_service.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>

namespace vorlith {
namespace {

using namespace std::chrono_literals;
using testing::FakeService;
using testing::Script;

// Path that most tests script and read back from. The test with a trailing slash in the base URL
// scripts a doubled-slash path instead, so last_body(endpoint) would not find its requests.
constexpr const char* endpoint = "/api/ai/generate-image";
// Distinctive text on purpose: tests expect it verbatim after "Bearer " and search error messages
// for it to show that the token is not repeated there.
constexpr const char* cover_token = "sk-cover-secret-7781";
// The prompt goes between start and end with nothing added: the start brings its own trailing
// space and the end its own full stop, so "sea" becomes "Professional book cover design: sea. High
// quality, ...".
constexpr const char* cover_start = "Professional book cover design: ";
constexpr const char* cover_end =
    ". High quality, suitable for publishing, attractive typography space, professional composition, "
    "market-ready design";
// This pair replaces the cover pair for the format "hardcover" alone.
constexpr const char* jacket_start =
    "Professional book dust jacket design with front cover, spine, and back cover layout: ";
constexpr const char* jacket_end = ". High quality, suitable for publishing, wraparound design, professional "
                                   "composition, market-ready hardcover jacket";
constexpr const char* too_long = "Prompt is too long. Please keep it under 4000 characters.";
constexpr const char* blank_cover = "Please provide a description for your cover.";

// Leaves out "model", so a call with these arguments also exercises the default model. Tests
// change single keys on the returned object to reach other cases.
json cover_args(const std::string& prompt, const std::string& format = "paperback") {
    return {{"projectId", "p1"},
            {"projectPath", "/nowhere"},
            {"prompt", prompt},
            {"format", format},
            {"apiKey", cover_token}};
}

// Parses the latest body received at the endpoint. A refused call sends nothing and would leave an
// earlier body here, so use it only after a call known to have reached the service.
json sent(const FakeService& service) {
    return json::parse(service.last_body(endpoint));
}

// GoogleTest builds a new fixture for each test, so the request list starts empty and scripts do
// not carry over. Tests script an answer, run a command through the harness or call the function
// directly, then inspect the result and what the service received.
class ImageGeneration : public ::testing::Test {
protected:
    FakeService service;
    testing::CommandHarness commands;
};

TEST_F(ImageGeneration, SendsTheExactRequestOfEachCommand) {
    // The additional "id" member must not disturb the result, which is the image URL alone.
    service.script(endpoint, Script{.body = R"({"imageUrl":"https://img.example/c.png","id":7})"});
    EXPECT_EQ(commands.value("generate_cover_image", cover_args("A lighthouse \"at\" dusk, é")),
              "https://img.example/c.png");
    // An assertion that stops the test, because the next line indexes the first request.
    ASSERT_EQ(service.requests().size(), 1u);
    const testing::ReceivedRequest cover = service.requests()[0];
    EXPECT_EQ(cover.method, "POST");
    EXPECT_EQ(cover.path, endpoint);
    // Compares raw text instead of parsed JSON, which pins the alphabetical key order, the absence
    // of whitespace, the escaped quotes and the é sent as plain UTF-8. A change in serialization
    // fails here even if the JSON means the same.
    EXPECT_EQ(cover.body,
              std::string(R"({"entityType":"cover","model":"gpt-image-2.5-flare","prompt":")") + cover_start +
                  R"(A lighthouse \"at\" dusk, é)" + cover_end +
                  R"(","quality":"hd","size":"1024x1792","skipEnhancement":true,"style":"vivid"})");
    EXPECT_EQ(cover.header("Authorization"), std::string("Bearer ") + cover_token);
    EXPECT_EQ(cover.header("Content-Type"), "application/json");

    EXPECT_EQ(commands.value(
                  "generate_character_portrait",
                  {{"characterName", "Mara"}, {"description", " tall, grey eyes "}, {"apiKey", cover_token}}),
              "https://img.example/c.png");
    // The description keeps its outer blanks: "Mara. " followed by " tall, grey eyes " gives two
    // spaces after the first full stop and one before the next. Portraits are square and add the
    // name as "entityName".
    EXPECT_EQ(service.last_body(endpoint),
              R"({"entityName":"Mara","entityType":"character","model":"gpt-image-2.5-flare",)"
              R"("prompt":"Professional character portrait: Mara.  tall, grey eyes . Highly detailed, face )"
              R"(focus, book illustration style, appropriate lighting, neutral background","quality":"hd",)"
              R"("size":"1024x1024","skipEnhancement":true,"style":"vivid"})");
}

TEST_F(ImageGeneration, JoinsTheBaseUrlAsGivenAndSendsAnEmptyTokenAsIs) {
    // The base ends in a slash and the path begins with one; plain joining yields "//api", so the
    // answer has to be scripted under that path.
    service.script("//api/ai/generate-image", Script{.body = R"({"imageUrl":"u"})"});
    const testing::ScopedEnvironment base("BACKEND_URL", service.url() + "/");
    json args = cover_args("x");
    // An empty token is neither refused nor a reason to drop the header: the service still
    // receives "Bearer" with nothing after it.
    args["apiKey"] = "";
    EXPECT_EQ(commands.value("generate_cover_image", args), "u");
    // An empty name leaves nothing between the colon and the first full stop.
    EXPECT_EQ(commands.value("generate_character_portrait",
                             {{"characterName", ""}, {"description", "d"}, {"apiKey", ""}}),
              "u");
    const std::vector<testing::ReceivedRequest> received = service.requests_to("//api/ai/generate-image");
    // Guards the access to received[1] below; the requests arrive in call order, cover first and
    // portrait second.
    ASSERT_EQ(received.size(), 2u);
    for (const testing::ReceivedRequest& request : received) {
        // The server library trims the trailing blank of a header value it parses.
        const std::string authorization = request.header("Authorization").value_or("<none>");
        EXPECT_TRUE(authorization == "Bearer " || authorization == "Bearer") << authorization;
    }
    const json portrait = json::parse(received[1].body);
    EXPECT_EQ(portrait["entityName"], "");
    EXPECT_TRUE(portrait["prompt"].get<std::string>().starts_with("Professional character portrait: . d."));
}

TEST_F(ImageGeneration, ChecksPromptLengthBeforeBlanknessAndSendsItUntrimmed) {
    struct Case {
        const char* name;
        std::string prompt;
        const char* error; // null: sent
    };
    // Builds 4000 characters that take 12000 bytes in UTF-8. Accepting them shows that the limit
    // counts characters, since a byte count would refuse the text at a third of this length.
    std::string three_byte;
    for (int index = 0; index < 4000; ++index) {
        three_byte += "界";
    }
    // The row of 4001 spaces is both too long and blank, so its expected message fixes the order
    // of the two checks. Blankness covers Unicode spaces such as U+3000 and U+00A0, not just ASCII
    // ones.
    const Case cases[] = {
        {"4000 letters", std::string(4000, 'a'), nullptr},
        {"4001 letters", std::string(4001, 'a'), too_long},
        {"4001 spaces", std::string(4001, ' '), too_long},
        {"4000 three-byte characters", three_byte, nullptr},
        {"4001 three-byte characters", three_byte + "界", too_long},
        {"spaces, tabs and line breaks", " \t\r\n \t", blank_cover},
        {"ideographic and no-break spaces", "\u3000\u00a0", blank_cover},
        {"empty", "", blank_cover},
        {"padded", "  sea \n", nullptr},
    };
    service.script(endpoint, Script{.body = R"({"imageUrl":"u"})"});
    for (const Case& test : cases) {
        // Requests pile up over the rows, so a refusal is shown by an unchanged count and not by
        // an empty list.
        const std::size_t before = service.requests().size();
        const Reply reply = commands.call("generate_cover_image", cover_args(test.prompt));
        if (test.error != nullptr) {
            // value() carries the error text when a call fails, which lets both branches read the
            // reply the same way.
            EXPECT_EQ(reply.value(), test.error) << test.name;
            EXPECT_EQ(service.requests().size(), before) << test.name;
            continue;
        }
        EXPECT_EQ(reply.value(), "u") << test.name;
        // Trimming serves at most the blankness check: "  sea \n" must arrive with its spaces and
        // line break intact.
        EXPECT_EQ(sent(service)["prompt"], cover_start + test.prompt + cover_end) << test.name;
    }
    // The portrait's description has no length limit, but must not be blank.
    EXPECT_EQ(commands.value(
                  "generate_character_portrait",
                  {{"characterName", "M"}, {"description", std::string(5000, 'd')}, {"apiKey", cover_token}}),
              "u");
    EXPECT_EQ(commands.error("generate_character_portrait",
                             {{"characterName", "M"}, {"description", " \n\t"}, {"apiKey", cover_token}}),
              "Please provide a description for the character.");
}

TEST_F(ImageGeneration, FormatChoosesTemplateAndSizeAndModelDefaultsOnlyWhenAbsent) {
    service.script(endpoint, Script{.body = R"({"imageUrl":"u"})"});
    // Only the exact, lower-case "hardcover" selects the jacket text and the wide size. Anything
    // else, including "Hardcover" and the empty string, falls back to the cover text and the tall
    // size without an error.
    const struct {
        const char* format;
        const char* start;
        const char* end;
        const char* size;
    } formats[] = {
        {"hardcover", jacket_start, jacket_end, "1792x1024"},
        {"paperback", cover_start, cover_end, "1024x1792"},
        {"", cover_start, cover_end, "1024x1792"},
        {"Hardcover", cover_start, cover_end, "1024x1792"},
    };
    for (const auto& format : formats) {
        EXPECT_EQ(commands.value("generate_cover_image", cover_args("sea", format.format)), "u");
        const json body = sent(service);
        EXPECT_EQ(body["size"], format.size) << format.format;
        EXPECT_EQ(body["prompt"], std::string(format.start) + "sea" + format.end) << format.format;
    }
    // A JSON null counts as absent and gets the default, while an empty string is a given value
    // and is sent unchanged.
    const struct {
        json model;
        const char* expected;
    } models[] = {{nullptr, "gpt-image-2.5-flare"}, {"", ""}, {"img-x", "img-x"}};
    for (const auto& model : models) {
        json args = cover_args("sea");
        args["model"] = model.model;
        EXPECT_EQ(commands.value("generate_cover_image", args), "u");
        EXPECT_EQ(sent(service)["model"], model.expected) << model.model.dump();
    }
}

TEST_F(ImageGeneration, MapsEachAnswerToItsResultOrMessage) {
    // One script drives both functions, so a row records where their answers agree and where they
    // differ.
    struct Case {
        const char* name;
        Script script;
        std::string cover;    // the result, or the error's start
        std::string portrait; // as `cover`; empty: same as `cover`
    };
    // Only covers turn status 429 into this message; a portrait reports it like other failures,
    // with the response body after the colon.
    const std::string usage_limit =
        "You have reached your image generation limit. Please try again later or upgrade your plan.";
    // Success is not limited to status 200, as the 201 row shows. In the slow body row the head
    // and first chunk arrive at once and the rest after 3 s, so the timeout surfaces as a parse
    // failure and not as a failed request.
    const Case cases[] = {
        {"a URL", Script{.body = R"({"imageUrl":"data:image/png;base64,AAAA","cost":1})"},
         "data:image/png;base64,AAAA", ""},
        {"a number", Script{.body = R"({"imageUrl":5})"}, "No image URL in response", ""},
        {"null", Script{.body = R"({"imageUrl":null})"}, "No image URL in response", ""},
        {"no member", Script{.body = R"({"url":"u"})"}, "No image URL in response", ""},
        {"not an object", Script{.body = R"(["u"])"}, "No image URL in response", ""},
        {"an HTML body", Script{.content_type = "text/html", .body = "<html>oops-secret-page</html>"},
         "Failed to parse response: ", ""},
        {"429", Script{.status = 429, .body = "slow down"}, usage_limit,
         "Portrait generation failed: slow down"},
        {"500 with a short body", Script{.status = 500, .content_type = "text/plain", .body = "boom"},
         "Cover generation failed: boom", "Portrait generation failed: boom"},
        {"a 201", Script{.status = 201, .body = R"({"imageUrl":"made"})"}, "made", ""},
        {"a slow head", Script{.delay = 3s}, "Backend request failed: ", ""},
        {"a slow body", Script{.chunks = {{0ms, R"({"imageUrl":)"}, {3s, R"("late"})"}}},
         "Failed to parse response: ", ""},
    };
    // The 300 s limit scaled to one second.
    std::ostringstream progress;
    // 300 s times 1/300 is 1 s, so the scripted 3 s delays overrun the limit without making the
    // test wait minutes. The settings are an argument of the _with functions, which is why this
    // test calls them directly.
    const ai::CallSettings settings{.progress = progress, .timeout_scale = 1.0 / 300.0};
    for (const Case& test : cases) {
        // Scripting the same path again replaces the previous row's answer.
        service.script(endpoint, test.script);
        const std::string portrait_expected = test.portrait.empty() ? test.cover : test.portrait;
        // Folds result and error into one text, so a single expected string serves for both
        // outcomes.
        const auto check = [&](const Result<std::string>& result, const std::string& expected,
                               const char* what) {
            const std::string text = result ? *result : result.error().message;
            // An expected text ending in ": " is only a fixed start, because a variable detail
            // follows. Other rows must match in full: "Cover generation failed: boom" allows
            // nothing after "boom".
            const bool prefix_only = expected.ends_with(": ");
            EXPECT_TRUE(prefix_only ? text.starts_with(expected) : text == expected)
                << test.name << " " << what << ": " << text;
            // A body that cannot be parsed must not be quoted in the message.
            EXPECT_EQ(text.find("oops-secret-page"), std::string::npos) << test.name;
            // The row's name switches this check on. Renaming a slow row so that it no longer
            // begins with "a slow" would silently drop it.
            if (std::string_view(test.name).starts_with("a slow")) {
                EXPECT_NE(text.find("timed out"), std::string::npos)
                    << test.name << " " << what << ": " << text;
            }
        };
        check(generate_cover_image_with("sea", "paperback", cover_token, std::nullopt, settings), test.cover,
              "cover");
        check(generate_character_portrait_with("M", "d", cover_token, settings), portrait_expected,
              "portrait");
    }
}

TEST_F(ImageGeneration, RefusesAnUnsafeTokenOrPlainHttpToAnotherHostBeforeSending) {
    json args = cover_args("sea");
    // A line break inside a header value would end that header and start another, so such a token
    // has to be refused as a whole.
    args["apiKey"] = std::string(cover_token) + "\r\nX-Injected: 1";
    const std::string cover = commands.error("generate_cover_image", args);
    const std::string portrait =
        commands.error("generate_character_portrait",
                       {{"characterName", "M"}, {"description", "d"}, {"apiKey", args["apiKey"]}});
    for (const std::string& error : {cover, portrait}) {
        EXPECT_TRUE(error.starts_with("Backend request failed: ")) << error;
        EXPECT_EQ(error.find(cover_token), std::string::npos) << error;
    }
    // Neither call may have reached the service. This relies on the fixture's fresh request list
    // and on no earlier successful call in this test.
    EXPECT_TRUE(service.requests().empty());

    const testing::ScopedEnvironment base("BACKEND_URL", "http://images.example.com");
    const std::string remote = commands.error("generate_cover_image", cover_args("sea"));
    // The words after the colon matter: a failed connection could share the general prefix, but
    // only a deliberate refusal names plain http.
    EXPECT_TRUE(remote.starts_with("Backend request failed: refusing plain http")) << remote;
    EXPECT_EQ(remote.find(cover_token), std::string::npos) << remote;
}

} // namespace
} // namespace vorlith
