// SPDX-License-Identifier: MIT
#pragma once

#include "core/json.hpp"
#include "core/result.hpp"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorlith::platform {

/// A semantic version: numbers, optional pre-release and build texts.
struct SemanticVersion {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::string pre_release;
    std::string build;
};

/// Parses "MAJOR.MINOR.PATCH[-pre][+build]"; numbers without leading zeros.
Result<SemanticVersion> parse_semantic_version(std::string_view text);

/// A window the framework creates when the event loop is ready, with the settings the desktop layer applies.
struct WindowDefinition {
    std::string label;
    std::string url;
    std::string title;
    int width = 0;
    int height = 0;
    int min_width = 0;
    int min_height = 0;
    bool resizable = true;
    bool closable = true;
    bool decorations = true;
    bool visible = true;
    bool focus = true;
    bool fullscreen = false;
    bool maximized = false;
    bool always_on_top = false;
    bool always_on_bottom = false;
    bool skip_taskbar = false;
    bool incognito = false;
    bool javascript_enabled = true;
};

/// A content-security policy: directives in their written order, each with its sources.
using ContentPolicy = std::vector<std::pair<std::string, std::vector<std::string>>>;

/// Folder patterns or URL patterns a plugin may reach, and those it may not.
struct Scope {
    std::vector<std::string> allow;
    std::vector<std::string> deny;
};

/// Settings of the updater plugin.
struct UpdaterSettings {
    bool dialog = false;
    std::vector<std::string> endpoints;
    /// The Base64 text of the minisign public-key file every package must be signed with.
    std::string public_key;
    /// Test builds only: the endpoint and the packages may come over plain http from this computer.
    bool loopback_http = false;
};

/// The framework commands a window may call: plugin name to its command names.
using PermissionTable = std::map<std::string, std::vector<std::string>, std::less<>>;

/// The packaged application definition: identity, windows, policies, scopes, plugin settings, permissions.
struct AppDefinition {
    std::string product_name;
    SemanticVersion version;
    std::string version_text;
    std::string identifier;
    std::string package_name;
    std::vector<std::string> authors;
    std::string description;
    int icon_width = 0;
    int icon_height = 0;
    std::vector<std::uint8_t> icon_rgba;
    std::vector<WindowDefinition> windows;
    ContentPolicy csp;
    ContentPolicy dev_csp;
    std::string asset_scheme;
    Scope asset_scope;
    std::vector<std::string> deep_link_schemes;
    UpdaterSettings updater;
    Scope fs_scope;
    Scope opener_scope;
    std::map<std::string, PermissionTable, std::less<>> permissions;

    /// The window with `label`, or null.
    const WindowDefinition* window(std::string_view label) const;
};

/// Reads the definition from its JSON text and the window icon's raw RGBA bytes; names the first field
/// that is missing or malformed. A definition without a window "main" is refused.
Result<AppDefinition> parse_definition(std::string_view text, std::span<const std::uint8_t> icon_rgba);

} // namespace vorlith::platform
