// SPDX-License-Identifier: MIT
#include "platform/plugins/path_scope.hpp"

#include "utils/folders.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

namespace vorlith::platform {

namespace fs = std::filesystem;

namespace {

/// `path` with "." and ".." resolved and without a trailing separator.
fs::path normal(const fs::path& path) {
    // Purely textual, without touching the disk: "/a/./b/../c/" becomes "/a/c/", and the step
    // below drops the final separator to give "/a/c". Otherwise the empty last component would
    // count as an extra level in `below`. The root "/" has no relative part and is kept.
    fs::path result = path.lexically_normal();
    if (!result.has_filename() && result.has_relative_path()) {
        result = result.parent_path();
    }
    return result;
}

/// `path` with its symbolic links followed as far as it exists.
fs::path resolved(const fs::path& path) {
    std::error_code error;
    // The weak form accepts a path whose tail does not exist yet, which a file about to be created
    // needs: the existing part is resolved through its links and the rest is appended.
    fs::path canonical = fs::weakly_canonical(path, error);
    return error ? path : normal(canonical);
}

/// True when `inner` is `outer` or lies below it; `depth` receives the number of extra components.
bool below(const fs::path& outer, const fs::path& inner, std::size_t& depth) {
    auto outer_part = outer.begin();
    auto inner_part = inner.begin();
    // Whole components are compared, not characters, so "/data/app" does not contain
    // "/data/apple". For "/data" and "/data/x/y" the loop ends after "/data", and two components
    // remain, giving a depth of 2. `depth` is written only on success.
    for (; outer_part != outer.end(); ++outer_part, ++inner_part) {
        if (inner_part == inner.end() || *outer_part != *inner_part) {
            return false;
        }
    }
    depth = static_cast<std::size_t>(std::distance(inner_part, inner.end()));
    return true;
}

} // namespace

// The values are positional and must follow the field order of `ScopeFolders`. `$APPDATA` and
// `$APPLOCALDATA` get the same folder.
ScopeFolders scope_folders(std::string_view identifier) {
    return ScopeFolders{home_dir(), app_data_dir(identifier), app_data_dir(identifier), user_documents_dir(),
                        user_desktop_dir()};
}

Result<PathScope::Rule> PathScope::rule_from(std::string_view pattern, const ScopeFolders& folders) {
    std::string_view rest = pattern;
    Reach reach = Reach::Exactly;
    if (rest.ends_with("/**")) {
        reach = Reach::Everything;
        rest.remove_suffix(3);
    } else if (rest.ends_with("/*")) {
        reach = Reach::Entries;
        rest.remove_suffix(2);
    }
    fs::path folder;
    if (rest.starts_with('$')) {
        const std::size_t slash = rest.find('/');
        // Without a slash, `slash` is `npos` and the variable is the whole remaining text. The
        // name must match in full, so "$HOMEX" is unknown rather than "$HOME" plus a rest.
        const std::string_view variable = rest.substr(0, slash);
        const std::pair<std::string_view, const fs::path*> variables[] = {
            {"$HOME", &folders.home},
            {"$APPDATA", &folders.app_data},
            {"$APPLOCALDATA", &folders.app_local_data},
            {"$DOCUMENT", &folders.document},
            {"$DESKTOP", &folders.desktop},
        };
        const auto found = std::find_if(std::begin(variables), std::end(variables),
                                        [variable](const auto& entry) { return entry.first == variable; });
        if (found == std::end(variables)) {
            return fail(fmt::format("scope pattern \"{}\": unknown folder variable {}", pattern, variable));
        }
        folder = *found->second;
        if (slash != std::string_view::npos) {
            folder /= fs::path(rest.substr(slash + 1));
        }
    } else {
        folder = fs::path(rest);
    }
    if (!folder.is_absolute() || rest.find('*') != std::string_view::npos) {
        return fail(fmt::format("scope pattern \"{}\" must name an absolute folder, optionally followed by "
                                "\"/*\" or \"/**\"",
                                pattern));
    }
    return Rule{normal(folder), reach};
}

Result<PathScope> PathScope::from_patterns(const std::vector<std::string>& allow,
                                           const std::vector<std::string>& deny,
                                           const ScopeFolders& folders) {
    PathScope scope;
    // Pointers let one loop fill both lists. The first bad pattern fails the whole call, so no
    // partly built scope is returned.
    for (const auto& [patterns, rules] :
         {std::pair{&allow, &scope.m_allow}, std::pair{&deny, &scope.m_deny}}) {
        for (const std::string& pattern : *patterns) {
            Result<Rule> rule = rule_from(pattern, folders);
            if (!rule) {
                return rule.error();
            }
            rules->push_back(std::move(rule).value());
        }
    }
    return scope;
}

// A mutex cannot be copied, so the new scope gets its own. The lists are assigned in the body
// rather than in an initializer list so that they are read while the other scope is locked.
PathScope::PathScope(const PathScope& other) {
    std::lock_guard lock(other.m_mutex);
    m_allow = other.m_allow;
    m_deny = other.m_deny;
}

// Takes no lock itself; the caller must hold the mutex that guards `rules`. An empty list covers
// nothing, so a scope without allow rules refuses every path. `path` must already be resolved,
// since only the rule folders are resolved here.
bool PathScope::covers(const std::vector<Rule>& rules, const fs::path& path) {
    return std::any_of(rules.begin(), rules.end(), [&path](const Rule& rule) {
        // Folders are resolved at each check: one may be created, or replaced by a link, later.
        std::size_t depth = 0;
        if (!below(resolved(rule.folder), path, depth)) {
            return false;
        }
        switch (rule.reach) {
        case Reach::Exactly:
            return depth == 0;
        case Reach::Entries:
            return depth <= 1;
        case Reach::Everything:
            return true;
        }
        return false;
    });
}

Result<fs::path> PathScope::check(std::string_view path) const {
    const fs::path given(path);
    if (path.empty() || !given.is_absolute()) {
        return fail(fmt::format("\"{}\" is not an absolute path", path));
    }
    const fs::path plain = normal(given);
    const fs::path target = resolved(plain);
    std::lock_guard lock(m_mutex);
    // A deny rule wins over any allow rule, including those added later by `allow_file` and
    // `allow_directory`.
    if (!covers(m_allow, target) || covers(m_deny, target)) {
        return fail(fmt::format(
            "forbidden path \"{}\": it lies outside the folders the application may reach", path));
    }
    // The decision is made on the link-free `target`, but the caller gets the path with its links
    // still in place.
    return plain;
}

void PathScope::allow_file(const fs::path& path) {
    std::lock_guard lock(m_mutex);
    m_allow.push_back(Rule{resolved(normal(path)), Reach::Exactly});
}

// Only adds to the allow list; nothing is removed or merged, so allowing the same folder twice
// stores two rules.
void PathScope::allow_directory(const fs::path& path, bool recursive) {
    std::lock_guard lock(m_mutex);
    m_allow.push_back(Rule{resolved(normal(path)), recursive ? Reach::Everything : Reach::Entries});
}

} // namespace vorlith::platform
