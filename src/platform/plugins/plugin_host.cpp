// SPDX-License-Identifier: MIT
#include "platform/plugins/plugin_host.hpp"

#include "platform/plugins/framework_plugins.hpp"

namespace vorlith::platform {

// Builds one host's plugin set in two stages. Both path scopes are parsed first, so a bad pattern
// ends the build before a host exists, and then the core plugins and the caller's are added to the
// router. That order decides conflicts: the router keeps the first handler of a key, so a later
// plugin cannot replace a core command.
Result<std::unique_ptr<PluginHost>> PluginHost::create(PluginHostSetup setup,
                                                       const std::vector<Plugin>& plugins) {
    const AppDefinition& definition = setup.definition;
    const ScopeFolders folders = scope_folders(definition.identifier);
    Result<PathScope> fs_scope =
        PathScope::from_patterns(definition.fs_scope.allow, definition.fs_scope.deny, folders);
    if (!fs_scope) {
        return fail("file-system scope: " + fs_scope.error().message);
    }
    Result<PathScope> asset_scope =
        PathScope::from_patterns(definition.asset_scope.allow, definition.asset_scope.deny, folders);
    if (!asset_scope) {
        return fail("asset protocol scope: " + asset_scope.error().message);
    }
    std::unique_ptr<PluginHost> host(new PluginHost(std::move(setup), *fs_scope, *asset_scope));
    for (const Plugin& plugin : core_plugins()) {
        host->add(plugin);
    }
    for (const Plugin& plugin : plugins) {
        host->add(plugin);
    }
    return host;
}

// The services and the router are built from other members, so those must stay declared before
// them. The router keeps a reference to the definition's permissions, so the definition must
// outlive the host.
PluginHost::PluginHost(PluginHostSetup setup, PathScope fs_scope, PathScope asset_scope)
    : m_setup(std::move(setup)), m_fs_scope(fs_scope), m_asset_scope(asset_scope),
      m_deep_links(m_setup.start_links), m_services{m_setup.definition, m_setup.app,    m_fs_scope,
                                                    m_asset_scope,      m_files,        m_deep_links,
                                                    m_setup.dialogs,    m_setup.opener, m_setup.restart},
      m_router(m_setup.definition.permissions, m_setup.spawn) {}

void PluginHost::add(const Plugin& plugin) {
    m_router.add(plugin.name, plugin.commands(m_services));
}

} // namespace vorlith::platform
