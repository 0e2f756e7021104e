// SPDX-License-Identifier: MIT
#include "commands/ai/backend_error.hpp"

#include "core/json.hpp"

#include <gtest/gtest.h>

namespace vorlith::ai {
namespace {

// Checks how a failed HTTP answer becomes one line of text: a marker, the status, a code, a
// message and, for JSON objects and lists, the body again as compact JSON, all joined by "::". The
// helper here builds the answers, as JSON unless another content type is given. The body is first
// decoded to UTF-8, then searched for a code and message; an empty body falls back to the standard
// phrase for the status. Doubled colons inside the message and the JSON are split by a zero-width
// space.
HttpResponse answer(long status, std::string body, std::string content_type = "application/json") {
    return HttpResponse{
        .status = status, .headers = {{"Content-Type", std::move(content_type)}}, .body = std::move(body)};
}

// A string `code` in the body wins; otherwise 401 gives AUTH_EXPIRED, 403 gives FORBIDDEN and the
// other statuses here BACKEND_ERROR. A string `error` is the message, even when empty, and
// `message` is used when `error` is absent. If the field chosen is not a string, the whole body
// text becomes the message, so an object in `error` hides a usable `message`.
TEST(FormatBackendError, BuildsStatusCodeMessageAndSuffixFromTheAnswer) {
    const struct {
        const char* name;
        HttpResponse answer;
        // The message keeps the body's own spacing and line ends, while the suffix is written anew
        // with sorted keys and no spaces. That is why the list row shows "true" once after a space
        // and once without. JSON null gets no suffix.
        std::string expected;
    } cases[] = {
        {"401 with only an error", answer(401, R"({"error": "Session expired"})"),
         R"(VORLITH_ERR::401::AUTH_EXPIRED::Session expired::{"error":"Session expired"})"},
        {"429 with its own code and a message",
         answer(429, R"({"message":"Slow down","code":"QUOTA_EXCEEDED"})"),
         R"(VORLITH_ERR::429::QUOTA_EXCEEDED::Slow down::{"code":"QUOTA_EXCEEDED","message":"Slow down"})"},
        {"403 whose code is a number", answer(403, R"({"code":7,"error":"no"})"),
         R"(VORLITH_ERR::403::FORBIDDEN::no::{"code":7,"error":"no"})"},
        {"error an object beside a message",
         answer(500, R"({"error": {"detail": "x"}, "message": "ignored"})"),
         R"(VORLITH_ERR::500::BACKEND_ERROR::{"error": {"detail": "x"}, "message": "ignored"})"
         R"(::{"error":{"detail":"x"},"message":"ignored"})"},
        {"message not a string", answer(400, R"({"message":1})"),
         R"(VORLITH_ERR::400::BACKEND_ERROR::{"message":1}::{"message":1})"},
        {"error empty", answer(400, R"({"error":""})"), R"(VORLITH_ERR::400::BACKEND_ERROR::::{"error":""})"},
        {"404 empty", answer(404, ""), "VORLITH_ERR::404::BACKEND_ERROR::Not Found"},
        {"a status without a phrase", answer(599, ""), "VORLITH_ERR::599::BACKEND_ERROR::Request failed"},
        {"500 plain text", answer(500, "Internal meltdown\n", "text/plain"),
         "VORLITH_ERR::500::BACKEND_ERROR::Internal meltdown\n"},
        {"JSON null", answer(502, "null"), "VORLITH_ERR::502::BACKEND_ERROR::null"},
        {"a list", answer(500, R"(["a::b", true])"),
         "VORLITH_ERR::500::BACKEND_ERROR::[\"a:\u200B:b\", true]::[\"a:\u200B:b\",true]"},
        {"the code is not escaped", answer(409, R"({"code":"A::B","error":"e"})"),
         R"(VORLITH_ERR::409::A::B::e::{"code":"A:)"
         "\u200B"
         R"(:B","error":"e"})"},
        {"latin-1 text", answer(500, "Caf\xe9 ferm\xe9", "text/plain; charset=ISO-8859-1"),
         "VORLITH_ERR::500::BACKEND_ERROR::Café fermé"},
        {"latin-1 JSON, quoted charset",
         answer(400, "{\"error\":\"Caf\xe9\"}", "application/json; charset=\"latin1\""),
         R"(VORLITH_ERR::400::BACKEND_ERROR::Café::{"error":"Café"})"},
        {"invalid UTF-8", answer(500, "bad \xff\xfe end\xc3", "text/plain"),
         "VORLITH_ERR::500::BACKEND_ERROR::bad \uFFFD\uFFFD end\uFFFD"},
        {"invalid UTF-8 inside JSON", answer(401, "{\"error\":\"x\xc3\"}"),
         "VORLITH_ERR::401::AUTH_EXPIRED::x\uFFFD::{\"error\":\"x\uFFFD\"}"},
        {"an unknown charset reads as UTF-8", answer(500, "été", "text/plain; charset=x-no-such-set"),
         "VORLITH_ERR::500::BACKEND_ERROR::été"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The charset rows show that decoding comes before parsing: byte E9 under Latin-1 is é in
        // both message and suffix. In UTF-8, each invalid byte here becomes one U+FFFD.
        EXPECT_EQ(format_backend_error(row.answer), row.expected);
    }
}

// Pairs are replaced from left to right without overlap. In "b:::c" the first two colons are split
// and the third is left as it was, giving "b:", the space, "::c".
TEST(FormatBackendError, EscapesFieldSeparatorsFromTheLeftAndTheSuffixStaysJson) {
    const std::string text =
        format_backend_error(answer(502, R"({"error":"bad::gateway","detail":"a::b:::c"})"));
    const std::string escaped_message = "bad:\u200B:gateway";
    const std::string prefix = "VORLITH_ERR::502::BACKEND_ERROR::" + escaped_message + "::";
    // Stops here on a mismatch, since the cut below relies on the prefix length.
    ASSERT_TRUE(text.starts_with(prefix)) << text;
    // Compact JSON has two colons in a row only inside strings, so splitting them changes string
    // values but leaves the suffix parsable.
    const json suffix = json::parse(text.substr(prefix.size()));
    EXPECT_EQ(suffix, json({{"detail", "a:\u200B:b:\u200B::c"}, {"error", escaped_message}}));

    // Four colons are two pairs, and each gets its own zero-width space.
    EXPECT_EQ(format_backend_error(answer(500, "one::two::::three", "text/plain")),
              "VORLITH_ERR::500::BACKEND_ERROR::one:\u200B:two:\u200B::\u200B:three");
}

TEST(FormatBackendError, ABodyThatCouldNotBeReadCountsAsEmpty) {
    HttpResponse cut = answer(503, R"({"error":"half)");
    // With a read error set, the partial text is ignored altogether: neither "half" nor the raw
    // body reaches the message.
    cut.body_error = "Operation timed out";
    EXPECT_EQ(answer_text(cut), "");
    EXPECT_EQ(format_backend_error(cut), "VORLITH_ERR::503::BACKEND_ERROR::Service Unavailable");
    // The same unread body under 401 still gets the code and phrase that belong to that status.
    cut.status = 401;
    EXPECT_EQ(format_backend_error(cut), "VORLITH_ERR::401::AUTH_EXPIRED::Unauthorized");
}

TEST(ReasonPhrase, StandardCodesHaveTheirPhraseOthersNone) {
    EXPECT_EQ(reason_phrase(404), "Not Found");
    EXPECT_EQ(reason_phrase(429), "Too Many Requests");
    EXPECT_EQ(reason_phrase(511), "Network Authentication Required");
    EXPECT_EQ(reason_phrase(100), "Continue");
    // Covers values outside the range of HTTP statuses as well as codes without a phrase inside
    // it. The empty result is what makes the formatter say "Request failed" for an empty 599
    // answer.
    for (const long status : {0L, 99L, 418L, 499L, 509L, 599L, 1000L}) {
        EXPECT_EQ(reason_phrase(status), "") << status;
    }
}

} // namespace
} // namespace vorlith::ai
