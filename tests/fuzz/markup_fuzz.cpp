// SPDX-License-Identifier: MIT
// Fuzz target over the import's markup scanners: any input must give a result without a crash or a hang,
// and valid UTF-8 in must give valid UTF-8 out. Tags and attribute values are cut from the input as
// written, also where lower-casing changes a character's length.
#include "formats/markup.hpp"
#include "utils/unicode.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

using namespace vorlith;

void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "markup invariant broken: %s\n", what);
        std::abort();
    }
}

void check_paragraphs(std::string_view text, bool utf8_input) {
    require(!utf8_input || is_valid_utf8(text), "extracted text is not valid UTF-8");
    require(text.find("\n\n\n") == std::string_view::npos, "more than one blank line between paragraphs");
    require(trim_white_space(text) == text, "extracted text begins or ends with white space");
}

void check_tags(std::string_view input, std::string_view name, bool utf8_input) {
    for (const std::string& tag : xml_tags(input, name)) {
        require(tag.starts_with('<') && tag.ends_with('>'), "a tag text is not one tag");
        require(input.find(tag) != std::string_view::npos, "a tag text is not cut from the input");
        for (const std::string_view attribute : {"id", "href", "full-path"}) {
            if (const auto value = extract_xml_attr(tag, attribute)) {
                require(tag.find(*value) != std::string::npos, "an attribute value is not cut from its tag");
                require(!utf8_input || is_valid_utf8(*value), "an attribute value is not valid UTF-8");
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const bool utf8_input = is_valid_utf8(input);
    check_paragraphs(extract_text_from_xhtml(input), utf8_input);
    require(html_to_line(input).find('\n') == std::string::npos, "html_to_line gave more than one line");
    check_tags(input, "item", utf8_input);
    check_tags(input, "rootfile", utf8_input);
    const std::string decoded = decode_xml_entities(input);
    require(decoded.size() <= input.size(), "decoding references made the text longer");
    return 0;
}
