// SPDX-License-Identifier: MIT
#pragma once

#include "support/fixed_clock.hpp"
#include "support/pdf_readback.hpp"
#include "support/project_fixture.hpp"

#include <fmt/format.h>

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace vorlith {

/// Where a word should be read back.
struct PlacedWord {
    const char* text;
    double x;
    double y;
};

/// Expects each word on page 1 at its place, to 0.001 mm.
inline void expect_placed(const std::vector<testing::PdfWord>& words, std::span<const PlacedWord> expected) {
    for (const PlacedWord& row : expected) {
        SCOPED_TRACE(row.text);
        const testing::PdfWord word = testing::pdf_word(words, row.text);
        EXPECT_EQ(word.page, 1);
        EXPECT_NEAR(word.x, row.x, 0.001);
        EXPECT_NEAR(word.y, row.y, 0.001);
    }
}

/// "q01 q02 …" up to `count` words of three characters.
inline std::string short_words(int count) {
    std::string text;
    for (int word = 1; word <= count; ++word) {
        text.append(fmt::format("{}q{:02}", word == 1 ? "" : " ", word));
    }
    return text;
}

/// A project whose PDF exports are read back, the clock fixed at 11:10:00 UTC on 24 November 2026.
class PdfExportFixture : public ProjectFixture {
protected:
    /// Adds a chapter titled `title` holding `text`; answers its id.
    std::string chapter_with(std::string_view title, std::string_view text) {
        const json chapter = new_chapter(title);
        put_file(project / chapter["file_path"].get<std::string>(), text);
        return chapter["id"].get<std::string>();
    }

    /// Adds a chapter holding `text` under a blank title, as a stored row may hold, so that no heading
    /// goes before its text; answers its id.
    std::string untitled_chapter(std::string_view text) {
        const std::string id = chapter_with("Untitled", text);
        sql("UPDATE chapters SET title = ' ' WHERE id = ?", {id});
        return id;
    }

    /// Adds a chapter with no blocks.
    void empty_chapter() { untitled_chapter(""); }

    json args(std::string_view name = "My Book") const {
        return {{"projectId", project_id}, {"projectPath", project_path}, {"projectName", name}};
    }

    /// Runs a PDF export, checks the file with qpdf and answers its path.
    std::filesystem::path exported(std::string_view command, std::string_view name = "My Book") {
        const json path = ok(command, args(name));
        const std::filesystem::path pdf = path.is_string() ? path.get<std::string>() : "";
        EXPECT_NO_THROW(testing::qpdf_check(pdf)) << command;
        return pdf;
    }

    const testing::FixedClock clock{testing::example_instant()};
};

} // namespace vorlith
