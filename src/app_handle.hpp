// SPDX-License-Identifier: MIT
#pragma once

#include "json.hpp"
#include "result.hpp"

#include <filesystem>
#include <string_view>
#include <typeindex>
#include <typeinfo>

namespace vorlith {

/// The running application as commands see it; the desktop layer implements it.
class AppHandle {
public:
    virtual ~AppHandle() = default;

    /// Sends the event `name` with the JSON `payload` to every listener of the interface. Thread-safe.
    virtual void emit(std::string_view name, const json& payload) = 0;

    /// The application data folder: the user's data folder joined with the application identifier.
    virtual std::filesystem::path app_data_dir() const = 0;

    /// The application local data folder; on Linux the same folder as `app_data_dir`.
    virtual std::filesystem::path app_local_data_dir() const = 0;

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

    /// Asks the window to close through the same close request its close button makes; the error text
    /// when the request cannot be handed to the event loop.
    virtual Result<void> close() = 0;
};

} // namespace vorlith
