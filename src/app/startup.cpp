// SPDX-License-Identifier: MIT
#include "app/startup.hpp"

#include "app/close_guard.hpp"
#include "app/command_families.hpp"
#include "app/deep_link_relay.hpp"
#include "app/menu.hpp"
#include "app/shared_states.hpp"
#include "core/dispatch.hpp"
#include "core/runtime.hpp"
#include "db/sqlite.hpp"
#include "diagnostics/logger.hpp"
#include "diagnostics/panic.hpp"
#include "diagnostics/report_sink.hpp"
#include "platform/context.hpp"
#include "platform/credentials/credentials.hpp"
#include "platform/gtk/application.hpp"
#include "platform/gtk/glib_log.hpp"
#include "platform/plugins/framework_plugins.hpp"
#include "platform/service_origin.hpp"
#include "platform/startup_thread.hpp"
#include "utils/folders.hpp"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <source_location>
#include <thread>

namespace vorlith {

namespace {

constexpr const char* context_thread_name = "vorlith-context";
constexpr std::size_t context_stack_bytes = 8 * 1024 * 1024;
constexpr std::size_t blocking_workers = 4;
constexpr int start_up_failed = 101;

/// Ends a start-up that cannot go on: the panic handler reports `message`, then the process exits 101.
[[noreturn]] void fail_start_up(std::string_view message,
                                std::source_location where = std::source_location::current()) {
    try {
        panic(message, where);
    } catch (const Panic&) {
        std::exit(start_up_failed);
    }
}

/// Builds the application context on its own thread with an 8 MiB stack and waits for it. A failure to
/// build it panics on that thread, where the panic handler reports it.
platform::Context build_context() {
    std::optional<platform::Context> built;
    const platform::ThreadResult thread =
        platform::run_on_own_thread(context_thread_name, context_stack_bytes, [&built] {
            Result<platform::Context> context = platform::generate_context();
            if (!context) {
                panic(context.error().message);
            }
            built.emplace(std::move(context).value());
        });
    switch (thread.outcome) {
    case platform::ThreadOutcome::NotStarted:
        fail_start_up("unable to create thread with 8MiB stack: " + thread.message);
    case platform::ThreadOutcome::Panicked:
        std::cerr << "the generated application context panicked during creation" << std::endl;
        std::exit(start_up_failed);
    case platform::ThreadOutcome::Finished:
        break;
    }
    return std::move(built).value();
}

/// Tokens that older versions kept in the clear in "auth.json" go to the credential store before the page
/// can open the file; when the store refuses, they stay where they are and the next start tries again.
void move_tokens_out_of_auth_file(std::string_view identifier) {
    Result<void> moved = platform::move_tokens_out_of_store_file(app_data_dir(identifier) / "auth.json");
    if (!moved) {
        log_warn("tokens found in auth.json were not moved: {}", moved.error().message);
    }
}

/// The setup handler: the native menu and its routing, the deep-link schemes, the deep-link relay.
Result<void> setup_app(platform::SetupContext& app) {
    if (Result<void> menu = app.set_menu(create_menu(), handle_menu_event); !menu) {
        return menu;
    }
    app.register_deep_link_schemes([](const Error& error) {
        std::cerr << "Failed to register deep link scheme: " << error.message << std::endl;
    });
    AppHandle& handle = app.handle();
    app.listen(platform::new_url_event,
               [&handle](std::string_view payload) { relay_deep_links(handle, payload, std::cout); });
    return {};
}

/// Test builds only: a loopback origin in the environment becomes the service the page talks to, allowed by
/// the policy it is served under. A test build given anything else does not start.
void take_test_service(platform::Context& context, platform::Builder& builder) {
    const char* given = std::getenv(platform::test_service_variable);
    if (given == nullptr) {
        return;
    }
    Result<std::string> origin = platform::loopback_origin(given);
    if (!origin) {
        fail_start_up(origin.error().message);
    }
    platform::allow_service_source(context.definition.csp, *origin);
    builder.service_base_url(*origin);
}

/// Test builds only: a loopback origin in the environment serves the updater's manifest in place of the
/// definition's endpoint.
void take_test_update_origin(platform::Context& context) {
    const char* given = std::getenv(platform::test_update_variable);
    if (given == nullptr) {
        return;
    }
    Result<std::string> origin = platform::loopback_origin(given, platform::test_update_variable);
    if (!origin) {
        fail_start_up(origin.error().message);
    }
    context.definition.updater.endpoints = {*origin + "/latest.json"};
}

} // namespace

std::string_view banner() {
    return "Vorlith Desktop v" VORLITH_VERSION " (build " VORLITH_BUILD_STAMP ")";
}

int run() {
    // Read before anything else: an update may replace the file while the program runs.
    const std::filesystem::path program = platform::running_program();
    std::cout << banner() << "\n" << std::flush;
    // Start-up goes on without a log file: records then reach standard error only.
    (void)install();
    install_panic_hook();
    install_glib_log_writer();

    platform::Builder builder;
    builder.plugin(platform::opener_plugin())
        .plugin(platform::dialog_plugin())
        .plugin(platform::fs_plugin())
        .plugin(platform::deep_link_plugin())
        .plugin(platform::updater_plugin(program))
        .plugin(platform::process_plugin())
        .plugin(platform::store_plugin())
        .plugin(platform::credentials_plugin());
    manage_shared_states(builder);
    Runtime runtime(std::max(2U, std::thread::hardware_concurrency()), blocking_workers);
    Dispatcher dispatcher(command_families(), runtime, diagnostics_sink());
    builder.on_window_event(handle_window_event).setup(setup_app).invoke_handler(dispatcher);

    platform::Context context = build_context();
    if (VORLITH_TAKES_TEST_SERVICE) {
        take_test_service(context, builder);
        take_test_update_origin(context);
    }
    move_tokens_out_of_auth_file(context.definition.identifier);
    Result<platform::Application> built = builder.build(std::move(context));
    if (!built) {
        fail_start_up("error while building the application: " + built.error().message);
    }
    int status = 0;
    bool restart = false;
    {
        platform::Application application = std::move(built).value();
        status = application.run(handle_run_event);
        restart = application.restart_requested();
    }
    runtime.join();
    // No command runs any more: close the kept project databases, checkpointing them.
    db::close_connections();
    if (restart) {
        std::cerr << platform::restart_process(program).message << std::endl;
    }
    return status;
}

} // namespace vorlith
