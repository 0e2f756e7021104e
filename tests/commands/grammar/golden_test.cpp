// SPDX-License-Identifier: MIT
#include "commands/grammar/lint_groups.hpp"

#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

namespace vorlith {
namespace {

/// A chapter written for the checker, with dialogue, names and planted faults, and its expected findings as
/// [ruleId, start, end, first suggestion or null]: any rule change shows here as a diff.
TEST(GoldenChapter, GivesExactlyTheFixturesFindings) {
    const std::string fixtures = std::string(VORLITH_FIXTURES) + "/grammar/";
    const std::string text = testing::read_text(fixtures + "golden_chapter.txt");
    const json expected = json::parse(testing::read_text(fixtures + "golden_chapter.expected.json"));
    json found = json::array();
    for (const VeskerLint& lint : lint_groups().lint_text(text, "en-US", {})) {
        found.push_back({lint.rule_id, lint.start, lint.end,
                         lint.suggestions.empty() ? json(nullptr) : json(lint.suggestions.front())});
    }
    EXPECT_EQ(found, expected) << "found:\n" << found.dump(1);
}

} // namespace
} // namespace vorlith
