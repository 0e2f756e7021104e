// SPDX-License-Identifier: MIT
#pragma once

#include "app_handle.hpp"
#include "platform/context.hpp"
#include "platform/state_registry.hpp"
#include "result.hpp"

#include <functional>
#include <memory>
#include <string>

namespace vorlith {
class Dispatcher;
} // namespace vorlith

namespace vorlith::platform {

/// Opens an address outside the application with the system's handler.
using UrlOpener = std::function<void(const std::string& url)>;

/// Starts "xdg-open" with `url` as its one argument (no shell); a failure to start it is printed on
/// standard error.
void open_with_system(const std::string& url);

class Application;

/// Configures the desktop application before it is built: shared state, the command handler and the
/// opener of outside addresses.
class Builder {
public:
    /// Registers shared state: one `T` per type, reachable through `AppHandle::state<T>()` for the whole run.
    template <class T, class... Args> Builder& manage(Args&&... args) {
        m_state.manage<T>(std::forward<Args>(args)...);
        return *this;
    }

    /// The registered `T`, or null when none was registered.
    template <class T> T* state() const { return static_cast<T*>(m_state.find(typeid(T))); }

    /// Answers every bridge call of the window through `dispatcher`, which must outlive the application.
    Builder& invoke_handler(Dispatcher& dispatcher);

    /// Replaces `open_with_system` for addresses the window refuses to show.
    Builder& url_opener(UrlOpener opener);

    /// Builds the application from `context`; the error names what could not be built.
    Result<Application> build(Context context);

private:
    StateRegistry m_state;
    Dispatcher* m_dispatcher = nullptr;
    UrlOpener m_opener = open_with_system;
};

/// The built desktop application: single instance by its identifier, the window "main" created when the
/// event loop is ready. WebKit automation is allowed only when the environment sets VORLITH_AUTOMATION=1.
class Application {
public:
    Application(Application&&) noexcept;
    Application& operator=(Application&&) noexcept;
    ~Application();

    /// The handle commands reach the application through.
    AppHandle& handle();

    /// Runs the event loop on the calling thread until the last window has closed; the exit status.
    int run();

private:
    friend class Builder;
    struct Impl;
    explicit Application(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> m_impl;
};

/// The environment setting that switches WebKit automation on for tests.
inline constexpr const char* automation_variable = "VORLITH_AUTOMATION";

} // namespace vorlith::platform
