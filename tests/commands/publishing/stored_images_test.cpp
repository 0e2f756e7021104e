// SPDX-License-Identifier: MIT
#include "commands/publishing/publishing.hpp"

#include "support/commands.hpp"
#include "support/fake_service.hpp"
#include "support/fixed_clock.hpp"
#include "support/self_signed.hpp"
#include "support/temp_folder.hpp"
#include "utils/base64.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <chrono>
#include <string>

namespace vorlith {
namespace {

using namespace std::chrono_literals;
using testing::FakeService;
using testing::Script;
using testing::TempFolder;

// Bytes no text road would keep: a NUL, a high byte, a line break.
const std::string picture_bytes("\x89PNG\r\n\x1a\n\0\xff-picture", 18);

// The size goes along with the pointer because the bytes may hold a NUL, which would end a C
// string early.
std::string data_url(const std::string& bytes) {
    return "data:image/png;base64," +
           base64_encode({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// For the functions called directly with download settings; the commands get the same title and
// author as JSON.
CoverMetadata cover_metadata() {
    return {.title = "The Ferry", .author = "Jane Roe", .subtitle = std::nullopt};
}

TEST(ImageChecks, EntityIdsAndTypes) {
    // The longest accepted id has 128 characters, and 129 are refused. Letters, digits, "-" and
    // "_" pass. A dot, slash or space does not, nor does a letter outside ASCII. The id becomes
    // part of a file name.
    const struct {
        std::string id;
        bool valid;
    } ids[] = {{std::string(128, 'a'), true},
               {"a-B_9", true},
               {std::string(129, 'a'), false},
               {"", false},
               {"a.png", false},
               {"a b", false},
               {"a/b", false},
               {"caf\xc3\xa9", false}};
    for (const auto& row : ids) {
        SCOPED_TRACE(row.id);
        const Result<void> checked = validate_entity_id(row.id);
        // The explicit cast turns the result into a plain bool that can be compared with the
        // expected one.
        EXPECT_EQ(static_cast<bool>(checked), row.valid);
        if (!row.valid) {
            EXPECT_EQ(checked.error().message, "Invalid entity id");
        }
    }
    // Types follow a narrower rule than ids: lower-case letters and "_" alone, up to 32
    // characters. "items2" and "world-items" would both pass as ids but fail here. The type can
    // name both the folder and the start of the file name.
    const struct {
        std::string type;
        bool valid;
    } types[] = {{"objects", true},
                 {"factions", true},
                 {"world_items", true},
                 {std::string(32, 'x'), true},
                 {"Objects", false},
                 {"world-items", false},
                 {std::string(33, 'x'), false},
                 {"", false},
                 {"items2", false},
                 {"a.b", false},
                 {"a/b", false}};
    for (const auto& row : types) {
        SCOPED_TRACE(row.type);
        const Result<void> checked = validate_entity_type(row.type);
        EXPECT_EQ(static_cast<bool>(checked), row.valid);
        if (!row.valid) {
            EXPECT_EQ(checked.error().message, "Invalid entity type");
        }
    }
}

TEST(ImageChecks, RemoteAddressesRefuseThisMachineByEveryName) {
    constexpr const char* refused = "Image URL host is not allowed";
    const struct {
        const char* url;
        const char* error; // null: passes
    } cases[] = {
        {"https://LOCALHOST/a.png", refused},
        {"https://a.localhost/a.png", refused},
        {"https://localhost./a.png", refused},
        {"https://a.LocalHost./a.png", refused},
        {"https://127.0.0.5/a.png", refused},
        {"https://127.1/a.png", refused},
        {"https://0x7f000001/a.png", refused},
        {"https://2130706433/a.png", refused},
        {"https://0.0.0.0/a.png", refused},
        {"https://0/a.png", refused},
        {"https://[::]/a.png", refused},
        {"https://[::1]/a.png", refused},
        {"https://[0::0001]/a.png", refused},
        {"https://[::ffff:7f00:1]/a.png", refused},
        {"https://[::ffff:127.9.9.9]/a.png", refused},
        {"https://[::ffff:0.0.0.0]/a.png", refused},
        {"https://localhost.example/a.png", nullptr},
        {"https://10.0.0.1/a.png", nullptr},
        {"https://169.254.1.1/a.png", nullptr},
        {"https://[fe80::1]/a.png", nullptr},
        {"https://[::ffff:10.0.0.1]/a.png", nullptr},
        {"https://b\xc3\xbc"
         "cher.example/a.png",
         nullptr},
        {"HTTPS://img.example/a.png", nullptr},
        {"http://img.example/a.png", "Image URL must use https"},
        {"ftp://img.example/a.png", "Image URL must use https"},
        {"img.example/a.png", "Invalid image URL: relative URL without a base"},
        {"https://img.example:99999/a.png", "Invalid image URL: port 99999 out of range"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.url);
        const Result<Url> checked = validate_remote_image_url(row.url);
        if (row.error == nullptr) {
            // The text after << is built only when the check fails, so error() is not called on a
            // result that holds a value.
            EXPECT_TRUE(checked) << checked.error().message;
        } else {
            // An assertion, not an expectation, because the next line reads the error, which
            // exists only after a failure.
            ASSERT_FALSE(checked);
            EXPECT_EQ(checked.error().message, row.error);
        }
    }
}

class StoredImages : public ::testing::Test {
protected:
    TempFolder project;
    testing::CommandHarness commands;

    std::filesystem::path covers() const { return project / ".manuscript" / "covers"; }

    // The subtitle is left out. The tests that use these arguments unchanged get as far as the
    // picture source, so a missing subtitle is no fault.
    json cover_args(const std::string& image_url, const std::string& format = "paperback") const {
        return {{"projectId", "p1"},
                {"projectPath", project.path().string()},
                {"imageUrl", image_url},
                {"format", format},
                {"metadata", {{"title", "The Ferry"}, {"author", "Jane Roe"}}}};
    }
};

TEST_F(StoredImages, ACoverFromADataUrlIsStoredExactlyWithItsCopyAndDescription) {
    // The clock stands at 11:10:05.250. The copy's name keeps whole seconds, while the description
    // keeps the milliseconds, so both forms of the time are checked.
    const testing::FixedClock clock(testing::example_instant() + 5s + 250ms);
    json args = cover_args(data_url(picture_bytes));
    // A null subtitle is accepted and written as null. The unknown "series" is ignored and must
    // not show up in the description.
    args["metadata"]["subtitle"] = nullptr;
    args["metadata"]["series"] = "ignored";
    const std::string main_file = (covers() / "cover_paperback.png").string();
    EXPECT_EQ(commands.value("save_cover_image", args), main_file);
    EXPECT_EQ(testing::read_text(main_file), picture_bytes);
    // Besides the main file, whose name stays the same, each save leaves a copy with the time in
    // its name.
    EXPECT_EQ(testing::read_text(covers() / "cover_paperback_20261124_111005.png"), picture_bytes);
    // The keys stand in alphabetical order. The image path is that of the main file, not of the
    // copy, so it stays right after later saves.
    EXPECT_EQ(testing::read_text(covers() / "cover_paperback.json"),
              "{\n"
              "  \"author\": \"Jane Roe\",\n"
              "  \"created_at\": \"2026-11-24T11:10:05.250+00:00\",\n"
              "  \"format\": \"paperback\",\n"
              "  \"image_path\": \"" +
                  main_file +
                  "\",\n"
                  "  \"project_id\": \"p1\",\n"
                  "  \"subtitle\": null,\n"
                  "  \"title\": \"The Ferry\"\n"
                  "}");

    // A later save replaces the main file and the description and adds a copy; a trailing "/" on the
    // project folder doubles no separator.
    clock.set(testing::example_instant() + 9s);
    // Content that differs from the first picture, so the checks below can tell which save each
    // file comes from.
    args = cover_args(data_url("second"));
    args["projectPath"] = project.path().string() + "/";
    args["metadata"]["subtitle"] = "A crossing — ünder ice";
    EXPECT_EQ(commands.value("save_cover_image", args), main_file);
    // Two saves leave two timed copies but one main picture and one description: the description
    // has no timed copy of its own.
    EXPECT_EQ(testing::folder_listing(covers()),
              "cover_paperback.json cover_paperback.png cover_paperback_20261124_111005.png "
              "cover_paperback_20261124_111009.png");
    EXPECT_EQ(testing::read_text(main_file), "second");
    // The earlier copy must still hold the first bytes, although the main file was replaced.
    EXPECT_EQ(testing::read_text(covers() / "cover_paperback_20261124_111005.png"), picture_bytes);
    const json description = json::parse(testing::read_text(covers() / "cover_paperback.json"));
    EXPECT_EQ(description["subtitle"], "A crossing — ünder ice");
    EXPECT_EQ(description["image_path"], main_file);
}

TEST_F(StoredImages, RefusesCoverSourcesItCannotRead) {
    const struct {
        const char* name;
        std::string image_url;
        const char* error;
    } cases[] = {
        {"a second comma", "data:image/png;base64,aGk=,aGk=", "Invalid data URL format"},
        {"no comma", "data:image/png;base64", "Invalid data URL format"},
        {"missing padding", "data:image/png;base64,aGk", "Failed to decode base64 image: missing padding"},
        {"a bad symbol",
         "data:image/png;base64,aG k=", "Failed to decode base64 image: invalid symbol \" \" at offset 2"},
        {"data without image", "data:text/plain;base64,aGk=", "Invalid image URL or data"},
        {"ftp", "ftp://img.example/a.png", "Invalid image URL or data"},
        {"no scheme", "img.example/a.png", "Invalid image URL or data"},
        {"capital scheme", "HTTPS://img.example/a.png", "Invalid image URL or data"},
        {"plain http", "http://img.example/a.png", "Image URL must use https"},
        {"loopback", "https://localhost/a.png", "Image URL host is not allowed"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Compares the whole message, so each row also shows which check refused it.
        EXPECT_EQ(commands.error("save_cover_image", cover_args(row.image_url)), row.error);
    }
    // The folder is made before the source is judged; no picture is written.
    EXPECT_EQ(testing::folder_listing(covers()), "");
}

TEST_F(StoredImages, RefusesAFormatThatLeavesTheFileNameAndABadRecordBeforeAnyFolder) {
    // The format is part of the file name, so a slash in it would lead to another folder. The
    // source is valid here, which leaves the format as the only fault.
    EXPECT_EQ(commands.error("save_cover_image", cover_args(data_url("x"), "../paperback")),
              "Invalid cover format \"../paperback\": it must not contain \"/\"");
    // The length 3 keeps the NUL and the "b" in the string. The check asks only that the message
    // names the argument.
    EXPECT_NE(
        commands.error("save_cover_image", cover_args(data_url("x"), std::string("a\0b", 3))).find("format"),
        std::string::npos);
    json args = cover_args(data_url("x"));
    args["metadata"].erase("author");
    EXPECT_TRUE(
        commands.error("save_cover_image", args)
            .starts_with("invalid args `metadata` for command `save_cover_image`: missing field `author`"));
    // The author, removed above, comes back as a number: a wrong type is refused in the same way
    // as a missing field.
    args["metadata"]["author"] = 7;
    EXPECT_TRUE(commands.error("save_cover_image", args).starts_with("invalid args `metadata`"));
    // Unlike a bad picture source, a bad format or record is found before the covers folder is
    // made.
    EXPECT_FALSE(std::filesystem::exists(project / ".manuscript"));
}

TEST_F(StoredImages, PortraitAndEntityChecksComeBeforeAnyFolder) {
    const std::string path = project.path().string();
    // Both the id and the address are wrong here. The id is reported, which shows that it is
    // checked first.
    const json portrait = {{"characterId", "a b"}, {"projectPath", path}, {"imageUrl", "https://localhost/"}};
    EXPECT_EQ(commands.error("save_character_portrait", portrait), "Invalid entity id");
    // With a valid id, the address check is reached and gives its own message.
    const json no_scheme = {{"characterId", "c1"}, {"projectPath", path}, {"imageUrl", "img.example/a.png"}};
    EXPECT_EQ(commands.error("save_character_portrait", no_scheme),
              "Invalid image URL: relative URL without a base");
    // The same method for entities: the type and the address are both wrong, and the type is
    // reported.
    const json entity = {{"entityId", "e1"},
                         {"entityType", "Objects"},
                         {"projectPath", path},
                         {"imageUrl", "https://localhost/"}};
    EXPECT_EQ(commands.error("save_entity_image", entity), "Invalid entity type");
    json entity_url = entity;
    // With the type corrected, the refused address is what remains.
    entity_url["entityType"] = "objects";
    EXPECT_EQ(commands.error("save_entity_image", entity_url), "Image URL host is not allowed");
    // The address is still wrong, but the empty id is reported, so the id is checked before the
    // address as well.
    entity_url["entityId"] = "";
    EXPECT_EQ(commands.error("save_entity_image", entity_url), "Invalid entity id");
    EXPECT_FALSE(std::filesystem::exists(project / ".manuscript"));
}

/// A TLS server named "img.test" on 127.0.0.1, and the download settings that reach only it.
class Downloads : public ::testing::Test {
protected:
    TempFolder project;
    TempFolder tls_folder;
    // The order of the members matters from here on: the certificate needs the folder, the server
    // needs the certificate, and the download settings need the certificate and the server's port.
    testing::TlsFiles tls = testing::make_self_signed(tls_folder.path(), "img.test");
    FakeService server{tls};
    ImageDownload download{
        .timeout = 10s,
        .max_bytes = 1024,
        .allow_address =
            [](const sockaddr& address) {
                return address.sa_family == AF_INET &&
                       ntohl(reinterpret_cast<const sockaddr_in&>(address).sin_addr.s_addr) ==
                           INADDR_LOOPBACK;
            },
        .ca_file = tls.certificate,
        .resolve = {"img.test:" + std::to_string(server.port()) + ":127.0.0.1"}};

    // Uses the name and not the address, because the certificate and the resolve entry are made
    // for "img.test". The port is known only once the server runs.
    std::string url(const std::string& path) const {
        return "https://img.test:" + std::to_string(server.port()) + path;
    }
    std::string path() const { return project.path().string(); }
    std::filesystem::path manuscript() const { return project / ".manuscript"; }
};

TEST_F(Downloads, StoresTheServedBytesExactlyUnderEachCommandsName) {
    // One scripted answer serves every request for this path, so all the pictures below have the
    // same bytes.
    server.script("/p.png", Script{.content_type = "image/png", .body = picture_bytes});
    // The function is called directly because the commands have no argument for download settings.
    const Result<std::string> cover =
        save_cover_image_with("p1", path(), url("/p.png"), "hardcover", cover_metadata(), download);
    ASSERT_TRUE(cover) << cover.error().message;
    EXPECT_EQ(testing::read_text(*cover), picture_bytes);
    EXPECT_EQ(*cover, (manuscript() / "covers" / "cover_hardcover.png").string());

    const Result<std::string> portrait = save_character_portrait_with("c-1", path(), url("/p.png"), download);
    ASSERT_TRUE(portrait) << portrait.error().message;
    EXPECT_EQ(*portrait, (manuscript() / "characters" / "character_c-1.png").string());
    EXPECT_EQ(testing::read_text(*portrait), picture_bytes);

    // For objects and locations the file name starts with the singular; the other types are used
    // as they stand, so "factions" gives factions_e1.png. The folder is the type itself in each
    // row.
    const struct {
        const char* type;
        const char* file;
    } entities[] = {{"objects", "objects/object_e1.png"},
                    {"locations", "locations/location_e1.png"},
                    {"factions", "factions/factions_e1.png"},
                    {"characters", "characters/characters_e1.png"},
                    {"world_items", "world_items/world_items_e1.png"}};
    for (const auto& row : entities) {
        SCOPED_TRACE(row.type);
        const Result<std::string> stored =
            save_entity_image_with("e1", row.type, path(), url("/p.png"), download);
        ASSERT_TRUE(stored) << stored.error().message;
        EXPECT_EQ(*stored, (manuscript() / row.file).string());
        EXPECT_EQ(testing::read_text(*stored), picture_bytes);
    }
    // The entity picture of a character sits beside the portrait, never on it.
    EXPECT_EQ(testing::folder_listing(manuscript() / "characters"), "character_c-1.png characters_e1.png");
    const std::vector<testing::ReceivedRequest> received = server.requests();
    // One cover, one portrait and five entities make seven: each save sends a single GET, with no
    // probe before it and no second try.
    ASSERT_EQ(received.size(), 7u);
    for (const testing::ReceivedRequest& request : received) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.path, "/p.png");
    }
}

TEST_F(Downloads, RefusedAnswersStoreNothing) {
    server.script("/missing.png",
                  Script{.status = 404, .content_type = "text/html", .body = "<h1>gone</h1>"});
    // The target /p.png has no script here; what matters is whether a request for it arrives at
    // all.
    server.script("/moved.png", Script{.status = 302, .headers = {{"Location", url("/p.png")}}, .body = ""});
    // One byte more than the 1024 allowed, so the limit is tested at its edge.
    server.script("/large.png", Script{.content_type = "image/png", .body = std::string(1025, 'x')});
    // The stalls outlast the time-out by far, and the time-out leaves a busy machine time to answer.
    server.script("/stalls.png",
                  Script{.content_type = "image/png", .chunks = {{0ms, "part"}, {60'000ms, "rest"}}});
    server.script("/silent.png", Script{.delay = 60'000ms});
    // A copy with a shorter time-out, so the two stalling rows end after about 2 seconds and not
    // 10. The size limit and the address rule stay the same.
    ImageDownload quick = download;
    quick.timeout = 2'000ms;
    // The opening of the message tells how far the download got: "Failed to download image" for a
    // refused status or no answer at all, "Failed to read image data" once a body was on its way.
    const struct {
        const char* path;
        const char* error;
    } cases[] = {
        {"/missing.png", "Failed to download image: HTTP 404"},
        {"/moved.png", "Failed to download image: HTTP 302"},
        {"/large.png", "Failed to read image data: the answer's body is larger than 1024 bytes"},
        {"/stalls.png", "Failed to read image data: "},
        {"/silent.png", "Failed to download image: "},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.path);
        const Result<std::string> stored = save_character_portrait_with("c1", path(), url(row.path), quick);
        ASSERT_FALSE(stored);
        // Compares the opening only, since the rows for the two stalls leave the details of the
        // time-out open.
        EXPECT_TRUE(stored.error().message.starts_with(row.error)) << stored.error().message;
    }
    // This covers the stalled answer too: the "part" that had arrived before the time-out must not
    // be left as a picture.
    EXPECT_EQ(testing::folder_listing(manuscript() / "characters"), "");
    // The redirect was answered, not followed.
    EXPECT_EQ(server.requests_to("/p.png").size(), 0u);
}

TEST_F(Downloads, TheRealPolicyRefusesANameThatResolvesToThisMachine) {
    server.script("/p.png", Script{.content_type = "image/png", .body = picture_bytes});
    ImageDownload real = download;
    // Puts the default rule back and keeps the rest, so the name still leads to the running
    // server. The name itself says nothing about this machine; the refusal has to come from the
    // address it resolves to, when the connection is made.
    real.allow_address = ImageDownload{}.allow_address;
    const Result<std::string> stored = save_entity_image_with("e1", "locations", path(), url("/p.png"), real);
    ASSERT_FALSE(stored);
    EXPECT_EQ(stored.error().message,
              "Failed to download image: refusing to connect to an address that is not allowed");
    // Covers take the same road, so the rule must hold for them as well as for entities.
    const Result<std::string> cover =
        save_cover_image_with("p1", path(), url("/p.png"), "ebook", cover_metadata(), real);
    ASSERT_FALSE(cover);
    EXPECT_TRUE(cover.error().message.starts_with("Failed to download image: refusing"))
        << cover.error().message;
    // The server saw no request, so the refusal came before anything was sent and not after an
    // answer.
    EXPECT_EQ(server.requests().size(), 0u);
    EXPECT_EQ(testing::folder_listing(manuscript() / "covers"), "");
}

} // namespace
} // namespace vorlith
