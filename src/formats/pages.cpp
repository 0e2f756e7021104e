// SPDX-License-Identifier: MIT
#include "formats/pages.hpp"

#include "formats/markup.hpp"
#include "formats/zip_reader.hpp"
#include "utils/text_file.hpp"
#include "utils/unicode.hpp"

#include <algorithm>

namespace vorlith {

Result<std::string> extract_pages(const std::filesystem::path& path) {
    Result<ZipArchive> archive =
        ZipArchive::open(path, {"Failed to open Pages file: ", "Failed to read Pages archive: "});
    if (!archive) {
        return archive.error();
    }
    const std::vector<std::string> names = archive->entry_names();
    const auto xml = std::find_if(names.begin(), names.end(),
                                  [](const std::string& name) { return name.ends_with(".xml"); });
    if (xml == names.end()) {
        return fail("No readable content found in Pages file");
    }
    Result<ZipEntry> entry = archive->open_entry(*xml);
    if (!entry) {
        return fail("Failed to read archive entry: " + entry.error().message);
    }
    Result<std::string> content = entry->read_all();
    if (content && !is_valid_utf8(*content)) {
        content = fail(std::string(invalid_utf8_reason));
    }
    if (!content) {
        return fail("Failed to read XML content: " + content.error().message);
    }
    return html_to_line(*content);
}

} // namespace vorlith
