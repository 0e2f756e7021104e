// SPDX-License-Identifier: MIT
// The desktop window of a test or bench program, answering its own command table.
#pragma once

#include "core/dispatch.hpp"
#include "core/runtime.hpp"
#include "diagnostics/report_sink.hpp"
#include "platform/context.hpp"
#include "platform/gtk/application.hpp"

#include <iostream>
#include <span>

namespace vorlith::testing {

/// Opens the desktop window with the commands of `families`, after `configure(builder)` has added what the
/// program needs, and runs it until it closes: its exit status, or 1 with the error on standard error.
template <class Configure>
int run_desktop_window(std::span<const std::span<const CommandRow>> families, Configure&& configure) {
    Runtime runtime(2, 1);
    Dispatcher dispatcher(families, runtime, diagnostics_sink());
    Result<platform::Context> context = platform::generate_context();
    if (!context) {
        std::cerr << context.error().message << "\n";
        return 1;
    }
    platform::Builder builder;
    builder.invoke_handler(dispatcher);
    configure(builder);
    Result<platform::Application> application = builder.build(std::move(context).value());
    if (!application) {
        std::cerr << application.error().message << "\n";
        return 1;
    }
    const int status = application->run();
    runtime.join();
    return status;
}

} // namespace vorlith::testing
