// SPDX-License-Identifier: MIT
#include "commands/ai/service.hpp"

#include "commands/ai/backend_error.hpp"
#include "diagnostics/crash_report.hpp"
#include "utils/unicode.hpp"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <limits>

namespace vorlith::ai {

namespace {

using std::chrono::seconds;

// Sends JSON to the AI endpoints and turns what comes back into values or error texts. A route
// picks a row of the table, which settles the endpoint, the timeout and the wording of failures;
// ServiceRequest builds the request from that row, and checked sorts the outcome. The post
// function does this in one call. Callers then pass the response to parse_answer and read single
// members with helpers that accept missing or mistyped values. The routes table is constant and is
// the one thing all requests share.
constexpr std::string_view backend_failure = "Backend request failed: ";
constexpr std::string_view request_failure = "Request failed: ";

constexpr std::string_view image_usage_limit =
    "You have reached your image generation limit. Please try again later or upgrade your plan.";

// Each row gives the endpoint, the timeout, the prefix for transport failures and the prefix for
// error statuses; GenerateCover adds a usage limit text. An empty status prefix selects
// format_backend_error instead. Routes may share an endpoint and differ in the rest: both
// autocomplete routes call the same one, with 120 and 30 seconds.
constexpr std::array<RouteRow, 19> routes = {{
    {Route::Chat, "chat", std::nullopt, backend_failure, ""},
    {Route::DevEditFollowUp, "chat", seconds(600), backend_failure, ""},
    {Route::Scaffold, "scaffold", std::nullopt, request_failure, ""},
    {Route::DevelopmentalEdit, "developmental-edit", std::nullopt, backend_failure, ""},
    {Route::CopyEdit, "copy-edit", std::nullopt, backend_failure, ""},
    {Route::LineEdit, "line-edit", std::nullopt, backend_failure, ""},
    {Route::AiSuggestion, "ai-suggestion", seconds(300), backend_failure, "AI suggestion failed: "},
    {Route::GrammarCheck, "grammar-check", seconds(300), backend_failure, "Grammar check failed: "},
    {Route::AutocompleteDraft, "autocomplete", seconds(120), request_failure, ""},
    {Route::Autocomplete, "autocomplete", seconds(30), request_failure, ""},
    {Route::StoryBible, "story-bible", std::nullopt, backend_failure, ""},
    {Route::AuthorBlueprint, "author-blueprint", std::nullopt, backend_failure, ""},
    {Route::GeneratePitch, "generate-pitch", seconds(120), backend_failure, ""},
    {Route::GenerateSynopsis, "generate-synopsis", seconds(300), backend_failure, ""},
    {Route::GenerateQueryLetter, "generate-query-letter", seconds(300), backend_failure, ""},
    {Route::FindCompTitles, "find-comp-titles", seconds(120), backend_failure, ""},
    {Route::AnalyzeQueryResponse, "analyze-query-response", seconds(60), backend_failure,
     "Response analysis failed: "},
    {Route::GenerateCover, "generate-image", seconds(300), backend_failure,
     "Cover generation failed: ", image_usage_limit},
    {Route::GeneratePortrait, "generate-image", seconds(300), backend_failure,
     "Portrait generation failed: "},
}};

// Runs at compile time. Exchanging the Chat and CopyEdit rows, for example, stops the build, where
// otherwise each route would quietly use the other's endpoint.
constexpr bool in_declaration_order() {
    for (std::size_t index = 0; index < routes.size(); ++index) {
        if (static_cast<std::size_t>(routes[index].route) != index) {
            return false;
        }
    }
    return true;
}
static_assert(in_declaration_order(), "route_row indexes the table by the enumerator's value");

// A route without a timeout stays without one whatever the scale is. Otherwise 30 seconds at a
// scale of 0.5 become 15000 milliseconds.
std::optional<std::chrono::milliseconds> scaled(std::optional<seconds> timeout, double scale) {
    if (!timeout) {
        return std::nullopt;
    }
    const double milliseconds = static_cast<double>(timeout->count()) * 1000.0 * scale;
    // The result is at least 1: 30 seconds at a scale of 0.00001 are 0.3 milliseconds, which would
    // round to 0.
    return std::chrono::milliseconds(std::max(1LL, std::llround(milliseconds)));
}

constexpr std::string_view json_white_space = " \t\n\r";

/// A place in a text: line and column counted from 1, the column in bytes.
struct TextPosition {
    std::size_t line = 1;
    std::size_t column = 0;
};

/// Where a reader stands once it has taken `count` bytes of `text`, the end of the text counting as one.
TextPosition position_after(std::string_view text, std::size_t count) {
    TextPosition at;
    for (std::size_t offset = 0; offset < count; ++offset) {
        if (offset < text.size() && text[offset] == '\n') {
            ++at.line;
            at.column = 0;
        } else {
            ++at.column;
        }
    }
    return at;
}

} // namespace

std::span<const RouteRow> route_table() {
    return routes;
}

const RouteRow& route_row(Route route) {
    // The assertion above makes the enumerator's value the index of its row. A value beyond the
    // table makes at throw instead of reading past the array.
    return routes.at(static_cast<std::size_t>(route));
}

Result<ServiceRequest> ServiceRequest::create(Route route, const CallSettings& settings) {
    Result<HttpClient> client = HttpClient::create();
    if (!client) {
        return fail(fmt::format("Failed to create HTTP client: {}", client.error().message));
    }
    const RouteRow& row = route_row(route);
    return ServiceRequest(row, scaled(row.timeout, settings.timeout_scale), std::move(client).value());
}

// The body is dumped without indentation and with non-ASCII text left as UTF-8. The replace
// handler puts U+FFFD in place of invalid bytes; the default handler would throw on them, and one
// broken character in a manuscript would stop the request.
HttpRequest ServiceRequest::request(const sorted_json& body, std::string_view token) const {
    return HttpRequest{
        .url = fmt::format("{}/api/ai/{}", backend_url(), m_row->endpoint),
        .headers = {{"Authorization", fmt::format("Bearer {}", token)}, {"Content-Type", "application/json"}},
        .body = body.dump(-1, ' ', false, sorted_json::error_handler_t::replace),
        .timeout = m_timeout,
    };
}

// The order of the checks decides the message: no response at all, then success, then the usage
// limit, then the two ways to report a status. A 500 on GrammarCheck gives "Grammar check failed:
// " and the answer's text, while on CopyEdit it goes through format_backend_error.
Result<HttpResponse> ServiceRequest::checked(Result<HttpResponse> outcome) const {
    if (!outcome) {
        return fail(fmt::format("{}{}", m_row->transport_failure, outcome.error().message));
    }
    if (outcome->succeeded()) {
        return outcome;
    }
    if (outcome->status == 429 && !m_row->usage_limit.empty()) {
        return fail(std::string(m_row->usage_limit));
    }
    if (m_row->status_failure.empty()) {
        return fail(format_backend_error(*outcome));
    }
    return fail(fmt::format("{}{}", m_row->status_failure, answer_text(*outcome)));
}

Result<HttpResponse> ServiceRequest::send(const sorted_json& body, std::string_view token) {
    return checked(m_client.post(request(body, token)));
}

// Hands the sink to the client, and applies the same checks to the final outcome as the plain
// send.
Result<HttpResponse> ServiceRequest::send(const sorted_json& body, std::string_view token,
                                          const ChunkSink& sink) {
    return checked(m_client.post(request(body, token), sink));
}

Result<HttpResponse> post(Route route, const sorted_json& body, std::string_view token,
                          const CallSettings& settings) {
    Result<ServiceRequest> request = ServiceRequest::create(route, settings);
    if (!request) {
        return request.error();
    }
    return request->send(body, token);
}

Result<sorted_json> read_json_text(std::string_view text, std::string_view subject) {
    // Blank text is caught before parsing, so it is reported as empty and not as a syntax error at
    // some position.
    if (text.find_first_not_of(json_white_space) == std::string_view::npos) {
        return fail(fmt::format("{} is empty", subject));
    }
    try {
        return sorted_json::parse(text);
    } catch (const sorted_json::parse_error& error) {
        // The parser's byte value counts the bytes read up to and including the offending one,
        // which is the count position_after expects.
        const TextPosition at = position_after(text, error.byte);
        return fail(fmt::format("{} is not valid JSON (line {}, column {})", subject, at.line, at.column));
    } catch (const sorted_json::out_of_range&) {
        // A number such as 1e999 is valid JSON but too large for a double. The handler for the
        // common base class must stay last, or it would take this case and the syntax errors too.
        return fail(fmt::format("{} holds a number too large to read", subject));
    } catch (const sorted_json::exception&) {
        return fail(fmt::format("{} is not valid JSON", subject));
    }
}

Result<sorted_json> parse_answer(const HttpResponse& answer, std::string_view failure) {
    // The body can fail to arrive although the status was a success, so this error is looked at
    // before any text is parsed.
    if (answer.body_error) {
        return fail(fmt::format("{}{}", failure, *answer.body_error));
    }
    Result<sorted_json> value = read_json_text(answer.body);
    if (!value) {
        return fail(fmt::format("{}{}", failure, value.error().message));
    }
    return value;
}

// Null covers three cases: no object, no such key, or a value that is not a string. The pointer is
// valid only while the answer lives unchanged.
const std::string* message_of(const sorted_json& answer) {
    if (!answer.is_object()) {
        return nullptr;
    }
    const auto found = answer.find("message");
    return found != answer.end() && found->is_string() ? &found->get_ref<const std::string&>() : nullptr;
}

std::optional<std::int64_t> int64_member(const sorted_json& value, std::string_view key) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    const auto found = value.find(key);
    if (found == value.end()) {
        return std::nullopt;
    }
    // Integers written with a fraction or an exponent parse as floats and do not count.
    if (found->type() == sorted_json::value_t::number_integer) {
        return found->get<std::int64_t>();
    }
    if (found->type() == sorted_json::value_t::number_unsigned) {
        const auto count = found->get<std::uint64_t>();
        // The parser stores non-negative integers as unsigned, so a usual count such as 1200 comes
        // through here. 9223372036854775807 still fits; one more gives no value instead of turning
        // negative.
        if (count <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return static_cast<std::int64_t>(count);
        }
    }
    return std::nullopt;
}

// Keeps the lower half of the number and does not clamp: 4294967297 becomes 1, and 2147483648
// becomes -2147483648.
std::int32_t low_32_bits(std::int64_t number) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(number));
}

std::int64_t tokens_used_of(const sorted_json& answer) {
    return int64_member(answer, "tokensUsed").value_or(0);
}

double cost_of(const sorted_json& answer) {
    if (!answer.is_object()) {
        return 0;
    }
    const auto found = answer.find("cost");
    // Whole numbers count as well as fractions, but a cost written as a string is read as 0.
    return found != answer.end() && found->is_number() ? found->get<double>() : 0;
}

ChatResponse chat_response(const sorted_json& answer, std::string message, std::string model,
                           std::string chat_id) {
    return ChatResponse{
        .message = std::move(message),
        .tokens_used = low_32_bits(tokens_used_of(answer)),
        .cost_usd = cost_of(answer),
        .model = std::move(model),
        .chat_id = std::move(chat_id),
    };
}

// The two failure texts are used differently: parse is put in front of the reason, while format is
// the whole message when there is no text. The chat id is left empty.
Result<ChatResponse> edit_response(const HttpResponse& answer, std::string model,
                                   const AnswerFailures& failures) {
    Result<sorted_json> value = parse_answer(answer, failures.parse);
    if (!value) {
        return value.error();
    }
    const std::string* message = message_of(*value);
    if (message == nullptr) {
        return fail(std::string(failures.format));
    }
    return chat_response(*value, *message, std::move(model), "");
}

std::string extract_json_text(std::string_view text) {
    constexpr std::string_view fence = "```";
    constexpr std::string_view json_fence = "```json";
    // The json fence is searched for in the whole text first, so it wins even over a plain fence
    // that stands earlier. After a plain fence only the three backticks are skipped, and any other
    // language word remains in the result.
    std::size_t start = text.find(json_fence);
    if (start != std::string_view::npos) {
        start += json_fence.size();
    } else if ((start = text.find(fence)) != std::string_view::npos) {
        start += fence.size();
    } else {
        return trim_white_space(text);
    }
    const std::string_view inside = text.substr(start);
    // Without a closing fence, find returns npos and substr takes everything to the end, so an
    // answer that was cut off still yields its text. Trimming removes the line breaks next to the
    // fences.
    return trim_white_space(inside.substr(0, inside.find(fence)));
}

} // namespace vorlith::ai
