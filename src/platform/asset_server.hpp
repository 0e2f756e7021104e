// SPDX-License-Identifier: MIT
#pragma once

#include "platform/definition.hpp"
#include "platform/embedded_files.hpp"

#include <span>
#include <string>
#include <string_view>

namespace vorlith::platform {

/// HTTP-like status of an asset answer.
enum class AssetStatus { Found, NotFound, Damaged };

/// The answer to one request for an interface file.
struct AssetAnswer {
    AssetStatus status = AssetStatus::NotFound;
    std::string content_type;
    std::string body;
    /// The Content-Security-Policy header value for HTML pages; empty for every other file.
    std::string content_security_policy;
};

/// The policy header: directives in their order, script-src extended by the digests of the script files
/// (`script_sources`) and of the page's inline scripts (`page_sources`), style-src by the nonce source of
/// `style_nonce` when there is one.
std::string policy_header(const ContentPolicy& policy, std::span<const std::string_view> script_sources,
                          std::span<const std::string_view> page_sources, std::string_view style_nonce);

/// Gives every `<style>` element of `html` the attribute nonce="`nonce`": the placeholder
/// "__VORLITH_STYLE_NONCE__" a page writes as its nonce is replaced, and a style element without a nonce
/// attribute receives one.
std::string add_style_nonce(std::string_view html, std::string_view nonce);

/// Serves the embedded interface files to the web view and the devhost: exact, case-sensitive paths, "/"
/// standing for the start page; HTML pages get a fresh style nonce and the policy header on every load.
class AssetServer {
public:
    /// Serves `table` under `policy`; `start_page` is the path "/" stands for ("/index.html").
    AssetServer(const EmbeddedTable& table, ContentPolicy policy, std::string start_page);

    /// Answers the URL path `path` (no query, no fragment). Thread-safe.
    AssetAnswer serve(std::string_view path) const;

    /// The table entry `path` names ("/" being the start page), or null.
    const EmbeddedFile* file(std::string_view path) const;

private:
    const EmbeddedTable& m_table;
    ContentPolicy m_policy;
    std::string m_start_page;
};

} // namespace vorlith::platform
