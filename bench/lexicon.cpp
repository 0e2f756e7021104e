// SPDX-License-Identifier: MIT
// The offline checker's lexicon: looking up every word of a generated 100,000-word text (drawn from SCOWL's
// common words, with a few unknown ones) beside a std::unordered_set<std::string> of the same vocabulary,
// measured in the same run. Targets: at most 1.5x the set's time; the table under 4 MB; nothing parsed
// when the lexicon is made; a new locale's first check (its configuration built) under 20 ms, shown beside
// a check whose configuration is cached.
#include "grammar/lexicon.hpp"
#include "commands/grammar/lint_groups.hpp"
#include "grammar/rules.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

constexpr int rounds = 9;
constexpr std::size_t text_words = 100000;
constexpr std::size_t unknown_one_in = 50;
constexpr double target_ratio = 1.5;
constexpr std::size_t target_table_bytes = 4u << 20;
constexpr double target_first_config_ms = 20.0;

/// Deterministic so that every run measures the same text.
class Lcg {
public:
    std::uint32_t next() {
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }

private:
    std::uint32_t m_state = 20261124u;
};

std::vector<std::string> vocabulary() {
    std::vector<std::string> words;
    for (const int size : {10, 20, 35}) {
        std::ifstream list(fmt::format("/usr/share/dict/scowl/english-words.{}", size));
        for (std::string word; std::getline(list, word);) {
            if (word.find('\'') == std::string::npos) {
                words.push_back(word);
            }
        }
    }
    return words;
}

/// Commoner words more often: the square of a uniform pick leans towards the list's start.
std::vector<std::string> generate_text(const std::vector<std::string>& words) {
    Lcg random;
    std::vector<std::string> text;
    text.reserve(text_words);
    for (std::size_t index = 0; index < text_words; ++index) {
        if (random.next() % unknown_one_in == 0) {
            text.push_back(fmt::format("qzx{}", random.next() % 1000));
            continue;
        }
        const double pick = static_cast<double>(random.next() % 10000) / 10000.0;
        text.push_back(words[static_cast<std::size_t>(pick * pick * static_cast<double>(words.size()))]);
    }
    return text;
}

volatile std::size_t result_sink = 0;

template <class Work> double median_ms(Work&& work) {
    std::vector<double> figures;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        result_sink = result_sink + work();
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        figures.push_back(spent.count());
    }
    std::sort(figures.begin(), figures.end());
    return figures[figures.size() / 2];
}

template <class Work> double once_ms(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    result_sink = result_sink + work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main() {
    using namespace vorlith;
    const double view_ms = once_ms([] { return grammar::builtin_lexicon().image_size(); });
    const grammar::Lexicon& lexicon = grammar::builtin_lexicon();
    const std::vector<std::string> words = vocabulary();
    const std::vector<std::string> text = generate_text(words);
    const std::unordered_set<std::string> reference_set(text.begin(), text.end());

    const double ours = median_ms([&] {
        std::size_t found = 0;
        for (const std::string& word : text) {
            found += lexicon.contains(word) ? 1 : 0;
        }
        return found;
    });
    const double reference = median_ms([&] {
        std::size_t found = 0;
        for (const std::string& word : text) {
            found += reference_set.contains(word) ? 1 : 0;
        }
        return found;
    });
    LintGroups groups(grammar::builtin_rules(), lexicon);
    const std::string sample = "The colour of the sea was grey,, and she realized it (again.";
    const double first_check = once_ms([&] { return groups.lint_text(sample, "en-AU", {}).size(); });
    const double cached_check = once_ms([&] { return groups.lint_text(sample, "en-AU", {}).size(); });

    const double ratio = ours / reference;
    fmt::print("lexicon: {} words, {} bytes; text of {} words ({} distinct)\n", lexicon.word_count(),
               lexicon.image_size(), text.size(), reference_set.size());
    fmt::print("  unordered_set lookups (reference)  {:7.2f} ms\n", reference);
    fmt::print("  lexicon lookups                    {:7.2f} ms  ratio {:.2f}x\n", ours, ratio);
    fmt::print("  making the lexicon view            {:7.3f} ms\n", view_ms);
    fmt::print("  first check of a new locale        {:7.3f} ms  (cached configuration: {:.3f} ms)\n",
               first_check, cached_check);
    fmt::print("  target <= {:.1f}x the set: {}; table < 4 MB: {}; first configuration < {:.0f} ms: {}\n",
               target_ratio, ratio <= target_ratio ? "met" : "MISSED",
               lexicon.image_size() < target_table_bytes ? "met" : "MISSED", target_first_config_ms,
               first_check < target_first_config_ms ? "met" : "MISSED");
    return result_sink == 0 ? 1 : 0;
}
