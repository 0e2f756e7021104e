// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace vorlith {

/// The reverse-domain identifier of the packaged application; it also names its data folders. Defined once,
/// in CMakeLists.txt.
inline constexpr std::string_view application_identifier = VORLITH_IDENTIFIER;

/// The application's version, which every native crash report carries. Defined once, in CMakeLists.txt.
inline constexpr std::string_view application_version = VORLITH_VERSION;

} // namespace vorlith
