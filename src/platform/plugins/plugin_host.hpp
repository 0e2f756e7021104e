// SPDX-License-Identifier: MIT
#pragma once

#include "platform/plugins/plugin.hpp"
#include "platform/plugins/router.hpp"

#include <memory>
#include <string>
#include <vector>

namespace vorlith::platform {

/// What a host (the desktop application or the devhost) gives its plugins.
struct PluginHostSetup {
    const AppDefinition& definition;
    AppHandle& app;
    /// Null where no dialog can be shown.
    DialogHost* dialogs = nullptr;
    UrlOpener opener;
    /// Empty where the host cannot restart.
    std::function<void()> restart;
    Spawner spawn;
    std::vector<std::string> start_links;
};

/// The plugins of one host and what they share for the whole run: the file-system and asset scopes (from
/// the definition), the open files, the deep links of the latest delivery, and the router that answers
/// every "plugin:" call. The core groups come first, then `plugins` in their order.
class PluginHost {
public:
    /// The error names a scope pattern of the definition that cannot be read.
    static Result<std::unique_ptr<PluginHost>> create(PluginHostSetup setup,
                                                      const std::vector<Plugin>& plugins);

    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    /// Adds a plugin of the host's own (the window queries of the desktop application).
    void add(const Plugin& plugin);

    /// Answers one "plugin:" call exactly once; see `PluginRouter::route`.
    void route(Invocation invocation, bool own_page) const {
        m_router.route(std::move(invocation), own_page);
    }

    PathScope& asset_scope() { return m_asset_scope; }
    DeepLinks& deep_links() { return m_deep_links; }

private:
    PluginHost(PluginHostSetup setup, PathScope fs_scope, PathScope asset_scope);

    PluginHostSetup m_setup;
    PathScope m_fs_scope;
    PathScope m_asset_scope;
    FileHandles m_files;
    DeepLinks m_deep_links;
    PluginServices m_services;
    PluginRouter m_router;
};

} // namespace vorlith::platform
