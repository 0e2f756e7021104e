// SPDX-License-Identifier: MIT
#pragma once

#include "core/app_handle.hpp"
#include "core/result.hpp"
#include "platform/context.hpp"
#include "platform/event_listeners.hpp"
#include "platform/menu_model.hpp"
#include "platform/plugins/plugin.hpp"
#include "platform/state_registry.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith {
class Dispatcher;
} // namespace vorlith

namespace vorlith::platform {

/// Starts "xdg-open" with `url` as its one argument (no shell); the error when it cannot be started.
Result<void> open_with_system(const std::string& url);

/// Sees every close request of every window and may refuse it.
using WindowEventHandler = std::function<void(WindowHandle& window, CloseRequest& request)>;

/// Sees every exit request of the application and may refuse it.
using RunEventHandler = std::function<void(AppHandle& app, ExitRequest& request)>;

/// Handles a menu selection: the selected item's id.
using MenuHandler = std::function<void(AppHandle& app, std::string_view id)>;

/// What the setup handler works with, once the window "main" exists.
class SetupContext {
public:
    virtual ~SetupContext() = default;

    /// The running application.
    virtual AppHandle& handle() = 0;

    /// Installs `menu` as the application menu, which every window shows, and routes its item selections
    /// to `on_select`; the platform items act on the window "main" themselves. The error names the entry
    /// that could not be built; nothing is installed then.
    virtual Result<void> set_menu(const MenuBar& menu, MenuHandler on_select) = 0;

    /// Registers the definition's deep-link schemes with the desktop (a desktop entry and the default
    /// handler of each scheme) once the main window's first page has loaded; `on_failure` receives each
    /// failure, possibly after this returns.
    virtual void register_deep_link_schemes(std::function<void(const Error& error)> on_failure) = 0;

    /// Adds a native listener of `event` for the rest of the run.
    virtual void listen(std::string_view event, EventHandler handler) = 0;
};

/// Runs once when the event loop is ready and the window "main" exists; an error ends the start-up.
using SetupHandler = std::function<Result<void>(SetupContext& app)>;

class Application;

/// Configures the desktop application before it is built: plugins, shared state, handlers, and the
/// opener of outside addresses.
class Builder {
public:
    /// Adds a plugin; the framework's core groups (app, event, path, resources, window) are always there.
    Builder& plugin(Plugin plugin);

    /// Registers shared state: one `T` per type, reachable through `AppHandle::state<T>()` for the whole run.
    template <class T, class... Args> Builder& manage(Args&&... args) {
        m_state.manage<T>(std::forward<Args>(args)...);
        return *this;
    }

    /// Sets the handler of every window's close requests.
    Builder& on_window_event(WindowEventHandler handler);

    /// Sets the handler that runs once the window "main" exists.
    Builder& setup(SetupHandler handler);

    /// Answers every bridge call of the window through `dispatcher` (and the plugins); the dispatcher must
    /// outlive the application.
    Builder& invoke_handler(Dispatcher& dispatcher);

    /// Replaces `open_with_system` for the opener plugin and for addresses the window refuses to show.
    Builder& url_opener(UrlOpener opener);

    /// Hands `url` to the page as the service's base URL (`window.__VORLITH_SERVICE_URL__`, set before any
    /// page script runs); without it the page uses its own.
    Builder& service_base_url(std::string url);

    /// Builds the application from `context`; the error names what could not be built.
    Result<Application> build(Context context);

private:
    std::vector<Plugin> m_plugins;
    StateRegistry m_state;
    WindowEventHandler m_window_handler;
    SetupHandler m_setup;
    Dispatcher* m_dispatcher = nullptr;
    UrlOpener m_opener = open_with_system;
    std::string m_service_base_url;
};

/// The built desktop application: single instance by its identifier (a second launch hands its deep
/// links to the running one, which raises "deep-link://new-url"), the window "main" created when the
/// event loop is ready. WebKit automation is allowed only when the environment sets VORLITH_AUTOMATION=1.
class Application {
public:
    Application(Application&&) noexcept;
    Application& operator=(Application&&) noexcept;
    ~Application();

    /// The handle commands reach the application through.
    AppHandle& handle();

    /// Runs the event loop on the calling thread until the application ends; `on_run_event` sees every
    /// exit request. The exit status.
    int run(RunEventHandler on_run_event = {});

    /// True when the program asked to start again; the caller ends its own work, destroys the
    /// application and calls `restart_process`.
    bool restart_requested() const;

private:
    friend class Builder;
    struct Impl;
    explicit Application(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> m_impl;
};

/// The path of the executable this process runs, read at start-up: an update that replaces the file later
/// leaves the path naming the new program. Empty when the system does not tell it.
std::filesystem::path running_program();

/// Replaces this process by a fresh start of `program` (the path `running_program` gave at start-up),
/// without the arguments it was started with (a deep link is not handled twice). Returns only when that
/// fails, with the reason.
Error restart_process(const std::filesystem::path& program);

/// The environment setting that switches WebKit automation on for tests.
inline constexpr const char* automation_variable = "VORLITH_AUTOMATION";

} // namespace vorlith::platform
