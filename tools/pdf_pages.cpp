// SPDX-License-Identifier: MIT
// Writes the text of a PDF's pages, laid out by poppler in reading order, as page records on standard
// output. The PDF's bytes come on standard input; the arguments are the first page index and the page
// count. The PDF import runs it as a process of its own, so that a reader that crashes or hangs on a page
// costs that page and never the application.

#include "formats/pdf_page_stream.hpp"
#include "utils/process.hpp"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page.h>

#include <unistd.h>

#include <charconv>
#include <climits>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr int usage_status = 2;

void ignore_reader_message(const std::string&, void*) {}

std::optional<int> parse_index(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

/// The page's text in reading order; none when the document or the page cannot be read.
std::optional<std::string> page_text(const poppler::document* document, int index) {
    if (document == nullptr || document->is_locked()) {
        return std::nullopt;
    }
    const std::unique_ptr<poppler::page> page(document->create_page(index));
    if (!page) {
        return std::nullopt;
    }
    const poppler::byte_array text =
        page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout).to_utf8();
    return std::string(text.begin(), text.end());
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<int> first = argc == 3 ? parse_index(argv[1]) : std::nullopt;
    const std::optional<int> count = argc == 3 ? parse_index(argv[2]) : std::nullopt;
    if (!first || !count) {
        std::fprintf(stderr, "usage: vorlith-pdf-pages FIRST-PAGE PAGE-COUNT < document.pdf\n");
        return usage_status;
    }
    poppler::set_debug_error_function(ignore_reader_message, nullptr);
    const std::string bytes = vorlith::read_to_end(STDIN_FILENO);
    const std::unique_ptr<poppler::document> document(
        bytes.size() > INT_MAX
            ? nullptr
            : poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size()), "", ""));
    for (int index = *first; index < *count; ++index) {
        if (!vorlith::write_page_record(STDOUT_FILENO, page_text(document.get(), index))) {
            return 1;
        }
    }
    return 0;
}
