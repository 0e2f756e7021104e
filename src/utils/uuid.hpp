// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

namespace vorlith {

/// A random version 4 UUID in lower-case hyphenated text, unless `set_fixed_uuid` fixed one. Thread-safe.
std::string new_uuid_v4();

/// Makes `new_uuid_v4` answer `fixed` every time, or random UUIDs again (nullopt). For tests. Thread-safe.
void set_fixed_uuid(std::optional<std::string> fixed);

} // namespace vorlith
