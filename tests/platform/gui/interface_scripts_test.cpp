// SPDX-License-Identifier: MIT
// The interface in Japanese, Korean and Arabic in the test build's window: after a switch through the
// language switcher, the workspace draws each script with real glyphs, and the Arabic page stays left to
// right. A picture of the window in each language is written to "interface-<code>.ppm" in the working folder.
#include "support/gui/interface_steps.hpp"
#include "support/gui/screenshot.hpp"
#include "support/gui/webdriver.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace vorlith::testing {
namespace {

struct ScriptLanguage {
    std::string code;
    std::string english_name;
    std::string switcher_title;      // languageSwitcher.switchLanguage
    std::vector<std::string> labels; // sidebar.chapters, rightSidebar.emptyChat
};

const std::vector<ScriptLanguage> languages = {
    {"ja", "Japanese", "言語を切り替え", {"章", "AI 執筆アシスタントとの会話を始めましょう"}},
    {"ko", "Korean", "언어 전환", {"챕터", "AI 글쓰기 도우미와 대화를 시작하세요"}},
    {"ar", "Arabic", "تغيير اللغة", {"الفصول", "ابدأ محادثة مع مساعد الكتابة الذكي"}},
};

// Puts characters without a glyph in any font (plane-15 private use, `first` upwards) in place of every
// non-ASCII character of the element's text, keeping the original text to be put back.
constexpr const char* replace_script_characters = R"js(
    const [element, first] = arguments;
    window.__originalTexts = [];
    const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
    let offset = 0;
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        window.__originalTexts.push([node, node.data]);
        node.data = [...node.data]
            .map((c) => (c.codePointAt(0) > 0x7f ? String.fromCodePoint(first + offset++ % 64) : c))
            .join("");
    }
)js";

constexpr const char* restore_texts = R"js(
    for (const [node, data] of window.__originalTexts) node.data = data;
)js";

json element_argument(const std::string& element) {
    return {{"element-6066-11e4-a52e-4f735466cecf", element}};
}

/// The most frequent colour of the picture, taken as its background.
std::array<std::uint8_t, 3> background_of(const Picture& picture) {
    std::map<std::array<std::uint8_t, 3>, std::size_t> counts;
    for (std::size_t at = 0; at + 2 < picture.rgb.size(); at += 3) {
        ++counts[{picture.rgb[at], picture.rgb[at + 1], picture.rgb[at + 2]}];
    }
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

bool differs(const std::uint8_t* a, const std::uint8_t* b) {
    for (int channel = 0; channel < 3; ++channel) {
        if (std::abs(int{a[channel]} - int{b[channel]}) > 48)
            return true;
    }
    return false;
}

std::size_t ink_pixels(const Picture& picture) {
    const auto background = background_of(picture);
    std::size_t count = 0;
    for (std::size_t at = 0; at + 2 < picture.rgb.size(); at += 3) {
        count += differs(&picture.rgb[at], background.data()) ? 1 : 0;
    }
    return count;
}

/// The pixels that differ between the two pictures over the area both cover.
std::size_t differing_overlap_pixels(const Picture& a, const Picture& b) {
    std::size_t count = 0;
    for (int y = 0; y < std::min(a.height, b.height); ++y) {
        for (int x = 0; x < std::min(a.width, b.width); ++x) {
            const auto at = [x, y](const Picture& p) {
                return &p.rgb[(std::size_t(y) * p.width + x) * 3];
            };
            count += differs(at(a), at(b)) ? 1 : 0;
        }
    }
    return count;
}

Picture picture_with_missing_glyphs(WebDriverSession& driver, const std::string& element, int first) {
    driver.execute(replace_script_characters, json::array({element_argument(element), first}));
    Picture picture = picture_of(driver, element, main_window_title);
    driver.execute(restore_texts);
    return picture;
}

// A character without a glyph (tofu: an empty box, or nothing) is drawn the same whatever the character:
// with the script's fonts missing, the label's picture would match the one drawn from private-use
// characters, which no font has. Two such pictures from different private-use characters must match (the
// comparison sees tofu as tofu); the label's own picture, which must show ink, must differ from them in a
// good share of its ink. Without the Korean fonts the Korean labels fail here.
void expect_real_glyphs(WebDriverSession& driver, const std::string& label) {
    const std::string element = driver.find_element_by_xpath("//*[normalize-space(text())='" + label + "']");
    const Picture drawn = picture_of(driver, element, main_window_title);
    const Picture tofu = picture_with_missing_glyphs(driver, element, 0xF0000);
    const Picture other_tofu = picture_with_missing_glyphs(driver, element, 0xF0100);
    const std::size_t ink = ink_pixels(drawn);
    ASSERT_GT(ink, 20U) << label;
    EXPECT_LE(differing_overlap_pixels(tofu, other_tofu), ink / 50) << label;
    EXPECT_GT(differing_overlap_pixels(drawn, tofu), ink / 4) << label;
}

TEST(InterfaceScripts, JapaneseKoreanAndArabicDrawRealGlyphsInALeftToRightPage) {
#ifdef VORLITH_TEST_BUILD_BINARY
    WebDriverSession driver(VORLITH_TEST_BUILD_BINARY);
    driver.wait_for_page("vorlith://localhost/index.html");
    open_guest_chapter(driver, "Harbour Lights", "Arrival");

    std::string switcher_title = "Switch language";
    for (const ScriptLanguage& language : languages) {
        driver.click(driver.find_element("button[title='" + switcher_title + "']"));
        driver.click(driver.find_element_by_xpath("//button[contains(., '" + language.english_name + "')]"));
        switcher_title = language.switcher_title;
        ASSERT_TRUE(
            driver.wait_until("document.querySelector(\"button[title='" + switcher_title + "']\") !== null"))
            << language.code;
        save_picture(picture_of(driver, driver.find_element("body"), main_window_title),
                     "interface-" + language.code + ".ppm");
        for (const std::string& label : language.labels) {
            expect_real_glyphs(driver, label);
        }
        EXPECT_EQ(driver.execute(
                      "return [document.documentElement.dir, getComputedStyle(document.body).direction];"),
                  json::array({"", "ltr"}))
            << language.code;
    }
#else
    GTEST_SKIP() << "configured without VORLITH_TEST_BUILD";
#endif
}

} // namespace
} // namespace vorlith::testing
