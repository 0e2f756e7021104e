// SPDX-License-Identifier: MIT
#pragma once

#include "db/sqlite.hpp"

#include <string_view>

namespace vorlith::db {

/// The base schema: twelve tables and eight indexes, each "IF NOT EXISTS", as one multi-statement text.
extern const std::string_view base_schema_sql;

/// Runs the base schema batch and, when it succeeds, `apply_migrations`. The first error ends it; statements
/// already run stay applied.
Result<void> run_migrations(Connection& connection);

/// Runs the upgrade list on a file that holds the base schema: column checks guarding every column
/// addition and the chat rebuild, table creations and column additions that stop the list on failure, and
/// index creations whose failure is ignored. Every statement can run again without effect.
Result<void> apply_migrations(Connection& connection);

} // namespace vorlith::db
