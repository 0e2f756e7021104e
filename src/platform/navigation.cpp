// SPDX-License-Identifier: MIT
#include "platform/navigation.hpp"

#include <algorithm>

namespace vorlith::platform {

// Judges addresses by their text alone: whether a page belongs to the application's own origin,
// may read the clipboard, or may be shown, refused or handed to the system's opener. A navigation
// is first tested against the own origin; the opener scope is consulted only for foreign
// addresses. That scope check runs its patterns through the glob matcher below. No state is kept
// between calls.
bool is_own_page(std::string_view uri) {
    if (!uri.starts_with(app_origin)) {
        return false;
    }
    // The origin must end here: "vorlith://localhost.example/" or "vorlith://localhost:1/" are others.
    const std::string_view rest = uri.substr(app_origin.size());
    return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

bool grants_permission(PermissionKind kind, std::string_view page_uri) {
    return kind == PermissionKind::ClipboardRead && is_own_page(page_uri);
}

NavigationVerdict judge_navigation(std::string_view uri, bool new_window, const Scope& opener_scope) {
    constexpr std::string_view blob_prefix = "blob:";
    const bool ours = is_own_page(uri) || uri == "about:blank" ||
                      (uri.starts_with(blob_prefix) && is_own_page(uri.substr(blob_prefix.size())));
    if (ours) {
        // The application has one window: a page of ours never opens another.
        return new_window ? NavigationVerdict::Refuse : NavigationVerdict::Allow;
    }
    return scope_allows_url(opener_scope, uri) ? NavigationVerdict::HandToOpener : NavigationVerdict::Refuse;
}

bool matches_url_pattern(std::string_view pattern, std::string_view url) {
    // Greedy glob with back-tracking to the last star: linear in practice for these short patterns.
    std::size_t p = 0;
    std::size_t u = 0;
    std::size_t star = std::string_view::npos;
    std::size_t resume = 0;
    while (u < url.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = u;
        } else if (p < pattern.size() && pattern[p] == url[u]) {
            ++p;
            ++u;
        } else if (star != std::string_view::npos) {
            // The last star takes one more character and the rest is retried: "*ab" on "aab" fails
            // at the second "a", then matches with the star holding the first.
            p = star + 1;
            u = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

bool scope_allows_url(const Scope& scope, std::string_view url) {
    const auto matches = [url](const std::string& pattern) {
        return matches_url_pattern(pattern, url);
    };
    // An empty allow list admits nothing, and one deny match outweighs any allow match.
    return std::any_of(scope.allow.begin(), scope.allow.end(), matches) &&
           std::none_of(scope.deny.begin(), scope.deny.end(), matches);
}

} // namespace vorlith::platform
