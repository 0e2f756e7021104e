// SPDX-License-Identifier: MIT
// Moving a mind-map node in the production executable's window with the X server's pointer (xdotool): the
// node is stored where the pointer released it, by the drop rule (pointer minus half a default node).
#include "support/gui/interface_steps.hpp"
#include "support/gui/webdriver.hpp"
#include "support/process.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vorlith::testing {
namespace {

/// The id of the application's visible top-level window, as xdotool names it.
std::string application_window() {
    std::istringstream ids(run_tool({"xdotool", "search", "--onlyvisible", "--name", "^Vorlith"}));
    std::string id;
    std::getline(ids, id);
    return id;
}

/// How far the window's origin lies from the page's: the page reports where an X pointer move landed.
std::pair<int, int> page_offset_in(WebDriverSession& driver, const std::string& window) {
    constexpr int probe = 400;
    driver.execute(
        "window.addEventListener('pointermove', (e) => { window.__lastPointer = [e.clientX, e.clientY]; });");
    // The second move lands on the probe whether or not the pointer was already there.
    for (const int y : {probe + 1, probe}) {
        driver.execute("window.__lastPointer = null;");
        run_tool({"xdotool", "mousemove", "--window", window, std::to_string(probe), std::to_string(y)});
        if (!driver.wait_until("window.__lastPointer !== null")) {
            throw std::runtime_error("the page saw no pointer move");
        }
    }
    const json seen = driver.execute("return window.__lastPointer;");
    return {probe - seen[0].get<int>(), probe - seen[1].get<int>()};
}

TEST(MindMap, APointerDragOfANodeStoresItWhereThePointerReleasedIt) {
    WebDriverSession driver(VORLITH_BINARY);
    driver.wait_for_page("vorlith://localhost/index.html");
    driver.set_window_rect(1600, 1000);
    open_guest_chapter(driver, "Harbour Lights", "Arrival");
    driver.click(driver.find_element("[data-testid=sidebar] button[data-tab=planning]"));
    // Under load a click can land while its element is drawn again and be lost: each click is repeated
    // until what it opens is there.
    const auto click_until = [&](const auto& find, const std::string& opened) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            driver.click(find());
            if (driver.wait_until(opened + " !== null", std::chrono::seconds(30))) {
                return true;
            }
        }
        return false;
    };
    driver.click(driver.find_element("[data-testid=sidebar] button[data-tool-id=mindmap]"));
    ASSERT_TRUE(click_until([&] { return driver.find_element("button[aria-label='New mind map']"); },
                            "document.querySelector(\"input[placeholder='Map name...']\")"));
    driver.send_keys(driver.find_element("input[placeholder='Map name...']"), "Ideas\uE007");
    ASSERT_TRUE(click_until(
        [&] {
            return driver.find_element_by_xpath(
                "//*[@data-demo-id='mindmap-item-0']//button[contains(., 'Ideas')]");
        },
        "document.querySelector('[data-mind-map-id]')"));
    ASSERT_TRUE(click_until([&] { return driver.find_element_by_xpath("//button[contains(., 'Add Node')]"); },
                            "document.querySelector(\"input[placeholder='Node title...']\")"));
    driver.send_keys(driver.find_element("input[placeholder='Node title...']"), "Lighthouse\uE007");
    // New nodes fill the grid from its first place.
    ASSERT_TRUE(driver.wait_until("document.querySelector('[data-node-id]')?.style.left === '100px'"));

    const json rects = driver.execute(R"js(
        const node = document.querySelector('[data-node-id]').getBoundingClientRect();
        const canvas = document.querySelector('[data-testid=mind-map-canvas]').getBoundingClientRect();
        return [node.x + 30, node.y + 30, canvas.x + 500, canvas.y + 390].map(Math.round);
    )js");
    const std::string window = application_window();
    ASSERT_FALSE(window.empty());
    const auto [dx, dy] = page_offset_in(driver, window);
    const int from_x = rects[0].get<int>() + dx;
    const int from_y = rects[1].get<int>() + dy;
    const int to_x = rects[2].get<int>() + dx;
    const int to_y = rects[3].get<int>() + dy;
    std::vector<std::string> gesture{
        "xdotool",   "mousemove", "--window", window, std::to_string(from_x), std::to_string(from_y),
        "mousedown", "1"};
    constexpr int steps = 8;
    for (int step = 1; step <= steps; ++step) {
        gesture.insert(gesture.end(), {"sleep", "0.05", "mousemove", "--window", window,
                                       std::to_string(from_x + (to_x - from_x) * step / steps),
                                       std::to_string(from_y + (to_y - from_y) * step / steps)});
    }
    gesture.insert(gesture.end(), {"sleep", "0.05", "mouseup", "1"});
    run_tool(gesture);

    ASSERT_TRUE(driver.wait_until("document.querySelector('[data-node-id]')?.style.left === '400px'"));
    const json stored = driver.execute_async(R"js(
        const done = arguments[arguments.length - 1];
        const mindMapId = document.querySelector('[data-mind-map-id]').dataset.mindMapId;
        const projectPath = JSON.parse(localStorage.getItem('last_project')).path;
        window.webkit.messageHandlers.vorlith.postMessage({cmd: 'get_mind_map_nodes', args: {mindMapId, projectPath}})
          .then((nodes) => done(nodes.map((node) => [node.x_position, node.y_position])), (error) => done(error.message));
    )js");
    EXPECT_EQ(stored, json::parse("[[400, 340]]"));
}

} // namespace
} // namespace vorlith::testing
