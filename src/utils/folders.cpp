// SPDX-License-Identifier: MIT
#include "utils/folders.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace vorlith {

namespace {

// Works out where the user's home, data, cache, configuration, documents and desktop folders lie,
// without creating or checking them. The XDG base folders come from environment variables through
// a shared helper, which counts a relative or empty value as unset and builds on the home folder
// instead. Documents and desktop come from a settings file in the configuration folder, so those
// lookups depend on the environment too. Nothing is cached: each call reads its sources again.
std::filesystem::path xdg_dir(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (value != nullptr && std::filesystem::path(value).is_absolute()) {
        return value;
    }
    return home_dir() / fallback;
}

/// The folder `key` names in "user-dirs.dirs" (lines like XDG_DOCUMENTS_DIR="$HOME/Documents"), when it
/// names one other than the home folder.
std::optional<std::filesystem::path> user_dir_entry(std::string_view key) {
    std::ifstream file(user_config_dir() / "user-dirs.dirs");
    const std::filesystem::path home = home_dir();
    std::string line;
    while (std::getline(file, line)) {
        // The prefix test comes first: it guarantees that key.size() is a valid position, since
        // compare throws when it lies past the end.
        if (!line.starts_with(key) || line.compare(key.size(), 2, "=\"") != 0 || !line.ends_with('"')) {
            continue;
        }
        std::string value = line.substr(key.size() + 2, line.size() - key.size() - 3);
        std::filesystem::path folder;
        if (value.starts_with("$HOME")) {
            // relative_path removes the leading slash; joining an absolute path would replace the
            // home folder instead of extending it.
            folder = home / std::filesystem::path(value.substr(5)).relative_path();
        } else if (std::filesystem::path(value).is_absolute()) {
            folder = value;
        } else {
            continue;
        }
        folder = folder.lexically_normal();
        // A trailing slash survives normalising as an empty file name. Without this step
        // "/home/u/" would not compare equal to "/home/u".
        if (!folder.has_filename()) {
            folder = folder.parent_path();
        }
        if (folder != home.lexically_normal()) {
            return folder;
        }
        // The first usable line for the key decides; later ones are not read.
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::filesystem::path home_dir() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return home;
    }
    const passwd* account = getpwuid(getuid());
    return account != nullptr && account->pw_dir != nullptr ? account->pw_dir : "/";
}

std::filesystem::path user_data_dir() {
    return xdg_dir("XDG_DATA_HOME", ".local/share");
}

std::filesystem::path user_cache_dir() {
    return xdg_dir("XDG_CACHE_HOME", ".cache");
}

std::filesystem::path user_config_dir() {
    return xdg_dir("XDG_CONFIG_HOME", ".config");
}

std::filesystem::path user_documents_dir() {
    return user_dir_entry("XDG_DOCUMENTS_DIR").value_or(home_dir() / "Documents");
}

std::filesystem::path user_desktop_dir() {
    return user_dir_entry("XDG_DESKTOP_DIR").value_or(home_dir() / "Desktop");
}

std::filesystem::path app_data_dir(std::string_view identifier) {
    return user_data_dir() / identifier;
}

std::filesystem::path app_cache_dir(std::string_view identifier) {
    return user_cache_dir() / identifier;
}

} // namespace vorlith
