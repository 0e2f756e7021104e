// SPDX-License-Identifier: MIT
#pragma once

#include "core/command_table.hpp"

#include <span>
#include <vector>

namespace vorlith {

/// The rows of every command family, in registration order: the whole command table.
const std::vector<std::span<const CommandRow>>& command_families();

} // namespace vorlith
