// SPDX-License-Identifier: MIT
// The workspace of the test build in Russian and in Turkish shows its labels in real letters, not in the
// boxes drawn for letters no installed font holds. A picture of the workspace is written to
// "interface-language-{code}.ppm" in the working folder, to be looked at.
//
// How a box is told from a letter: each letter beyond ASCII in a shown label is swapped, in place, for
// U+0378, a code point no font holds, and the label's pixels are compared with its own. A letter the fonts
// lack is drawn as the same box U+0378 is, so its label looks the same either way; a real letter changes the
// picture. Swapping the same letter for U+0378 and for U+0379 must leave the picture unchanged, which shows
// every missing letter draws one and the same box and that the comparison can fail. Asking fontconfig
// (`fc-list :lang=ru`) would only say a font exists, not that the window draws with it.
#include "support/gui/interface_steps.hpp"
#include "support/gui/screenshot.hpp"
#include "support/gui/webdriver.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace vorlith::testing {
namespace {

struct Language {
    std::string code;
    std::string native_name;
    /// Texts of the workspace shown in this language, together holding its own letters.
    std::vector<std::string> labels;
};

std::ostream& operator<<(std::ostream& out, const Language& language) {
    return out << language.code;
}

/// Pixels of `a` whose colour differs from `b`'s beyond anti-aliasing; every pixel when the sizes differ.
std::size_t differing_pixels(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height)
        return std::numeric_limits<std::size_t>::max();
    std::size_t count = 0;
    for (std::size_t at = 0; at + 2 < a.rgb.size(); at += 3) {
        const auto apart = [&](std::size_t channel) {
            return std::abs(a.rgb[at + channel] - b.rgb[at + channel]);
        };
        count += (apart(0) > 32 || apart(1) > 32 || apart(2) > 32) ? 1 : 0;
    }
    return count;
}

/// The label's letters outside ASCII, each once, as UTF-8.
std::set<std::string> letters_beyond_ascii(const std::string& label) {
    std::set<std::string> letters;
    for (std::size_t at = 0; at < label.size();) {
        std::size_t length = 1;
        const auto lead = static_cast<unsigned char>(label[at]);
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        if (lead >= 0x80)
            letters.insert(label.substr(at, length));
        at += length;
    }
    return letters;
}

/// The label's picture with every `letter` of its text swapped for `stand_in`; the text is put back after.
Picture picture_with(WebDriverSession& driver, const std::string& label, const std::string& letter,
                     const std::string& stand_in) {
    const json element = {{"element-6066-11e4-a52e-4f735466cecf", label}};
    const std::string swap = R"js(
        const [element, from, to] = arguments;
        const node = [...element.childNodes].find((child) => child.nodeType === Node.TEXT_NODE);
        node.data = node.data.split(from).join(to);
    )js";
    driver.execute(swap, json::array({element, letter, stand_in}));
    Picture picture = picture_of(driver, label, main_window_title);
    driver.execute(swap, json::array({element, stand_in, letter}));
    return picture;
}

class InterfaceLanguage : public ::testing::TestWithParam<Language> {};

TEST_P(InterfaceLanguage, TheWorkspaceShowsRealLettersNotMissingGlyphBoxes) {
#ifdef VORLITH_TEST_BUILD_BINARY
    const Language& language = GetParam();
    WebDriverSession driver(VORLITH_TEST_BUILD_BINARY);
    driver.wait_for_page("vorlith://localhost/index.html");
    open_guest_chapter(driver, "Harbour Lights", "Arrival");
    driver.click(driver.find_element("button[title='Switch language']"));
    driver.click(driver.find_element_by_xpath("//button[.//span[.='" + language.native_name + "']]"));

    for (const std::string& text : language.labels) {
        SCOPED_TRACE(text);
        const std::string label = driver.find_element_by_xpath("//*[text()='" + text + "']");
        ASSERT_TRUE(driver.is_displayed(label));
        const Picture shown = picture_of(driver, label, main_window_title);
        const std::set<std::string> letters = letters_beyond_ascii(text);
        ASSERT_FALSE(letters.empty());

        const std::string& first = *letters.begin();
        EXPECT_EQ(differing_pixels(picture_with(driver, label, first, "\u0378"),
                                   picture_with(driver, label, first, "\u0379")),
                  0U)
            << "two letters no font holds are drawn differently, so a box cannot be told from a letter";
        std::vector<std::string> boxes;
        for (const std::string& letter : letters) {
            if (differing_pixels(shown, picture_with(driver, label, letter, "\u0378")) == 0) {
                boxes.push_back(letter);
            }
        }
        EXPECT_TRUE(boxes.empty()) << "drawn as missing-glyph boxes: " << ::testing::PrintToString(boxes)
                                   << " (see fc-list :lang=" << language.code << ")";
    }
    // The view as drawn once the last letter is back.
    save_picture(picture_of(driver, driver.find_element("body"), main_window_title),
                 "interface-language-" + language.code + ".ppm");
#else
    GTEST_SKIP() << "configured without VORLITH_TEST_BUILD";
#endif
}

INSTANTIATE_TEST_SUITE_P(
    RussianAndTurkish, InterfaceLanguage,
    ::testing::Values(Language{"ru", "Русский", {"Начните разговор с ИИ-помощником", "Главы"}},
                      Language{"tr", "Türkçe", {"YZ yazma asistanınızla bir sohbet başlatın", "Bölümler"}}),
    [](const ::testing::TestParamInfo<Language>& info) { return info.param.code; });

} // namespace
} // namespace vorlith::testing
