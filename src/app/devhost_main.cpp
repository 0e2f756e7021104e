// SPDX-License-Identifier: MIT
// vorlith-devhost [--port N] [--smtp-ca-file PATH]: the interface and the bridge over HTTP on 127.0.0.1, for
// browser tests. Prints "VORLITH_DEVHOST http://127.0.0.1:PORT TOKEN" once it listens. PATH is a PEM file
// that query e-mails trust in place of the system's store, for a local test server.
#include "app/command_families.hpp"
#include "app/deep_link_relay.hpp"
#include "app/shared_states.hpp"
#include "core/dispatch.hpp"
#include "core/runtime.hpp"
#include "db/sqlite.hpp"
#include "diagnostics/logger.hpp"
#include "diagnostics/report_sink.hpp"
#include "platform/context.hpp"
#include "platform/credentials/credentials.hpp"
#include "platform/crypto.hpp"
#include "platform/devhost/devhost.hpp"
#include "platform/plugins/framework_plugins.hpp"

#include <charconv>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t token_bytes = 32;
constexpr std::size_t blocking_workers = 4;
constexpr int largest_port = 65535;

/// The command line: `--port N` (0 when absent) and `--smtp-ca-file PATH`, each at most once.
struct Options {
    int port = 0;
    std::optional<std::string> smtp_ca_file;
};

/// The port in `text`, or nullopt when it is none.
std::optional<int> port_number(std::string_view text) {
    int port = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size() || port < 0 || port > largest_port) {
        return std::nullopt;
    }
    return port;
}

/// The options on the command line; nullopt for anything else there.
std::optional<Options> read_options(int argc, char** argv) {
    Options options;
    bool port_seen = false;
    for (int index = 1; index < argc; index += 2) {
        const std::string_view name = argv[index];
        if (index + 1 == argc) {
            return std::nullopt;
        }
        if (name == "--port" && !port_seen) {
            const std::optional<int> port = port_number(argv[index + 1]);
            if (!port) {
                return std::nullopt;
            }
            options.port = *port;
            port_seen = true;
        } else if (name == "--smtp-ca-file" && !options.smtp_ca_file) {
            options.smtp_ca_file = argv[index + 1];
        } else {
            return std::nullopt;
        }
    }
    return options;
}

} // namespace

int main(int argc, char** argv) {
    using namespace vorlith;
    const std::optional<Options> options = read_options(argc, argv);
    if (!options) {
        std::cerr << "usage: vorlith-devhost [--port N] [--smtp-ca-file PATH]\n";
        return 2;
    }
    // The program's log lines, on standard error only: the host keeps no log file and sends no report.
    (void)install_to_standard_error();
    Result<platform::Context> context = platform::generate_context();
    if (!context) {
        std::cerr << "vorlith-devhost: " << context.error().message << "\n";
        return 1;
    }
    Runtime runtime(std::max(2U, std::thread::hardware_concurrency()), blocking_workers);
    Dispatcher dispatcher(command_families(), runtime, diagnostics_sink());
    platform::StateRegistry state;
    manage_shared_states(state);
    if (options->smtp_ca_file) {
        state.manage<SmtpTrust>(SmtpTrust{.ca_file = *options->smtp_ca_file});
    }
    // The plugins that need no window; the process plugin has nothing to end or restart here, and the
    // updater checks but has no program to install over.
    const std::vector<platform::Plugin> plugins = {
        platform::opener_plugin(),     platform::dialog_plugin(),    platform::fs_plugin(),
        platform::deep_link_plugin(),  platform::updater_plugin({}), platform::store_plugin(),
        platform::credentials_plugin()};
    platform::Devhost host(*context, dispatcher, std::move(state), platform::random_hex(token_bytes),
                           plugins);
    host.listen(platform::new_url_event,
                [&host](std::string_view payload) { relay_deep_links(host.handle(), payload, std::cout); });
    const Result<int> bound = host.bind(options->port);
    if (!bound) {
        std::cerr << "vorlith-devhost: " << bound.error().message << "\n";
        return 1;
    }
    std::cout << "VORLITH_DEVHOST http://127.0.0.1:" << *bound << " " << host.token() << std::endl;
    host.serve();
    runtime.join();
    // No command runs any more: close the kept project databases, checkpointing them.
    db::close_connections();
    return 0;
}
