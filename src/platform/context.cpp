// SPDX-License-Identifier: MIT
#include "platform/context.hpp"

namespace vorlith::platform {

// Pairs the parsed definition with a pointer to `table`, which must outlive the context; a
// definition error passes through unchanged.
Result<Context> generate_context(const EmbeddedTable& table) {
    Result<AppDefinition> definition = parse_definition(table.definition_json, table.icon_rgba);
    if (!definition) {
        return definition.error();
    }
    return Context{std::move(definition).value(), &table};
}

} // namespace vorlith::platform
