// SPDX-License-Identifier: MIT
#include "platform/folders.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace vorlith::platform {

namespace {

/// HOME, or the account's home folder when HOME is unset or empty.
std::filesystem::path home_dir() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return home;
    }
    // getpwuid gives null when the user id has no account entry; the root folder then stands in
    // for a home.
    const passwd* account = getpwuid(getuid());
    return account != nullptr && account->pw_dir != nullptr ? account->pw_dir : "/";
}

// The folder named by `variable`, or `fallback` inside the home folder. A relative value is
// ignored, and so is an empty one, since an empty path is not absolute: XDG_CACHE_HOME set to
// "cache" gives HOME/.cache.
std::filesystem::path xdg_dir(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (value != nullptr && std::filesystem::path(value).is_absolute()) {
        return value;
    }
    return home_dir() / fallback;
}

} // namespace

std::filesystem::path user_data_dir() {
    return xdg_dir("XDG_DATA_HOME", ".local/share");
}

std::filesystem::path user_cache_dir() {
    return xdg_dir("XDG_CACHE_HOME", ".cache");
}

std::filesystem::path app_data_dir(std::string_view identifier) {
    return user_data_dir() / identifier;
}

std::filesystem::path app_cache_dir(std::string_view identifier) {
    return user_cache_dir() / identifier;
}

} // namespace vorlith::platform
