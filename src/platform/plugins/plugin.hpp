// SPDX-License-Identifier: MIT
#pragma once

#include "core/app_handle.hpp"
#include "core/command_table.hpp"
#include "platform/definition.hpp"
#include "platform/plugins/deep_links.hpp"
#include "platform/plugins/dialog_host.hpp"
#include "platform/plugins/file_handles.hpp"
#include "platform/plugins/path_scope.hpp"

#include <functional>
#include <string>
#include <vector>

namespace vorlith::platform {

/// Opens an address outside the application with the system's handler; the error when it cannot.
using UrlOpener = std::function<Result<void>(const std::string& url)>;

/// One call of a plugin command: its arguments as sent and decoded by the command's declared keys, and
/// the application and window it came from.
struct PluginCall {
    std::string key;
    json args;
    Args decoded;
    AppHandle& app;
    WindowHandle* window = nullptr;
};

/// Answers a plugin call; called exactly once, from any thread.
using PluginReply = std::function<void(Result<json>)>;

/// Runs a plugin call and answers it through the reply, at once or later (a dialog answers when closed).
using PluginRun = std::function<void(const PluginCall& call, PluginReply reply)>;

/// One command of a plugin: its name, where it runs (`Sync` on the calling thread, which is the main
/// thread in the window; `Async` on a worker), its declared keys and its operation.
struct PluginCommand {
    std::string name;
    CommandMode mode = CommandMode::Sync;
    std::vector<ArgSpec> args;
    PluginRun run;
};

/// A `PluginRun` for an operation that answers at once.
PluginRun answer_now(std::function<Result<json>(const PluginCall& call)> operation);

struct PluginServices;

/// The operation of a plugin command that answers at once, with the host's services.
using ServicesOperation = Result<json> (*)(const PluginServices& services, const PluginCall& call);

/// The synchronous command `name` with its declared keys, whose operation answers at once with the host's
/// services; the services must outlive the command.
PluginCommand services_command(PluginServices& services, std::string name, std::vector<ArgSpec> args,
                               ServicesOperation operation);

/// What the host gives its plugins for the whole run.
struct PluginServices {
    const AppDefinition& definition;
    AppHandle& app;
    PathScope& fs_scope;
    PathScope& asset_scope;
    FileHandles& files;
    DeepLinks& deep_links;
    /// Null where no dialog can be shown.
    DialogHost* dialogs;
    const UrlOpener& opener;
    /// Empty where the host cannot restart.
    const std::function<void()>& restart;
};

/// A plugin a host registers: its name and how its commands are built from the host's services.
struct Plugin {
    std::string name;
    std::function<std::vector<PluginCommand>(PluginServices& services)> commands;
};

} // namespace vorlith::platform
