// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorlith {

/// The lines of a text, cut at line feeds: a carriage return just before a line feed is not part of its
/// line, and a text that ends in a line feed has no empty line after it.
std::vector<std::string_view> split_lines(std::string_view text);

/// The lines joined with `separator` between each two.
template <class Lines> std::string join_lines(const Lines& lines, std::string_view separator) {
    std::string joined;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (index > 0) {
            joined += separator;
        }
        joined += lines[index];
    }
    return joined;
}

} // namespace vorlith
