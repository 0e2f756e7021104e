// SPDX-License-Identifier: MIT
#include "support/commands.hpp"
#include "support/fixed_clock.hpp"
#include "support/process.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <regex>

namespace vorlith {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary project folder. The helpers go through the command harness as a
// caller would, while file() lets a test read or plant the registry on disk and compare both
// views.
class IsbnRegistry : public ::testing::Test {
protected:
    std::string path() const { return project.path().string(); }
    fs::path file() const { return project / ".manuscript" / "isbns.json"; }

    // Returns the bare value, without the ok flag. Tests that expect listing to fail call
    // "get_isbns" directly to get the Reply.
    json list() { return commands.value("get_isbns", {{"projectId", "p1"}, {"projectPath", path()}}); }
    // Returns the whole Reply, like remove and assign, since tests expect these calls to succeed
    // in some places and fail in others.
    Reply add(const json& isbn) {
        return commands.call("add_isbn", {{"projectId", "p1"}, {"projectPath", path()}, {"isbn", isbn}});
    }
    Reply remove(const std::string& id) {
        return commands.call("delete_isbn", {{"isbnId", id}, {"projectPath", path()}});
    }
    Reply assign(const std::string& id) {
        return commands.call("assign_isbn", {{"isbnId", id}, {"projectPath", path()}, {"projectId", "p1"}});
    }

    testing::TempFolder project;
    testing::CommandHarness commands;
};

/// An entry as the ISBN manager sends it.
json entry(std::string_view number, const json& notes = "") {
    // Has no "id", because adding assigns one. The default note is an empty string; pass nullptr
    // for a JSON null, or erase the key for a missing note, as these are three separate cases.
    return {{"isbn", number}, {"format", "paperback"}, {"status", "available"}, {"notes", notes}};
}

/// Two hand-written entries sharing one id, and one more.
const std::string shared_ids = R"([
  {"id": "aaaa", "isbn": "1", "format": "ebook", "status": "available", "assigned_date": null, "notes": "x"},
  {"id": "aaaa", "isbn": "2", "format": "ebook", "status": "available", "extra": 1},
  {"id": "bbbb", "isbn": "3", "format": "ebook", "status": "used", "notes": null}
])";

TEST_F(IsbnRegistry, AddsListsAndWritesTheNestedLayout) {
    EXPECT_EQ(list(), json::array());
    EXPECT_FALSE(fs::exists(project / ".manuscript")) << "listing creates nothing";

    json given = entry("978-1", "");
    // This id must be ignored. It cannot match the UUID pattern checked below, so storing it would
    // fail the test.
    given["id"] = "chosen-by-caller";
    ASSERT_TRUE(add(given).ok);
    ASSERT_TRUE(add(entry("978-1", nullptr)).ok) << "the same number twice";
    json no_notes = entry("978-2");
    no_notes.erase("notes");
    ASSERT_TRUE(add(no_notes).ok);

    const json listed = list();
    ASSERT_EQ(listed.size(), 3u);
    // The lower-case form of a random UUID: the third group starts with the version digit 4 and
    // the fourth with 8, 9, a or b.
    const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    for (const json& stored : listed) {
        EXPECT_TRUE(std::regex_match(stored["id"].get<std::string>(), uuid)) << stored.dump();
    }
    // Two entries may hold the same number, so the generated id is what tells them apart.
    EXPECT_NE(listed[0]["id"], listed[1]["id"]);
    EXPECT_EQ(listed[0]["notes"], "") << "an empty note stays a string";
    EXPECT_EQ(listed[1]["notes"], nullptr);
    // A missing note is stored as null, the same as an explicit null and unlike the empty string
    // of the first entry.
    EXPECT_EQ(listed[2]["notes"], nullptr);

    const std::string id = listed[0]["id"].get<std::string>();
    const std::string text = testing::read_text(file());
    // Pins the text itself: two-space indentation, keys in this fixed order, and "assigned_date"
    // written as null instead of being left out.
    EXPECT_TRUE(text.starts_with("[\n  {\n    \"id\": \"" + id +
                                 "\",\n    \"isbn\": \"978-1\",\n"
                                 "    \"format\": \"paperback\",\n    \"status\": \"available\",\n"
                                 "    \"assigned_date\": null,\n    \"notes\": \"\"\n  },\n  {\n"))
        << text;
    // The file ends at the closing bracket, with no line break after it.
    EXPECT_TRUE(text.ends_with("    \"notes\": null\n  }\n]")) << text;
    // Has a second JSON parser read the file, so the check does not rest on the library that wrote
    // it. OrderedDict keeps the keys in file order, and passing the path as an argument avoids
    // quoting it inside the script.
    const json python = json::parse(testing::run_tool(
        {"python3", "-c",
         "import json, sys, collections\n"
         "print(json.dumps(json.load(open(sys.argv[1]), object_pairs_hook=collections.OrderedDict)))",
         file().string()}));
    EXPECT_EQ(python, listed);

    // Walks the list fetched earlier, which stays unchanged while the registry shrinks.
    for (const json& stored : listed) {
        ASSERT_TRUE(remove(stored["id"].get<std::string>()).ok);
    }
    // Removing the last entry leaves an empty list on disk; the file is not deleted.
    EXPECT_EQ(testing::read_text(file()), "[]");
}

TEST_F(IsbnRegistry, DeletesAndAssignsByTheExactId) {
    // Holds the time still so that the assigned date can be compared exactly.
    const testing::FixedClock clock(testing::example_instant());
    // Without a registry the two commands differ: assigning reports an error, while deleting
    // succeeds because there is nothing to remove.
    EXPECT_EQ(assign("aaaa").value(), "No ISBNs found");
    EXPECT_TRUE(remove("aaaa").ok);
    EXPECT_FALSE(fs::exists(project / ".manuscript")) << "nothing is created without a registry";

    testing::write_text(file(), shared_ids);
    ASSERT_TRUE(assign("AAAA").ok) << "a different case matches nothing";
    const json unchanged = list();
    // Even an assignment that matches nothing rewrites the file in the standard layout: "extra"
    // disappears, and the missing "assigned_date" and "notes" are filled in as null.
    EXPECT_EQ(unchanged[1].dump(), R"({"id":"aaaa","isbn":"2","format":"ebook","status":"available",)"
                                   R"("assigned_date":null,"notes":null})")
        << "the file is rewritten without the extra key";
    EXPECT_EQ(testing::read_text(file()), json(unchanged).dump(2));

    ASSERT_TRUE(assign("aaaa").ok);
    // Moves the clock 1.5 s past 11:10:00, so the date expected below ends in 11:10:01.500 and can
    // only come from the second assignment.
    clock.set(testing::example_instant() + std::chrono::milliseconds(1500));
    ASSERT_TRUE(assign("aaaa").ok) << "assigning again takes the later time";
    const json assigned = list();
    // Both entries with the id "aaaa" change; the search does not stop at the first match.
    for (int index : {0, 1}) {
        EXPECT_EQ(assigned[index]["status"], "assigned");
        EXPECT_EQ(assigned[index]["assigned_date"], "2026-11-24T11:10:01.500+00:00");
    }
    EXPECT_EQ(assigned[2], unchanged[2]);

    ASSERT_TRUE(remove("zzzz").ok);
    EXPECT_EQ(list(), assigned) << "an unknown id rewrites the same entries";
    // Three entries minus the two sharing this id leaves one.
    ASSERT_TRUE(remove("aaaa").ok);
    const json left = list();
    ASSERT_EQ(left.size(), 1u) << "every entry with the id goes";
    EXPECT_EQ(left[0]["id"], "bbbb");
}

TEST_F(IsbnRegistry, ABrokenFileIsAnErrorAndStaysAsItWas) {
    // Adding accepts an entry without an id and creates one, but an entry already in the file must
    // have it.
    const std::string missing_id = R"([{"isbn": "1", "format": "ebook", "status": "available"}])";
    // Each fault is the start of the expected message, as a position or path may follow. The byte
    // 0xFF never occurs in valid UTF-8, so that row fails while reading, before any parsing, and
    // has a different prefix.
    const struct {
        const char* name;
        std::string text;
        std::string_view fault;
    } cases[] = {
        {"not JSON", "[{", "Failed to parse ISBNs: "},
        {"an object", "{}", "Failed to parse ISBNs: invalid type: map, expected a sequence"},
        {"no id in the file", missing_id, "Failed to parse ISBNs: missing field `id`"},
        {"a repeated key", R"([{"id": "a", "id": "b", "isbn": "1", "format": "", "status": ""}])",
         "Failed to parse ISBNs: duplicate field `id`"},
        {"a numeric note", R"([{"id": "a", "isbn": "1", "format": "", "status": "", "notes": 3}])",
         "Failed to parse ISBNs: invalid type: integer `3`, expected a string"},
        {"text after the list", "[] []", "Failed to parse ISBNs: trailing characters"},
        {"not UTF-8", "[\"\xff\"]", "cannot read "},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        testing::write_text(file(), row.text);
        // All four commands must fail alike, including add: starting a new list over an unreadable
        // file would lose the entries in it.
        for (const Reply& reply : {commands.call("get_isbns", {{"projectId", "p1"}, {"projectPath", path()}}),
                                   add(entry("9")), remove("a"), assign("a")}) {
            ASSERT_FALSE(reply.ok);
            EXPECT_TRUE(reply.value().get<std::string>().starts_with(row.fault)) << reply.value().dump();
        }
        // Compared after all four commands have run, so a write by any of them would show.
        EXPECT_EQ(testing::read_text(file()), row.text);
    }
}

TEST_F(IsbnRegistry, RefusesABrokenEntryArgument) {
    // Dumping the path as JSON adds the quotes and escapes it needs inside the hand-built argument
    // text.
    const std::string path_text = json(path()).dump();
    // Sends raw text because a json object cannot hold the same key twice, which the repeated key
    // row needs.
    const auto with_isbn = [&](const std::string& isbn) {
        return commands.call_text("add_isbn", R"({"projectId": "p1", "projectPath": )" + path_text +
                                                  R"(, "isbn": )" + isbn + "}");
    };
    const struct {
        const char* name;
        std::string isbn;
        std::string_view fault;
    } cases[] = {
        {"no status", R"({"isbn": "1", "format": "ebook"})", "missing field `status`"},
        {"a repeated key", R"({"isbn": "1", "isbn": "2", "format": "ebook", "status": "available"})",
         "duplicate field `isbn`"},
        {"a null number", R"({"isbn": null, "format": "ebook", "status": "available"})",
         "invalid type: null, expected a string"},
        {"not an object", R"("978")", "expected struct ISBN"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const Reply reply = with_isbn(row.isbn);
        ASSERT_FALSE(reply.ok);
        const std::string message = reply.value().get<std::string>();
        EXPECT_TRUE(message.starts_with("invalid args `isbn` for command `add_isbn`: ")) << message;
        // Searched for anywhere in the message, since the prefix naming the argument and command
        // comes first.
        EXPECT_NE(message.find(row.fault), std::string::npos) << message;
    }
    // The argument is rejected before anything is written, so not even the folder appears.
    EXPECT_FALSE(fs::exists(project / ".manuscript"));

    // The NUL has to be added as a counted string: appending the literal "\0" would add nothing,
    // because it reads as an empty C string.
    const std::string nul_path = path() + std::string(1, '\0');
    for (const Reply& reply :
         {commands.call("get_isbns", {{"projectId", "p1"}, {"projectPath", nul_path}}),
          commands.call("add_isbn", {{"projectId", "p1"}, {"projectPath", nul_path}, {"isbn", entry("1")}}),
          commands.call("delete_isbn", {{"isbnId", "a"}, {"projectPath", nul_path}}),
          commands.call("assign_isbn", {{"isbnId", "a"}, {"projectPath", nul_path}, {"projectId", "p1"}})}) {
        // The message must match in full and be the same for all four commands, whatever their
        // other arguments are.
        EXPECT_EQ(reply.value(), "Refused projectPath: it holds a NUL character");
    }
}

} // namespace
} // namespace vorlith
