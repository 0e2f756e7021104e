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

Plugin app_plugin() {
    return {
        "app", [](PluginServices& services) {
            const AppDefinition& definition = services.definition;
            return std::vector<PluginCommand>{
                {.name = "version", .run = answer_now([&definition](const PluginCall&) -> Result<json> {
                                        return json(definition.version_text);
                                    })},
                {.name = "name", .run = answer_now([&definition](const PluginCall&) -> Result<json> {
                                     return json(definition.product_name);
                                 })},
                {.name = "identifier", .run = answer_now([&definition](const PluginCall&) -> Result<json> {
                                           return json(definition.identifier);
                                       })},
            };
        }};
}

/// Event names are made of letters, digits, "-", "/", ":" and "_".
Result<std::string> event_name(const PluginCall& call) {
    const std::string& name = call.decoded.text(0);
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
    const auto found = call.args.find("payload");
    return found == call.args.end() ? json(nullptr) : *found;
}

Plugin event_plugin() {
    return {"event", [](PluginServices& services) {
                AppHandle& app = services.app;
                // The page keeps its listeners itself and every event reaches it: a registration only needs
                // an id of its own to complete.
                auto next_id = std::make_shared<std::atomic<std::int64_t>>(1);
                const auto emit = [&app](const PluginCall& call) -> Result<json> {
                    Result<std::string> name = event_name(call);
                    if (!name) {
                        return name.error();
                    }
                    app.emit(*name, payload_of(call));
                    return json(nullptr);
                };
                return std::vector<PluginCommand>{
                    {.name = "listen",
                     .args = {{"event", ArgType::Text}},
                     .run = answer_now([next_id](const PluginCall& call) -> Result<json> {
                         Result<std::string> name = event_name(call);
                         if (!name) {
                             return name.error();
                         }
                         return json(next_id->fetch_add(1));
                     })},
                    {.name = "unlisten",
                     .args = {{"event", ArgType::Text}, {"eventId", ArgType::Int32}},
                     .run = answer_now([](const PluginCall&) -> Result<json> { return json(nullptr); })},
                    {.name = "emit", .args = {{"event", ArgType::Text}}, .run = answer_now(emit)},
                    // The application has one window, so emitting to it reaches the same listeners.
                    {.name = "emit_to",
                     .args = {{"event", ArgType::Text}, {"target", ArgType::Record, any_json_value}},
                     .run = answer_now(emit)},
                };
            }};
}

/// The folders `resolve_directory` knows, by the framework's names.
Result<fs::path> named_directory(const PluginServices& services, std::string_view name) {
    const ScopeFolders folders = scope_folders(services.definition.identifier);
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

std::string normal_text(const fs::path& path) {
    fs::path normal = path.lexically_normal();
    if (!normal.has_filename() && normal.has_relative_path()) {
        normal = normal.parent_path();
    }
    return normal.empty() ? std::string(".") : normal.string();
}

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
    while (!result.has_filename() && result.has_relative_path()) {
        result = result.parent_path();
    }
    return result;
}

Plugin path_plugin() {
    return {"path", [](PluginServices& services) {
                const auto text_arg = std::vector<ArgSpec>{{"path", ArgType::Text}};
                return std::vector<PluginCommand>{
                    {.name = "resolve_directory",
                     .args = {{"directory", ArgType::Text}, {"path", ArgType::OptionalText}},
                     .run = answer_now([&services](const PluginCall& call) -> Result<json> {
                         Result<fs::path> folder = named_directory(services, call.decoded.text(0));
                         if (!folder) {
                             return folder.error();
                         }
                         const std::optional<std::string> below = call.decoded.optional_text(1);
                         return json(normal_text(below ? *folder / *below : *folder));
                     })},
                    {.name = "resolve",
                     .args = {{"paths", ArgType::TextList}},
                     .run = answer_now([](const PluginCall& call) -> Result<json> {
                         std::error_code error;
                         const fs::path absolute = fs::absolute(joined(call.decoded.text_list(0)), error);
                         if (error) {
                             return fail(fmt::format("cannot resolve the path: {}", error.message()));
                         }
                         return json(normal_text(absolute));
                     })},
                    {.name = "normalize",
                     .args = text_arg,
                     .run = answer_now([](const PluginCall& call) -> Result<json> {
                         return json(normal_text(call.decoded.text(0)));
                     })},
                    {.name = "join",
                     .args = {{"paths", ArgType::TextList}},
                     .run = answer_now([](const PluginCall& call) -> Result<json> {
                         return json(normal_text(joined(call.decoded.text_list(0))));
                     })},
                    {.name = "dirname",
                     .args = text_arg,
                     .run = answer_now([](const PluginCall& call) -> Result<json> {
                         const fs::path path = trimmed(call.decoded.text(0));
                         if (!path.has_relative_path() || !path.has_parent_path()) {
                             return fail(fmt::format("\"{}\" has no parent folder", call.decoded.text(0)));
                         }
                         return json(path.parent_path().string());
                     })},
                    {.name = "extname",
                     .args = text_arg,
                     .run = answer_now([](const PluginCall& call) -> Result<json> {
                         const fs::path extension = trimmed(call.decoded.text(0)).extension();
                         if (extension.empty()) {
                             return fail(fmt::format("\"{}\" has no extension", call.decoded.text(0)));
                         }
                         return json(extension.string().substr(1));
                     })},
                    {.name = "basename",
                     .args = {{"path", ArgType::Text}, {"ext", ArgType::OptionalText}},
                     .run = answer_now([](const PluginCall& call) -> Result<json> {
                         std::string name = trimmed(call.decoded.text(0)).filename().string();
                         const std::optional<std::string> ext = call.decoded.optional_text(1);
                         if (ext && name.ends_with(*ext) && name.size() > ext->size()) {
                             name.resize(name.size() - ext->size());
                         }
                         return json(name);
                     })},
                    {.name = "is_absolute",
                     .args = text_arg,
                     .run = answer_now([](const PluginCall& call) -> Result<json> {
                         return json(fs::path(call.decoded.text(0)).is_absolute());
                     })},
                };
            }};
}

Plugin resources_plugin() {
    return {"resources", [](PluginServices& services) {
                FileHandles& files = services.files;
                return std::vector<PluginCommand>{
                    {.name = "close",
                     .args = {{"rid", ArgType::Int32}},
                     .run = answer_now([&files](const PluginCall& call) -> Result<json> {
                         Result<std::uint32_t> id = resource_id(call, 0);
                         if (!id) {
                             return id.error();
                         }
                         return to_reply(files.close(*id));
                     })},
                };
            }};
}

} // namespace

std::vector<Plugin> core_plugins() {
    return {app_plugin(), event_plugin(), path_plugin(), resources_plugin()};
}

} // namespace vorlith::platform
