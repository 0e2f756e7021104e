// SPDX-License-Identifier: MIT
#pragma once

#include "grammar/checker.hpp"

#include <span>

namespace vorlith::grammar {

/// The checker's rules, each with its stable name, kind and default.
std::span<const Rule> builtin_rules();

} // namespace vorlith::grammar
