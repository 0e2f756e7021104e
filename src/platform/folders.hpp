// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string_view>

namespace vorlith::platform {

/// The user's data folder: XDG_DATA_HOME when it is an absolute path, else HOME/.local/share.
std::filesystem::path user_data_dir();

/// The user's cache folder: XDG_CACHE_HOME when it is an absolute path, else HOME/.cache.
std::filesystem::path user_cache_dir();

/// The application's data folder, named by its identifier inside the user's data folder.
std::filesystem::path app_data_dir(std::string_view identifier);

/// The application's cache folder, named by its identifier inside the user's cache folder.
std::filesystem::path app_cache_dir(std::string_view identifier);

} // namespace vorlith::platform
