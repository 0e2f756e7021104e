// SPDX-License-Identifier: MIT
#include "formats/text_lines.hpp"

#include <algorithm>

namespace vorlith {

// Cuts a text at line feeds into views of the caller's buffer, which must outlive them; "a\r\n\nb"
// gives "a", "" and "b", and an empty text gives no lines.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        if (end < text.size() && line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

} // namespace vorlith
