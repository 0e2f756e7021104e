// SPDX-License-Identifier: MIT
#include "support/project_fixture.hpp"

#include <fmt/format.h>

namespace vorlith {
namespace {

namespace fs = std::filesystem;

// Checks the search_project command from end to end: chapter text goes to disk, the command runs,
// and its hits come back as JSON. The text must be on disk before the search that should find it,
// so chapter_holding comes first and search second. shown then turns each hit into one line, which
// lets a test compare text, order and number of hits at once, while the tests on ids, titles and
// occurrence numbers read the JSON directly.
class ProjectSearch : public ProjectFixture {
protected:
    // The chapter is made first because its record says where its file lies; the given text then
    // takes the place of that file's content.
    json chapter_holding(std::string_view title, std::string_view text) {
        const json chapter = new_chapter(title);
        put_file(project / chapter["file_path"].get<std::string>(), text);
        return chapter;
    }

    json search(std::string_view query, bool case_sensitive = false, bool whole_word = false) {
        return ok("search_project", {{"projectId", project_id},
                                     {"projectPath", project_path},
                                     {"query", query},
                                     {"caseSensitive", case_sensitive},
                                     {"wholeWord", whole_word}});
    }

    /// The hits as "before[matched]after" lines.
    static std::vector<std::string> shown(const json& hits) {
        std::vector<std::string> lines;
        for (const json& hit : hits) {
            lines.push_back(hit["before"].get<std::string>() + "[" + hit["matched"].get<std::string>() + "]" +
                            hit["after"].get<std::string>());
        }
        return lines;
    }
};

TEST_F(ProjectSearch, MatchingRules) {
    // Blocks are parted by blank lines, and the expected context stays inside a block. Heading
    // marks are left out, so that hit reads "[Cat] heading", and bold marks go before matching, so
    // "**ca**t" is found as "cat".
    chapter_holding("Rules", "aaaa\n\n"
                             "cat the cat sat, cats concat cat9 cat_ cat\n\n"
                             "A Cat and İstanbul\n\n"
                             "half **ca**t bold\n\n"
                             "📝 a cat in a note\n\n"
                             "---\n\n"
                             "# Cat heading\n\n"
                             "Ο φύλακας\n\n"
                             "## ΦΎΛΑΚΑΣ ΤΗΣ ΝΎΧΤΑΣ");
    // Hits are expected in the order of the text. In "aaaa" the query "aa" matches at 0 and the
    // search resumes at 2, so the overlapping match at 1 is not a hit. With whole words on,
    // "cats", "concat", "cat9" and "cat_" drop out: letters, digits and the underscore belong to a
    // word.
    const struct {
        const char* name;
        const char* query;
        bool case_sensitive;
        bool whole_word;
        std::vector<std::string> hits;
    } cases[] = {
        {"hits never overlap", "aa", true, false, {"[aa]aa", "aa[aa]"}},
        {"whole words only",
         "cat",
         true,
         true,
         {"[cat] the cat sat, cats concat cat9 cat_ cat", "cat the [cat] sat, cats concat cat9 cat_ cat",
          "cat the cat sat, cats concat cat9 cat_ [cat]", "half [cat] bold"}},
        {"case folded, matched as written",
         "cAT",
         false,
         true,
         {"[cat] the cat sat, cats concat cat9 cat_ cat", "cat the [cat] sat, cats concat cat9 cat_ cat",
          "cat the cat sat, cats concat cat9 cat_ [cat]", "A [Cat] and İstanbul", "half [cat] bold",
          "[Cat] heading"}},
        {"case kept", "Cat", true, false, {"A [Cat] and İstanbul", "[Cat] heading"}},
        {"capital I with dot folds to i", "istanbul", false, false, {"A Cat and [İstanbul]"}},
        {"capital I with dot in the query", "İSTANBUL", false, false, {"A Cat and [İstanbul]"}},
        {"dotless i stays itself", "ıstanbul", false, false, {}},
        {"a capital query finds the final sigma",
         "ΦΎΛΑΚΑΣ",
         false,
         false,
         {"Ο [φύλακας]", "[ΦΎΛΑΚΑΣ] ΤΗΣ ΝΎΧΤΑΣ"}},
        {"the final sigma finds the capital heading",
         "φύλακας",
         false,
         false,
         {"Ο [φύλακας]", "[ΦΎΛΑΚΑΣ] ΤΗΣ ΝΎΧΤΑΣ"}},
        {"case kept tells the sigmas apart", "φύλακας", true, false, {"Ο [φύλακας]"}},
        {"leading space is part of the query",
         " cat",
         true,
         false,
         {"cat the[ cat] sat, cats concat cat9 cat_ cat", "cat the cat sat,[ cat]s concat cat9 cat_ cat",
          "cat the cat sat, cats concat[ cat]9 cat_ cat", "cat the cat sat, cats concat cat9[ cat]_ cat",
          "cat the cat sat, cats concat cat9 cat_[ cat]", "half[ cat] bold"}},
        {"markup is not text", "**", false, false, {}},
        {"notes are never searched", "note", false, false, {}},
        {"scene breaks are never searched", "---", false, false, {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(shown(search(row.query, row.case_sensitive, row.whole_word)), row.hits);
    }
}

TEST_F(ProjectSearch, ContextIsFortyCharactersOfTheBlockOnly) {
    // Both sides are 45 characters long, five more than the context keeps. The accented side uses
    // a letter that takes more than one byte in UTF-8, so a limit counted in bytes would give
    // fewer than 40 letters or cut one apart.
    const std::string before(45, 'e');
    const std::string accented = "é";
    std::string after;
    for (int i = 0; i < 45; ++i) {
        after += accented;
    }
    chapter_holding("Context", "first words\n\n" + before + "needle" + after + "\n\nnext block");
    const json hits = search("needle");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]["before"], std::string(40, 'e'));
    std::string forty_accented;
    for (int i = 0; i < 40; ++i) {
        forty_accented += accented;
    }
    EXPECT_EQ(hits[0]["after"], forty_accented);
    // These hits lie well under 40 characters from the neighbouring block, so a context that ran
    // across a blank line would show.
    EXPECT_EQ(shown(search("first")), std::vector<std::string>{"[first] words"});
    EXPECT_EQ(shown(search("block")), std::vector<std::string>{"next [block]"});
}

TEST_F(ProjectSearch, HitRecordsCountPerFileInManuscriptOrder) {
    const json first = chapter_holding("First", "# First\n\nword word");
    const json scene = new_scene(first["id"], "Scene");
    put_file(project / scene["file_path"].get<std::string>(), "a word");
    const json second = chapter_holding("Second", "word");
    const json hits = search("word");
    ASSERT_EQ(hits.size(), 4u);
    // The whole record is compared, so a missing or extra key fails too. A hit in the chapter's
    // own file has a null sceneId.
    EXPECT_EQ(hits[0], (json{{"chapterId", first["id"]},
                             {"sceneId", nullptr},
                             {"title", "First"},
                             {"occurrence", 0},
                             {"before", ""},
                             {"matched", "word"},
                             {"after", " word"}}));
    EXPECT_EQ(hits[1]["occurrence"], 1);
    // A scene's hit keeps the id of its chapter but takes the scene's title, and its count starts
    // again at 0 because the scene has its own file.
    EXPECT_EQ(hits[2], (json{{"chapterId", first["id"]},
                             {"sceneId", scene["id"]},
                             {"title", "Scene"},
                             {"occurrence", 0},
                             {"before", "a "},
                             {"matched", "word"},
                             {"after", ""}}));
    EXPECT_EQ(hits[3]["chapterId"], second["id"]);
    EXPECT_EQ(hits[3]["occurrence"], 0);
}

TEST_F(ProjectSearch, AtMostFiveHundredHits) {
    std::string text;
    for (int i = 0; i < 600; ++i) {
        // Each round adds one lone "x" and one numbered word that whole-word matching passes over,
        // so this file holds 600 hits, 100 over the limit.
        text += fmt::format("x{} x ", i);
    }
    chapter_holding("Many", text);
    chapter_holding("More", "x x x");
    const json hits = search("x", true, true);
    ASSERT_EQ(hits.size(), 500u);
    EXPECT_EQ(hits[499]["occurrence"], 499);
    // The lone "x" with index 499 follows "x499", which shows that the first 500 hits are kept in
    // order with none skipped.
    EXPECT_TRUE(hits[499]["before"].get<std::string>().ends_with("x499 ")) << hits[499];
    EXPECT_EQ(hits[499]["title"], "Many");
}

TEST_F(ProjectSearch, BlankQueryTouchesNothingAndFailuresAreWhole) {
    // This folder is not created, so a blank query must return before it opens the project. The
    // last query is a tab and a no-break space: blank covers more than ASCII spaces.
    const fs::path nowhere = temp.path() / "nowhere";
    for (const char* blank : {"", "   ", "\t\u00a0"}) {
        SCOPED_TRACE(json(blank).dump());
        EXPECT_EQ(ok("search_project", {{"projectId", project_id},
                                        {"projectPath", nowhere.string()},
                                        {"query", blank},
                                        {"caseSensitive", false},
                                        {"wholeWord", false}}),
                  json::array());
    }
    EXPECT_FALSE(fs::exists(nowhere));
    EXPECT_EQ(search("anything"), json::array());
    const json chapter = chapter_holding("One", "text");
    // The chapter's record stays while its file is gone. The search then fails as a whole, with
    // the path and the system's reason, instead of leaving the chapter out.
    fs::remove(project / chapter["file_path"].get<std::string>());
    EXPECT_EQ(error("search_project", {{"projectId", project_id},
                                       {"projectPath", project_path},
                                       {"query", "text"},
                                       {"caseSensitive", false},
                                       {"wholeWord", false}}),
              "cannot read \"" + (project / chapter["file_path"].get<std::string>()).string() +
                  "\": No such file or directory");
}

} // namespace
} // namespace vorlith
