// SPDX-License-Identifier: MIT
#include "formats/pages.hpp"

#include "formats/markup.hpp"
#include "formats/zip_reader.hpp"
#include "utils/text_file.hpp"
#include "utils/unicode.hpp"

#include <algorithm>

namespace vorlith {

namespace {

constexpr std::string_view odf_content = "content.xml";

/// The part of an OpenDocument content between its body tags, without the style declarations before;
/// the whole text when it has none.
std::string_view office_body(std::string_view xml) {
    const std::size_t open = xml.find("<office:body");
    const std::size_t close = xml.rfind("</office:body>");
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
        return xml;
    }
    return xml.substr(open, close - open);
}

} // namespace

Result<std::string> extract_pages(const std::filesystem::path& path) {
    Result<ZipArchive> archive =
        ZipArchive::open(path, {"Failed to open Pages file: ", "Failed to read Pages archive: "});
    if (!archive) {
        return archive.error();
    }
    const std::vector<std::string> names = archive->entry_names();
    // A file shaped like an OpenDocument text keeps its words in "content.xml", beside "meta.xml" and
    // "styles.xml"; an older Pages file in its one XML entry.
    auto xml = std::find(names.begin(), names.end(), std::string(odf_content));
    if (xml == names.end()) {
        xml = std::find_if(names.begin(), names.end(),
                           [](const std::string& name) { return name.ends_with(".xml"); });
    }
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
    return decode_xml_entities(html_to_line(office_body(*content)));
}

} // namespace vorlith
