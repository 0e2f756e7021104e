// SPDX-License-Identifier: MIT
#include "utils/fs_atomic.hpp"

#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vorlith {
namespace {

using testing::folder_listing;
using testing::read_text;
using testing::TempFolder;
using testing::write_text;

// Checks that atomic_write replaces a file as a whole or not at all. Each test works in its own
// TempFolder, calls atomic_write, then reads the target back and in most cases lists the folder,
// so that a left-over temporary file shows up as an extra name. The later tests disturb the write:
// a folder in the way, a size limit, a link at the temporary name, competing threads and a killed
// process.
mode_t process_umask() {
    // The mask can only be read by setting it, so it is zero until the next line puts the old one
    // back. Call this while no other thread creates files.
    const mode_t current = ::umask(0);
    ::umask(current);
    return current;
}

TEST(AtomicWrite, WritesExactTextCreatingMissingFolders) {
    TempFolder folder;
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"plain text", "# Chapter One\n\nIt was cold."},
        {"empty text", ""},
        {"no added line end, UTF-8 kept", "caf\xc3\xa9 \xe2\x80\xa8 end"},
        {"large text", std::string(70'000, 'w')},
    };
    // The index gives each row a folder of its own, such as deep0, so each write has to create
    // three missing levels.
    int index = 0;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const auto target = folder / ("deep" + std::to_string(index++)) / "chapters" / "scenes" / "a.md";
        ASSERT_TRUE(atomic_write(target, row.text).ok());
        EXPECT_EQ(read_text(target), row.text);
        EXPECT_EQ(folder_listing(target.parent_path()), "a.md");
    }
}

TEST(AtomicWrite, ReplacementHasTheModeOfAFreshFile) {
    TempFolder folder;
    const auto target = folder / "chapter.md";
    write_text(target, "old");
    // 0600 differs from what a fresh file gets under the usual masks, so a mode carried over from
    // the old file would be noticed below.
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    ASSERT_TRUE(atomic_write(target, "new").ok());
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // With a umask of 022 the expected mode is 0666 & ~022 = 0644. The mask 0777 removes the file
    // type bits from st_mode.
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~process_umask());
    EXPECT_EQ(read_text(target), "new");
}

TEST(AtomicWrite, ParentThatIsAFileFailsBeforeWritingAnything) {
    TempFolder folder;
    write_text(folder / "notes.txt", "not a folder");
    const auto target = folder / "notes.txt" / "chapter.md";
    const Result<void> written = atomic_write(target, "text");
    ASSERT_FALSE(written.ok());
    // The message names the parent, not the target, because creating the folder is the step that
    // fails.
    EXPECT_EQ(written.error().message,
              "cannot create folder \"" + (folder / "notes.txt").string() + "\": Not a directory");
    EXPECT_EQ(read_text(folder / "notes.txt"), "not a folder");
    EXPECT_EQ(folder_listing(folder.path()), "notes.txt");
}

TEST(AtomicWrite, FailedRenameLeavesTargetAndNoTemporaryFile) {
    TempFolder folder;
    // A non-empty folder at the target's name cannot be replaced by a file.
    const auto target = folder / "chapter.md";
    write_text(target / "kept.txt", "old text");
    const Result<void> written = atomic_write(target, "new text");
    ASSERT_FALSE(written.ok());
    // Only the final rename fails here. The new text has already been written under another name
    // by then, which is why the listing below checks that it was removed.
    EXPECT_EQ(written.error().message, "cannot replace \"" + target.string() + "\": Is a directory");
    EXPECT_EQ(read_text(target / "kept.txt"), "old text");
    EXPECT_EQ(folder_listing(folder.path()), "chapter.md");
}

TEST(AtomicWrite, FailedWriteKeepsTheOldTextAndRemovesTheTemporaryFile) {
    TempFolder folder;
    const auto target = folder / "chapter.md";
    write_text(target, "old text");
    // A file-size limit makes the write itself fail, as a full disk would.
    constexpr rlim_t limit_bytes = 1024;
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The default action of SIGXFSZ ends the process. With the signal ignored, the write returns
    // an error instead, which the test can examine.
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be restored
    // without privileges.
    limited.rlim_cur = limit_bytes;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The text is 4096 bytes against a limit of 1024. The result is judged only after the limit
    // and the handler are restored, because a failing ASSERT leaves the test at once and would
    // skip the restoring.
    const Result<void> written = atomic_write(target, std::string(4 * limit_bytes, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous_handler);

    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().message, "cannot write \"" + target.string() + "\": File too large");
    EXPECT_EQ(read_text(target), "old text");
    EXPECT_EQ(folder_listing(folder.path()), "chapter.md");
}

TEST(AtomicWrite, DoesNotWriteThroughALinkPlantedAtTheTemporaryName) {
    TempFolder folder;
    write_text(folder / "victim.txt", "precious");
    // A writer that opened this name and followed the link would overwrite victim.txt instead of
    // making a file of its own.
    std::filesystem::create_symlink(folder / "victim.txt", folder / "chapter.md.tmp");
    ASSERT_TRUE(atomic_write(folder / "chapter.md", "chapter text").ok());
    EXPECT_EQ(read_text(folder / "victim.txt"), "precious");
    EXPECT_EQ(read_text(folder / "chapter.md"), "chapter text");
}

TEST(AtomicWrite, OverlappingWritesOfOneTargetNeverMix) {
    TempFolder folder;
    const auto target = folder / "chapter.md";
    constexpr int writers = 4;
    constexpr int writes_each = 25;
    std::vector<std::string> texts;
    for (int writer = 0; writer < writers; ++writer) {
        // The texts differ in both letter and length, from 40,000 times "a" to 43,000 times "d",
        // so a mixture or a wrong tail equals none of them.
        texts.push_back(std::string(40'000 + writer * 1'000, static_cast<char>('a' + writer)));
    }
    std::vector<std::thread> threads;
    std::atomic<int> failures = 0;
    for (int writer = 0; writer < writers; ++writer) {
        // The writer number is captured by value because the loop goes on changing it while the
        // thread runs. The texts are shared by reference and no longer change once threads start.
        threads.emplace_back([&, writer] {
            for (int i = 0; i < writes_each; ++i) {
                failures += atomic_write(target, texts[writer]).ok() ? 0 : 1;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures, 0);
    // Which thread writes last is open, so any one of the four complete texts passes.
    EXPECT_NE(std::find(texts.begin(), texts.end(), read_text(target)), texts.end());
    EXPECT_EQ(folder_listing(folder.path()), "chapter.md");
}

// A writer killed at an arbitrary moment of a write loop leaves every target holding a complete text.
TEST(AtomicWrite, KilledWriterLeavesOldOrNewTextNeverPartial) {
    TempFolder folder;
    constexpr int targets = 3;
    constexpr int rounds = 6;
    // The lengths are 300,000 and 250,003 bytes with different letters, so neither a cut-off text
    // nor a mixture of both can pass for a complete one.
    const std::string texts[2] = {std::string(300'000, 'o'), std::string(250'000, 'n') + "end"};
    auto target = [&](int index) {
        return folder / ("chapter-" + std::to_string(index) + ".md");
    };
    for (int index = 0; index < targets; ++index) {
        ASSERT_TRUE(atomic_write(target(index), texts[0]).ok());
    }
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        int progress[2];
        // The child sends one byte through this pipe for each finished write, which lets the
        // parent count them.
        ASSERT_EQ(::pipe(progress), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(progress[0]);
            for (unsigned count = 0;; ++count) {
                // The text changes after each pass over the three targets: in round 0, writes 0 to
                // 2 use texts[0] and writes 3 to 5 use texts[1]. Odd rounds start with texts[1].
                if (!atomic_write(target(count % targets), texts[(count / targets + round) % 2]).ok()) {
                    ::_exit(1);
                }
                const char done = 1;
                (void)!::write(progress[1], &done, 1);
            }
        }
        ::close(progress[1]);
        // Let a different number of writes complete each round, then kill the writer in the next one.
        char done = 0;
        // Round 0 waits for 2 writes and round 5 for 7, so the kill falls on different targets.
        for (int completed = 0; completed < 2 + round; ++completed) {
            // If the child exits early, the read returns 0 and the assertion fails instead of
            // waiting forever. That works only because the parent has closed its own copy of the
            // write end.
            ASSERT_EQ(::read(progress[0], &done, 1), 1);
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(progress[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own";
        for (int index = 0; index < targets; ++index) {
            const std::string content = read_text(target(index));
            EXPECT_TRUE(content == texts[0] || content == texts[1])
                << target(index) << " holds " << content.size() << " bytes";
        }
    }
}

} // namespace
} // namespace vorlith
