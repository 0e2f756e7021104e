// SPDX-License-Identifier: MIT
#pragma once

#include "core/dispatch.hpp"
#include "platform/definition.hpp"
#include "platform/plugins/plugin.hpp"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vorlith::platform {

/// A framework command name "plugin:{plugin}|{command}", split.
struct PluginKey {
    std::string plugin;
    std::string command;
};

/// True for names of the form "plugin:…": they go to the plugin router, not to the command table.
bool is_plugin_command(std::string_view name);

/// The plugin and command of "plugin:{plugin}|{command}", or nothing when `name` is not of that form.
std::optional<PluginKey> parse_plugin_key(std::string_view name);

/// Runs queued work on a worker thread.
using Spawner = std::function<void(std::function<void()>)>;

/// Answers the framework's plugin commands: one table of plugin → command handlers. Every call is first
/// checked against the permission table of its window (and must come from a page of the application
/// itself); only then is its handler looked up, its keys decoded and the handler run.
class PluginRouter {
public:
    /// `permissions`: window label → plugin → the commands that window may call. `spawn` runs `Async`
    /// commands.
    PluginRouter(const std::map<std::string, PermissionTable, std::less<>>& permissions, Spawner spawn);

    /// Adds the commands of `plugin`; a command added twice keeps its first handler.
    void add(std::string_view plugin, std::vector<PluginCommand> commands);

    /// The refusal text when the window `window_label` may not call `key` from this page, else nothing.
    std::optional<std::string> refusal(std::string_view window_label, bool own_page,
                                       const PluginKey& key) const;

    /// Answers one call through `invocation.respond`, exactly once. `own_page` tells whether it came from
    /// a page of the application itself.
    void route(Invocation invocation, bool own_page) const;

private:
    /// A command's key, its row (name, mode, declared keys) and its operation.
    struct Entry {
        std::string key;
        CommandRow row;
        PluginRun run;
    };

    const std::map<std::string, PermissionTable, std::less<>>& m_permissions;
    Spawner m_spawn;
    std::map<std::string, Entry, std::less<>> m_entries;
};

} // namespace vorlith::platform
