// SPDX-License-Identifier: MIT
// The updater plugin over the run's `Updater`.
#include "platform/plugins/framework_plugins.hpp"
#include "platform/plugins/updater/updater.hpp"

#include <memory>

namespace vorlith::platform {

namespace {

// Exposes the updater to the page as four commands that share one `Updater`. Each command runs an
// operation and turns its result into a JSON reply, while download progress travels separately as
// events under this name. Because the updater is shared, an offer found by the check command is
// what a later download fetches and an install puts in place.
constexpr std::string_view progress_event = "updater://progress";

// A null reply means there is no newer version; failures travel as errors and never reach this
// function.
json offer_reply(const std::optional<UpdateOffer>& offer, const AppDefinition& definition) {
    if (!offer) {
        return json(nullptr);
    }
    return {{"version", offer->version},
            {"currentVersion", definition.version_text},
            {"notes", offer->notes},
            {"date", offer->date}};
}

/// A worker command of the updater answering with `operation`'s result.
PluginCommand updater_command(std::string name, std::function<Result<json>(const PluginCall&)> operation) {
    return {.name = std::move(name),
            .mode = CommandMode::Async,
            .args = {},
            .run = answer_now(std::move(operation))};
}

} // namespace

Plugin updater_plugin(std::filesystem::path program) {
    return {"updater", [program](PluginServices& services) {
                // Kept by reference and captured by the check command, so the definition must
                // outlive the commands.
                const AppDefinition& definition = services.definition;
                // Created when the plugin is set up, not when `updater_plugin` is called. Each
                // command holds a share of the ownership, which keeps the updater alive as long as
                // any of them exists.
                auto updater = std::make_shared<Updater>(definition.updater, definition.version, program);
                const auto download = [updater](const PluginCall& call) {
                    // The sink borrows the caller's app by reference; this holds because
                    // `Updater::download` uses the sink only until it returns.
                    return updater->download(
                        [&app = call.app](const json& event) { app.emit(progress_event, event); });
                };
                return std::vector<PluginCommand>{
                    updater_command("check",
                                    [updater, &definition](const PluginCall&) -> Result<json> {
                                        Result<std::optional<UpdateOffer>> offer = updater->check();
                                        if (!offer) {
                                            return offer.error();
                                        }
                                        return offer_reply(*offer, definition);
                                    }),
                    updater_command("download",
                                    [download](const PluginCall& call) { return to_reply(download(call)); }),
                    updater_command("install",
                                    [updater](const PluginCall&) { return to_reply(updater->install()); }),
                    updater_command("download_and_install",
                                    [download, updater](const PluginCall& call) {
                                        Result<void> downloaded = download(call);
                                        // Installs only after a successful download; otherwise the
                                        // download's own error becomes the reply.
                                        return to_reply(downloaded ? updater->install() : downloaded);
                                    }),
                };
            }};
}

} // namespace vorlith::platform
