// SPDX-License-Identifier: MIT
#include "utils/project_path.hpp"

#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace vorlith {
namespace {

namespace fs = std::filesystem;

void put_file(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(ResolveProjectFile, RefusesAbsoluteClimbingAndEscapingPaths) {
    testing::TempFolder temp;
    const fs::path project = temp.path() / "book";
    put_file(project / "chapters" / "a.md", "A");
    put_file(temp.path() / "outside" / "secret.md", "S");
    fs::create_directory_symlink(temp.path() / "outside", project / "linked");
    fs::create_symlink(temp.path() / "outside" / "secret.md", project / "chapters" / "leak.md");
    fs::create_symlink(project / "chapters" / "a.md", project / "chapters" / "alias.md");
    const std::string lexical = "must be relative to the project folder and must not contain \"..\"";
    const std::string escape = "it leads outside the project folder";
    const struct {
        const char* name;
        const char* relative;
        std::string refusal; // empty: accepted
        fs::path expected;
    } cases[] = {
        {"plain file", "chapters/a.md", "", project / "chapters" / "a.md"},
        {"file not yet written", "chapters/scenes/new.md", "", project / "chapters" / "scenes" / "new.md"},
        {"dot component", "./chapters/a.md", "", project / "chapters" / "a.md"},
        {"link that stays inside", "chapters/alias.md", "", project / "chapters" / "a.md"},
        {"absolute", "/etc/hostname", lexical, {}},
        {"parent component", "../other/chapters/x.md", lexical, {}},
        {"parent in the middle", "chapters/../chapters/a.md", lexical, {}},
        {"empty", "", lexical, {}},
        {"the folder itself", ".", escape, {}},
        {"folder link out of the project", "linked/secret.md", escape, {}},
        {"file link out of the project", "chapters/leak.md", escape, {}},
    };
    // One folder resolved once for every file gives the same answers.
    const Result<ProjectFiles> files = ProjectFiles::open(project.string());
    ASSERT_TRUE(files) << files.error().message;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const Result<fs::path> resolved = resolve_project_file(project.string(), row.relative);
        const Result<fs::path> resolved_in_folder = files->resolve(row.relative);
        ASSERT_EQ(resolved.ok(), resolved_in_folder.ok());
        EXPECT_EQ(resolved ? resolved->string() : resolved.error().message,
                  resolved_in_folder ? resolved_in_folder->string() : resolved_in_folder.error().message);
        if (row.refusal.empty()) {
            ASSERT_TRUE(resolved) << resolved.error().message;
            EXPECT_EQ(*resolved, project / row.relative);
            EXPECT_EQ(fs::weakly_canonical(*resolved), fs::weakly_canonical(row.expected));
        } else {
            ASSERT_FALSE(resolved);
            EXPECT_EQ(resolved.error().message, "Refused file path \"" + std::string(row.relative) + "\": " +
                                                    (row.refusal == lexical ? "it " + lexical : escape));
        }
    }
}

TEST(ResolveProjectFile, ProjectFolderGivenThroughALinkOrWithTrailingSlash) {
    testing::TempFolder temp;
    put_file(temp.path() / "real" / "chapters" / "a.md", "A");
    fs::create_directory_symlink(temp.path() / "real", temp.path() / "alias");
    for (const fs::path& project : {temp.path() / "alias", fs::path(temp.path().string() + "/real/")}) {
        SCOPED_TRACE(project.string());
        const Result<fs::path> resolved = resolve_project_file(project.string(), "chapters/a.md");
        ASSERT_TRUE(resolved) << resolved.error().message;
        EXPECT_EQ(fs::canonical(*resolved), fs::canonical(temp.path() / "real" / "chapters" / "a.md"));
    }
    // A sibling whose name only starts like the project folder is outside it.
    put_file(temp.path() / "realm" / "x.md", "X");
    fs::create_symlink(temp.path() / "realm" / "x.md", temp.path() / "real" / "x.md");
    EXPECT_FALSE(resolve_project_file((temp.path() / "real").string(), "x.md"));
}

TEST(CheckFileNameComponent, OnlyPlainNames) {
    for (const char* name : {"3f0c2a4e-9a51-4a43-8d0b-5c6f2b1e7d90", "chapter.one", "..x", "a b"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(check_file_name_component(name));
    }
    for (std::string_view name :
         {std::string_view(""), std::string_view("."), std::string_view(".."), std::string_view("../x"),
          std::string_view("a/b"), std::string_view("/"), std::string_view("a\0b", 3)}) {
        SCOPED_TRACE(name);
        const Result<void> checked = check_file_name_component(name);
        ASSERT_FALSE(checked);
        EXPECT_EQ(checked.error().message, "Refused name \"" + std::string(name) +
                                               "\": it must be one plain file name, without \"/\"");
    }
}

} // namespace
} // namespace vorlith
