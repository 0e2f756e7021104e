// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace vorlith {

/// A random version 4 UUID in lower-case hyphenated text. Thread-safe.
std::string new_uuid_v4();

} // namespace vorlith
