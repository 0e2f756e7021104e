// SPDX-License-Identifier: MIT
// The close guard of the production executable: the window's close requests, the interface's answer (with
// a chapter's unsaved text at stake) and a page that can no longer answer.
#include "support/gui/interface_steps.hpp"
#include "support/gui/page_events.hpp"
#include "support/gui/webdriver.hpp"
#include "support/gui/x11_windows.hpp"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace vorlith::testing {
namespace {

constexpr const char* title = "Vorlith — Novel Writing Software";

const json close_requested = {{"name", "app:close-requested"}, {"payload", nullptr}};

/// Waits until the window is gone and the program has ended; `ask` runs before each look (for example a
/// close request).
bool window_and_program_end(
    pid_t program, const std::function<void()>& ask = [] {}) {
    return eventually(
        [&] {
            ask();
            return top_level_window_titles().empty() && !is_running(program);
        },
        wait_limit, std::chrono::milliseconds(50));
}

class WindowCloseGuard : public ::testing::Test {
protected:
    void SetUp() override {
        driver.wait_for_page("vorlith://localhost/index.html");
        record_page_events(driver);
        program = driver.application_pid();
    }

    WebDriverSession driver{VORLITH_BINARY};
    pid_t program = -1;
};

TEST_F(WindowCloseGuard, AClosedWindowAsksTheInterfaceAndClosesWhenItForcesTheClose) {
    ASSERT_EQ(request_close(title), 1);
    EXPECT_EQ(recorded_events(driver, 1), json::array({close_requested}));
    ASSERT_EQ(request_close(title), 1);
    EXPECT_EQ(recorded_events(driver, 2), json::array({close_requested, close_requested}));
    EXPECT_EQ(top_level_window_titles(), std::vector<std::string>{title});
    EXPECT_TRUE(is_running(program));

    post_from_page(driver, "force_close_window");
    EXPECT_TRUE(window_and_program_end(program));
}

TEST_F(WindowCloseGuard, AWindowWhosePageHasCrashedClosesAtOnce) {
    ASSERT_EQ(request_close(title), 1);
    ASSERT_EQ(recorded_events(driver, 1), json::array({close_requested}));
    int killed = 0;
    for (const pid_t pid : descendants(program)) {
        if (process_name(pid).starts_with("WebKitWebProces")) {
            killed += kill(pid, SIGKILL) == 0 ? 1 : 0;
        }
    }
    ASSERT_GT(killed, 0);
    // Close requests go on being refused until WebKit reports the crash; then one goes through.
    EXPECT_TRUE(window_and_program_end(program, [] { request_close(title); }));
}

/// The whole text of `file`, empty when it is no regular file.
std::string file_text(const std::filesystem::path& file) {
    if (!std::filesystem::is_regular_file(file)) {
        return {};
    }
    std::ifstream stream(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), {});
}

/// A guest's new project in the real interface with its one chapter open in the editor.
class ChapterWindow : public ::testing::Test {
protected:
    void SetUp() override {
        driver.wait_for_page("vorlith://localhost/index.html");
        program = driver.application_pid();
        editor = open_guest_chapter(driver, "Harbour Lights", "Arrival");
        const json id =
            driver.execute("return document.querySelector('[data-chapter-id]').dataset.chapterId;");
        chapter_file = driver.home() / "Documents" / "Harbour Lights.manuscript" / "chapters" /
                       (id.get<std::string>() + ".md");
        ASSERT_EQ(file_text(chapter_file), stored_heading);
    }

    /// Types the line at the end of the chapter and asks the window to close at once, before the autosave
    /// would write all of it; the file's text just before the request.
    std::string type_and_close() {
        driver.send_keys(editor, std::string(end_of_text) + typed);
        // WebKit may still be handling the keys when the call returns.
        EXPECT_TRUE(driver.wait_until("document.querySelector('.editor-input').textContent.includes('" +
                                      std::string(typed) + "')"));
        std::string before = file_text(chapter_file);
        EXPECT_EQ(request_close(title), 1);
        return before;
    }

    /// End, then Enter: a new paragraph after the heading.
    static constexpr const char* end_of_text = "\uE010\uE007";
    static constexpr const char* stored_heading = "# Arrival\n\n";
    /// Plain words: keys sent this fast can race the editor's Markdown shortcuts, which are not at stake
    /// here.
    static constexpr const char* typed = "The tide rose, then fell.";
    static constexpr const char* stored = "# Arrival\n\nThe tide rose, then fell.\n\n";

    WebDriverSession driver{VORLITH_BINARY};
    pid_t program = -1;
    std::string editor;
    std::filesystem::path chapter_file;
};

TEST_F(ChapterWindow, ClosingTheWindowRightAfterTypingSavesTheTextThenCloses) {
    // The typed line was not saved yet when the window was asked to close (under load an autosave may
    // already have stored part of it): the close made the file current.
    EXPECT_NE(type_and_close(), stored);
    EXPECT_TRUE(window_and_program_end(program));
    EXPECT_EQ(file_text(chapter_file), stored);
}

TEST_F(ChapterWindow, ASaveThatFailsAtCloseKeepsTheWindowUntilTheRetrySaves) {
    // A folder where the chapter's file was: the save refuses to replace what it cannot read.
    std::filesystem::remove(chapter_file);
    std::filesystem::create_directory(chapter_file);
    type_and_close();
    const std::string failure =
        "Saving failed: Not saved, the existing file was left as it is: cannot read \"" +
        chapter_file.string() + "\": Is a directory. The text is still in the editor.";
    EXPECT_EQ(driver.text_of(driver.find_element("#save-failed-message")), failure);

    // Keeping the text keeps the window; the next close request asks again.
    driver.click(driver.find_element_by_xpath("//*[@role='alertdialog']//button[.='Keep editing']"));
    ASSERT_TRUE(driver.wait_until("document.querySelector('[role=alertdialog]') === null"));
    EXPECT_EQ(top_level_window_titles(), std::vector<std::string>{title});
    EXPECT_TRUE(is_running(program));
    ASSERT_EQ(request_close(title), 1);
    EXPECT_EQ(driver.text_of(driver.find_element("#save-failed-message")), failure);

    std::filesystem::remove(chapter_file);
    driver.click(driver.find_element_by_xpath("//*[@role='alertdialog']//button[.='Try again']"));
    EXPECT_TRUE(window_and_program_end(program));
    EXPECT_EQ(file_text(chapter_file), stored);
}

} // namespace
} // namespace vorlith::testing
