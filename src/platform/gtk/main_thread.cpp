// SPDX-License-Identifier: MIT
#include "platform/gtk/main_thread.hpp"

#include <glib.h>

namespace vorlith::platform {

// Moves the task to the heap so that it survives until the default main context runs it, after
// which the destroy callback deletes it.
void run_on_main(std::function<void()> task) {
    auto* owned = new std::function<void()>(std::move(task));
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            // Keeps a queued task from running twice.
            return G_SOURCE_REMOVE;
        },
        owned, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

} // namespace vorlith::platform
