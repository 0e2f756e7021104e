// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace vorlith {

/// The text a CommonMark character reference stands for: "&name;" by the HTML5 named-reference table,
/// "&#123;" and "&#x7B;" by their value (0, a surrogate or a value past U+10FFFF give U+FFFD). A
/// reference that is not one of these (an unknown name, too many digits) is returned as written.
std::string decode_character_reference(std::string_view reference);

} // namespace vorlith
