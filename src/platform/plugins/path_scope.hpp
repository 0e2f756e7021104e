// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.hpp"

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith::platform {

/// The folders the scope variables stand for.
struct ScopeFolders {
    std::filesystem::path home;           ///< $HOME
    std::filesystem::path app_data;       ///< $APPDATA
    std::filesystem::path app_local_data; ///< $APPLOCALDATA
    std::filesystem::path document;       ///< $DOCUMENT
    std::filesystem::path desktop;        ///< $DESKTOP
};

/// The folders of this user and application, as the scope variables name them.
ScopeFolders scope_folders(std::string_view identifier);

/// Which paths a file-system command (or the asset protocol) may touch: those inside an allowed folder
/// pattern and no denied one. Paths are judged after "." and ".." are resolved and after symbolic links
/// are followed as far as the path exists, so neither ".." nor a link can lead outside. The allowed set
/// grows while the program runs with the files and folders the user picks in a dialog. Thread-safe.
class PathScope {
public:
    /// Reads patterns of the forms "$VAR/**" (the folder and everything below it), "$VAR/*" (the folder's
    /// direct entries) and "$VAR" or a plain absolute path (exactly that); the error names a pattern that
    /// fits none of them or an unknown variable.
    static Result<PathScope> from_patterns(const std::vector<std::string>& allow,
                                           const std::vector<std::string>& deny, const ScopeFolders& folders);

    PathScope(const PathScope& other);
    PathScope& operator=(const PathScope&) = delete;

    /// `path` as given (absolute, "." and ".." resolved) when the scope allows it; else the refusal.
    Result<std::filesystem::path> check(std::string_view path) const;

    /// Allows the file `path` from now on.
    void allow_file(const std::filesystem::path& path);

    /// Allows the folder `path` and its direct entries, or everything below it when `recursive`.
    void allow_directory(const std::filesystem::path& path, bool recursive);

private:
    enum class Reach { Exactly, Entries, Everything };

    struct Rule {
        std::filesystem::path folder;
        Reach reach;
    };

    PathScope() = default;
    static Result<Rule> rule_from(std::string_view pattern, const ScopeFolders& folders);
    static bool covers(const std::vector<Rule>& rules, const std::filesystem::path& path);

    mutable std::mutex m_mutex;
    std::vector<Rule> m_allow;
    std::vector<Rule> m_deny;
};

} // namespace vorlith::platform
