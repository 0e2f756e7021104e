// SPDX-License-Identifier: MIT
// Fuzz target over the PDF page-text clean-up, which never fails: for any bytes and page count, the text
// it gives is valid UTF-8, has no white space at either end and never holds three line feeds in a row.
// The first input byte is the number of extracted pages, the rest the page text.
#include "formats/pdf_cleanup.hpp"
#include "utils/unicode.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "clean-up promise broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::uint32_t pages = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string cleaned = vorlith::clean_pdf_text(text, pages);
    require(vorlith::is_valid_utf8(cleaned), "the text is not valid UTF-8");
    require(vorlith::trim_white_space(cleaned) == cleaned, "white space at an end");
    require(cleaned.find("\n\n\n") == std::string::npos, "three line feeds in a row");
    return 0;
}
