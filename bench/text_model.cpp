// SPDX-License-Identifier: MIT
// The text model over a generated 150,000-word manuscript (60 chapters of 2,500 words, some italic and
// bold runs, 34 scene breaks): parse_blocks of every chapter and count_body_words over its blocks, beside
// md4c's own parse of the same texts with empty callbacks, measured in the same run. Targets: the whole
// manuscript in under 100 ms, and at most 3x md4c's own time. A second manuscript with emphasis in nearly
// every paragraph shows the figure when few paragraphs are plain prose.
#include "manuscript_text/manuscript_text.hpp"

#include "support/book.hpp"
#include "support/timing.hpp"

#include <fmt/format.h>
#include <md4c.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using vorlith::bench::Emphasis;
using vorlith::bench::median_ms;
using vorlith::bench::result_sink;

constexpr int rounds = 9;
constexpr double target_ms = 100.0;
constexpr double target_ratio = 3.0;

int md4c_parse(const std::string& text) {
    const auto on_block = [](MD_BLOCKTYPE, void*, void*) {
        return 0;
    };
    const auto on_span = [](MD_SPANTYPE, void*, void*) {
        return 0;
    };
    const auto on_text = [](MD_TEXTTYPE, const MD_CHAR*, MD_SIZE, void*) {
        return 0;
    };
    const MD_PARSER parser{.abi_version = 0,
                           .flags = 0,
                           .enter_block = on_block,
                           .leave_block = on_block,
                           .enter_span = on_span,
                           .leave_span = on_span,
                           .text = on_text,
                           .debug_log = nullptr,
                           .syntax = nullptr};
    return md_parse(text.data(), static_cast<MD_SIZE>(text.size()), &parser, nullptr);
}

/// Measures one manuscript and prints its figures beside the reference.
void measure(const Emphasis& emphasis) {
    const std::vector<std::string> chapters = vorlith::bench::generate_book(emphasis);
    std::size_t bytes = 0;
    std::uint64_t words = 0;
    std::size_t blocks = 0;
    for (const std::string& chapter : chapters) {
        bytes += chapter.size();
        words += vorlith::count_body_words(chapter);
        blocks += vorlith::parse_blocks(chapter).size();
    }

    const double parse_only = median_ms(rounds, [&] {
        std::size_t sink = 0;
        for (const std::string& chapter : chapters) {
            sink += vorlith::parse_blocks(chapter).size();
        }
        return sink;
    });
    // The editor's road: the blocks read once, their words counted without a second parse.
    const double ours = median_ms(rounds, [&] {
        std::size_t sink = 0;
        for (const std::string& chapter : chapters) {
            const std::vector<vorlith::Block> parsed = vorlith::parse_blocks(chapter);
            sink += parsed.size() + vorlith::count_body_words(parsed);
        }
        return sink;
    });
    const double reference = median_ms(rounds, [&] {
        int sink = 0;
        for (const std::string& chapter : chapters) {
            sink += md4c_parse(chapter);
        }
        return sink;
    });

    const double ratio = ours / reference;
    fmt::print("{}: {} chapters, {} words, {} blocks, {} bytes\n", emphasis.name, chapters.size(), words,
               blocks, bytes);
    fmt::print("  md4c parse alone (reference)     {:6.2f} ms  {:6.1f} M words/s\n", reference,
               static_cast<double>(words) / reference / 1000.0);
    fmt::print("  parse_blocks                     {:6.2f} ms  {:6.1f} M words/s  ratio {:.2f}x\n",
               parse_only, static_cast<double>(words) / parse_only / 1000.0, parse_only / reference);
    fmt::print("  parse_blocks + count_body_words  {:6.2f} ms  {:6.1f} M words/s  ratio {:.2f}x\n", ours,
               static_cast<double>(words) / ours / 1000.0, ratio);
    fmt::print("  target < {:.0f} ms: {}; target <= {:.1f}x md4c: {}\n", target_ms,
               ours < target_ms ? "met" : "MISSED", target_ratio, ratio <= target_ratio ? "met" : "MISSED");
}

} // namespace

int main() {
    measure(vorlith::bench::some_emphasis);
    measure(vorlith::bench::dense_emphasis);
    return result_sink == 0 ? 1 : 0;
}
