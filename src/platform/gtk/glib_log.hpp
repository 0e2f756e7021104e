// SPDX-License-Identifier: MIT
#pragma once

namespace vorlith {

/// Routes GLib's structured log (and so GTK's and WebKit's messages in this process) to the process's
/// logger: critical and error as Error, warning as Warn, message and info as Info, debug as Debug. Call
/// once, after the logger is installed; later calls do nothing. Main thread.
void install_glib_log_writer();

} // namespace vorlith
