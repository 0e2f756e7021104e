// SPDX-License-Identifier: MIT
#include "grammar/lexicon.hpp"

#include "support/process.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vorlith {
namespace {

namespace fs = std::filesystem;

// Limits the wait for one line, not the whole run: each read_line call gets the full minute.
constexpr int line_timeout_ms = 60000;

/// Runs the generator with the given input folders into `out`: its exit status and standard error.
std::pair<int, std::string> run_generator(const std::vector<std::string>& inputs, const fs::path& out) {
    std::vector<std::string> argv = {VORLITH_GEN_LEXICON};
    argv.insert(argv.end(), inputs.begin(), inputs.end());
    argv.push_back(out.string());
    // With Output::Error the descriptor named stdout_fd carries the child's standard error.
    const testing::ChildProcess child = testing::spawn_with_output(argv, {}, testing::Output::Error);
    std::string errors;
    // Reading comes before waiting for the exit, so a child with much to say does not block on a
    // full pipe. The first empty result ends the loop, so text after a blank line would not be
    // collected.
    for (std::string line = testing::read_line(child.stdout_fd, line_timeout_ms); !line.empty();
         line = testing::read_line(child.stdout_fd, line_timeout_ms)) {
        errors += line + "\n";
    }
    ::close(child.stdout_fd);
    return {testing::wait_for_exit(child.pid), errors};
}

// A file that cannot be opened gives an empty string rather than an error, so two missing files
// would compare equal.
std::string read_bytes(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
}

// The order matters: it is the generator's argument order, and the missing-input test picks
// folders by index.
const std::vector<std::string> real_inputs = {VORLITH_SCOWL_DIR, VORLITH_HUNSPELL_DIR, VORLITH_WORDNET_DIR,
                                              VORLITH_GRAMMAR_DATA_DIR};

TEST(GenLexicon, GivesTheSameBytesOnEveryRun) {
    testing::TempFolder folder;
    const auto first_run = run_generator(real_inputs, folder.path() / "first");
    ASSERT_EQ(first_run.first, 0) << first_run.second;
    ASSERT_EQ(run_generator(real_inputs, folder.path() / "second").first, 0);
    const std::string first = read_bytes(folder.path() / "first" / "lexicon.bin");
    const std::string second = read_bytes(folder.path() / "second" / "lexicon.bin");
    const std::span<const std::uint8_t> built_in = grammar::builtin_lexicon_table();
    // Compared as booleans: a failure would otherwise print megabytes.
    EXPECT_TRUE(first == second) << first.size() << " and " << second.size() << " bytes";
    // Ties the table built into the program to what the generator makes from the present inputs; a
    // change to either without renewing the table fails here. It also catches two equally empty
    // results.
    EXPECT_TRUE(first == std::string(built_in.begin(), built_in.end())) << "the embedded table differs";
}

TEST(GenLexicon, AMissingInputNamesItsPackage) {
    testing::TempFolder folder;
    // The fourth input, the grammar data folder, has no row here.
    const struct {
        std::size_t input;
        const char* package;
    } cases[] = {{0, "scowl"}, {1, "hunspell-en-us"}, {2, "wordnet-base"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.package);
        // A fresh copy for each row leaves exactly one input missing, so the message can only come
        // from that one.
        std::vector<std::string> inputs = real_inputs;
        inputs[row.input] = (folder.path() / "missing").string();
        const auto [status, errors] = run_generator(inputs, folder.path() / "out");
        EXPECT_EQ(status, 1);
        EXPECT_NE(errors.find(std::string("install the Debian package ") + row.package), std::string::npos)
            << errors;
        // A failed run must leave no table behind. The rows share this output folder, so a file
        // left by one would fail the later ones too.
        EXPECT_FALSE(fs::exists(folder.path() / "out" / "lexicon.bin"));
    }
}

} // namespace
} // namespace vorlith
