// SPDX-License-Identifier: MIT
// The window "main" and the boot page, driven through WebKitWebDriver.
#include "support/gui/webdriver.hpp"
#include "support/gui/x11_windows.hpp"

#include <gtest/gtest.h>

namespace vorlith::testing {
namespace {

// The stamp expected from the fixture program; the splash, the watermark and the page's global
// must all agree with it.
constexpr const char* build_stamp = "2026-11-24T11:09Z+2d9d96a";

// GoogleTest builds a new fixture for each test, so each one gets its own window and a resize does
// not carry over. The driver starts with the fixture, and SetUp then holds the test back until the
// page is there.
class FixtureWindow : public ::testing::Test {
protected:
    void SetUp() override { driver.wait_for_page(start_page); }

    WebDriverSession driver{VORLITH_TEST_WINDOW};
};

TEST_F(FixtureWindow, OpensWithItsTitleSizeAndMinimumSize) {
    // The page's title stays the page's; the window keeps the title of the definition.
    EXPECT_EQ(driver.title(), "Vorlith");
    EXPECT_EQ(top_level_window_titles(), std::vector<std::string>{"Vorlith — Novel Writing Software"});
    const json opened = driver.window_rect();
    EXPECT_EQ(opened["width"], 1400);
    EXPECT_EQ(opened["height"], 900);

    // 640x480 lies below the minimum in both directions and is raised to 1000x700. The second
    // request lies above it and must be taken exactly, so the window is limited but not fixed.
    const json shrunk = driver.set_window_rect(640, 480);
    EXPECT_EQ(shrunk["width"], 1000);
    EXPECT_EQ(shrunk["height"], 700);
    const json grown = driver.set_window_rect(1200, 800);
    EXPECT_EQ(grown["width"], 1200);
    EXPECT_EQ(grown["height"], 800);
}

TEST_F(FixtureWindow, BootPageShowsSplashStampWatermarkAndBuildGlobal) {
    const std::string splash = driver.find_element("#vorlith-boot-splash");
    EXPECT_TRUE(driver.is_displayed(splash));
    EXPECT_EQ(driver.text_of(driver.find_element("#vorlith-boot-splash .brand")), "Vorlith");
    EXPECT_EQ(driver.text_of(driver.find_element("#vorlith-boot-splash .stamp")),
              std::string("build ") + build_stamp);
    EXPECT_EQ(driver.text_of(driver.find_element("#vorlith-build-watermark")), build_stamp);
    EXPECT_EQ(driver.execute("return window.__VORLITH_BUILD__;"), build_stamp);
    const json splash_style =
        driver.execute("const s = getComputedStyle(document.getElementById('vorlith-boot-splash'));"
                       "return [s.position, s.backgroundColor, s.zIndex];");
    // Computed styles come back as strings, so the z-index is quoted. The raw string needs its own
    // delimiter because the colour's `)"` would end a plain one.
    EXPECT_EQ(splash_style, json::parse(R"j(["fixed", "rgb(11, 13, 16)", "9999"])j"));
}

} // namespace
} // namespace vorlith::testing
