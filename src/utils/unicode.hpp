// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace vorlith {

/// True when the code point has the Unicode White_Space property.
bool is_white_space(char32_t code_point);

/// The text with Unicode White_Space removed from both ends. Invalid UTF-8 is kept as it is.
std::string trim_white_space(std::string_view text);

/// True when the bytes are well-formed UTF-8.
bool is_valid_utf8(std::string_view text);

/// The bytes as well-formed UTF-8: each maximal ill-formed sequence becomes one U+FFFD.
std::string to_valid_utf8(std::string_view bytes);

/// The text with Unicode White_Space removed from its end.
std::string trim_white_space_end(std::string_view text);

} // namespace vorlith
