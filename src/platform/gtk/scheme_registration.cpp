// SPDX-License-Identifier: MIT
#include "platform/gtk/scheme_registration.hpp"

#include "platform/plugins/deep_links.hpp"
#include "utils/folders.hpp"
#include "utils/fs_atomic.hpp"

#include <fmt/format.h>
#include <glib.h>

#include <memory>
#include <string>

namespace vorlith::platform {

namespace {

using FailureHandler = std::function<void(const Error& error)>;

/// What the child watch of one xdg-mime run needs.
struct MimeRun {
    // Held by value, because the run outlives the call that started it and the failure text still
    // has to name the scheme.
    std::string scheme;
    FailureHandler on_failure;
};

void on_mime_exit(GPid pid, gint status, gpointer data) {
    // Takes back the ownership that make_default_handler gave up, so the run is freed on success
    // and on failure alike.
    std::unique_ptr<MimeRun> run(static_cast<MimeRun*>(data));
    g_spawn_close_pid(pid);
    GError* error = nullptr;
    // False for a non-zero exit code as well as for a death by signal; error then says which.
    if (!g_spawn_check_wait_status(status, &error)) {
        run->on_failure(
            fail(fmt::format("xdg-mime failed to make this program the handler of \"{}:\" links ({})",
                             run->scheme, error->message)));
        g_error_free(error);
    }
}

void make_default_handler(const std::string& entry_name, const std::string& scheme,
                          const FailureHandler& on_failure) {
    const std::string type = "x-scheme-handler/" + scheme;
    // The array borrows from entry_name and type, so both must live until the spawn returns. The
    // scheme "demo" is passed as "x-scheme-handler/demo".
    const char* argv[] = {"xdg-mime", "default", entry_name.c_str(), type.c_str(), nullptr};
    GPid pid = 0;
    GError* error = nullptr;
    // Without G_SPAWN_DO_NOT_REAP_CHILD, GLib would reap the child itself and the child watch
    // below could not collect its exit status.
    const auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                                                G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL);
    if (!g_spawn_async(nullptr, const_cast<char**>(argv), nullptr, flags, nullptr, nullptr, &pid, &error)) {
        on_failure(fail(fmt::format("cannot run xdg-mime: {}", error->message)));
        g_error_free(error);
        return;
    }
    // The watch owns the new MimeRun from here until on_mime_exit runs.
    g_child_watch_add(pid, on_mime_exit, new MimeRun{scheme, on_failure});
}

} // namespace

void register_url_schemes(const AppDefinition& definition, FailureHandler on_failure) {
    if (definition.deep_link_schemes.empty()) {
        return;
    }
    std::error_code error;
    // The overload with an error code reports a failed read through on_failure instead of
    // throwing.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        on_failure(fail(fmt::format("cannot find this program's executable: {}", error.message())));
        return;
    }
    const std::string entry =
        scheme_handler_entry(definition.product_name, executable, definition.deep_link_schemes);
    // An empty entry is how scheme_handler_entry refuses; nothing has been written yet.
    if (entry.empty()) {
        on_failure(fail(fmt::format("the executable's path \"{}\" cannot stand in a desktop entry",
                                    executable.string())));
        return;
    }
    const std::string entry_name = definition.identifier + "-handler.desktop";
    // The entry comes first, since each xdg-mime run below refers to it by file name.
    if (Result<void> written = atomic_write(user_data_dir() / "applications" / entry_name, entry); !written) {
        on_failure(written.error());
        return;
    }
    // The runs are not waited for, and one failure does not stop the remaining schemes.
    for (const std::string& scheme : definition.deep_link_schemes) {
        make_default_handler(entry_name, scheme, on_failure);
    }
}

} // namespace vorlith::platform
