// SPDX-License-Identifier: MIT
// vorlith-devhost [--port N]: the interface and the bridge over HTTP on 127.0.0.1, for browser tests.
// Prints "VORLITH_DEVHOST http://127.0.0.1:PORT TOKEN" once it listens.
#include "app/command_families.hpp"
#include "app/deep_link_relay.hpp"
#include "app/shared_states.hpp"
#include "core/dispatch.hpp"
#include "core/runtime.hpp"
#include "platform/context.hpp"
#include "platform/credentials/credentials.hpp"
#include "platform/crypto.hpp"
#include "platform/devhost/devhost.hpp"
#include "platform/plugins/framework_plugins.hpp"

#include <charconv>
#include <cstring>
#include <iostream>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t token_bytes = 32;
constexpr std::size_t blocking_workers = 4;
constexpr int largest_port = 65535;

/// The port of `--port N`, 0 when absent; nullopt for anything else on the command line.
std::optional<int> requested_port(int argc, char** argv) {
    if (argc == 1) {
        return 0;
    }
    if (argc != 3 || std::strcmp(argv[1], "--port") != 0) {
        return std::nullopt;
    }
    const std::string_view text = argv[2];
    int port = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size() || port < 0 || port > largest_port) {
        return std::nullopt;
    }
    return port;
}

} // namespace

int main(int argc, char** argv) {
    using namespace vorlith;
    const std::optional<int> port = requested_port(argc, argv);
    if (!port) {
        std::cerr << "usage: vorlith-devhost [--port N]\n";
        return 2;
    }
    Result<platform::Context> context = platform::generate_context();
    if (!context) {
        std::cerr << "vorlith-devhost: " << context.error().message << "\n";
        return 1;
    }
    Runtime runtime(std::max(2U, std::thread::hardware_concurrency()), blocking_workers);
    Dispatcher dispatcher(command_families(), runtime);
    platform::StateRegistry state;
    manage_shared_states(state);
    // The plugins that need no window; the process plugin has nothing to end or restart here.
    const std::vector<platform::Plugin> plugins = {platform::opener_plugin(), platform::dialog_plugin(),
                                                   platform::fs_plugin(),     platform::deep_link_plugin(),
                                                   platform::store_plugin(),  platform::credentials_plugin()};
    platform::Devhost host(*context, dispatcher, std::move(state), platform::random_hex(token_bytes),
                           plugins);
    host.listen(platform::new_url_event,
                [&host](std::string_view payload) { relay_deep_links(host.handle(), payload, std::cout); });
    const Result<int> bound = host.bind(*port);
    if (!bound) {
        std::cerr << "vorlith-devhost: " << bound.error().message << "\n";
        return 1;
    }
    std::cout << "VORLITH_DEVHOST http://127.0.0.1:" << *bound << " " << host.token() << std::endl;
    host.serve();
    runtime.join();
    return 0;
}
