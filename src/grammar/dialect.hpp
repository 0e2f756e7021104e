// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

namespace vorlith::grammar {

/// The English spelling conventions a configuration checks against.
enum class Dialect : std::uint8_t { American, British, Canadian, Australian };

/// "American", "British", "Canadian" or "Australian".
std::string_view dialect_name(Dialect dialect);

} // namespace vorlith::grammar
