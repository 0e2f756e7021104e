// SPDX-License-Identifier: MIT
// The core groups app, event, path and resources.
#include "platform/plugins/framework_plugins.hpp"
#include "platform/plugins/plugin_args.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <memory>

namespace vorlith::platform {

namespace fs = std::filesystem;

namespace {

// Builds four command groups: application facts, events, path arithmetic and the closing of
// resources. Each group is a name with a function that takes the services and returns the group's
// command table. Handlers read their decoded arguments by position, in the order the specs list
// them, so specs and indices must change together. They answer with JSON or with an error. The
// counter behind listener ids is the one piece of state the event commands keep here.
Result<json> app_version(const PluginServices& services, const PluginCall&) {
    return json(services.definition.version_text);
}

Result<json> app_name(const PluginServices& services, const PluginCall&) {
    return json(services.definition.product_name);
}

Result<json> app_identifier(const PluginServices& services, const PluginCall&) {
    return json(services.definition.identifier);
}

Plugin app_plugin() {
    return {"app", [](PluginServices& services) {
                return std::vector<PluginCommand>{
                    services_command(services, "version", {}, app_version),
                    services_command(services, "name", {}, app_name),
                    services_command(services, "identifier", {}, app_identifier),
                };
            }};
}

/// Event names are made of letters, digits, "-", "/", ":" and "_".
Result<std::string> event_name(const PluginCall& call) {
    const std::string& name = call.decoded.text(0);
    // The empty name needs its own test because `all_of` is true for an empty range. The cast is
    // needed because `isalnum` is undefined for negative values, which bytes outside ASCII can
    // have as `char`.
    const bool valid = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '/' || c == ':' ||
               c == '_';
    });
    if (!valid) {
        return fail(
            fmt::format("invalid event name \"{}\": only letters, digits, \"-\", \"/\", \":\" and \"_\" "
                        "may be used",
                        name));
    }
    return name;
}

/// The payload of an emit: the value under "payload", null when absent.
json payload_of(const PluginCall& call) {
    // `payload` is not among the declared argument specs, so it is taken from the raw arguments
    // and may be any JSON value.
    const auto found = call.args.find("payload");
    return found == call.args.end() ? json(nullptr) : *found;
}

/// A registration needs only an id of its own: the page keeps its listeners itself and every event
/// reaches it.
Result<json> listen(std::atomic<std::int64_t>& next_id, const PluginCall& call) {
    // The name is checked before the counter moves, so a rejected name uses up no id.
    Result<std::string> name = event_name(call);
    if (!name) {
        return name.error();
    }
    // `fetch_add` returns the value before the increment: the first registration gets 1, the next
    // 2.
    return json(next_id.fetch_add(1));
}

// No record of a registration is held on this side, so there is nothing to remove; the name and id
// are not looked at.
Result<json> unlisten(const PluginServices&, const PluginCall&) {
    return json(nullptr);
}

/// Also `emit_to`: the application has one window, so emitting to it reaches the same listeners.
Result<json> emit(const PluginServices& services, const PluginCall& call) {
    Result<std::string> name = event_name(call);
    if (!name) {
        return name.error();
    }
    services.app.emit(*name, payload_of(call));
    return json(nullptr);
}

Plugin event_plugin() {
    return {"event", [](PluginServices& services) {
                // The shared pointer keeps the counter alive inside the `listen` command after
                // this function returns. Each call of this function starts a new counter at 1.
                auto next_id = std::make_shared<std::atomic<std::int64_t>>(1);
                const ArgSpec event = {"event", ArgType::Text};
                // `event` comes first in both emit specs because the shared handler reads the name
                // at position 0. The handler does not read `target`.
                return std::vector<PluginCommand>{
                    {.name = "listen", .args = {event}, .run = answer_now([next_id](const PluginCall& call) {
                                                            return listen(*next_id, call);
                                                        })},
                    services_command(services, "unlisten", {event, {"eventId", ArgType::Int32}}, unlisten),
                    services_command(services, "emit", {event}, emit),
                    services_command(services, "emit_to",
                                     {event, {"target", ArgType::Record, any_json_value}}, emit),
                };
            }};
}

/// The folders `resolve_directory` knows, by the framework's names.
Result<fs::path> named_directory(const PluginServices& services, std::string_view name) {
    const ScopeFolders folders = scope_folders(services.definition.identifier);
    // The table points into the local `folders`, so a match has to leave as a copy, not as a
    // pointer. Names are compared exactly: "home" is unknown.
    const std::pair<std::string_view, const fs::path*> known[] = {
        {"Home", &folders.home},
        {"Document", &folders.document},
        {"Desktop", &folders.desktop},
        {"AppData", &folders.app_data},
        {"AppLocalData", &folders.app_local_data},
    };
    for (const auto& [known_name, folder] : known) {
        if (known_name == name) {
            return *folder;
        }
    }
    return fail(fmt::format(
        "unknown directory \"{}\" (known: Home, Document, Desktop, AppData, AppLocalData)", name));
}

// Normalises by text alone, without following links on disk, then drops a trailing separator:
// "a/b/.." becomes "a/" and then "a". The root "/" has no relative part and stays as it is. An
// empty path becomes ".".
std::string normal_text(const fs::path& path) {
    fs::path normal = path.lexically_normal();
    if (!normal.has_filename() && normal.has_relative_path()) {
        normal = normal.parent_path();
    }
    return normal.empty() ? std::string(".") : normal.string();
}

// Appends with the path operator, so an absolute part discards what came before it: "a", "/b", "c"
// gives "/b/c". An empty list gives an empty path.
fs::path joined(const std::vector<std::string>& parts) {
    fs::path path;
    for (const std::string& part : parts) {
        path /= part;
    }
    return path;
}

/// `path` without trailing separators (so that "a/b/" names "b").
fs::path trimmed(const std::string& path) {
    fs::path result(path);
    // A path that ends in a separator has no filename. The relative-path test ends the loop at
    // "/", whose parent is itself.
    while (!result.has_filename() && result.has_relative_path()) {
        result = result.parent_path();
    }
    return result;
}

Result<json> resolve_directory(const PluginServices& services, const PluginCall& call) {
    Result<fs::path> folder = named_directory(services, call.decoded.text(0));
    if (!folder) {
        return folder.error();
    }
    const std::optional<std::string> below = call.decoded.optional_text(1);
    // Normalising comes after the two are put together, so "x/../y" under Home becomes the "y"
    // directly in that folder.
    return json(normal_text(below ? *folder / *below : *folder));
}

Result<json> resolve(const PluginServices&, const PluginCall& call) {
    std::error_code error;
    // Made absolute before normalising, so that leading ".." parts have folders to cancel: with
    // "/home/u" as the current folder, "../x" becomes "/home/x".
    const fs::path absolute = fs::absolute(joined(call.decoded.text_list(0)), error);
    if (error) {
        return fail(fmt::format("cannot resolve the path: {}", error.message()));
    }
    return json(normal_text(absolute));
}

Result<json> normalize(const PluginServices&, const PluginCall& call) {
    return json(normal_text(call.decoded.text(0)));
}

// Unlike `resolve`, this leaves a relative result relative; an empty list gives ".".
Result<json> join(const PluginServices&, const PluginCall& call) {
    return json(normal_text(joined(call.decoded.text_list(0))));
}

Result<json> dirname(const PluginServices&, const PluginCall& call) {
    const fs::path path = trimmed(call.decoded.text(0));
    // A bare name such as "a" has no parent part and the root has no relative part, so both fail.
    // "/a" passes and gives "/".
    if (!path.has_relative_path() || !path.has_parent_path()) {
        return fail(fmt::format("\"{}\" has no parent folder", call.decoded.text(0)));
    }
    return json(path.parent_path().string());
}

Result<json> extname(const PluginServices&, const PluginCall& call) {
    // The standard library's rule applies: "x.tar.gz" has the extension ".gz", while a name such
    // as ".profile" has none and fails.
    const fs::path extension = trimmed(call.decoded.text(0)).extension();
    if (extension.empty()) {
        return fail(fmt::format("\"{}\" has no extension", call.decoded.text(0)));
    }
    // Drops the leading dot, so a name that ends in a dot answers an empty string.
    return json(extension.string().substr(1));
}

Result<json> basename(const PluginServices&, const PluginCall& call) {
    std::string name = trimmed(call.decoded.text(0)).filename().string();
    const std::optional<std::string> ext = call.decoded.optional_text(1);
    // The suffix is compared as given, dot included: "a.txt" with ".txt" gives "a", with "txt" it
    // gives "a.". A name equal to the suffix is kept whole, so the removal cannot leave an empty
    // name.
    if (ext && name.ends_with(*ext) && name.size() > ext->size()) {
        name.resize(name.size() - ext->size());
    }
    return json(name);
}

Result<json> is_absolute(const PluginServices&, const PluginCall& call) {
    return json(fs::path(call.decoded.text(0)).is_absolute());
}

Plugin path_plugin() {
    return {"path", [](PluginServices& services) {
                const ArgSpec path = {"path", ArgType::Text};
                const ArgSpec paths = {"paths", ArgType::TextList};
                return std::vector<PluginCommand>{
                    services_command(services, "resolve_directory",
                                     {{"directory", ArgType::Text}, {"path", ArgType::OptionalText}},
                                     resolve_directory),
                    services_command(services, "resolve", {paths}, resolve),
                    services_command(services, "normalize", {path}, normalize),
                    services_command(services, "join", {paths}, join),
                    services_command(services, "dirname", {path}, dirname),
                    services_command(services, "extname", {path}, extname),
                    services_command(services, "basename", {path, {"ext", ArgType::OptionalText}}, basename),
                    services_command(services, "is_absolute", {path}, is_absolute),
                };
            }};
}

// The id is validated before the file table sees it. A failure to close comes back to the page as
// the error of the command.
Result<json> close_resource(const PluginServices& services, const PluginCall& call) {
    Result<std::uint32_t> id = resource_id(call, 0);
    if (!id) {
        return id.error();
    }
    return to_reply(services.files.close(*id));
}

Plugin resources_plugin() {
    return {"resources", [](PluginServices& services) {
                return std::vector<PluginCommand>{
                    services_command(services, "close", {{"rid", ArgType::Int32}}, close_resource),
                };
            }};
}

} // namespace

std::vector<Plugin> core_plugins() {
    return {app_plugin(), event_plugin(), path_plugin(), resources_plugin()};
}

} // namespace vorlith::platform
