// SPDX-License-Identifier: MIT
// The benchmarks' 150,000-word book: 60 chapters of 2,500 words, some italic and bold runs, 34 scene
// breaks; in English, or with its paragraphs in turn in English, Russian and Japanese. Generated the same
// way on every run, as texts or as a real project on disk.
#pragma once

#include "commands/manuscript/manuscript.hpp"
#include "commands/project.hpp"
#include "support/timing.hpp"
#include "utils/fs_atomic.hpp"

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace vorlith::bench {

/// How often a word is set in italic or bold: one word in `italic_one_in`, one in `bold_one_in`.
struct Emphasis {
    const char* name;
    std::uint32_t italic_one_in;
    std::uint32_t bold_one_in;
};
inline constexpr Emphasis some_emphasis{"some italic and bold runs", 250, 1000};
inline constexpr Emphasis dense_emphasis{"emphasis in nearly every paragraph", 37, 113};

/// The languages of the book's paragraphs: all English, or English, Russian and Japanese in turn (a third
/// of the words each, Japanese written with spaces between its words).
enum class BookScripts { Latin, Mixed };

namespace book_detail {

constexpr int chapter_count = 60;
constexpr int words_per_chapter = 2500;
constexpr int scene_breaks = 34;
constexpr int words_per_paragraph_min = 40;
constexpr int words_per_paragraph_spread = 80;

constexpr std::array vocabulary = {
    "the",  "winter", "river",   "froze", "and",     "nobody",  "came", "to",         "ferry", "she",
    "said", "light",  "over",    "water", "morning", "quiet",   "a",    "house",      "stood", "on",
    "hill", "where",  "wind",    "never", "rested",  "don't",   "ice",  "well-known", "old",   "lamp",
    "oil",  "bread",  "matches", "snow",  "fell",    "through", "long", "night",      "her",   "hands",
};

constexpr std::array cyrillic_vocabulary = {
    "зима",    "река",  "замёрзла", "и",       "никто", "не",     "пришёл", "к",      "парому", "она",
    "сказала", "свет",  "над",      "водой",   "утро",  "тихий",  "дом",    "стоял",  "на",     "холме",
    "где",     "ветер", "никогда",  "отдыхал", "лёд",   "старый", "лампа",  "масло",  "хлеб",   "спички",
    "снег",    "падал", "сквозь",   "долгую",  "ночь",  "её",     "руки",   "тёплый", "шёпот",  "окно",
};

constexpr std::array japanese_vocabulary = {
    "冬",     "川が", "凍った", "そして", "誰も",     "来なかった", "渡し舟", "彼女は",   "言った", "光",
    "水の上", "朝",   "静かな", "家が",   "丘の上に", "風は",       "決して", "休まない", "氷",     "古い",
    "ランプ", "油",   "パン",   "マッチ", "雪が",     "降った",     "長い",   "夜",       "彼女の", "手",
    "窓",     "灯り", "遠く",   "山",     "道",       "歩いた",     "声",     "聞こえた", "春",     "待つ",
};

/// A word of the book's paragraph `paragraph` in its chapter, in that paragraph's language.
inline const char* word(BookScripts scripts, int paragraph, Lcg& random) {
    switch (scripts == BookScripts::Mixed ? paragraph % 3 : 0) {
    case 1:
        return cyrillic_vocabulary[random.next() % cyrillic_vocabulary.size()];
    case 2:
        return japanese_vocabulary[random.next() % japanese_vocabulary.size()];
    default:
        return vocabulary[random.next() % vocabulary.size()];
    }
}

constexpr std::uint32_t random_seed = 20261124u;

inline int paragraph_length(Lcg& random) {
    return words_per_paragraph_min + static_cast<int>(random.next() % words_per_paragraph_spread);
}

inline std::string generate_chapter(int index, bool with_scene_break, const Emphasis& emphasis,
                                    BookScripts scripts, Lcg& random) {
    std::string text = fmt::format("# Chapter {}\n\n", index + 1);
    int written = 2;
    int paragraph = 0;
    int paragraph_left = paragraph_length(random);
    while (written < words_per_chapter) {
        const std::string word = book_detail::word(scripts, paragraph, random);
        if (random.next() % emphasis.italic_one_in == 0) {
            text += "*" + word + "*";
        } else if (random.next() % emphasis.bold_one_in == 0) {
            text += "**" + word + "**";
        } else {
            text += word;
        }
        ++written;
        if (--paragraph_left == 0) {
            text += ".\n\n";
            paragraph_left = paragraph_length(random);
            ++paragraph;
        } else {
            text += ' ';
        }
        if (with_scene_break && written == words_per_chapter / 2) {
            text += "\n\n---\n\n";
        }
    }
    return text + ".\n";
}

} // namespace book_detail

/// The stored text of every chapter of the book, in order.
inline std::vector<std::string> generate_book(const Emphasis& emphasis = some_emphasis,
                                              BookScripts scripts = BookScripts::Latin) {
    Lcg random(book_detail::random_seed);
    std::vector<std::string> chapters;
    for (int index = 0; index < book_detail::chapter_count; ++index) {
        chapters.push_back(book_detail::generate_chapter(index, index < book_detail::scene_breaks, emphasis,
                                                         scripts, random));
    }
    return chapters;
}

/// The book as a real project: made by the commands, each chapter file holding its generated text.
struct BookProject {
    std::string id;
    std::string path;
    std::vector<std::string> chapter_texts;
};

/// Creates the book's project "Book" in the folder `path`; the benchmark ends when a step fails.
inline BookProject make_book_project(const std::filesystem::path& path,
                                     const Emphasis& emphasis = some_emphasis,
                                     BookScripts scripts = BookScripts::Latin) {
    BookProject book{.id = {}, .path = path.string(), .chapter_texts = generate_book(emphasis, scripts)};
    Result<Project> project = create_project("Book", book.path);
    if (!project) {
        std::fprintf(stderr, "cannot create the book: %s\n", project.error().message.c_str());
        std::exit(1);
    }
    book.id = project->id;
    for (std::size_t index = 0; index < book.chapter_texts.size(); ++index) {
        Result<Chapter> chapter =
            create_chapter(book.id, book.path, fmt::format("Chapter {}", index + 1), std::nullopt);
        if (!chapter || !atomic_write(path / chapter->file_path, book.chapter_texts[index])) {
            std::fprintf(stderr, "cannot write chapter %zu of the book\n", index + 1);
            std::exit(1);
        }
    }
    return book;
}

/// The whole book as one Markdown file at `path` (pandoc's input), chapters one after another; the
/// benchmark ends when it cannot be written. Answers the file's size in bytes.
inline std::size_t write_book_markdown(const BookProject& book, const std::filesystem::path& path) {
    std::string markdown;
    for (const std::string& chapter : book.chapter_texts) {
        markdown.append(chapter).append("\n");
    }
    if (!write_file_in_place(path, markdown)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
    return markdown.size();
}

} // namespace vorlith::bench
