// SPDX-License-Identifier: MIT
#include "platform/application.hpp"

#include "platform/asset_server.hpp"
#include "platform/bridge_message.hpp"
#include "platform/folders.hpp"
#include "platform/gtk/app_window.hpp"
#include "platform/gtk/glib_ptr.hpp"
#include "platform/gtk/main_thread.hpp"
#include "platform/gtk/web_context.hpp"

#include <fmt/format.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

namespace vorlith::platform {

namespace {

constexpr std::string_view main_window_label = "main";

bool automation_requested() {
    const char* value = std::getenv(automation_variable);
    return value != nullptr && std::strcmp(value, "1") == 0;
}

} // namespace

void open_with_system(const std::string& url) {
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    GError* error = nullptr;
    if (!g_spawn_async(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                       nullptr, &error)) {
        std::cerr << "Failed to open " << url << ": " << error->message << "\n";
        g_error_free(error);
    }
}

struct Application::Impl final : AppHandle {
    Impl(Context context_in, StateRegistry state_in, Dispatcher* dispatcher_in, UrlOpener opener_in)
        : context(std::move(context_in)), state(std::move(state_in)), dispatcher(dispatcher_in),
          opener(std::move(opener_in)), assets(*context.assets, context.definition.csp,
                                               "/" + context.definition.window(main_window_label)->url),
          automation(automation_requested()) {}

    void emit(std::string_view name, const json& payload) override {
        run_on_main([this, script = event_script(name, payload)] {
            if (window && window->is_open()) {
                window->evaluate(script);
            }
        });
    }

    std::filesystem::path app_data_dir() const override {
        return platform::app_data_dir(context.definition.identifier);
    }

    std::filesystem::path app_local_data_dir() const override { return app_data_dir(); }

    void* find_state(std::type_index type) const override { return state.find(type); }

    /// The event loop is ready (or a second launch asked for us): the window "main" exists afterwards.
    void activate() {
        if (window) {
            window->present();
            return;
        }
        const AppDefinition& definition = context.definition;
        const WindowDefinition& main = *definition.window(main_window_label);
        const WebsiteDataFolders folders{app_data_dir(), app_cache_dir(definition.identifier)};
        web_context = std::make_unique<WebContext>(assets, folders, main.incognito, definition, automation);
        const AppWindow::Services services{application.get(), *web_context, definition,
                                           dispatcher,        *this,        opener};
        window = std::make_unique<AppWindow>(services, main);
    }

    static void on_activate(GApplication*, gpointer self) { static_cast<Impl*>(self)->activate(); }

    Context context;
    StateRegistry state;
    Dispatcher* dispatcher;
    UrlOpener opener;
    AssetServer assets;
    bool automation;
    g_object_ptr<GtkApplication> application;
    std::unique_ptr<WebContext> web_context;
    std::unique_ptr<AppWindow> window;
    SignalConnection activate_connection;
};

Builder& Builder::invoke_handler(Dispatcher& dispatcher) {
    m_dispatcher = &dispatcher;
    return *this;
}

Builder& Builder::url_opener(UrlOpener opener) {
    m_opener = std::move(opener);
    return *this;
}

Result<Application> Builder::build(Context context) {
    const AppDefinition& definition = context.definition;
    if (context.assets == nullptr) {
        return fail("the application context carries no embedded interface files");
    }
    if (!g_application_id_is_valid(definition.identifier.c_str())) {
        return fail(fmt::format("invalid application identifier \"{}\"", definition.identifier));
    }
    if (definition.window(main_window_label) == nullptr) {
        return fail("the application definition has no window \"main\"");
    }
    g_set_application_name(definition.product_name.c_str());
    auto impl = std::make_unique<Application::Impl>(std::move(context), std::move(m_state), m_dispatcher,
                                                    std::move(m_opener));
    // An automated instance is driven on its own: it never hands itself to a running one.
    const GApplicationFlags flags = impl->automation ? G_APPLICATION_NON_UNIQUE : G_APPLICATION_DEFAULT_FLAGS;
    impl->application = adopt(gtk_application_new(impl->context.definition.identifier.c_str(), flags));
    impl->activate_connection = SignalConnection(impl->application.get(), "activate",
                                                 G_CALLBACK(Application::Impl::on_activate), impl.get());
    return Application(std::move(impl));
}

Application::Application(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
Application::Application(Application&&) noexcept = default;
Application& Application::operator=(Application&&) noexcept = default;

Application::~Application() {
    if (m_impl) {
        m_impl->window.reset();
        m_impl->web_context.reset();
    }
}

AppHandle& Application::handle() {
    return *m_impl;
}

int Application::run() {
    // Options are ours, not GTK's: the loop is started with the program name alone.
    char program[] = "vorlith";
    char* argv[] = {program, nullptr};
    return g_application_run(G_APPLICATION(m_impl->application.get()), 1, argv);
}

} // namespace vorlith::platform
