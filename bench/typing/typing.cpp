// SPDX-License-Identifier: MIT
// Keystroke-to-paint latency in the desktop window's WebKitGTK, under Xvfb; figures only, nothing asserted.
//
// The real `vorlith` is driven through WebKitWebDriver with the window tests' helpers: a project whose one
// chapter holds 10,000 words (paragraphs of 100, each with a bold and an italic run, four misspellings and
// one grammar finding: 500 findings) is made on disk by the commands, put in the guest's recent projects and
// opened from the project screen. Once the editor shows the chapter and its check has marked the 500
// findings, 300 keys are typed at its end as key presses of the window (the first 30 warm up). A keystroke's
// latency runs from its keydown event's time stamp to the first task after the next frame's paint (a
// requestAnimationFrame callback, then a zero-delay timer), read in the page. Target: p99 at most 16 ms.
// The references, in the same run: the 60 fps frame budget, and the same typing in a bare contenteditable
// holding the same text in the same desktop window (this executable, started by the driver with
// VORLITH_TYPING_REFERENCE=1, showing an empty page of the vorlith:// scheme that the run fills).
// bench/typing/typing.mjs measures the same in headless Chromium.
//
//   bench_typing                                 runs everything and prints the figures
//   VORLITH_TYPING_REFERENCE=1 bench_typing      the reference window (started by the run)
#include "commands/manuscript/manuscript.hpp"
#include "commands/project.hpp"
#include "support/gui/interface_steps.hpp"
#include "support/gui/webdriver.hpp"
#include "support/reference_window.hpp"
#include "utils/fs_atomic.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace vorlith;

constexpr const char* reference_variable = "VORLITH_TYPING_REFERENCE";
constexpr int keys = 300;
constexpr int warm_up_keys = 30;
constexpr int chapter_words = 10000;
constexpr int words_per_paragraph = 100;
// Where each paragraph holds a misspelling, and where the grammar finding "a apple" starts.
constexpr std::array misspelt_at = {30, 50, 70, 90};
constexpr int article_at = 40;
constexpr int findings = chapter_words / words_per_paragraph * (static_cast<int>(misspelt_at.size()) + 1);
constexpr double target_ms = 16.0;
constexpr auto editor_limit = std::chrono::minutes(3);
constexpr auto element_limit = std::chrono::seconds(60);

enum class Emphasis { None, Bold, Italic };

struct Word {
    std::string text;
    Emphasis emphasis;
};

using Paragraph = std::vector<Word>;

/// The chapter's paragraphs, the same text as the Chromium benchmark's.
std::vector<Paragraph> chapter_paragraphs() {
    std::vector<Paragraph> paragraphs;
    for (int start = 0; start < chapter_words; start += words_per_paragraph) {
        Paragraph paragraph;
        for (int index = 0; index < words_per_paragraph; ++index) {
            paragraph.push_back({fmt::format("word{}", start + index), Emphasis::None});
        }
        paragraph[5].emphasis = Emphasis::Bold;
        paragraph[15].emphasis = Emphasis::Italic;
        for (const int at : misspelt_at) {
            paragraph[at].text = "teh";
        }
        paragraph[article_at].text = "a";
        paragraph[article_at + 1].text = "apple";
        paragraphs.push_back(std::move(paragraph));
    }
    return paragraphs;
}

/// The chapter as stored text: a heading, then its paragraphs with Markdown emphasis.
std::string chapter_markdown(const std::string& title, const std::vector<Paragraph>& paragraphs) {
    std::string text = "# " + title + "\n\n";
    for (const Paragraph& paragraph : paragraphs) {
        for (std::size_t index = 0; index < paragraph.size(); ++index) {
            const Word& word = paragraph[index];
            const char* mark = word.emphasis == Emphasis::Bold     ? "**"
                               : word.emphasis == Emphasis::Italic ? "*"
                                                                   : "";
            text += fmt::format("{}{}{}{}", index == 0 ? "" : " ", mark, word.text, mark);
        }
        text += "\n\n";
    }
    return text;
}

/// The chapter as the HTML of a bare contenteditable's content.
std::string chapter_html(const std::string& title, const std::vector<Paragraph>& paragraphs) {
    std::string html = "<h1>" + title + "</h1>";
    for (const Paragraph& paragraph : paragraphs) {
        html += "<p>";
        for (std::size_t index = 0; index < paragraph.size(); ++index) {
            const Word& word = paragraph[index];
            const char* tag = word.emphasis == Emphasis::Bold     ? "strong"
                              : word.emphasis == Emphasis::Italic ? "em"
                                                                  : "";
            html += index == 0 ? "" : " ";
            html += *tag == '\0' ? word.text : fmt::format("<{0}>{1}</{0}>", tag, word.text);
        }
        html += "</p>";
    }
    return html;
}

/// A project "Typing Bench" in `folder` with the one chapter "Long" holding `text`; answers its path.
std::string make_project(const std::filesystem::path& folder, const std::string& text) {
    Result<Project> project = create_project("Typing Bench", folder.string());
    if (!project) {
        throw std::runtime_error("cannot create the project: " + project.error().message);
    }
    Result<Chapter> chapter = create_chapter(project->id, folder.string(), "Long", std::nullopt);
    if (!chapter || !atomic_write(folder / chapter->file_path, text)) {
        throw std::runtime_error("cannot write the chapter");
    }
    return folder.string();
}

/// Waits up to `editor_limit` for the JavaScript expression `condition` (each `wait_until` gives up sooner).
bool wait_long(testing::WebDriverSession& driver, const std::string& condition) {
    const auto deadline = std::chrono::steady_clock::now() + editor_limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (driver.wait_until(condition)) {
            return true;
        }
    }
    return false;
}

/// Types `keys` letters at the end of the contenteditable `editor` as key presses of the window; the
/// latencies after the warm-up, in ms, sorted.
std::vector<double> typed_latencies(testing::WebDriverSession& driver, const std::string& editor) {
    driver.execute(R"js(
        window.benchLatencies = [];
        window.addEventListener('keydown', (event) => {
          const start = event.timeStamp;
          requestAnimationFrame(() => setTimeout(() => window.benchLatencies.push(performance.now() - start), 0));
        }, {capture: true});
    )js");
    const std::string letters = "the quick brown fox jumps over the lazy dog ";
    for (int key = 0; key < keys; ++key) {
        driver.send_keys(editor, letters.substr(key % letters.size(), 1));
        if (!driver.wait_until(fmt::format("window.benchLatencies.length >= {}", key + 1))) {
            throw std::runtime_error("keystroke " + std::to_string(key + 1) + " was never painted");
        }
    }
    std::vector<double> latencies = driver.execute("return window.benchLatencies").get<std::vector<double>>();
    latencies.erase(latencies.begin(), latencies.begin() + warm_up_keys);
    std::ranges::sort(latencies);
    return latencies;
}

/// The real program with the chapter open and its 500 findings marked: the latencies of typing at its end.
std::vector<double> measure_editor(const std::string& project_path, const std::string& closing_words) {
    testing::WebDriverSession driver(VORLITH_BINARY);
    driver.wait_for_page(testing::start_page);
    testing::add_guest_recent_project(driver, "Typing Bench", project_path);
    testing::continue_as_guest(driver);
    // The machine may be loaded: the project screen and the chapter list get more time.
    driver.set_implicit_wait(element_limit);
    driver.click(driver.find_element("[data-recent-path='" + project_path + "']"));
    driver.click(driver.find_element_by_xpath("//*[@data-chapter-title][.='Long']"));
    const std::string shown = "document.querySelector('.editor-input')?.textContent.includes(" +
                              json(closing_words).dump() + ") === true";
    if (!wait_long(driver, shown)) {
        throw std::runtime_error("the editor never showed the chapter");
    }
    const std::string marked = fmt::format(
        "document.querySelector('[data-testid=problems-toggle]')?.textContent === 'Problems ({})'", findings);
    if (!wait_long(driver, marked)) {
        throw std::runtime_error("the chapter's check never marked its findings");
    }
    return typed_latencies(driver, driver.find_element(".editor-input"));
}

/// This executable's reference window with a bare contenteditable holding `html`, typed in the same way.
std::vector<double> measure_reference(const std::string& self, const std::string& html) {
    testing::WebDriverSession driver(self, {std::string(reference_variable) + "=1"});
    driver.wait_for_page(testing::start_page);
    driver.execute(R"js(
        const editor = document.createElement('div');
        editor.contentEditable = 'true';
        editor.style.cssText = 'max-width: 65ch; margin: 2rem auto; font: 18px/1.8 serif; outline: none';
        editor.innerHTML = arguments[0];
        document.body.append(editor);
    )js",
                   json::array({html}));
    return typed_latencies(driver, driver.find_element("[contenteditable]"));
}

double percentile(const std::vector<double>& sorted, double share) {
    const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(sorted.size())));
    return sorted[std::min(sorted.size() - 1, rank == 0 ? 0 : rank - 1)];
}

void report(const std::string& label, const std::vector<double>& sorted) {
    fmt::print("{:<46} p50 {:6.1f} ms   p99 {:6.1f} ms   max {:6.1f} ms\n", label, percentile(sorted, 0.5),
               percentile(sorted, 0.99), sorted.back());
}

int run_everything(const std::string& self) {
    const testing::TempFolder folder;
    const std::vector<Paragraph> paragraphs = chapter_paragraphs();
    const std::string project_path =
        make_project(folder / "Typing Bench", chapter_markdown("Long", paragraphs));
    std::string closing_words;
    for (int index = 0; index < 8; ++index) {
        closing_words += (index == 0 ? "" : " ") + paragraphs.back()[static_cast<std::size_t>(index)].text;
    }
    const std::vector<double> editor = measure_editor(project_path, closing_words);
    const std::vector<double> reference = measure_reference(self, chapter_html("Long", paragraphs));

    fmt::print(
        "keystroke to paint, {} keys each (the desktop window's WebKitGTK, spelling and grammar marks on)\n",
        keys - warm_up_keys);
    report(fmt::format("typing in a 10,000-word chapter, {} marks", findings), editor);
    report("reference: bare contenteditable, 10,000 words", reference);
    fmt::print("{:<46} {:6.1f} ms   target: p99 <= {:.0f} ms: {}\n", "reference: 60 fps frame budget",
               1000.0 / 60.0, target_ms, percentile(editor, 0.99) <= target_ms ? "met" : "MISSED");
    return 0;
}

} // namespace

int main() {
    return vorlith::bench::reference_window_main("bench_typing", reference_variable, run_everything);
}
