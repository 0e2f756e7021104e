// SPDX-License-Identifier: MIT
// The metadata editor's and the ISBN manager's calls, posted as text to the vorlith-devhost executable.
#include "support/process.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <regex>

namespace vorlith::testing {
namespace {

using Json = nlohmann::ordered_json;

TEST(DevhostPublishing, SavesMetadataAndKeepsTheIsbnRegistry) {
    TempFolder home;
    const TempFolder project;
    const ChildProcess host =
        spawn_with_output({VORLITH_DEVHOST}, application_environment(home.path(), false));
    std::smatch parts;
    const std::string line = read_line(host.stdout_fd, 30'000);
    ASSERT_TRUE(
        std::regex_match(line, parts, std::regex(R"(VORLITH_DEVHOST http://127\.0\.0\.1:(\d+) (\w+))")))
        << line;
    httplib::Client client("127.0.0.1", std::stoi(parts[1]));
    const httplib::Headers headers = {{"Authorization", "Bearer " + parts[2].str()}};
    const auto post = [&](const std::string& command, const std::string& body) {
        const httplib::Result reply = client.Post("/ipc/" + command, headers, body, "application/json");
        EXPECT_TRUE(reply) << command;
        return reply ? std::make_pair(reply->status, Json::parse(reply->body)) : std::make_pair(0, Json());
    };
    const Json project_keys = {{"projectId", "p1"}, {"projectPath", project.path().string()}};
    const auto with = [&](const char* key, const Json& value) {
        Json args = project_keys;
        args[key] = value;
        return args.dump();
    };

    const Json metadata = {{"title", "The Ferry"},
                           {"subtitle", ""},
                           {"author", "Jane Roe"},
                           {"description", "A crossing."},
                           {"keywords", {"river", "winter"}},
                           {"genre", "Literary"},
                           {"isbn13", ""},
                           {"isbn10", ""},
                           {"publisher", ""},
                           {"publication_date", "2026-11-24"},
                           {"language", "English"},
                           {"pages", 320},
                           {"age_rating", ""},
                           {"series", ""},
                           {"series_number", ""},
                           {"categories", Json::array()}};
    // A repeated key, which a parsed value would lose, is refused before anything is written.
    std::string repeated = with("metadata", metadata);
    repeated.insert(repeated.size() - 2, R"(,"title":"Other")");
    const auto [refused_status, refused] = post("save_book_metadata", repeated);
    EXPECT_EQ(refused_status, 400);
    EXPECT_TRUE(refused.get<std::string>().starts_with(
        "invalid args `metadata` for command `save_book_metadata`: duplicate field `title`"))
        << refused.dump();
    Json incomplete = metadata;
    incomplete.erase("pages");
    EXPECT_EQ(post("save_book_metadata", with("metadata", incomplete)).first, 400);
    EXPECT_FALSE(std::filesystem::exists(project / ".manuscript"));

    EXPECT_EQ(post("get_book_metadata", project_keys.dump()), std::make_pair(200, Json(nullptr)));
    EXPECT_EQ(post("save_book_metadata", with("metadata", metadata)), std::make_pair(200, Json(nullptr)));
    EXPECT_EQ(post("get_book_metadata", project_keys.dump()), std::make_pair(200, metadata));
    EXPECT_EQ(read_text(project / ".manuscript" / "metadata.json"), metadata.dump(2));

    const Json isbn = {
        {"isbn", "978-0-00-000000-2"}, {"format", "ebook"}, {"status", "available"}, {"notes", ""}};
    EXPECT_EQ(post("add_isbn", with("isbn", isbn)).first, 200);
    const Json listed = post("get_isbns", project_keys.dump()).second;
    ASSERT_EQ(listed.size(), 1u);
    const std::string id = listed[0]["id"].get<std::string>();
    EXPECT_EQ(listed[0]["isbn"], isbn["isbn"]);
    const Json entry_keys = {{"isbnId", id}, {"projectPath", project.path().string()}, {"projectId", "p1"}};
    EXPECT_EQ(post("assign_isbn", entry_keys.dump()), std::make_pair(200, Json(nullptr)));
    const Json assigned = post("get_isbns", project_keys.dump()).second;
    EXPECT_EQ(assigned[0]["status"], "assigned");
    EXPECT_TRUE(assigned[0]["assigned_date"].get<std::string>().ends_with("+00:00")) << assigned.dump();
    EXPECT_EQ(post("delete_isbn", entry_keys.dump()), std::make_pair(200, Json(nullptr)));
    EXPECT_EQ(post("get_isbns", project_keys.dump()), std::make_pair(200, Json::array()));
    terminate(host.pid);
}

} // namespace
} // namespace vorlith::testing
