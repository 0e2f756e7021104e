// SPDX-License-Identifier: MIT
#include "platform/gtk/application.hpp"

#include "core/dispatch.hpp"
#include "core/runtime.hpp"
#include "platform/asset_server.hpp"
#include "platform/bridge_message.hpp"
#include "platform/gtk/app_window.hpp"
#include "platform/gtk/dialogs.hpp"
#include "platform/gtk/glib_ptr.hpp"
#include "platform/gtk/main_thread.hpp"
#include "platform/gtk/menu_bar.hpp"
#include "platform/gtk/scheme_registration.hpp"
#include "platform/gtk/web_context.hpp"
#include "platform/gtk/window_plugin.hpp"
#include "platform/plugins/deep_links.hpp"
#include "platform/plugins/plugin_host.hpp"
#include "platform/plugins/webview_plugin.hpp"
#include "utils/folders.hpp"

#include <fmt/format.h>
#include <gtk/gtk.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <system_error>
#include <unistd.h>

namespace vorlith::platform {

namespace {

// Runs the program on a GtkApplication, from checked definition to exit status. The builder
// validates the context, creates the shared state and the plugins and connects the signals; run
// then enters the event loop, where the first launch creates the web context, the window and
// finally calls the setup handler. A later launch only focuses the window and hands over its
// links. The loop ends through a quit with a code or, after the last window has gone, through an
// exit request that the run-event handler may refuse. The `quitting` flag keeps one exit from
// raising a second request.
constexpr int setup_failed = 101;

// Only the exact value "1" counts; "true" or an empty value leaves automation off.
bool automation_requested() {
    const char* value = std::getenv(automation_variable);
    return value != nullptr && std::strcmp(value, "1") == 0;
}

} // namespace

// Success means that xdg-open was started, not that it could open the address. The URL is an
// argument of its own and passes through no shell, so it needs no quoting. GLib reaps the child
// itself, as the flags do not ask to keep it.
Result<void> open_with_system(const std::string& url) {
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    GError* error = nullptr;
    if (!g_spawn_async(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                       nullptr, &error)) {
        const std::string message = fmt::format("Failed to open {}: {}", url, error->message);
        g_error_free(error);
        return fail(message);
    }
    return {};
}

// The state behind an Application. Signal handlers, plugins and the window hold its address, so it
// lives behind a unique_ptr and stays in place when the Application is moved.
struct Application::Impl final : AppHandle, SetupContext {
    // The initializers dereference the assets and the main window's definition, so
    // `Builder::build` checks both first. The dialogs get a lookup instead of a pointer, because
    // the window is created later and may close before them.
    Impl(Context context_in, StateRegistry state_in, Dispatcher* dispatcher_in, UrlOpener opener_in,
         WindowEventHandler on_close_in, SetupHandler setup_in, std::string service_base_url_in)
        : context(std::move(context_in)), state(std::move(state_in)), dispatcher(dispatcher_in),
          opener(std::move(opener_in)), on_close(std::move(on_close_in)), setup(std::move(setup_in)),
          service_base_url(std::move(service_base_url_in)),
          assets(*context.assets, context.definition.csp,
                 "/" + context.definition.window(main_window_label)->url),
          dialogs([this] { return window ? window->gtk_window() : nullptr; },
                  context.definition.product_name),
          automation(automation_requested()) {}

    // AppHandle

    void emit(std::string_view name, const json& payload) override {
        // The script and the text are made before the task is handed over, and the name is copied,
        // so nothing the caller passed has to outlive the call. The page gets the event before the
        // native listeners, which receive it even without an open window. The `replace` handler
        // substitutes invalid UTF-8 where `dump` would otherwise throw.
        run_on_main([this, name = std::string(name), script = event_script(name, payload),
                     text = payload.dump(-1, ' ', false, json::error_handler_t::replace)] {
            if (window && window->is_open()) {
                window->evaluate(script);
            }
            listeners.deliver(name, text);
        });
    }

    std::filesystem::path app_data_dir() const override {
        return vorlith::app_data_dir(context.definition.identifier);
    }

    std::filesystem::path app_local_data_dir() const override { return app_data_dir(); }

    WindowHandle* get_window(std::string_view label) override { return open_window(label); }

    // Asks first and quits only if the handler does not refuse; without a handler the exit goes
    // through. Code that must not be refused calls `quit` instead.
    void exit(int code) override {
        ExitRequest request(code);
        if (on_run_event) {
            on_run_event(*this, request);
        }
        if (!request.refused()) {
            quit(code);
        }
    }

    void* find_state(std::type_index type) const override { return state.find(type); }

    // SetupContext

    AppHandle& handle() override { return *this; }

    // Both routes are filled in before the bar is installed. A platform item looks the window up
    // each time it is chosen, so it does nothing once the window has closed.
    Result<void> set_menu(const MenuBar& menu, MenuHandler on_select) override {
        menu_routing.select = [this, on_select = std::move(on_select)](std::string_view id) {
            on_select(*this, id);
        };
        menu_routing.perform = [this](PlatformItem item) {
            if (AppWindow* main = open_window(main_window_label)) {
                main->perform(item);
            }
        };
        return install_menu_bar(application.get(), menu, menu_routing);
    }

    void register_deep_link_schemes(std::function<void(const Error& error)> on_failure) override {
        // The desktop entry's write and the xdg-mime runs wait for the page, whose first paint needs neither.
        auto registration = [this, on_failure = std::move(on_failure)] {
            register_url_schemes(context.definition, on_failure);
        };
        if (AppWindow* main = open_window(main_window_label)) {
            main->after_first_load(std::move(registration));
        } else {
            // Without an open main window there is no first load to wait for.
            registration();
        }
    }

    void listen(std::string_view event, EventHandler handler) override {
        listeners.listen(event, std::move(handler));
    }

    // The event loop

    AppWindow* open_window(std::string_view label) {
        // Only the main label can match. The AppWindow object outlives its GTK window, so a set
        // pointer is not enough and `is_open` is asked too.
        return label == main_window_label && window && window->is_open() ? window.get() : nullptr;
    }

    // Ends the loop in spite of the hold taken at startup. `run` returns the code given here
    // instead of the loop's own status, and `quitting` silences the window-removed handling that
    // may follow.
    void quit(int code) {
        exit_status = code;
        quitting = true;
        g_application_quit(G_APPLICATION(application.get()));
    }

    /// The event loop is ready (or a second launch asked for us): the window "main" exists afterwards, and
    /// the first time the setup handler has run.
    void activate() {
        // A repeated activation brings the window forward and does not run the setup handler
        // again.
        if (window) {
            window->focus();
            return;
        }
        const AppDefinition& definition = context.definition;
        // `Builder::build` refused definitions without this window, so the pointer is not null.
        const WindowDefinition& main = *definition.window(main_window_label);
        const WebsiteDataFolders folders{app_data_dir(), app_cache_dir(definition.identifier)};
        web_context = std::make_unique<WebContext>(assets, plugins->asset_scope(), folders, main.incognito,
                                                   definition, automation);
        // The struct may go when this function returns: the window keeps references to what it
        // names, and those are members of this object.
        const AppWindow::Services services{application.get(), *web_context, definition, dispatcher,
                                           plugins.get(),     *this,        opener,     on_close,
                                           service_base_url};
        window = std::make_unique<AppWindow>(services, main);
        // Setup comes after the window is stored, so that `set_menu`, `get_window` and the
        // deep-link registration can already find it.
        if (!setup) {
            return;
        }
        if (Result<void> done = setup(*this); !done) {
            std::cerr << "error while running the setup hook: " << done.error().message << std::endl;
            // `run` then returns 101, which sets a failed setup apart from a normal end.
            quit(setup_failed);
        }
    }

    static void on_startup(GApplication* application, gpointer) {
        // Held until the last window has closed and its exit request went through.
        g_application_hold(application);
    }

    // Launches arrive as "command-line" because of the flag given in `build`; this one serves a
    // bare activation, such as one requested over D-Bus.
    static void on_activate(GApplication*, gpointer self) { static_cast<Impl*>(self)->activate(); }

    /// Our own launch, or a second one handing over its links: those become the latest deep links and
    /// reach the listeners of "deep-link://new-url".
    static int on_command_line(GApplication*, GApplicationCommandLine* line, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        self->activate();
        // The links of our own launch went to the plugin host in `build`, so only those of another
        // process are announced here.
        if (!g_application_command_line_get_is_remote(line)) {
            return EXIT_SUCCESS;
        }
        int count = 0;
        char** arguments = g_application_command_line_get_arguments(line, &count);
        // Skips the program name. The minimum keeps the range valid for an empty list: a count of
        // 0 gives no arguments, a count of 3 gives two.
        std::vector<std::string> given(arguments + std::min(count, 1), arguments + count);
        g_strfreev(arguments);
        std::vector<std::string> links = deep_links_in(given, self->context.definition.deep_link_schemes);
        if (!links.empty()) {
            // Stored before the event goes out, so a listener that asks for the current links gets
            // the new ones.
            self->plugins->deep_links().set_current(links);
            self->emit(new_url_event, json(links));
        }
        return EXIT_SUCCESS;
    }

    /// The last window went away: once it is fully gone (the window "main" no longer exists), the
    /// exit request without a code follows.
    static void on_window_removed(GtkApplication* application, GtkWindow*, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        // A nonzero `exit_check` means a check is already waiting, so several removals in a row
        // lead to one exit request. GTK returns null for an empty window list.
        if (self->quitting || self->exit_check != 0 || gtk_application_get_windows(application) != nullptr) {
            return;
        }
        self->exit_check = g_idle_add(on_last_window_gone, self);
    }

    static gboolean on_last_window_gone(gpointer data) {
        auto* self = static_cast<Impl*>(data);
        // The source ends with this call, so its id is forgotten first; the destructor would
        // otherwise try to remove a source that no longer exists.
        self->exit_check = 0;
        // A quit or a new window may have come between the removal and this idle call.
        if (self->quitting || gtk_application_get_windows(self->application.get()) != nullptr) {
            return G_SOURCE_REMOVE;
        }
        ExitRequest request(std::nullopt);
        if (self->on_run_event) {
            self->on_run_event(*self, request);
        }
        // A refusal leaves the hold in place, and the loop runs on without a window. Otherwise
        // releasing the hold lets the loop end by itself, with `exit_status` still empty.
        if (!request.refused()) {
            self->quitting = true;
            g_application_release(G_APPLICATION(self->application.get()));
        }
        return G_SOURCE_REMOVE;
    }

    // The order of the members counts. `context` comes before the assets and dialogs that are
    // built from it, and destruction runs backwards, so the window goes before the web context and
    // that before the plugins.
    Context context;
    StateRegistry state;
    Dispatcher* dispatcher;
    UrlOpener opener;
    WindowEventHandler on_close;
    SetupHandler setup;
    std::string service_base_url;
    RunEventHandler on_run_event;
    AssetServer assets;
    GtkDialogs dialogs;
    EventListeners listeners;
    MenuRouting menu_routing;
    bool automation;
    bool quitting = false;
    bool restart = false;
    // Empty unless `quit` was called.
    std::optional<int> exit_status;
    // The id of the waiting idle check, 0 when there is none.
    guint exit_check = 0;
    // `run` gives the event loop pointers into these strings, so they must not change while it
    // runs.
    std::vector<std::string> start_links;
    std::unique_ptr<PluginHost> plugins;
    g_object_ptr<GtkApplication> application;
    std::unique_ptr<WebContext> web_context;
    std::unique_ptr<AppWindow> window;
    std::vector<SignalConnection> connections;
};

Builder& Builder::plugin(Plugin plugin) {
    m_plugins.push_back(std::move(plugin));
    return *this;
}

Builder& Builder::on_window_event(WindowEventHandler handler) {
    m_window_handler = std::move(handler);
    return *this;
}

Builder& Builder::setup(SetupHandler handler) {
    m_setup = std::move(handler);
    return *this;
}

// Keeps only the address: the dispatcher must outlive the application that is built.
Builder& Builder::invoke_handler(Dispatcher& dispatcher) {
    m_dispatcher = &dispatcher;
    return *this;
}

Builder& Builder::url_opener(UrlOpener opener) {
    m_opener = std::move(opener);
    return *this;
}

Builder& Builder::service_base_url(std::string url) {
    m_service_base_url = std::move(url);
    return *this;
}

// The checks come first because the constructor of `Impl` relies on them. The handlers, the state
// and the opener are moved out of the builder, so one builder makes one application.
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
                                                    std::move(m_opener), std::move(m_window_handler),
                                                    std::move(m_setup), std::move(m_service_base_url));
    // From here on the definition is read through `app`, since `definition` refers to the context
    // that was just moved from.
    Application::Impl& app = *impl;
    app.start_links = deep_links_in(process_arguments(), app.context.definition.deep_link_schemes);
    Dispatcher* dispatcher = m_dispatcher;
    PluginHostSetup setup{
        .definition = app.context.definition,
        .app = app,
        .dialogs = &app.dialogs,
        .opener = app.opener,
        .restart =
            [&app] {
                // Set before the exit is requested, so that `restart_requested` can report it once
                // the loop has ended. The restart itself is left to the code that called `run`.
                app.restart = true;
                app.exit(EXIT_SUCCESS);
            },
        // Without a command handler no call reaches the plugins, so nothing is ever spawned then.
        .spawn = [dispatcher](std::function<void()> task) { dispatcher->runtime().spawn(std::move(task)); },
        .start_links = app.start_links,
    };
    Result<std::unique_ptr<PluginHost>> plugins = PluginHost::create(std::move(setup), m_plugins);
    if (!plugins) {
        return plugins.error();
    }
    app.plugins = std::move(plugins).value();
    // The plugin gets a lookup because no window exists yet; `activate` creates it once the loop
    // runs.
    app.plugins->add(window_plugin([&app](std::string_view label) { return app.open_window(label); }));
    // Only the window's page calls it, and the web context is made before the window and goes after it.
    app.plugins->add(webview_plugin([&app](const std::optional<std::string>& dictionary) {
        app.web_context->set_spell_checking(dictionary);
    }));

    // The flag makes a second launch send its arguments to the instance that already owns this
    // identifier, where they arrive in `on_command_line`.
    app.application = adopt(
        gtk_application_new(app.context.definition.identifier.c_str(), G_APPLICATION_HANDLES_COMMAND_LINE));
    GtkApplication* gtk = app.application.get();
    app.connections.emplace_back(gtk, "startup", G_CALLBACK(Application::Impl::on_startup), &app);
    app.connections.emplace_back(gtk, "activate", G_CALLBACK(Application::Impl::on_activate), &app);
    app.connections.emplace_back(gtk, "command-line", G_CALLBACK(Application::Impl::on_command_line), &app);
    app.connections.emplace_back(gtk, "window-removed", G_CALLBACK(Application::Impl::on_window_removed),
                                 &app);
    return Application(std::move(impl));
}

Application::Application(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
Application::Application(Application&&) noexcept = default;
Application& Application::operator=(Application&&) noexcept = default;

// A moved-from application has no `Impl` and nothing to take down.
Application::~Application() {
    if (m_impl) {
        // No handler may run while the window and the application go away.
        m_impl->connections.clear();
        // The waiting idle call holds a pointer to `Impl` and could otherwise run after it was
        // freed.
        if (m_impl->exit_check != 0) {
            g_source_remove(m_impl->exit_check);
        }
        // The window's view was made from the web context, so the window goes first.
        m_impl->window.reset();
        m_impl->web_context.reset();
    }
}

AppHandle& Application::handle() {
    return *m_impl;
}

int Application::run(RunEventHandler on_run_event) {
    m_impl->on_run_event = std::move(on_run_event);
    // The loop sees only our deep links: a second launch hands them to the running instance, and no
    // other argument is read as a GTK or GApplication option.
    std::string program = "vorlith";
    std::vector<char*> argv{program.data()};
    for (std::string& link : m_impl->start_links) {
        argv.push_back(link.data());
    }
    argv.push_back(nullptr);
    // The closing null is not counted: with two links the vector has four entries and the count
    // passed is 3.
    const int status = g_application_run(G_APPLICATION(m_impl->application.get()),
                                         static_cast<int>(argv.size() - 1), argv.data());
    // A code given to `quit` wins, even 0; the loop's own status counts when the last window
    // simply closed.
    return m_impl->exit_status.value_or(status);
}

bool Application::restart_requested() const {
    return m_impl->restart;
}

// Linux appends " (deleted)" to this link once the running file is removed, so the path is worth
// reading before the program's file can be replaced. A failed read gives an empty path, which
// `restart_process` reports.
std::filesystem::path running_program() {
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program;
}

// On success execv replaces this process and does not return, so the result is just an error. The
// new run gets the program path as its only argument: links from the first launch are not
// repeated.
Error restart_process(const std::filesystem::path& program) {
    if (program.empty()) {
        return fail("cannot start the program again: its path was not known at start-up");
    }
    std::string path = program.string();
    char* argv[] = {path.data(), nullptr};
    execv(path.c_str(), argv);
    return fail(fmt::format("cannot start the program again ({}): {}", path,
                            std::error_code(errno, std::generic_category()).message()));
}

} // namespace vorlith::platform
