// SPDX-License-Identifier: MIT
#include "platform/asset_server.hpp"

#include "platform/crypto.hpp"

#include <fmt/format.h>

namespace vorlith::platform {

namespace {

// Answers a path from the embedded table and gives each HTML answer its own style nonce. `serve`
// finds the entry, decompresses it and, for HTML, draws one nonce that goes into the markup
// through `add_style_nonce` and into the header through `policy_header`. Both must carry the same
// value, because the browser compares them before it applies a style element.
constexpr std::size_t nonce_bytes = 16;
constexpr std::string_view html_type = "text/html";
constexpr std::string_view style_nonce_placeholder = "__VORLITH_STYLE_NONCE__";

bool ends_tag_name(char c) {
    return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

} // namespace

std::string policy_header(const ContentPolicy& policy, std::span<const std::string_view> script_sources,
                          std::span<const std::string_view> page_sources, std::string_view style_nonce) {
    std::string header;
    for (const auto& [directive, sources] : policy) {
        if (!header.empty()) {
            header += "; ";
        }
        header += directive;
        for (const std::string& source : sources) {
            header += ' ';
            header += source;
        }
        // The extra sources only extend a directive the policy already lists; without a script-src
        // entry the digests appear nowhere in the header.
        if (directive == "script-src") {
            for (const std::string_view source : script_sources) {
                fmt::format_to(std::back_inserter(header), " {}", source);
            }
            for (const std::string_view source : page_sources) {
                fmt::format_to(std::back_inserter(header), " {}", source);
            }
        } else if (directive == "style-src" && !style_nonce.empty()) {
            fmt::format_to(std::back_inserter(header), " 'nonce-{}'", style_nonce);
        }
    }
    return header;
}

std::string add_style_nonce(std::string_view html, std::string_view nonce) {
    constexpr std::string_view tag = "<style";
    std::string result;
    result.reserve(html.size() + 64);
    std::size_t copied = 0;
    for (std::size_t at = html.find(tag); at != std::string_view::npos; at = html.find(tag, at + 1)) {
        const std::size_t name_end = at + tag.size();
        // The character after "<style" has to end the tag name, otherwise a longer name such as
        // "<styles>" would receive a nonce too.
        if (name_end >= html.size() || !ends_tag_name(html[name_end])) {
            continue;
        }
        // A placeholder the page carries is replaced below; a nonce of its own is left alone.
        const std::size_t tag_end = html.find('>', name_end);
        // For a tag that is never closed, `tag_end` is npos and the length becomes huge; `substr`
        // cuts it to the rest of the page.
        if (html.substr(name_end, tag_end - name_end).find("nonce=") != std::string_view::npos) {
            continue;
        }
        // `copied` marks how much of `html` is already in the result. For "<style>" this appends
        // "<style", then the attribute, and the ">" follows with the next piece or the final
        // append.
        result.append(html.substr(copied, name_end - copied));
        fmt::format_to(std::back_inserter(result), " nonce=\"{}\"", nonce);
        copied = name_end;
    }
    result.append(html.substr(copied));
    // Runs over the whole result, not only style tags, and continues behind each inserted nonce so
    // that inserted text is not searched again.
    for (std::size_t at = result.find(style_nonce_placeholder); at != std::string::npos;
         at = result.find(style_nonce_placeholder, at + nonce.size())) {
        result.replace(at, style_nonce_placeholder.size(), nonce);
    }
    return result;
}

// The table is kept by reference, so it must outlive the server.
AssetServer::AssetServer(const EmbeddedTable& table, ContentPolicy policy, std::string start_page)
    : m_table(table), m_policy(std::move(policy)), m_start_page(std::move(start_page)) {}

const EmbeddedFile* AssetServer::file(std::string_view path) const {
    return m_table.find(path == "/" ? std::string_view(m_start_page) : path);
}

AssetAnswer AssetServer::serve(std::string_view path) const {
    const EmbeddedFile* file = this->file(path);
    if (file == nullptr) {
        return AssetAnswer{AssetStatus::NotFound, "text/plain", fmt::format("{} not found", path), {}};
    }
    Result<std::string> bytes = decompress(*file);
    if (!bytes) {
        return AssetAnswer{AssetStatus::Damaged, "text/plain", bytes.error().message, {}};
    }
    AssetAnswer answer{AssetStatus::Found, std::string(file->content_type), std::move(bytes).value(), {}};
    // The type is compared exactly; an entry typed with a charset suffix would get neither nonce
    // nor policy header.
    if (file->content_type == html_type) {
        const std::string nonce = base64(random_bytes(nonce_bytes));
        answer.body = add_style_nonce(answer.body, nonce);
        answer.content_security_policy =
            policy_header(m_policy, m_table.script_digests, file->inline_script_digests, nonce);
    }
    return answer;
}

} // namespace vorlith::platform
