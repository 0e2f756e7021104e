// SPDX-License-Identifier: MIT
#include "commands/planning/story_path_proposals.hpp"

#include "commands/ai/backend_error.hpp"
#include "commands/ai/service.hpp"
#include "commands/planning/planning.hpp"
#include "utils/http_client.hpp"
#include "utils/unicode.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

namespace vorlith::planning {

// Asks a language model for story directions and stores each proposal as a story path record.
// propose_story_paths() chains the steps: ask_provider() posts the conversation, reply_text()
// takes the text out of the answer, proposed_paths() cuts the JSON out of that text, and
// save_arguments() turns each element into a call of save_story_path. The first step that fails
// ends the run with its message. Storing starts only after all elements are converted, and
// create_each() then writes them in one transaction.
const std::string_view story_paths_system_text =
    R"text(You are a creative writing consultant helping an author brainstorm story directions. Based on the conversation, suggest 3-5 distinct story paths the narrative could take. Each path should be unique and compelling.

For each path, provide:
1. A catchy title (2-5 words)
2. A detailed summary (3-4 sentences)
3. Genre elements (as a JSON array of strings)
4. Key scenes (as a JSON array of scene descriptions)
5. Character arcs (as a JSON object)
6. Estimated number of chapters

Format your response as a JSON array of path objects with these exact fields:
{
  "paths": [
    {
      "title": "The Dark Path",
      "summary": "...",
      "genre_elements": ["thriller", "psychological"],
      "key_scenes": ["Opening scene in the rain", "Discovery of the secret", "Climactic confrontation"],
      "character_arcs": {"protagonist": "redemption arc", "antagonist": "fall from grace"},
      "estimated_chapters": 25
    }
  ]
}

Be creative and offer genuinely different directions, not just variations on the same theme.)text";

namespace {

constexpr std::string_view user_text_start = "Based on our conversation:\n\n";
constexpr std::string_view user_text_end = "\n\nPlease suggest 3-5 distinct story paths I could explore.";
// Stands in for a title that is missing or not a string; an empty string title is kept as it is.
constexpr std::string_view untitled_path = "Untitled Path";
constexpr std::int32_t default_chapters = 20;

sorted_json request_body(const StoryPathRequest& request) {
    const std::string user_text =
        fmt::format("{}{}{}", user_text_start, request.conversation_history, user_text_end);
    // A braced list of pairs that start with a string becomes a JSON object. The explicit array()
    // keeps the single message inside a list, which the `messages` member needs.
    return {
        {"max_tokens", 4000},
        {"messages", sorted_json::array({sorted_json{{"content", user_text}, {"role", "user"}}})},
        {"model", request.model},
        {"system", story_paths_system_text},
        {"temperature", 0.9},
    };
}

// The path is appended directly, so the endpoint must not end in a slash. Dumping with the
// `replace` handler turns invalid UTF-8 in the conversation into replacement characters, where the
// default handler would throw.
HttpRequest provider_request(const StoryPathRequest& request, const ProviderSettings& settings) {
    return HttpRequest{
        .url = settings.endpoint + "/v1/messages",
        // The key travels in this header alone; the client refuses a value with a control character.
        .headers = {{"x-api-key", request.api_key},
                    {"anthropic-version", "2023-06-01"},
                    {"content-type", "application/json"}},
        .body = request_body(request).dump(-1, ' ', false, sorted_json::error_handler_t::replace),
        .timeout = settings.timeout,
        .connect_timeout = settings.connect_timeout,
        .ca_file = settings.ca_file,
    };
}

/// The provider's 2xx answer, or the text of the step that failed.
Result<HttpResponse> ask_provider(const StoryPathRequest& request, const ProviderSettings& settings) {
    Result<HttpClient> client = HttpClient::create();
    if (!client) {
        return fail(fmt::format("Failed to send request: {}", client.error().message));
    }
    Result<HttpResponse> answer = client->post(provider_request(request, settings));
    if (!answer) {
        return fail(fmt::format("Failed to send request: {}", answer.error().message));
    }
    // An answer with an error status still arrives as a successful post, so the status needs its
    // own check. If the body could not be read, `body_error` is set and the message says "Unknown
    // error" instead of quoting it.
    if (!answer->succeeded()) {
        return fail(
            fmt::format("API error: {}", answer->body_error ? "Unknown error" : ai::answer_text(*answer)));
    }
    return answer;
}

/// The text of the first element of the answer's `content`.
Result<std::string> reply_text(const HttpResponse& answer) {
    Result<sorted_json> value = ai::parse_answer(answer);
    if (!value) {
        return value.error();
    }
    if (value->is_object()) {
        const auto content = value->find("content");
        // The order of these tests matters: front() on an empty array is undefined, so emptiness
        // is ruled out first. Only the first element is examined; a text in a later one is not
        // searched for.
        if (content != value->end() && content->is_array() && !content->empty() &&
            content->front().is_object()) {
            const auto text = content->front().find("text");
            if (text != content->front().end() && text->is_string()) {
                return text->get<std::string>();
            }
        }
    }
    return fail("No content in response");
}

/// The `paths` array of the JSON from the reply's first "{" through its last "}".
Result<sorted_json> proposed_paths(std::string_view text) {
    // Models often wrap JSON in prose. For `Sure: {"paths": []} ok`, first is 6 and last is 18, so
    // 13 characters are cut out: `{"paths": []}`.
    const std::size_t first = text.find('{');
    const std::size_t last = text.rfind('}');
    // Both braces may exist in the wrong order, as in "} {", where last is 0 and first is 2; the
    // unsigned length would then wrap around.
    if (first == std::string_view::npos || last == std::string_view::npos || last < first) {
        return fail("No JSON found in response");
    }
    sorted_json proposal;
    try {
        proposal = sorted_json::parse(text.substr(first, last - first + 1));
    } catch (const sorted_json::parse_error& error) {
        return fail(fmt::format("Failed to parse paths JSON: {}", error.what()));
    }
    // contains() comes before the index because operator[] on a mutable object inserts a missing
    // key. An empty array passes and leads to no records.
    if (!proposal.is_object() || !proposal.contains("paths") || !proposal["paths"].is_array()) {
        return fail("No paths array in response");
    }
    return std::move(proposal["paths"]);
}

/// The member `key` of a proposed path when it is a JSON string, else `otherwise`.
std::string text_member(const sorted_json& path, std::string_view key, std::string_view otherwise) {
    // An element of `paths` need not be an object; for a bare string or number, each member falls
    // back to its default.
    if (path.is_object()) {
        const auto found = path.find(key);
        if (found != path.end() && found->is_string()) {
            return found->get<std::string>();
        }
    }
    return std::string(otherwise);
}

/// The member `key` written back as compact JSON with sorted keys; "null" when absent.
std::string note_member(const sorted_json& path, std::string_view key) {
    // This is the four-character text "null", not a missing value, so the column receives JSON
    // text and not an SQL NULL.
    if (!path.is_object() || !path.contains(key)) {
        return "null";
    }
    return path.find(key)->dump(-1, ' ', false, sorted_json::error_handler_t::replace);
}

/// The arguments `save_story_path` would be called with for path number `number`, in its read order.
Args save_arguments(const Command& save, const StoryPathRequest& request, const sorted_json& path,
                    std::int32_t number) {
    const std::optional<std::int64_t> chapters = ai::int64_member(path, "estimated_chapters");
    // Keyed by the argument keys of save_story_path, while the members read from the proposal
    // carry the snake_case names that the system text asks for. Renaming a field in that text
    // means changing it here too.
    const std::map<std::string_view, ArgValue> by_key = {
        {"sessionId", request.session_id},
        {"projectId", request.project_id},
        {"projectPath", request.project_path},
        {"pathNumber", number},
        {"title", text_member(path, "title", untitled_path)},
        {"summary", text_member(path, "summary", "")},
        {"genreElements", note_member(path, "genre_elements")},
        {"keyScenes", note_member(path, "key_scenes")},
        {"characterArcs", note_member(path, "character_arcs")},
        {"estimatedChapters", chapters ? ai::low_32_bits(*chapters) : default_chapters},
    };
    std::vector<ArgValue> values;
    for (const Binding& binding : save.bindings) {
        // Args are positional, so the values follow the bindings and not the map's alphabetical
        // order. at() throws for a binding without an entry.
        values.push_back(by_key.at(binding.key));
    }
    return Args(std::move(values));
}

} // namespace

std::string provider_url() {
    // getenv() gives null for an unset variable. The result is copied into a string on return, so
    // later changes to the environment do not affect it.
    const char* value = std::getenv(provider_url_variable);
    if (value == nullptr || !is_valid_utf8(value)) {
        return std::string(default_provider_url);
    }
    return value;
}

// Copies the views into strings the request owns and runs with the default settings;
// propose_story_paths() takes other settings as an argument.
Result<json> ai_generate_story_paths(std::string_view session_id, std::string_view project_id,
                                     std::string_view project_path, std::string_view conversation_history,
                                     std::string_view api_key, std::string_view model) {
    return propose_story_paths(
        StoryPathRequest{
            .session_id = std::string(session_id),
            .project_id = std::string(project_id),
            .project_path = std::string(project_path),
            .conversation_history = std::string(conversation_history),
            .api_key = std::string(api_key),
            .model = std::string(model),
        },
        ProviderSettings{});
}

Result<json> propose_story_paths(const StoryPathRequest& request, const ProviderSettings& settings) {
    Result<HttpResponse> answer = ask_provider(request, settings);
    if (!answer) {
        return answer.error();
    }
    Result<std::string> text = reply_text(*answer);
    if (!text) {
        return text.error();
    }
    Result<sorted_json> paths = proposed_paths(*text);
    if (!paths) {
        return paths.error();
    }
    // Dereferenced without a check, so the name has to stay in the declared commands.
    const Command& save = *find_command("save_story_path");
    std::vector<Args> calls;
    for (std::size_t index = 0; index < paths->size(); ++index) {
        // Numbers start at 1 in the order of the reply: three proposals become 1, 2 and 3, the
        // order get_story_paths lists them in. Another run for the same session starts at 1 again.
        calls.push_back(save_arguments(save, request, (*paths)[index], static_cast<std::int32_t>(index + 1)));
    }
    return create_each(save, request.project_path, calls);
}

} // namespace vorlith::planning
