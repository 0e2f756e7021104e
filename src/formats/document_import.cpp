// SPDX-License-Identifier: MIT
#include "formats/document_import.hpp"

#include "formats/docx.hpp"
#include "formats/epub.hpp"
#include "formats/markup.hpp"
#include "formats/pages.hpp"
#include "formats/pdf_import.hpp"
#include "formats/rtf.hpp"
#include "utils/text_file.hpp"
#include "utils/unicode.hpp"

#include <algorithm>
#include <array>

namespace vorlith {

namespace {

using Reader = Result<std::string> (*)(const std::filesystem::path&);

// One row of the import table. `extension` is written without a dot and in lower case, because it
// is compared for exact equality with what `import_extension` returns.
struct Format {
    std::string_view extension;
    Reader read;
};

// Has exactly the `Reader` type, so the table can hold its address.
Result<std::string> read_pdf(const std::filesystem::path& path) {
    return extract_pdf(path);
}

Result<std::string> read_epub(const std::filesystem::path& path) {
    return extract_epub(path);
}

// The count must match the rows: a larger one would add an empty row, which a file without an
// extension would match, calling a null reader.
constexpr std::array<Format, 10> formats = {{{"txt", read_plain_text},
                                             {"md", read_plain_text},
                                             {"markdown", read_plain_text},
                                             {"pdf", read_pdf},
                                             {"htm", extract_html},
                                             {"html", extract_html},
                                             {"rtf", extract_rtf},
                                             {"docx", extract_docx},
                                             {"epub", read_epub},
                                             {"pages", extract_pages}}};

} // namespace

// For example, "notes/Draft.v2.TXT/" loses its final slash, yields the component "Draft.v2.TXT"
// and returns "txt".
std::string import_extension(std::string_view path) {
    // Trailing slashes would leave an empty final component; the size check keeps a lone "/"
    // whole.
    while (path.size() > 1 && path.ends_with('/')) {
        path.remove_suffix(1);
    }
    const std::size_t slash = path.rfind('/');
    const std::string_view component = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = component.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        return {};
    }
    const std::string_view extension = component.substr(dot + 1);
    // Validity is checked before lower-casing, so malformed bytes never reach the case mapping or
    // an error message.
    return is_valid_utf8(extension) ? to_lower_case(extension) : std::string();
}

// A read error skips the UTF-8 check and is returned as it came.
Result<std::string> read_plain_text(const std::filesystem::path& path) {
    Result<std::string> bytes = read_file_bytes(path);
    if (bytes && !is_valid_utf8(*bytes)) {
        return fail(std::string(invalid_utf8_reason));
    }
    return bytes;
}

Result<std::string> extract_text_from_file(const std::filesystem::path& path) {
    const std::string extension = import_extension(path.native());
    const auto* format = std::find_if(formats.begin(), formats.end(), [&extension](const Format& entry) {
        return entry.extension == extension;
    });
    if (format == formats.end()) {
        // A file without a usable extension also ends here, with nothing after the colon.
        return fail("Unsupported file format: " + extension);
    }
    return format->read(path);
}

} // namespace vorlith
