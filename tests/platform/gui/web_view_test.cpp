// SPDX-License-Identifier: MIT
// What the production executable's web view gives its pages, in one started window: colour emoji on the
// project screen, the clipboard, the engine's own spell checking, and media that plays without a gesture.
#include "support/gui/screenshot.hpp"
#include "support/gui/webdriver.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

namespace vorlith::testing {
namespace {

namespace fs = std::filesystem;

bool is_colourful(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return std::max({red, green, blue}) - std::min({red, green, blue}) > 100;
}

/// The project screen's feature cards show their emoji in colour, not as boxes or plain glyphs.
void expect_card_icons_in_colour(WebDriverSession& driver) {
    driver.set_implicit_wait(wait_limit);
    // The boot splash covers the page until it has faded out.
    ASSERT_TRUE(driver.wait_until("document.getElementById('vorlith-boot-splash') === null"));
    driver.click(driver.find_element_by_xpath("//button[contains(., 'Continue as Guest')]"));
    const std::string icon = driver.find_element("[data-testid=project-view] ul li [aria-hidden]");
    ASSERT_TRUE(driver.wait_until("document.fonts.status === 'loaded'"));
    const Picture picture = picture_of(driver, icon, main_window_title);
    EXPECT_GT(count_pixels(picture, is_colourful), 20U) << picture.width << "x" << picture.height;
}

/// Text another program put on the clipboard reaches our page through the asynchronous clipboard.
void expect_clipboard_readable(WebDriverSession& driver) {
    const fs::path text = driver.home() / "clipboard.txt";
    std::ofstream(text) << "Pasted from another program";
    // xclip keeps serving the selection in the background until the display goes away.
    // The engine reads the clipboard's "text/plain"; xclip offers one type only.
    const pid_t xclip =
        spawn_process({"xclip", "-selection", "clipboard", "-t", "text/plain", "-i", text.string()},
                      application_environment(driver.home(), false));
    ASSERT_EQ(wait_for_exit(xclip), 0);
    driver.execute(R"js(
        const button = document.createElement('button');
        button.id = 'read-clipboard';
        button.textContent = 'Read';
        Object.assign(button.style, {position: 'fixed', top: '0', left: '0', zIndex: '2147483647'});
        button.addEventListener('click', () => navigator.clipboard.readText().then(
            (read) => { window.__clipboard = read; },
            (error) => { window.__clipboard = 'refused: ' + error.name; }));
        document.body.appendChild(button);
    )js");
    driver.click(driver.find_element("#read-clipboard"));
    ASSERT_TRUE(driver.wait_until("window.__clipboard !== undefined"));
    EXPECT_EQ(driver.execute("return window.__clipboard;"), "Pasted from another program");
}

/// Editable text with "spellcheck" on gets the engine's red marks under misspelt words; without it, none.
void expect_misspellings_marked(WebDriverSession& driver) {
    driver.execute(R"js(
        for (const [id, top, checked] of [['spell-on', '60px', true], ['spell-off', '140px', false]]) {
            const box = document.createElement('div');
            Object.assign(box, {id, contentEditable: 'true', spellcheck: checked});
            Object.assign(box.style, {position: 'fixed', top, left: '10px', width: '700px', height: '60px',
                                      background: 'white', color: 'black', font: '28px sans-serif',
                                      zIndex: '2147483647'});
            document.body.appendChild(box);
        }
    )js");
    for (const char* id : {"#spell-on", "#spell-off"}) {
        const std::string box = driver.find_element(id);
        driver.click(box);
        driver.send_keys(box, "Thiss sentense is mispelled. ");
    }
    // The engine checks a word once it is typed, outside the page's own work.
    std::size_t marked = 0;
    eventually([&] {
        marked =
            count_pixels(picture_of(driver, driver.find_element("#spell-on"), main_window_title), is_red);
        return marked > 0;
    });
    EXPECT_GT(marked, 0U);
    EXPECT_EQ(count_pixels(picture_of(driver, driver.find_element("#spell-off"), main_window_title), is_red),
              0U);
}

/// A short sound started by the page itself, well after any gesture, plays to its end.
void expect_audio_plays_without_gesture(WebDriverSession& driver) {
    const json outcome = driver.execute_async(R"js(
        const done = arguments[arguments.length - 1];
        // 0.25 s of a 440 Hz tone: 8-bit mono PCM at 8 kHz in a WAV file.
        const rate = 8000, count = 2000, bytes = new Uint8Array(44 + count), view = new DataView(bytes.buffer);
        const text = (at, value) => [...value].forEach((c, i) => view.setUint8(at + i, c.charCodeAt(0)));
        text(0, 'RIFF'); view.setUint32(4, 36 + count, true); text(8, 'WAVEfmt ');
        view.setUint32(16, 16, true); view.setUint16(20, 1, true); view.setUint16(22, 1, true);
        view.setUint32(24, rate, true); view.setUint32(28, rate, true); view.setUint16(32, 1, true);
        view.setUint16(34, 8, true); text(36, 'data'); view.setUint32(40, count, true);
        for (let i = 0; i < count; ++i) bytes[44 + i] = 128 + Math.round(100 * Math.sin(2 * Math.PI * 440 * i / rate));
        const audio = new Audio(URL.createObjectURL(new Blob([bytes], {type: 'audio/wav'})));
        audio.addEventListener('ended', () => done('ended'));
        audio.addEventListener('error', () => done('error ' + (audio.error && audio.error.code)));
        setTimeout(() => done('no end after 60 s'), 60000);
        // Started from a timer long after the driver's script began: no gesture is in effect.
        setTimeout(() => audio.play().catch((error) => done('refused: ' + error.name)), 1500);
    )js");
    EXPECT_EQ(outcome, "ended");
}

TEST(WebView, GivesOurPagesEmojiClipboardSpellingAndAutoplay) {
    WebDriverSession driver(VORLITH_BINARY);
    driver.wait_for_page("vorlith://localhost/index.html");
    expect_card_icons_in_colour(driver);
    expect_clipboard_readable(driver);
    expect_misspellings_marked(driver);
    expect_audio_plays_without_gesture(driver);
}

} // namespace
} // namespace vorlith::testing
