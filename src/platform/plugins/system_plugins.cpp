// SPDX-License-Identifier: MIT
// The opener, deep-link and process plugins.
#include "platform/navigation.hpp"
#include "platform/plugins/framework_plugins.hpp"
#include "platform/plugins/plugin_args.hpp"

#include <fmt/format.h>

namespace vorlith::platform {

namespace {

// Opens URLs, reports the current deep links, and exits or restarts the program on request from a
// page. Each operation works on the host's shared services and gives back a JSON value or an
// error. The plugin functions at the end bind these operations to command names and argument
// lists, and the positions read from `decoded` follow the order of those lists.
Result<json> open_url(const PluginServices& services, const PluginCall& call) {
    const std::string& url = call.decoded.text(0);
    // A chosen program is refused outright instead of being ignored, so the caller learns that its
    // choice has no effect.
    if (call.decoded.optional_text(1)) {
        return fail("opening a URL with a chosen program is not supported; the system's handler opens it");
    }
    const Scope& scope = services.definition.opener_scope;
    if (!scope_allows_url(scope, url)) {
        return fail(fmt::format("not allowed to open \"{}\": only URLs matching {} are opened", url,
                                fmt::join(scope.allow, ", ")));
    }
    return to_reply(services.opener(url));
}

Result<json> current_links(const PluginServices& services, const PluginCall&) {
    // One list is held for both the empty test and the answer; no links are answered as null, not
    // as an empty array.
    const std::vector<std::string> current = services.deep_links.current();
    return current.empty() ? json(nullptr) : json(current);
}

Result<json> exit_process(const PluginServices& services, const PluginCall& call) {
    // A call without a code exits with 0.
    services.app.exit(call.decoded.optional_int32(0).value_or(0));
    return json(nullptr);
}

Result<json> restart_program(const PluginServices& services, const PluginCall&) {
    // An empty function would throw when called, so its absence is answered as an error first.
    if (!services.restart) {
        return fail("this host cannot restart the program");
    }
    services.restart();
    return json(nullptr);
}

} // namespace

Plugin opener_plugin() {
    return {"opener", [](PluginServices& services) {
                return std::vector<PluginCommand>{
                    services_command(services, "open_url",
                                     {{"url", ArgType::Text}, {"with", ArgType::OptionalText}}, open_url),
                };
            }};
}

Plugin deep_link_plugin() {
    return {"deep-link", [](PluginServices& services) {
                return std::vector<PluginCommand>{
                    services_command(services, "get_current", {}, current_links),
                };
            }};
}

Plugin process_plugin() {
    return {"process", [](PluginServices& services) {
                return std::vector<PluginCommand>{
                    services_command(services, "exit", {{"code", ArgType::OptionalInt32}}, exit_process),
                    services_command(services, "restart", {}, restart_program),
                };
            }};
}

} // namespace vorlith::platform
