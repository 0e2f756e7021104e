// SPDX-License-Identifier: MIT
#pragma once

#include "platform/definition.hpp"

#include <string_view>

namespace vorlith::platform {

/// The scheme and origin under which the embedded interface is served.
inline constexpr std::string_view app_scheme = "vorlith";
inline constexpr std::string_view app_origin = "vorlith://localhost";

/// True when `uri` is a page of our own origin (vorlith://localhost, any path).
bool is_own_page(std::string_view uri);

/// A permission a page asks the web view for.
enum class PermissionKind {
    ClipboardRead, ///< reading the clipboard's contents (the asynchronous clipboard interface)
    Other,         ///< anything else: location, camera, notifications, ...
};

/// True when the page showing `page_uri` may have `kind`: only clipboard reads, only for our own pages.
bool grants_permission(PermissionKind kind, std::string_view page_uri);

/// What the web view does with a navigation or a new-window request.
enum class NavigationVerdict {
    Allow,        ///< our own origin (and blank or blob documents of it): the view goes there
    HandToOpener, ///< any other address the opener scope allows: refused, opened by the system instead
    Refuse,       ///< everything else: refused
};

/// Judges a request to show `uri`, in the main frame (`new_window` false) or in a new window.
NavigationVerdict judge_navigation(std::string_view uri, bool new_window, const Scope& opener_scope);

/// True when `url` matches `pattern`, where "*" stands for any run of characters.
bool matches_url_pattern(std::string_view pattern, std::string_view url);

/// True when `url` matches an allow pattern of `scope` and no deny pattern.
bool scope_allows_url(const Scope& scope, std::string_view url);

} // namespace vorlith::platform
