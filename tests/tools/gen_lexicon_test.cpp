// SPDX-License-Identifier: MIT
#include "grammar/lexicon.hpp"

#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace vorlith {
namespace {

namespace fs = std::filesystem;

/// Runs the generator with the given input folders into `out`; its exit status, standard error in `errors`.
int run_generator(const std::vector<std::string>& inputs, const fs::path& out, const fs::path& errors) {
    std::vector<std::string> arguments = {VORLITH_GEN_LEXICON};
    arguments.insert(arguments.end(), inputs.begin(), inputs.end());
    arguments.push_back(out.string());
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const std::vector<std::string> real_inputs = {VORLITH_SCOWL_DIR, VORLITH_HUNSPELL_DIR, VORLITH_WORDNET_DIR,
                                              VORLITH_GRAMMAR_DATA_DIR};

TEST(GenLexicon, GivesTheSameBytesOnEveryRun) {
    testing::TempFolder folder;
    ASSERT_EQ(run_generator(real_inputs, folder / "first", folder / "errors"), 0)
        << testing::read_text(folder / "errors");
    ASSERT_EQ(run_generator(real_inputs, folder / "second", folder / "errors"), 0);
    const std::string first = testing::read_text(folder / "first" / "lexicon.bin");
    const std::string second = testing::read_text(folder / "second" / "lexicon.bin");
    const std::span<const std::uint8_t> built_in = grammar::builtin_lexicon_table();
    // Compared as booleans: a failure would otherwise print megabytes.
    EXPECT_TRUE(first == second) << first.size() << " and " << second.size() << " bytes";
    EXPECT_TRUE(first == std::string(built_in.begin(), built_in.end())) << "the embedded table differs";
}

TEST(GenLexicon, AMissingInputNamesItsPackage) {
    testing::TempFolder folder;
    const struct {
        std::size_t input;
        const char* package;
    } cases[] = {{0, "scowl"}, {1, "hunspell-en-us"}, {2, "wordnet-base"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.package);
        std::vector<std::string> inputs = real_inputs;
        inputs[row.input] = (folder / "missing").string();
        EXPECT_EQ(run_generator(inputs, folder / "out", folder / "errors"), 1);
        const std::string errors = testing::read_text(folder / "errors");
        EXPECT_NE(errors.find(std::string("install the Debian package ") + row.package), std::string::npos)
            << errors;
        EXPECT_FALSE(fs::exists(folder / "out" / "lexicon.bin"));
    }
}

} // namespace
} // namespace vorlith
