// SPDX-License-Identifier: MIT
#include "platform/service_origin.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace vorlith::platform {

// Admits a service origin only when it is one of three loopback hosts followed by a port, and adds
// an admitted source to a content policy. Each prefix ends in a colon, so a port is required, and
// nothing may follow its digits.
Result<std::string> loopback_origin(std::string_view text, std::string_view variable) {
    constexpr std::array<std::string_view, 3> hosts = {
        "http://127.0.0.1:", "http://localhost:", "http://[::1]:"};
    for (const std::string_view host : hosts) {
        if (!text.starts_with(host)) {
            continue;
        }
        const std::string_view port = text.substr(host.size());
        // At most five digits reach stoul, so it can neither throw nor overflow; the range test
        // then accepts 65535 and refuses 70000.
        const bool numeric = !port.empty() && port.size() <= 5 && port.front() != '0' &&
                             std::all_of(port.begin(), port.end(), [](char c) {
                                 return std::isdigit(static_cast<unsigned char>(c)) != 0;
                             });
        if (numeric && std::stoul(std::string(port)) <= 65535) {
            return std::string(text);
        }
    }
    return fail(fmt::format("{} must be a loopback origin such as http://127.0.0.1:8080, not \"{}\"",
                            variable, text));
}

void allow_service_source(ContentPolicy& policy, const std::string& source) {
    // Bound by reference so the policy itself changes. Directives it lacks are not created.
    for (auto& [directive, sources] : policy) {
        if (directive == "connect-src" || directive == "img-src" || directive == "media-src") {
            sources.push_back(source);
        }
    }
}

} // namespace vorlith::platform
