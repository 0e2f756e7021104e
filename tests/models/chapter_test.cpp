// SPDX-License-Identifier: MIT
#include "models/chapter.hpp"

#include <gtest/gtest.h>

namespace vorlith {
namespace {

// Pins the JSON written for chapters and scenes and the rules for cleaning a title. The JSON tests
// fill a struct, convert it and compare the compact text, so key names, their order and the form
// of absent values are all fixed. The title test runs a table through validate_title and expects
// either the trimmed text or one fixed error.
TEST(ChapterJson, AllThirteenKeysInOrderWithNullsForAbsentValues) {
    Chapter chapter{.id = "c1",
                    .project_id = "p1",
                    .title = "One",
                    .file_path = "chapters/c1.md",
                    .order_index = -3,
                    .word_count = 12,
                    .status = "draft",
                    .color = "",
                    .created_at = "t0",
                    .updated_at = "t1"};
    // parent_id, pov_character and labels are left unset and come out as null, while the empty
    // color stays "". Absent and empty are therefore different values to whoever reads this JSON.
    EXPECT_EQ(json(chapter).dump(),
              R"({"id":"c1","project_id":"p1","title":"One","file_path":"chapters/c1.md","order_index":-3,)"
              R"("parent_id":null,"word_count":12,"status":"draft","pov_character":null,"labels":null,)"
              R"("color":"","created_at":"t0","updated_at":"t1"})");
    // Once set, the same three fields are written as plain strings in place of null.
    chapter.parent_id = "c0";
    chapter.pov_character = "Ann";
    chapter.labels = "a,b";
    EXPECT_EQ(json(chapter)["parent_id"], "c0");
    EXPECT_EQ(json(chapter)["pov_character"], "Ann");
    EXPECT_EQ(json(chapter)["labels"], "a,b");
}

TEST(SceneJson, KeysInFieldOrder) {
    const Scene scene{.id = "s1",
                      .chapter_id = "c1",
                      .project_id = "p1",
                      .title = "Night",
                      .order_index = 2,
                      .word_count = 5,
                      .file_path = "chapters/scenes/s1.md",
                      .created_at = "t0",
                      .updated_at = "t1"};
    // Converted inside a vector, which covers the list form as well as the single scene.
    EXPECT_EQ(json(std::vector<Scene>{scene}).dump(),
              R"([{"id":"s1","chapter_id":"c1","project_id":"p1","title":"Night","order_index":2,)"
              R"("word_count":5,"file_path":"chapters/scenes/s1.md","created_at":"t0","updated_at":"t1"}])");
}

// The no-break space U+00A0 and the ideographic space U+3000 take several bytes in UTF-8, so
// trimming has to work on code points; a byte-wise check would leave them in place. White space
// between words stays as it is.
TEST(ValidateTitle, TrimsUnicodeWhiteSpaceAndRefusesEmpty) {
    const struct {
        const char* name;
        const char* title;
        const char* trimmed; // null: refused
    } cases[] = {
        {"padded", "  Prologue  ", "Prologue"},
        {"inner spaces kept", "\tPart  One\n", "Part  One"},
        {"no-break and ideographic spaces", "\u00a0\u3000Epilogue\u00a0", "Epilogue"},
        {"long title", "a very long title that has no limit at all",
         "a very long title that has no limit at all"},
        {"empty", "", nullptr},
        {"spaces", "    ", nullptr},
        {"tabs and newlines", "\t\t\n", nullptr},
        {"no-break spaces", "\u00a0\u00a0", nullptr},
        {"mixed white space", " \t\u00a0\u2003\u3000 ", nullptr},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const Result<std::string> result = validate_title(row.title);
        if (row.trimmed == nullptr) {
            // Refusal is checked first because error() has meaning just for a failed result.
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error().message, "Title cannot be empty");
        } else {
            ASSERT_TRUE(result);
            EXPECT_EQ(*result, row.trimmed);
        }
    }
}

} // namespace
} // namespace vorlith
