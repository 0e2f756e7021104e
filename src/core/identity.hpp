// SPDX-License-Identifier: MIT
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>

namespace vorlith {

/// The reverse-domain identifier of the packaged application; it also names the data folder.
inline constexpr std::string_view application_identifier = "app.vorlith.morvex-ai";

/// The version every native crash report carries.
inline constexpr std::string_view application_version = "0.1.2";

/// "{HOME}/.local/share/{identifier}", or nothing when HOME is not set.
inline std::optional<std::filesystem::path> application_data_folder() {
    const char* home = std::getenv("HOME");
    if (home == nullptr) {
        return std::nullopt;
    }
    return std::filesystem::path(home) / ".local/share" / application_identifier;
}

} // namespace vorlith
