// SPDX-License-Identifier: MIT
// The offline check: lint_text (every rule of the command's configuration) over the 5,000-word chapters of a
// generated manuscript, beside the tokenizer alone (parse_plain_english) on the same texts, measured in the
// same run. Targets: at most 20x the tokenizer, and under 50 ms per 5,000 words. The checker with every rule
// on, the five the command switches off included, is shown beside them.
#include "commands/grammar/lint_groups.hpp"
#include "grammar/lexicon.hpp"
#include "grammar/rules.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int rounds = 7;
// One timed pass covers all the chapters, 8 x 5,000 = 40,000 words, so its time has to be divided
// by this count before it is held against the per-chapter target.
constexpr int chapter_count = 8;
constexpr int words_per_chapter = 5000;
constexpr int words_per_sentence_min = 6;
constexpr int words_per_sentence_spread = 18;
constexpr int sentences_per_paragraph = 5;
constexpr double target_ratio = 20.0;
constexpr double target_ms_per_chapter = 50.0;

/// Everyday prose with dialogue, names and some of the faults the rules look for.
constexpr std::array vocabulary = {
    "the",   "rain",   "had",     "not",   "stopped", "since",  "she",   "said",   "he",     "walked",
    "into",  "a",      "house",   "on",    "hill",    "where",  "wind",  "never",  "rested", "don't",
    "color", "Tomas",  "Maggie",  "very",  "unique",  "in",     "order", "to",     "went",   "alot",
    "they",  "was",    "mute",    "point", "of",      "course", "light", "window", "quiet",  "morning",
    "more",  "better", "recieve", "teh",   "monday",  "after",  "all",   "gray",   "little", "kitchen",
};

// The state starts from a fixed seed and wraps modulo 2^32, which is well defined for unsigned
// arithmetic, so every run checks the same text.
class Lcg {
public:
    std::uint32_t next() {
        m_state = m_state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after very few steps, the lowest two after at
        // most four. Dropping eight bits keeps small remainders such as % 4 below from falling
        // into that short cycle.
        return m_state >> 8;
    }

private:
    std::uint32_t m_state = 20261216u;
};

// The generator is taken by reference, so each chapter goes on where the last one stopped and gets
// different text. An added or reordered draw changes all the text after it, and with it the
// figures and the findings count.
std::string generate_chapter(Lcg& random) {
    std::string text;
    // Zero means that the next word opens a sentence, which is also true of the first word.
    int sentence_left = 0;
    int sentences = 0;
    for (int word = 0; word < words_per_chapter; ++word) {
        if (sentence_left == 0) {
            // The remainder runs from 0 to 17, so a sentence is given 6 to 23 words.
            sentence_left =
                words_per_sentence_min + static_cast<int>(random.next() % words_per_sentence_spread);
            const bool dialogue = random.next() % 4 == 0;
            text += dialogue ? "\"" : "";
        }
        std::string next = vocabulary[random.next() % vocabulary.size()];
        text += next;
        // The count drops after the word is written, so a sentence given 6 words ends on its
        // sixth. The chapter stops at its word count, so its last sentence may be cut short
        // without an end mark.
        if (--sentence_left == 0) {
            text += random.next() % 5 == 0 ? "?" : ".";
            // The counter rises before the remainder is taken, so sentences 5, 10, 15 and so on
            // close a paragraph.
            text += ++sentences % sentences_per_paragraph == 0 ? "\n\n" : " ";
        } else {
            text += random.next() % 9 == 0 ? ", " : " ";
        }
    }
    return text;
}

// Storing each answer in a volatile keeps the compiler from dropping the measured work, and main's
// exit status reads it at the end.
volatile std::size_t result_sink = 0;

// Only the call and the store of its answer lie between the two clock readings. Of the 7 sorted
// figures the one at index 3 is returned, so a few slow rounds do not move the result.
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

} // namespace

int main() {
    using namespace vorlith;
    Lcg random;
    std::vector<std::string> chapters;
    for (int index = 0; index < chapter_count; ++index) {
        chapters.push_back(generate_chapter(random));
    }
    const grammar::Lexicon& lexicon = grammar::builtin_lexicon();
    LintGroups groups(grammar::builtin_rules(), lexicon);
    // The configuration and the phrase tables are built before the timing starts.
    result_sink = groups.lint_text(chapters.front(), "en-US", {}).size();

    const double tokenizer = median_ms([&] {
        std::size_t tokens = 0;
        for (const std::string& chapter : chapters) {
            tokens += grammar::parse_plain_english(chapter, lexicon).tokens.size();
        }
        return tokens;
    });
    const double check = median_ms([&] {
        std::size_t found = 0;
        for (const std::string& chapter : chapters) {
            found += groups.lint_text(chapter, "en-US", {}).size();
        }
        return found;
    });
    // This configuration is built outside the timed work, so the rounds below pay only for parsing
    // and linting.
    const grammar::LintConfig everything(grammar::Dialect::American, grammar::builtin_rules(), lexicon);
    const double all_rules = median_ms([&] {
        std::size_t found = 0;
        for (const std::string& chapter : chapters) {
            // The text is parsed again inside the timed pass, so this ratio to the tokenizer
            // includes the tokenizer's own share, about 1x.
            found += grammar::lint(grammar::parse_plain_english(chapter, lexicon), everything).size();
        }
        return found;
    });
    // The timed rounds add their counts into the sink together, so one more untimed pass gets the
    // findings of a single run for the printout.
    std::size_t findings = 0;
    for (const std::string& chapter : chapters) {
        findings += groups.lint_text(chapter, "en-US", {}).size();
    }

    // Both times cover all the chapters, so the ratio needs no division. For example, a check of
    // 80 ms beside a tokenizer of 5 ms gives 16x and 10 ms per chapter, and both targets are met.
    const double ratio = check / tokenizer;
    const double per_chapter = check / chapter_count;
    fmt::print("vesker_check: {} chapters of {} words, {} findings, {} rules\n", chapter_count,
               words_per_chapter, findings, grammar::builtin_rules().size());
    fmt::print("  tokenizer alone (reference)  {:7.2f} ms  ({:.2f} ms per chapter)\n", tokenizer,
               tokenizer / chapter_count);
    fmt::print("  lint_text                    {:7.2f} ms  ({:.2f} ms per chapter)  ratio {:.1f}x\n", check,
               per_chapter, ratio);
    fmt::print("  every rule on, SpellCheck too {:7.2f} ms  ({:.2f} ms per chapter)  ratio {:.1f}x\n",
               all_rules, all_rules / chapter_count, all_rules / tokenizer);
    // The verdicts use the unrounded figures, so a ratio of 20.04 is printed as 20.0x and still
    // counts as MISSED.
    fmt::print("  target <= {:.0f}x the tokenizer: {}; target < {:.0f} ms per 5,000 words: {}\n",
               target_ratio, ratio <= target_ratio ? "met" : "MISSED", target_ms_per_chapter,
               per_chapter < target_ms_per_chapter ? "met" : "MISSED");
    // A missed target does not change the exit status. It is 1 only when the sink is still zero,
    // as when no pass found a token or a fault.
    return result_sink == 0 ? 1 : 0;
}
