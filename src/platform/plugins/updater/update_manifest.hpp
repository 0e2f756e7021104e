// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.hpp"
#include "platform/definition.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace vorlith::platform {

/// The platform whose package this program installs.
inline constexpr std::string_view update_platform = "linux-x86_64";

/// A newer version a manifest offers: its version, notes and date, and this platform's package.
struct UpdateOffer {
    std::string version;
    std::string notes;
    std::string date;
    std::string url;
    /// The Base64 text of the package's minisign signature file.
    std::string signature;
};

/// Semantic-version precedence: below zero when `a` comes first, zero when equal (build texts aside).
int compare_versions(const SemanticVersion& a, const SemanticVersion& b);

/// Refuses an address the updater may not fetch: only https, and plain http where `loopback_http` (test
/// builds) allows it; the HTTP client sends plain http to this computer only.
Result<void> check_update_address(std::string_view url, bool loopback_http);

/// Reads a manifest "latest.json" (version, notes, pub_date, platforms → url and signature): the offer for
/// `platform` when its version is above `running`, none when it is not. The error names what is missing
/// or malformed.
Result<std::optional<UpdateOffer>> read_update_manifest(std::string_view text, const SemanticVersion& running,
                                                        std::string_view platform, bool loopback_http);

} // namespace vorlith::platform
