// SPDX-License-Identifier: MIT
#include "platform/plugins/router.hpp"

#include "diagnostics/report_sink.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <memory>

namespace vorlith::platform {

namespace {

// Takes a framework plugin call from its raw name to a handler and sends the answer back. The name
// is split, the window's permission checked, the handler looked up and the arguments decoded, in
// that order, and a step that fails answers with an error and ends the call. A call that passes
// runs on the calling thread or goes to the spawner, depending on its mode. Handlers are
// registered beforehand under their full name, the same text the lookup uses.
constexpr std::string_view plugin_prefix = "plugin:";

/// Runs `run` and turns whatever it throws into the call's error.
void run_plugin(const PluginRun& run, const PluginCall& call, const PluginReply& reply) {
    run_guarded(
        call.key, [&] { run(call, reply); }, [&](std::string message) { reply(fail(std::move(message))); },
        diagnostics_sink());
}

} // namespace

bool is_plugin_command(std::string_view name) {
    return name.starts_with(plugin_prefix);
}

std::optional<PluginKey> parse_plugin_key(std::string_view name) {
    if (!is_plugin_command(name)) {
        return std::nullopt;
    }
    const std::string_view rest = name.substr(plugin_prefix.size());
    const std::size_t bar = rest.find('|');
    // Both halves must be non-empty and there must be exactly one bar: "plugin:store|get" gives
    // "store" and "get", while "plugin:|get", "plugin:store|" and "plugin:a|b|c" give nothing.
    if (bar == std::string_view::npos || bar == 0 || bar + 1 == rest.size() ||
        rest.find('|', bar + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    return PluginKey{std::string(rest.substr(0, bar)), std::string(rest.substr(bar + 1))};
}

PluginRouter::PluginRouter(const std::map<std::string, PermissionTable, std::less<>>& permissions,
                           Spawner spawn)
    : m_permissions(permissions), m_spawn(std::move(spawn)) {}

void PluginRouter::add(std::string_view plugin, std::vector<PluginCommand> commands) {
    for (PluginCommand& command : commands) {
        std::string key = fmt::format("{}{}|{}", plugin_prefix, plugin, command.name);
        // For a key already in the table, the new entry is dropped along with the operation moved
        // into it.
        const auto [slot, added] =
            m_entries.try_emplace(key, Entry{key, CommandRow{}, std::move(command.run)});
        if (added) {
            // The row names the command by the entry's own key, which lives as long as the table.
            slot->second.row =
                CommandRow{.name = slot->second.key, .mode = command.mode, .args = std::move(command.args)};
        }
    }
}

std::optional<std::string> PluginRouter::refusal(std::string_view window_label, bool own_page,
                                                 const PluginKey& key) const {
    const std::string name = fmt::format("{}{}|{}", plugin_prefix, key.plugin, key.command);
    if (!own_page) {
        return fmt::format("{} is not allowed for pages outside the application", name);
    }
    const auto window = m_permissions.find(window_label);
    const PermissionTable* table = window == m_permissions.end() ? nullptr : &window->second;
    // The default iterator is only a placeholder; `allowed` tests the table for null first, so it
    // is never compared.
    const auto plugin = table == nullptr ? PermissionTable::const_iterator() : table->find(key.plugin);
    const bool allowed =
        table != nullptr && plugin != table->end() &&
        std::find(plugin->second.begin(), plugin->second.end(), key.command) != plugin->second.end();
    if (!allowed) {
        return fmt::format("{} is not allowed for the window \"{}\"", name, window_label);
    }
    return std::nullopt;
}

void PluginRouter::route(Invocation invocation, bool own_page) const {
    const std::optional<PluginKey> key = parse_plugin_key(invocation.name);
    if (!key) {
        invocation.respond(reply_error(command_not_found_message(invocation.name)));
        return;
    }
    const std::string_view label = invocation.window != nullptr ? invocation.window->label() : "";
    // This comes before the lookup, so a refused caller gets the same text whether or not the
    // command exists.
    if (const std::optional<std::string> refused = refusal(label, own_page, *key)) {
        invocation.respond(reply_error(*refused));
        return;
    }
    const auto found = m_entries.find(invocation.name);
    if (found == m_entries.end()) {
        invocation.respond(reply_error(command_not_found_message(invocation.name)));
        return;
    }
    const Entry& entry = found->second;
    Result<Args> decoded = decode_arguments(entry.row, invocation.body);
    if (!decoded) {
        invocation.respond(reply_error(decoded.error().message));
        return;
    }
    if (invocation.app == nullptr) {
        invocation.respond(reply_error(fmt::format("{} needs the application", entry.key)));
        return;
    }
    const json* value = body_value(invocation.body);
    json args = value != nullptr ? *value : json();
    // The call is shared because a spawned handler may still need it after this method has
    // returned.
    auto call = std::make_shared<const PluginCall>(PluginCall{
        entry.key, std::move(args), std::move(decoded).value(), *invocation.app, invocation.window});
    // This moves `respond` out of the invocation, so answers sent through `invocation.respond`
    // must all come before this line.
    PluginReply reply = [respond = std::move(invocation.respond)](Result<json> result) {
        respond(reply_from(std::move(result)));
    };
    if (entry.row.mode == CommandMode::Sync) {
        run_plugin(entry.run, *call, reply);
        return;
    }
    // The job takes its own copy of the operation and a share of the call, so it does not reach
    // back into the table.
    m_spawn([run = entry.run, call, reply = std::move(reply)] { run_plugin(run, *call, reply); });
}

} // namespace vorlith::platform
