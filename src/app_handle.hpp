// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>

namespace vorlith {

/// The running application as commands see it; the desktop layer implements it.
class AppHandle {
public:
    virtual ~AppHandle() = default;

    /// The application data folder as the desktop layer resolves it; none when it cannot be resolved.
    virtual std::optional<std::filesystem::path> app_data_dir() const { return std::nullopt; }

    /// The application local data folder as the desktop layer resolves it; none when it cannot be resolved.
    virtual std::optional<std::filesystem::path> app_local_data_dir() const { return std::nullopt; }
};

/// The window a command was called from; the desktop layer implements it.
class WindowHandle {
public:
    virtual ~WindowHandle() = default;
};

} // namespace vorlith
