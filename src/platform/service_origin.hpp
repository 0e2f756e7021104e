// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.hpp"
#include "platform/definition.hpp"

#include <string>
#include <string_view>

namespace vorlith::platform {

/// The environment setting from which a test build takes the service origin it talks to.
inline constexpr const char* test_service_variable = "VORLITH_TEST_SERVICE_ORIGIN";

/// The environment setting from which a test build takes the origin serving the updater's "latest.json".
inline constexpr const char* test_update_variable = "VORLITH_TEST_UPDATE_ORIGIN";

/// `text` when it is a loopback origin over http with a port ("http://127.0.0.1:8080",
/// "http://localhost:8080", "http://[::1]:8080"); for any other text the refusal, which names the
/// environment setting `variable` it came from.
Result<std::string> loopback_origin(std::string_view text, std::string_view variable = test_service_variable);

/// Adds `source` to the directives of `policy` through which the page talks to the service and shows its
/// media: connect-src, img-src and media-src.
void allow_service_source(ContentPolicy& policy, const std::string& source);

} // namespace vorlith::platform
