// SPDX-License-Identifier: MIT
#pragma once

// The AI commands' one way to the maker's service: the route table, the request form, the reading of a
// 2xx answer and the taking of JSON out of an answer text. A command adds only its body and its mapping:
//
//     Result<HttpResponse> answer = ai::post(ai::Route::CopyEdit, body, api_key, settings);
//     if (!answer) return answer.error();
//     Result<sorted_json> value = ai::parse_answer(*answer);

#include "core/json.hpp"
#include "core/result.hpp"
#include "models/chat_response.hpp"
#include "utils/http_client.hpp"

#include <chrono>
#include <cstdint>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vorlith::ai {

/// One kind of request: an endpoint of the service with the time-out its command uses.
enum class Route : std::uint8_t {
    Chat,
    DevEditFollowUp,
    Scaffold,
    DevelopmentalEdit,
    CopyEdit,
    LineEdit,
    AiSuggestion,
    GrammarCheck,
    AutocompleteDraft,
    Autocomplete,
    StoryBible,
    AuthorBlueprint,
    GeneratePitch,
    GenerateSynopsis,
    GenerateQueryLetter,
    FindCompTitles,
    AnalyzeQueryResponse,
    GenerateCover,
    GeneratePortrait,
};

/// One row of the route table.
struct RouteRow {
    Route route;
    /// The name after "/api/ai/".
    std::string_view endpoint;
    /// Limit on the whole exchange; none: the request waits as long as the connection lasts.
    std::optional<std::chrono::seconds> timeout;
    /// Put before the client's text when no answer arrives.
    std::string_view transport_failure;
    /// Put before the body text for a status outside 2xx; empty: the structured error string instead.
    std::string_view status_failure;
    /// The whole error for a 429 answer; empty: 429 is handled like any other status outside 2xx.
    std::string_view usage_limit = {};
};

/// Every route in declaration order.
std::span<const RouteRow> route_table();

/// The row of `route`.
const RouteRow& route_row(Route route);

/// What an AI command takes besides its arguments. Rows use the defaults; tests pass a stream of their
/// own and a small scale, so that time-outs run in milliseconds.
struct CallSettings {
    /// Where the command's progress block goes: standard output, never the log.
    std::ostream& progress = std::cout;
    /// Factor applied to the route's time-out.
    double timeout_scale = 1.0;
};

/// One request to the service, made in two steps so that a command can print between them. Each request
/// has its own client; nothing of one call reaches another.
class ServiceRequest {
public:
    /// The client for one request on `route`, or "Failed to create HTTP client: {}".
    static Result<ServiceRequest> create(Route route, const CallSettings& settings = {});

    /// POSTs `body`, compact, to `backend_url()` + "/api/ai/" + the endpoint, with "Authorization: Bearer
    /// {token}" and "Content-Type: application/json", under the route's time-out. Fails with the route's
    /// transport text when no answer arrives, with the structured error string (or the route's own text
    /// and the body) for a status outside 2xx; else the 2xx answer. Blocks: run off the Runtime pools.
    Result<HttpResponse> send(const sorted_json& body, std::string_view token);

    /// As `send`, handing the body of a 2xx answer to `sink` as it arrives.
    Result<HttpResponse> send(const sorted_json& body, std::string_view token, const ChunkSink& sink);

private:
    ServiceRequest(const RouteRow& row, std::optional<std::chrono::milliseconds> timeout, HttpClient client)
        : m_row(&row), m_timeout(timeout), m_client(std::move(client)) {}

    HttpRequest request(const sorted_json& body, std::string_view token) const;
    Result<HttpResponse> checked(Result<HttpResponse> outcome) const;

    const RouteRow* m_row;
    std::optional<std::chrono::milliseconds> m_timeout;
    HttpClient m_client;
};

/// `ServiceRequest::create` and `send` in one, for commands that print nothing in between.
Result<HttpResponse> post(Route route, const sorted_json& body, std::string_view token,
                          const CallSettings& settings = {});

/// `text` read as one JSON value. A text that is not one fails with a plain sentence about `subject`, never
/// the JSON library's own words: "{subject} is empty", "{subject} is not valid JSON (line 1, column 2)" or
/// "{subject} holds a number too large to read".
Result<sorted_json> read_json_text(std::string_view text, std::string_view subject = "the answer");

/// "Failed to parse response: ", the usual start of a 2xx body that cannot be read.
inline constexpr std::string_view parse_failure = "Failed to parse response: ";

/// The body of a 2xx answer as one JSON value; a body not read to its end or not JSON fails with
/// `failure` followed by the reason (`read_json_text`'s sentence for a body that is not JSON).
Result<sorted_json> parse_answer(const HttpResponse& answer, std::string_view failure = parse_failure);

/// The answer's `message` when it is a JSON string, else null.
const std::string* message_of(const sorted_json& answer);

/// The member `key` of an object when it is a JSON integer in the signed 64-bit range, else none.
std::optional<std::int64_t> int64_member(const sorted_json& value, std::string_view key);

/// The low 32 bits of `number` as a signed 32-bit integer.
std::int32_t low_32_bits(std::int64_t number);

/// The answer's `tokensUsed` when it is a JSON integer in the signed 64-bit range, else 0.
std::int64_t tokens_used_of(const sorted_json& answer);

/// The answer's `cost` when it is a JSON number, as a double, else 0.
double cost_of(const sorted_json& answer);

/// The `ChatResponse` of a 2xx answer: the command's `message`, the low 32 bits of `tokensUsed`, the
/// `cost`, and the command's model and chat id.
ChatResponse chat_response(const sorted_json& answer, std::string message, std::string model,
                           std::string chat_id);

/// What an editing pass answers for a 2xx answer it cannot use.
struct AnswerFailures {
    /// Put before the reason for a body that is not JSON.
    std::string_view parse = parse_failure;
    /// The text for a `message` that is not a string.
    std::string_view format = "Invalid response format";
};

/// The `ChatResponse` of an editing pass's 2xx answer: its `message` as it is, the command's model and no
/// chat id; `failures.parse` and the reason for a body that is not JSON, `failures.format` when `message`
/// is not a string.
Result<ChatResponse> edit_response(const HttpResponse& answer, std::string model,
                                   const AnswerFailures& failures = {});

/// The JSON written inside an answer text: after the first "```json" up to the next "```", else between
/// the first two "```", else the whole text (each to the end when no closing fence); then White_Space
/// trimmed from both ends.
std::string extract_json_text(std::string_view text);

} // namespace vorlith::ai
