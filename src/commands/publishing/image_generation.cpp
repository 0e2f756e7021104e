// SPDX-License-Identifier: MIT
#include "commands/publishing/publishing.hpp"

#include "manuscript_text/text_scan.hpp"
#include "utils/unicode.hpp"

#include <fmt/format.h>

namespace vorlith {

namespace {

// Turns a cover or portrait description into a picture request for the AI service and hands back
// the address found in the answer. Each `_with` function checks its text, fills a fixed wording
// template, builds the JSON body through `image_request` and sends it through `request_image`. The
// variants without `_with` add nothing but default call settings. Refused input and service errors
// both come back as `Result` errors, and no picture is downloaded here.
constexpr std::size_t max_prompt_characters = 4000;
constexpr std::string_view default_image_model = "gpt-image-2.5-flare";

// The single `{}` takes the user's prompt. Templates go through `fmt::runtime`, so a placeholder
// without a matching argument is not caught when compiling but throws when the text is filled.
constexpr std::string_view cover_template =
    "Professional book cover design: {}. High quality, suitable for publishing, attractive typography "
    "space, professional composition, market-ready design";
constexpr std::string_view dust_jacket_template =
    "Professional book dust jacket design with front cover, spine, and back cover layout: {}. High quality, "
    "suitable for publishing, wraparound design, professional composition, market-ready hardcover jacket";
constexpr std::string_view portrait_template =
    "Professional character portrait: {}. {}. Highly detailed, face focus, book illustration style, "
    "appropriate lighting, neutral background";

/// The request keys every picture shares.
sorted_json image_request(std::string_view entity_type, std::string_view model, std::string prompt,
                          std::string_view size) {
    return sorted_json{{"entityType", entity_type}, {"model", model}, {"prompt", std::move(prompt)},
                       {"quality", "hd"},           {"size", size},   {"skipEnhancement", true},
                       {"style", "vivid"}};
}

/// Sends the request on `route` and takes the picture's address out of a 2xx answer.
Result<std::string> request_image(ai::Route route, const sorted_json& body, std::string_view api_key,
                                  const ai::CallSettings& settings) {
    Result<HttpResponse> answer = ai::post(route, body, api_key, settings);
    if (!answer) {
        return answer.error();
    }
    Result<sorted_json> value = ai::parse_answer(*answer);
    if (!value) {
        return value.error();
    }
    // A body that is not a JSON object yields `end()`, so a list, a missing key and a null
    // `imageUrl` all end in the same error. The `end()` test must stay first, as `found` cannot be
    // read there.
    const auto found = value->is_object() ? value->find("imageUrl") : value->end();
    if (found == value->end() || !found->is_string()) {
        return fail("No image URL in response");
    }
    return found->get<std::string>();
}

} // namespace

Result<std::string> generate_cover_image_with(std::string_view prompt, std::string_view format,
                                              std::string_view api_key,
                                              const std::optional<std::string>& model,
                                              const ai::CallSettings& settings) {
    // The length comes first, so an over-long prompt of white space is told it is too long.
    if (text_scan::count_code_points(prompt) > max_prompt_characters) {
        // Code points are counted, not bytes: 4000 two-byte letters fill 8000 bytes and still
        // pass, while 4001 do not. The number in this text is written by hand and must follow
        // `max_prompt_characters`.
        return fail("Prompt is too long. Please keep it under 4000 characters.");
    }
    if (trim_white_space(prompt).empty()) {
        return fail("Please provide a description for your cover.");
    }
    // The match is exact, so "Hardcover" or an empty format gets the tall front cover, not the
    // wide jacket.
    const bool hardcover = format == "hardcover";
    // The prompt is an argument, not the format string, so braces typed in it stay plain text.
    const std::string filled =
        fmt::format(fmt::runtime(hardcover ? dust_jacket_template : cover_template), prompt);
    // A model that is present but empty is sent as it is; only an absent one gets the default.
    const sorted_json body = image_request("cover", model ? std::string_view(*model) : default_image_model,
                                           filled, hardcover ? "1792x1024" : "1024x1792");
    return request_image(ai::Route::GenerateCover, body, api_key, settings);
}

Result<std::string> generate_cover_image(std::string_view /*project_id*/, std::string_view /*project_path*/,
                                         std::string_view prompt, std::string_view format,
                                         std::string_view api_key, const std::optional<std::string>& model) {
    return generate_cover_image_with(prompt, format, api_key, model, ai::CallSettings{});
}

Result<std::string> generate_character_portrait_with(std::string_view character_name,
                                                     std::string_view description, std::string_view api_key,
                                                     const ai::CallSettings& settings) {
    if (trim_white_space(description).empty()) {
        return fail("Please provide a description for the character.");
    }
    sorted_json body =
        image_request("character", default_image_model,
                      fmt::format(fmt::runtime(portrait_template), character_name, description), "1024x1024");
    // Only portraits carry this key, so it joins the body after the shared ones.
    body["entityName"] = character_name;
    return request_image(ai::Route::GeneratePortrait, body, api_key, settings);
}

Result<std::string> generate_character_portrait(std::string_view character_name, std::string_view description,
                                                std::string_view api_key) {
    return generate_character_portrait_with(character_name, description, api_key, ai::CallSettings{});
}

} // namespace vorlith
