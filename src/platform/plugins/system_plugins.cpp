// SPDX-License-Identifier: MIT
// The opener, deep-link and process plugins.
#include "platform/navigation.hpp"
#include "platform/plugins/framework_plugins.hpp"
#include "platform/plugins/plugin_args.hpp"

#include <fmt/format.h>

namespace vorlith::platform {

Plugin opener_plugin() {
    return {"opener", [](PluginServices& services) {
                return std::vector<PluginCommand>{
                    {.name = "open_url",
                     .args = {{"url", ArgType::Text}, {"with", ArgType::OptionalText}},
                     .run = answer_now([&services](const PluginCall& call) -> Result<json> {
                         const std::string& url = call.decoded.text(0);
                         if (call.decoded.optional_text(1)) {
                             return fail("opening a URL with a chosen program is not supported; the system's "
                                         "handler opens it");
                         }
                         const Scope& scope = services.definition.opener_scope;
                         if (!scope_allows_url(scope, url)) {
                             return fail(
                                 fmt::format("not allowed to open \"{}\": only URLs matching {} are opened",
                                             url, fmt::join(scope.allow, ", ")));
                         }
                         return to_reply(services.opener(url));
                     })},
                };
            }};
}

Plugin deep_link_plugin() {
    return {"deep-link", [](PluginServices& services) {
                DeepLinks& links = services.deep_links;
                return std::vector<PluginCommand>{
                    {.name = "get_current", .run = answer_now([&links](const PluginCall&) -> Result<json> {
                                                const std::vector<std::string> current = links.current();
                                                return current.empty() ? json(nullptr) : json(current);
                                            })},
                };
            }};
}

Plugin process_plugin() {
    return {"process", [](PluginServices& services) {
                AppHandle& app = services.app;
                const std::function<void()>& restart = services.restart;
                return std::vector<PluginCommand>{
                    {.name = "exit",
                     .args = {{"code", ArgType::OptionalInt32}},
                     .run = answer_now([&app](const PluginCall& call) -> Result<json> {
                         app.exit(call.decoded.optional_int32(0).value_or(0));
                         return json(nullptr);
                     })},
                    {.name = "restart", .run = answer_now([&restart](const PluginCall&) -> Result<json> {
                                            if (!restart) {
                                                return fail("this host cannot restart the program");
                                            }
                                            restart();
                                            return json(nullptr);
                                        })},
                };
            }};
}

} // namespace vorlith::platform
