// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.hpp"
#include "platform/definition.hpp"
#include "platform/embedded_files.hpp"

namespace vorlith::platform {

/// The application context: the packaged definition together with the table of embedded interface files.
struct Context {
    AppDefinition definition;
    const EmbeddedTable* assets = nullptr;
};

/// Builds the context from data compiled into the program; reads no file, environment or network.
Result<Context> generate_context(const EmbeddedTable& table = embedded_table());

} // namespace vorlith::platform
