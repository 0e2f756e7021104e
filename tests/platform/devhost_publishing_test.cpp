// SPDX-License-Identifier: MIT
// The metadata editor's and the ISBN manager's calls, posted as text to the vorlith-devhost executable.
#include "support/devhost_session.hpp"
#include "support/epub_readback.hpp"
#include "support/fake_service.hpp"
#include "support/pandoc_blocks.hpp"
#include "utils/base64.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorlith::testing {
namespace {

using Json = nlohmann::ordered_json;

// Runs on one project from refused saves to an emptied ISBN list. The refusals come first because
// the check that no .manuscript folder exists holds only before a save succeeds.
TEST(DevhostPublishing, SavesMetadataAndKeepsTheIsbnRegistry) {
    // Both folders are declared before the host, so the host is destroyed first and the folders
    // outlive it.
    TempFolder home;
    const TempFolder project;
    DevhostSession host(home.path());
    ASSERT_TRUE(host.started()) << host.announcement();
    // Parsing into ordered_json keeps the keys in the order the host sent them, and comparing two
    // such values is sensitive to that order.
    const auto post = [&](const std::string& command, const std::string& body) {
        return host.post<Json>(command, body);
    };
    const Json project_keys = {{"projectId", "p1"}, {"projectPath", project.path().string()}};
    // Appends one argument after the two project keys, so its value is the last thing in the
    // dumped text. The repeated-key case below depends on that position.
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
    // The text ends in `"categories":[]}}`, where the first brace closes the metadata and the
    // second the arguments. Inserting two characters from the end gives
    // `"categories":[],"title":"Other"}}`, so the second title lands inside the metadata and not
    // beside it.
    repeated.insert(repeated.size() - 2, R"(,"title":"Other")");
    const auto [refused_status, refused] = post("save_book_metadata", repeated);
    EXPECT_EQ(refused_status, 400);
    // Only the start of the message is compared, which leaves whatever follows the field name
    // open.
    EXPECT_TRUE(refused.get<std::string>().starts_with(
        "invalid args `metadata` for command `save_book_metadata`: duplicate field `title`"))
        << refused.dump();
    // A field may be blank, as the subtitle is, but it may not be absent: without `pages` the save
    // is refused.
    Json incomplete = metadata;
    incomplete.erase("pages");
    EXPECT_EQ(post("save_book_metadata", with("metadata", incomplete)).first, 400);
    // Neither refused save may leave a trace, not even the folder that a later successful save
    // fills.
    EXPECT_FALSE(std::filesystem::exists(project / ".manuscript"));

    // Reading before the first save answers 200 with null, so a project without metadata is not an
    // error.
    EXPECT_EQ(post("get_book_metadata", project_keys.dump()), std::make_pair(200, Json(nullptr)));
    EXPECT_EQ(post("save_book_metadata", with("metadata", metadata)), std::make_pair(200, Json(nullptr)));
    EXPECT_EQ(post("get_book_metadata", project_keys.dump()), std::make_pair(200, metadata));
    // The file on disk holds the metadata indented by two spaces, with the keys in the order they
    // were posted.
    EXPECT_EQ(read_text(project / ".manuscript" / "metadata.json"), metadata.dump(2));

    const Json isbn = {
        {"isbn", "978-0-00-000000-2"}, {"format", "ebook"}, {"status", "available"}, {"notes", ""}};
    EXPECT_EQ(post("add_isbn", with("isbn", isbn)).first, 200);
    // The id is taken from the listing, since the test sends none when it adds the entry.
    const Json listed = post("get_isbns", project_keys.dump()).second;
    ASSERT_EQ(listed.size(), 1u);
    const std::string id = listed[0]["id"].get<std::string>();
    EXPECT_EQ(listed[0]["isbn"], isbn["isbn"]);
    // One body serves both the assign and the delete call, as both name the entry by `isbnId`.
    const Json entry_keys = {{"isbnId", id}, {"projectPath", project.path().string()}, {"projectId", "p1"}};
    EXPECT_EQ(post("assign_isbn", entry_keys.dump()), std::make_pair(200, Json(nullptr)));
    const Json assigned = post("get_isbns", project_keys.dump()).second;
    EXPECT_EQ(assigned[0]["status"], "assigned");
    // The time of assignment varies, so only its ending is checked: a UTC offset written as
    // `+00:00`, not as `Z`.
    EXPECT_TRUE(assigned[0]["assigned_date"].get<std::string>().ends_with("+00:00")) << assigned.dump();
    EXPECT_EQ(post("delete_isbn", entry_keys.dump()), std::make_pair(200, Json(nullptr)));
    // After the last entry is deleted the list is an empty array, not null as for unsaved
    // metadata.
    EXPECT_EQ(post("get_isbns", project_keys.dump()), std::make_pair(200, Json::array()));
}

// Builds a project through the host's own commands, then has both export commands read it back
// from disk. Chapters, metadata and cover must all be in place before the exports run.
TEST(DevhostPublishing, ExportsTheEpubAndTheStoreCopyWithMetadataAndCover) {
    TempFolder home;
    DevhostSession host(home.path());
    ASSERT_TRUE(host.started()) << host.announcement();
    const std::filesystem::path project_path = home.path() / "book";
    const Json project = host.call("create_project", {{"name", "Book"}, {"path", project_path.string()}});
    const Json keys = {{"projectId", project["id"]}, {"projectPath", project_path.string()}};
    // The two spaces before the newline in the first text are a Markdown hard line break, which
    // has to survive into the exported book.
    for (const auto& [title, text] :
         {std::pair{"One", "First *words*  \nand more."}, std::pair{"Two", "End."}}) {
        Json args = keys;
        args["title"] = title;
        args["parentId"] = nullptr;
        // The command makes the chapter and names its file, which is joined to the project folder.
        // The text is then written straight to that file, so the exports can only get it from
        // disk.
        write_text(project_path / host.call("create_chapter", args)["file_path"].get<std::string>(), text);
    }
    Json metadata_args = keys;
    metadata_args["metadata"] = {{"title", "The Ferry"},
                                 {"subtitle", ""},
                                 {"author", "Jane Roe"},
                                 {"description", "A crossing."},
                                 {"keywords", Json::array()},
                                 {"genre", ""},
                                 {"isbn13", ""},
                                 {"isbn10", ""},
                                 {"publisher", "North Press"},
                                 {"publication_date", ""},
                                 {"language", "English"},
                                 {"pages", 0},
                                 {"age_rating", ""},
                                 {"series", ""},
                                 {"series_number", ""},
                                 {"categories", Json::array()}};
    host.call("save_book_metadata", metadata_args);
    // The cover designer hands over a picture from disk as a data URL.
    const std::filesystem::path picture = home.path() / "picked.png";
    // Draws a 60 by 90 picture, which needs Python with Pillow on the machine. With `-c`, the path
    // after the script arrives as `sys.argv[1]`.
    run_tool({"/usr/bin/python3", "-c",
              "import sys\nfrom PIL import Image\nImage.new('RGB', (60, 90)).save(sys.argv[1])",
              picture.string()});
    const std::string png = read_text(picture);
    Json cover_args = keys;
    cover_args["imageUrl"] = "data:image/png;base64," +
                             base64_encode({reinterpret_cast<const std::uint8_t*>(png.data()), png.size()});
    // The format becomes part of the file name, so `paperback` gives cover_paperback.png.
    cover_args["format"] = "paperback";
    cover_args["metadata"] = {{"title", "The Ferry"}, {"author", "Jane Roe"}};
    const std::filesystem::path cover = project_path / ".manuscript" / "covers" / "cover_paperback.png";
    EXPECT_EQ(host.call("save_cover_image", cover_args), cover.string());
    // The stored file must match the picked one byte for byte, so the picture is decoded from
    // base64 but not encoded anew.
    EXPECT_EQ(read_text(cover), png);

    Json export_args = keys;
    export_args["projectName"] = "The Ferry";
    for (const char* command : {"export_epub", "export_kobo_epub"}) {
        SCOPED_TRACE(command);
        const Json path = host.call(command, export_args);
        ASSERT_TRUE(path.is_string());
        // Only the folder is fixed here; the name of the book file is left open.
        EXPECT_EQ(std::filesystem::path(path.get<std::string>()).parent_path(), project_path / "exports");
        EXPECT_EQ(epubcheck_findings(path.get<std::string>()), std::vector<std::string>{});
        // The image block comes before the first chapter, and each chapter gives a span, its
        // heading and its text. The hard break shows as a plain newline, without the two spaces.
        EXPECT_EQ(pandoc_blocks("epub", path.get<std::string>()),
                  (std::vector<std::string>{"<Image>", "<Span>", "h1 One", "First *words*\nand more.",
                                            "<Span>", "h1 Two", "End."}));
    }
}

TEST(DevhostPublishing, AsksTheServiceForACoverAndAPortrait) {
    TempFolder home;
    FakeService service;
    // This answer stays in force for both the cover and the first portrait, until a later script
    // for the same path replaces it.
    service.script("/api/ai/generate-image", Script{.body = R"({"imageUrl":"https://img.example/1.png"})"});
    DevhostSession host(home.path());
    ASSERT_TRUE(host.started()) << host.announcement();

    // The null model leaves the choice to the host, which still has to name one in its request.
    const Json cover = {{"projectId", "p1"},     {"projectPath", "/nowhere"}, {"prompt", "sea"},
                        {"format", "hardcover"}, {"apiKey", "tok"},           {"model", nullptr}};
    EXPECT_EQ(host.post<Json>("generate_cover_image", cover.dump()),
              std::make_pair(200, Json("https://img.example/1.png")));
    // The body is compared as exact text, with its keys in alphabetical order. The prompt `sea` is
    // set inside the hardcover wording, the format also shows in the wide size, and the key `tok`
    // does not appear in the body.
    EXPECT_EQ(
        service.last_body("/api/ai/generate-image"),
        R"({"entityType":"cover","model":"gpt-image-2.5-flare","prompt":"Professional book dust jacket )"
        R"(design with front cover, spine, and back cover layout: sea. High quality, suitable for )"
        R"(publishing, wraparound design, professional composition, market-ready hardcover jacket",)"
        R"("quality":"hd","size":"1792x1024","skipEnhancement":true,"style":"vivid"})");
    const Json portrait = {{"characterName", "Mara"}, {"description", "grey eyes"}, {"apiKey", "tok"}};
    EXPECT_EQ(host.post<Json>("generate_character_portrait", portrait.dump()),
              std::make_pair(200, Json("https://img.example/1.png")));

    // From here on the service fails, and its body `down` must reach the caller behind the
    // command's own prefix.
    service.script("/api/ai/generate-image", Script{.status = 500, .body = "down"});
    const auto [status, failed] = host.post<Json>("generate_character_portrait", portrait.dump());
    EXPECT_NE(status, 200);
    EXPECT_EQ(failed, "Portrait generation failed: down");
    // A description of one space counts as empty and is answered with a request to fill it in.
    const Json blank = {{"characterName", "Mara"}, {"description", " "}, {"apiKey", "tok"}};
    EXPECT_EQ(host.post<Json>("generate_character_portrait", blank.dump()).second,
              "Please provide a description for the character.");
    // Three requests are the cover, the portrait and the failed portrait. A fourth would mean that
    // the blank description had been sent to the service.
    EXPECT_EQ(service.requests().size(), 3u);
}

} // namespace
} // namespace vorlith::testing
