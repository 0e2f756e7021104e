// SPDX-License-Identifier: MIT
#include "platform/embed/html_scripts.hpp"

#include <algorithm>
#include <cctype>
#include <utility>

namespace vorlith::platform {

namespace {

// Finds the scripts written directly into an HTML page and maps file names to content types, both
// for the embedding step, which hashes each inline script it gets back. `inline_scripts` jumps
// from one opening tag to the next, lets `read_attributes` find where the tag ends and whether it
// has a `src`, and takes the text up to the closing tag. It is a plain scan by position and builds
// no document tree.
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

char lower(char c) {
    // `std::tolower` is undefined for negative values other than EOF, so bytes above 0x7f go
    // through `unsigned char` first.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

/// Position of `needle` in `text` from `from`, ignoring ASCII case; npos when absent.
std::size_t find_ignoring_case(std::string_view text, std::string_view needle, std::size_t from) {
    // The clamp matters: `read_attributes` returns one past the size when the input ends inside a
    // tag, and the search must then start at the end and find nothing.
    const auto found =
        std::search(text.begin() + static_cast<std::ptrdiff_t>(std::min(from, text.size())), text.end(),
                    needle.begin(), needle.end(), [](char a, char b) { return lower(a) == lower(b); });
    return found == text.end() ? std::string_view::npos : static_cast<std::size_t>(found - text.begin());
}

/// Reads the attributes of a start tag from `at` (just after its name) to its '>'. Returns the position
/// after the '>' and whether an attribute named `src` was seen.
std::pair<std::size_t, bool> read_attributes(std::string_view html, std::size_t at) {
    bool has_src = false;
    while (at < html.size()) {
        while (at < html.size() && (is_space(html[at]) || html[at] == '/')) {
            ++at;
        }
        if (at >= html.size() || html[at] == '>') {
            return {at + 1, has_src};
        }
        const std::size_t name_start = at;
        while (at < html.size() && !is_space(html[at]) && html[at] != '=' && html[at] != '>' &&
               html[at] != '/') {
            ++at;
        }
        std::string name(html.substr(name_start, at - name_start));
        std::transform(name.begin(), name.end(), name.begin(), lower);
        // The whole name has to match, so `data-src` does not count.
        has_src = has_src || name == "src";
        while (at < html.size() && is_space(html[at])) {
            ++at;
        }
        if (at >= html.size() || html[at] != '=') {
            // An attribute without a value, such as `async`; `at` already stands on the next name
            // or the '>'.
            continue;
        }
        ++at;
        while (at < html.size() && is_space(html[at])) {
            ++at;
        }
        if (at < html.size() && (html[at] == '"' || html[at] == '\'')) {
            // Jumping to the matching quote keeps a '>' inside the value from ending the tag. An
            // unclosed quote consumes the rest of the input.
            const std::size_t close = html.find(html[at], at + 1);
            at = close == std::string_view::npos ? html.size() : close + 1;
        } else {
            // Unlike in a name, '/' belongs to an unquoted value, as in `src=/a.js`.
            while (at < html.size() && !is_space(html[at]) && html[at] != '>') {
                ++at;
            }
        }
    }
    return {html.size(), has_src};
}

} // namespace

// Returns the contents in page order, byte for byte, because the digests are taken over exactly
// this text. For `<script>a()</script>` the name ends at 7, the content starts at 8 and the
// closing tag at 11, which gives `a()`.
std::vector<std::string> inline_scripts(std::string_view html) {
    constexpr std::string_view open_tag = "<script";
    constexpr std::string_view close_tag = "</script";
    std::vector<std::string> scripts;
    std::size_t at = find_ignoring_case(html, open_tag, 0);
    while (at != std::string_view::npos) {
        const std::size_t name_end = at + open_tag.size();
        // Rejects longer names that merely begin the same way, such as `<scripts>`.
        if (name_end < html.size() && (is_space(html[name_end]) || html[name_end] == '>')) {
            const auto [content_start, has_src] = read_attributes(html, name_end);
            const std::size_t content_end = find_ignoring_case(html, close_tag, content_start);
            // Without a closing tag the script is dropped, and the scan ends.
            if (content_end == std::string_view::npos) {
                break;
            }
            if (!has_src) {
                scripts.emplace_back(html.substr(content_start, content_end - content_start));
            }
            // Resuming at the closing tag skips any `<script` inside the script's own text.
            at = content_end;
        } else {
            at = name_end;
        }
        at = find_ignoring_case(html, open_tag, at);
    }
    return scripts;
}

std::string_view content_type_for(std::string_view file_name) {
    static constexpr std::pair<std::string_view, std::string_view> types[] = {
        {".html", "text/html"},        {".htm", "text/html"},     {".js", "text/javascript"},
        {".mjs", "text/javascript"},   {".css", "text/css"},      {".json", "application/json"},
        {".map", "application/json"},  {".svg", "image/svg+xml"}, {".png", "image/png"},
        {".jpg", "image/jpeg"},        {".jpeg", "image/jpeg"},   {".gif", "image/gif"},
        {".webp", "image/webp"},       {".ico", "image/x-icon"},  {".woff", "font/woff"},
        {".woff2", "font/woff2"},      {".ttf", "font/ttf"},      {".otf", "font/otf"},
        {".wasm", "application/wasm"}, {".txt", "text/plain"},    {".mp3", "audio/mpeg"},
        {".wav", "audio/wav"},         {".mp4", "video/mp4"},     {".webm", "video/webm"},
    };
    for (const auto& [extension, type] : types) {
        // The match is case-sensitive and needs at least one character before the extension:
        // `/a.js` matches, a bare `.js` falls through to the default.
        if (file_name.size() > extension.size() && file_name.ends_with(extension)) {
            return type;
        }
    }
    return "application/octet-stream";
}

} // namespace vorlith::platform
