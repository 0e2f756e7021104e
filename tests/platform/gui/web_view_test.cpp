// SPDX-License-Identifier: MIT
// What the production executable's web view gives its pages, in one started window: colour emoji on the
// project screen, the clipboard, the engine's own spell checking when switched on, and media that plays
// without a gesture.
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

/// Switches the engine's own spell checking through the page's command: on with `locale`, off for null.
void switch_spell_checking(WebDriverSession& driver, const json& locale) {
    const json answer = driver.execute_async(R"js(
        const done = arguments[arguments.length - 1];
        window.webkit.messageHandlers.vorlith
            .postMessage({cmd: 'plugin:webview|set_spell_checking', args: {locale: arguments[0]}})
            .then(() => done('switched'), (error) => done('refused: ' + error));
    )js",
                                             json::array({locale}));
    ASSERT_EQ(answer, "switched");
}

/// An editable box with "spellcheck" on or off and the text typed into it; its selector.
std::string typed_box(WebDriverSession& driver, const std::string& id, int top, bool checked) {
    driver.execute(R"js(
        const [id, top, checked] = arguments;
        const box = document.createElement('div');
        Object.assign(box, {id, contentEditable: 'true', spellcheck: checked});
        Object.assign(box.style, {position: 'fixed', top: top + 'px', left: '10px', width: '700px',
                                  height: '60px', background: 'white', color: 'black',
                                  font: '28px sans-serif', zIndex: '2147483647'});
        document.body.appendChild(box);
    )js",
                   json::array({id, top, checked}));
    const std::string selector = "#" + id;
    const std::string box = driver.find_element(selector);
    driver.click(box);
    driver.send_keys(box, "Thiss sentense is mispelled. ");
    return selector;
}

std::size_t red_pixels(WebDriverSession& driver, const std::string& selector) {
    return count_pixels(picture_of(driver, driver.find_element(selector), main_window_title), is_red);
}

/// The engine checks a box typed into once the word is done, outside the page's own work.
void expect_marked(WebDriverSession& driver, const std::string& selector) {
    std::size_t marked = 0;
    eventually([&] {
        marked = red_pixels(driver, selector);
        return marked > 0;
    });
    EXPECT_GT(marked, 0U) << selector;
}

/// The engine's spell checking starts off; switched on, editable text with "spellcheck" on gets red marks
/// under misspelt words, without it none; switched off, text typed meanwhile stays unmarked.
void expect_misspellings_marked_while_switched_on(WebDriverSession& driver) {
    const std::string unchecked_at_start = typed_box(driver, "typed-at-start", 60, true);
    switch_spell_checking(driver, "en-GB");
    const std::string checked = typed_box(driver, "spell-on", 140, true);
    const std::string unchecked = typed_box(driver, "spell-off", 220, false);
    expect_marked(driver, checked);
    EXPECT_EQ(red_pixels(driver, unchecked), 0U);
    EXPECT_EQ(red_pixels(driver, unchecked_at_start), 0U);

    switch_spell_checking(driver, nullptr);
    const std::string typed_while_off = typed_box(driver, "typed-while-off", 300, true);
    switch_spell_checking(driver, "en-US");
    expect_marked(driver, typed_box(driver, "typed-after", 380, true));
    EXPECT_EQ(red_pixels(driver, typed_while_off), 0U);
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
    expect_misspellings_marked_while_switched_on(driver);
    expect_audio_plays_without_gesture(driver);
}

} // namespace
} // namespace vorlith::testing
