// SPDX-License-Identifier: MIT
#include "support/project_fixture.hpp"

#include "core/app_handle.hpp"

namespace vorlith {
namespace {

namespace fs = std::filesystem;

/// An application whose data folders lie in the test's temporary folder.
class FakeApp : public AppHandle {
public:
    // Only the two folder paths are built from this argument. Neither folder is created here, so a
    // test that needs a file below one must put it there first.
    explicit FakeApp(fs::path data) : m_data(std::move(data)) {}
    void emit(std::string_view, const json&) override {}
    // This folder and the local one are siblings below the same root, so a file in one is never
    // inside the other. The tests place a file in each to reach both.
    fs::path app_data_dir() const override { return m_data / "data"; }
    fs::path app_local_data_dir() const override { return m_data / "local"; }
    WindowHandle* get_window(std::string_view) override { return nullptr; }
    void exit(int) override {}

protected:
    void* find_state(std::type_index) const override { return nullptr; }

private:
    fs::path m_data;
};

// Both helpers send the command through the dispatcher as JSON, so the argument names are
// exercised along with the path checks. A test varies three things: the file, the project named by
// the caller and whether an application handle is present.
class ProjectImages : public ProjectFixture {
protected:
    // The project key is sent even when the value is null, so the default stands for a caller that
    // names no project. A null handle means the command runs without application data folders.
    Reply read_image(const fs::path& file, const json& project = nullptr, AppHandle* with_app = nullptr) {
        return dispatcher.call("read_image_as_data_url",
                               json{{"filePath", file.string()}, {"projectPath", project}}, with_app);
    }

    // An unexpected success is recorded without stopping, and its value is still returned, so the
    // caller's comparison also shows what came back instead of the refusal.
    std::string image_error(const fs::path& file, const json& project = nullptr,
                            AppHandle* with_app = nullptr) {
        const Reply reply = read_image(file, project, with_app);
        EXPECT_FALSE(reply.ok) << reply.value();
        return reply.value().get<std::string>();
    }

    // The root lies beside the project folder, not in it, so a file found here can be allowed only
    // through the handle. The initialiser may use the temporary folder because base class members
    // are built first.
    FakeApp app{temp.path() / "app"};
};

TEST_F(ProjectImages, DataUrlTypedByTheEnding) {
    // Files below a folder whose name starts with a dot are served like others in the project.
    const fs::path covers = project / ".manuscript" / "covers";
    const struct {
        const char* name;
        const char* bytes;
        // The lengths cover each padding case: three bytes "abc" give "YWJj", two bytes "ab" give
        // "YWI=", and one byte "a" gives "YQ==". The media type follows the ending in either
        // letter case, since "abc" is no real PNG.
        const char* url;
    } cases[] = {
        {"cover.png", "abc", "data:image/png;base64,YWJj"},
        {"COVER.PNG", "ab", "data:image/png;base64,YWI="},
        {"photo.JPEG", "a", "data:image/jpeg;base64,YQ=="},
        {"photo.jpg", "\xff\xd8\xff", "data:image/jpeg;base64,/9j/"},
        {"moving.gif", "GIF89a", "data:image/gif;base64,R0lGODlh"},
        {"small.webp", "RIFF", "data:image/webp;base64,UklGRg=="},
        {"empty.png", "", "data:image/png;base64,"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        put_file(covers / row.name, row.bytes);
        const Reply reply = read_image(covers / row.name, project_path);
        ASSERT_TRUE(reply.ok) << reply.value();
        EXPECT_EQ(reply.value(), row.url);
    }
    // Larger than one piece of the encoder.
    std::string large;
    std::string expected = "data:image/png;base64,";
    // Three bytes encode to exactly four characters, so repeating both strings keeps them in step:
    // 3,300,000 bytes become 4,400,000 characters. Padding or a lost byte at a border between
    // pieces would break the match.
    for (int i = 0; i < 1'100'000; ++i) {
        large += "abc";
        expected += "YWJj";
    }
    put_file(covers / "large.png", large);
    EXPECT_EQ(read_image(covers / "large.png", project_path).value(), expected);
    // The application data folders serve as well, with or without a project.
    put_file(temp.path() / "app" / "local" / "avatar.png", "abc");
    // A project of blanks counts as none, so this read succeeds through the local data folder
    // alone.
    EXPECT_EQ(read_image(temp.path() / "app" / "local" / "avatar.png", "  ", &app).value(),
              "data:image/png;base64,YWJj");
}

TEST_F(ProjectImages, OnlyImagesInsideAnAllowedFolder) {
    const fs::path images = project / "research" / "characters";
    put_file(images / "ann.png", "png");
    put_file(temp.path() / "outside" / "secret.png", "secret");
    put_file(temp.path() / "bookshelf" / "other.png", "other");
    fs::create_symlink(temp.path() / "outside" / "secret.png", images / "link.png");
    put_file(temp.path() / "app" / "data" / "auth.json", "{\"token\":\"t\"}");
    // The link lies in the project and its target in an allowed data folder, so the folder check
    // passes. The refusal has to come from the ending of the target, ".json", not from that of the
    // link.
    fs::create_symlink(temp.path() / "app" / "data" / "auth.json", images / "token.png");
    put_file(images / "notes.txt", "text");
    put_file(images / "drawing.svg", "<svg/>");

    // The message repeats the path as the caller wrote it, with links and dots unresolved, though
    // the decision rests on where the path leads.
    const auto outside = [](const fs::path& file) {
        return "Access denied: " + file.string() + " is outside the allowed directories";
    };
    const auto not_image = [](const fs::path& file) {
        return "Access denied: " + file.string() + " is not a PNG, JPEG, GIF or WebP image";
    };
    const struct {
        const char* name;
        fs::path file;
        std::string message;
    } refused[] = {
        {"link out of the project", images / "link.png", outside(images / "link.png")},
        {"sibling folder with a longer name", temp.path() / "bookshelf" / "other.png",
         outside(temp.path() / "bookshelf" / "other.png")},
        {"climbing out by dots", images / ".." / ".." / ".." / "outside" / "secret.png",
         outside(images / ".." / ".." / ".." / "outside" / "secret.png")},
        {"store file of the data folder", temp.path() / "app" / "data" / "auth.json",
         not_image(temp.path() / "app" / "data" / "auth.json")},
        {"picture name on a store file", images / "token.png", not_image(images / "token.png")},
        {"text file", images / "notes.txt", not_image(images / "notes.txt")},
        {"other image kinds", images / "drawing.svg", not_image(images / "drawing.svg")},
        {"missing file", images / "gone.png",
         "Invalid path " + (images / "gone.png").string() + ": No such file or directory"},
    };
    // The handle is passed for each row so that the data folder is allowed; otherwise the store
    // file would be refused for its place and not for its kind.
    for (const auto& row : refused) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(image_error(row.file, project_path, &app), row.message);
    }
    // A folder with an image ending passes both checks and fails only when it is read. That later
    // message quotes the resolved path, hence the canonical call.
    fs::create_directory(images / "folder.png");
    EXPECT_EQ(image_error(images / "folder.png", project_path, &app),
              "Failed to read image file: cannot read \"" + fs::canonical(images / "folder.png").string() +
                  "\": Is a directory");
    // An ordinary image beside the refused ones is still served, so the refusals above are not
    // caused by the folder or the handle.
    EXPECT_TRUE(read_image(images / "ann.png", project_path, &app).ok);
}

TEST_F(ProjectImages, TheCallerNamesAProjectOnlyWhenItIsOne) {
    // The file exists and has an image ending, so only its folder can be the reason for a refusal.
    put_file(temp.path() / "home" / ".ssh" / "key.png", "private");
    const fs::path home = temp.path() / "home";
    for (const json& project : {json(nullptr), json(""), json(" \t"), json(home.string())}) {
        SCOPED_TRACE(project.dump());
        // Without a handle and without a valid project there is no allowed folder at all, which
        // has its own message. With the handle there are allowed folders, and the same file is
        // then outside them.
        EXPECT_EQ(image_error(home / ".ssh" / "key.png", project), "No project is open");
        EXPECT_EQ(image_error(home / ".ssh" / "key.png", project, &app),
                  "Access denied: " + (home / ".ssh" / "key.png").string() +
                      " is outside the allowed directories");
    }
}

} // namespace
} // namespace vorlith
