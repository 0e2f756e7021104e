// SPDX-License-Identifier: MIT
#pragma once

#include "core/json.hpp"
#include "core/result.hpp"

#include <filesystem>
#include <optional>
#include <string_view>
#include <typeindex>
#include <typeinfo>

namespace vorlith {

class WindowHandle;

/// The label of the application's one window.
inline constexpr std::string_view main_window_label = "main";

/// The running application as commands see it; the desktop layer implements it.
class AppHandle {
public:
    virtual ~AppHandle() = default;

    /// Sends the event `name` with the JSON `payload` to every listener: the interface and the native
    /// listeners. Thread-safe.
    virtual void emit(std::string_view name, const json& payload) = 0;

    /// The application data folder: the user's data folder joined with the application identifier.
    virtual std::filesystem::path app_data_dir() const = 0;

    /// The application local data folder; on Linux the same folder as `app_data_dir`.
    virtual std::filesystem::path app_local_data_dir() const = 0;

    /// The window labelled `label` while it is open, else null. Main thread.
    virtual WindowHandle* get_window(std::string_view label) = 0;

    /// Asks the application to end with exit status `code`. An exit with a code is never refused. Main
    /// thread.
    virtual void exit(int code) = 0;

    /// The shared state of type `T` registered at start-up, or null when none was. Thread-safe.
    template <class T> T* state() const { return static_cast<T*>(find_state(typeid(T))); }

protected:
    /// The registered instance of `type`, or null.
    virtual void* find_state(std::type_index type) const = 0;
};

/// The window a command was called from; the desktop layer implements it.
class WindowHandle {
public:
    virtual ~WindowHandle() = default;

    /// The window's label ("main").
    virtual std::string_view label() const = 0;

    /// The application the window belongs to.
    virtual AppHandle& app() = 0;

    /// Asks the window to close through the same close request its close button makes; the error text
    /// when the request cannot be handed to the event loop.
    virtual Result<void> close() = 0;

    /// Maximises the window; an already maximised window stays so.
    virtual void maximize() = 0;

    /// Brings the window to the front and gives it the input focus.
    virtual void focus() = 0;
};

/// A request to close a window: its close button, or `WindowHandle::close`. The window-event handler may
/// refuse it; the window then stays open.
class CloseRequest {
public:
    /// `page_answering` is false once the window's page has crashed or stopped answering.
    explicit CloseRequest(bool page_answering) : m_page_answering(page_answering) {}

    bool page_answering() const { return m_page_answering; }
    void refuse() { m_refused = true; }
    bool refused() const { return m_refused; }

private:
    bool m_page_answering;
    bool m_refused = false;
};

/// A request to end the application: with an exit code when one was asked for, without one when the last
/// window has closed. The run-event handler may refuse it.
class ExitRequest {
public:
    explicit ExitRequest(std::optional<int> code) : m_code(code) {}

    std::optional<int> code() const { return m_code; }
    void refuse() { m_refused = true; }
    bool refused() const { return m_refused; }

private:
    std::optional<int> m_code;
    bool m_refused = false;
};

} // namespace vorlith
