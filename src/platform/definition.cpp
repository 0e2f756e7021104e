// SPDX-License-Identifier: MIT
#include "platform/definition.hpp"

#include <fmt/format.h>

#include <charconv>
#include <stdexcept>

namespace vorlith::platform {

namespace {

/// Malformed input: carries the message up to `parse_definition`, which turns it into the error.
struct DefinitionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// The path of the member `key` below `path`, as error messages name it.
std::string child(const std::string& path, std::string_view key) {
    // A member of the root has an empty `path` and is named by its key alone; deeper ones join
    // with a dot, so "windows[0]" and "width" give "windows[0].width".
    return path.empty() ? std::string(key) : fmt::format("{}.{}", path, key);
}

// Never returns, so the readers below can go straight on to use a value after their check.
[[noreturn]] void refuse(const std::string& path, std::string_view expected) {
    throw DefinitionError(fmt::format("application definition: `{}` must be {}", path, expected));
}

/// The member `key` of `object`, which must exist.
const json& member(const json& object, const std::string& path, std::string_view key) {
    // An empty `path` stands for the root, which has no key of its own to name in the message.
    if (!object.is_object()) {
        refuse(path.empty() ? "definition" : path, "an object");
    }
    const auto found = object.find(key);
    if (found == object.end()) {
        throw DefinitionError(fmt::format("application definition: `{}` is missing", child(path, key)));
    }
    // A reference into the parsed tree, valid only as long as the root lives. A member holding
    // null counts as present here and is refused later by the reader's type check.
    return *found;
}

// The type check comes before `get`, because a type error from the JSON library would not be a
// `DefinitionError` and would pass the handler in `parse_definition`. The other readers keep the
// same order. An empty string is accepted.
std::string text_at(const json& object, const std::string& path, std::string_view key) {
    const json& value = member(object, path, key);
    if (!value.is_string()) {
        refuse(child(path, key), "a string");
    }
    return value.get<std::string>();
}

// Takes only true and false; 0, 1 or a missing member is refused, so no flag silently falls back
// to the default in its struct.
bool flag_at(const json& object, const std::string& path, std::string_view key) {
    const json& value = member(object, path, key);
    if (!value.is_boolean()) {
        refuse(child(path, key), "a boolean");
    }
    return value.get<bool>();
}

int size_at(const json& object, const std::string& path, std::string_view key) {
    const json& value = member(object, path, key);
    // A parsed -1 or 800.0 is not an unsigned number and is refused, while 0 passes. The upper
    // limit also guarantees that the value fits the `int` returned below.
    if (!value.is_number_unsigned() || value.get<std::uint64_t>() > 100'000) {
        refuse(child(path, key), "a whole number of pixels");
    }
    return value.get<int>();
}

// One element of another type refuses the whole list, and the message names the list rather than
// the element. An empty list is accepted.
std::vector<std::string> texts_at(const json& object, const std::string& path, std::string_view key) {
    const json& value = member(object, path, key);
    const std::string where = child(path, key);
    if (!value.is_array()) {
        refuse(where, "a list of strings");
    }
    std::vector<std::string> texts;
    for (const json& element : value) {
        if (!element.is_string()) {
            refuse(where, "a list of strings");
        }
        texts.push_back(element.get<std::string>());
    }
    return texts;
}

// At least one directive is required, but a directive may have an empty source list. A bad list is
// reported under its directive, such as "security.csp.img-src".
ContentPolicy policy_at(const json& object, const std::string& path, std::string_view key) {
    const json& value = member(object, path, key);
    const std::string where = child(path, key);
    if (!value.is_object() || value.empty()) {
        refuse(where, "an object of directives");
    }
    ContentPolicy policy;
    for (const auto& [directive, sources] : value.items()) {
        policy.emplace_back(directive, texts_at(value, where, directive));
    }
    return policy;
}

// Both lists must be written out, even when one of them is empty.
Scope scope_at(const json& object, const std::string& path, std::string_view key) {
    const json& value = member(object, path, key);
    const std::string where = child(path, key);
    return Scope{texts_at(value, where, "allow"), texts_at(value, where, "deny")};
}

// Reads one element of the window list; `path` is its place there, such as "windows[0]". Every
// member is required, so the defaults in `WindowDefinition` never fill a gap.
WindowDefinition window_from(const json& value, const std::string& path) {
    WindowDefinition window;
    window.label = text_at(value, path, "label");
    window.url = text_at(value, path, "url");
    window.title = text_at(value, path, "title");
    window.width = size_at(value, path, "width");
    window.height = size_at(value, path, "height");
    window.min_width = size_at(value, path, "minWidth");
    window.min_height = size_at(value, path, "minHeight");
    window.resizable = flag_at(value, path, "resizable");
    window.closable = flag_at(value, path, "closable");
    window.decorations = flag_at(value, path, "decorations");
    window.visible = flag_at(value, path, "visible");
    window.focus = flag_at(value, path, "focus");
    window.fullscreen = flag_at(value, path, "fullscreen");
    window.maximized = flag_at(value, path, "maximized");
    window.always_on_top = flag_at(value, path, "alwaysOnTop");
    window.always_on_bottom = flag_at(value, path, "alwaysOnBottom");
    window.skip_taskbar = flag_at(value, path, "skipTaskbar");
    window.incognito = flag_at(value, path, "incognito");
    window.javascript_enabled = flag_at(value, path, "javascriptEnabled");
    // Can only be checked once all four sizes are read. A width of 800 with a minimum of 900 is
    // refused; equal sizes pass.
    if (window.width < window.min_width || window.height < window.min_height) {
        refuse(path, "at least as large as its minimum size");
    }
    return window;
}

// Walks two levels, window label and then plugin name, down to the command lists. It takes the
// value itself instead of an object and a key. Empty objects are accepted at both levels and leave
// empty tables.
std::map<std::string, PermissionTable, std::less<>> permissions_from(const json& value) {
    if (!value.is_object()) {
        refuse("permissions", "an object of windows");
    }
    std::map<std::string, PermissionTable, std::less<>> windows;
    for (const auto& [label, plugins] : value.items()) {
        const std::string where = "permissions." + label;
        if (!plugins.is_object()) {
            refuse(where, "an object of plugins");
        }
        PermissionTable table;
        for (const auto& [plugin, commands] : plugins.items()) {
            table[plugin] = texts_at(plugins, where, plugin);
        }
        windows[label] = std::move(table);
    }
    return windows;
}

/// One number of a version: decimal digits, no leading zero unless it is "0".
bool read_version_number(std::string_view text, std::uint64_t& number) {
    // Refuses the empty piece that "1..2" would leave, and "01", while "0" passes.
    if (text.empty() || (text.size() > 1 && text.front() == '0')) {
        return false;
    }
    // For an unsigned number `from_chars` takes no sign and reports overflow as an error. It stops
    // at the first character that is no digit, so "3a" is caught only by comparing `end` with the
    // end of the text.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

// Checks dot-separated parts of ASCII letters, digits and hyphens, none of them empty: "beta.1"
// passes, "beta..1" and ".1" do not. A number inside may have leading zeros here, unlike the three
// main numbers.
bool is_identifier_text(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        const bool allowed = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             c == '-' || c == '.';
        if (!allowed) {
            return false;
        }
    }
    return text.front() != '.' && text.back() != '.' && text.find("..") == std::string_view::npos;
}

// Reads the members in a fixed order and throws at the first bad one, so that order decides which
// error the caller sees when several are wrong.
AppDefinition definition_from(const json& root, std::span<const std::uint8_t> icon_rgba) {
    AppDefinition definition;
    const std::string top;
    definition.product_name = text_at(root, top, "productName");
    definition.version_text = text_at(root, top, "version");
    Result<SemanticVersion> version = parse_semantic_version(definition.version_text);
    // `parse_semantic_version` reports through a `Result`; throwing its message again brings it
    // onto the same path as the other errors here.
    if (!version) {
        throw DefinitionError("application definition: " + version.error().message);
    }
    definition.version = *version;
    definition.identifier = text_at(root, top, "identifier");
    definition.package_name = text_at(root, top, "packageName");
    // The dot in the suffix makes the package name a whole last part: with "notes",
    // "org.example.notes" passes and "org.example.mynotes" does not.
    if (!definition.identifier.ends_with("." + definition.package_name)) {
        refuse("identifier", "a reverse-domain identifier ending in the package name");
    }
    definition.authors = texts_at(root, top, "authors");
    definition.description = text_at(root, top, "description");

    const json& icon = member(root, top, "icon");
    definition.icon_width = size_at(icon, "icon", "width");
    definition.icon_height = size_at(icon, "icon", "height");
    if (icon_rgba.size() != static_cast<std::size_t>(definition.icon_width * definition.icon_height * 4)) {
        refuse("icon", "raw RGBA bytes of its width and height");
    }
    definition.icon_rgba.assign(icon_rgba.begin(), icon_rgba.end());

    const json& windows = member(root, top, "windows");
    if (!windows.is_array()) {
        refuse("windows", "a list of windows");
    }
    for (std::size_t index = 0; index < windows.size(); ++index) {
        definition.windows.push_back(window_from(windows[index], fmt::format("windows[{}]", index)));
    }
    // Other code relies on this check: the devhost takes the URL of the window "main" without
    // testing the pointer for null.
    if (definition.window("main") == nullptr) {
        throw DefinitionError("application definition: no window is labelled \"main\"");
    }

    const json& security = member(root, top, "security");
    definition.csp = policy_at(security, "security", "csp");
    definition.dev_csp = policy_at(security, "security", "devCsp");
    const json& assets = member(security, "security", "assetProtocol");
    definition.asset_scheme = text_at(assets, "security.assetProtocol", "scheme");
    // The asset protocol lists only what is allowed, so the deny list stays empty.
    definition.asset_scope = Scope{texts_at(assets, "security.assetProtocol", "scope"), {}};

    const json& plugins = member(root, top, "plugins");
    // The inner call names "plugins.deep-link" when "desktop" is missing below it, and the outer
    // path carries that on to the next level.
    const json& deep_link = member(member(plugins, "plugins", "deep-link"), "plugins.deep-link", "desktop");
    definition.deep_link_schemes = texts_at(deep_link, "plugins.deep-link.desktop", "schemes");
    const json& updater = member(plugins, "plugins", "updater");
    definition.updater.dialog = flag_at(updater, "plugins.updater", "dialog");
    definition.updater.endpoints = texts_at(updater, "plugins.updater", "endpoints");
    definition.updater.public_key = text_at(updater, "plugins.updater", "pubkey");
    definition.updater.loopback_http = flag_at(updater, "plugins.updater", "loopbackHttp");

    const json& scopes = member(root, top, "scopes");
    definition.fs_scope = scope_at(scopes, "scopes", "fs");
    definition.opener_scope = scope_at(scopes, "scopes", "opener");
    definition.permissions = permissions_from(member(root, top, "permissions"));
    return definition;
}

} // namespace

// Cuts the text from the back: first the build after "+", then the pre-release after "-", then the
// three numbers. "1.2.0-rc.1+build-7" gives build "build-7", pre-release "rc.1" and the numbers 1,
// 2 and 0.
Result<SemanticVersion> parse_semantic_version(std::string_view text) {
    const auto invalid = [text] {
        return fail(fmt::format("invalid version \"{}\"", text));
    };
    SemanticVersion version;
    std::string_view rest = text;
    // The build must go first, since it may contain hyphens that would otherwise be taken for the
    // start of a pre-release. "1.0.0+" leaves an empty build and is refused.
    if (const std::size_t plus = rest.find('+'); plus != std::string_view::npos) {
        version.build = std::string(rest.substr(plus + 1));
        rest = rest.substr(0, plus);
        if (!is_identifier_text(version.build)) {
            return invalid();
        }
    }
    // Only the first hyphen separates, so "1.0.0-a-b" has the pre-release "a-b".
    if (const std::size_t dash = rest.find('-'); dash != std::string_view::npos) {
        version.pre_release = std::string(rest.substr(dash + 1));
        rest = rest.substr(0, dash);
        if (!is_identifier_text(version.pre_release)) {
            return invalid();
        }
    }
    std::uint64_t* numbers[] = {&version.major, &version.minor, &version.patch};
    for (std::size_t index = 0; index < 3; ++index) {
        const std::size_t dot = rest.find('.');
        const bool last = index == 2;
        if (last != (dot == std::string_view::npos)) {
            return invalid();
        }
        if (!read_version_number(rest.substr(0, dot), *numbers[index])) {
            return invalid();
        }
        rest = last ? std::string_view() : rest.substr(dot + 1);
    }
    return version;
}

// Returns the first match when labels repeat. The pointer refers into `windows`, so changing that
// list or destroying the definition invalidates it.
const WindowDefinition* AppDefinition::window(std::string_view label) const {
    for (const WindowDefinition& candidate : windows) {
        if (candidate.label == label) {
            return &candidate;
        }
    }
    return nullptr;
}

Result<AppDefinition> parse_definition(std::string_view text, std::span<const std::uint8_t> icon_rgba) {
    // With exceptions turned off, bad JSON gives a discarded value instead of throwing, and is
    // answered before any member is read.
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        return fail("application definition: not valid JSON");
    }
    // Only `DefinitionError` becomes an error result here; anything else that is thrown goes on to
    // the caller.
    try {
        return definition_from(root, icon_rgba);
    } catch (const DefinitionError& error) {
        return fail(error.what());
    }
}

} // namespace vorlith::platform
