// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string_view>

namespace vorlith {

/// HOME, or the account's home folder when HOME is unset or empty.
std::filesystem::path home_dir();

/// The user's data folder: XDG_DATA_HOME when it is an absolute path, else HOME/.local/share.
std::filesystem::path user_data_dir();

/// The user's cache folder: XDG_CACHE_HOME when it is an absolute path, else HOME/.cache.
std::filesystem::path user_cache_dir();

/// The user's configuration folder: XDG_CONFIG_HOME when it is an absolute path, else HOME/.config.
std::filesystem::path user_config_dir();

/// The user's documents folder: XDG_DOCUMENTS_DIR of "user-dirs.dirs" in the configuration folder, else
/// HOME/Documents. A folder set to the home folder itself means "none" there and falls back the same way.
std::filesystem::path user_documents_dir();

/// The user's desktop folder: XDG_DESKTOP_DIR, read and falling back like `user_documents_dir`.
std::filesystem::path user_desktop_dir();

/// The application's data folder, named by its identifier inside the user's data folder.
std::filesystem::path app_data_dir(std::string_view identifier);

/// The application's cache folder, named by its identifier inside the user's cache folder.
std::filesystem::path app_cache_dir(std::string_view identifier);

} // namespace vorlith
