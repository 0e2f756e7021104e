// SPDX-License-Identifier: MIT
// The native menu of the production executable: its actions, activated over the test's session bus as
// the menu bar activates them, and its accelerators, which a page's own key handling comes before.
#include "support/gui/page_events.hpp"
#include "support/gui/session_bus.hpp"
#include "support/gui/webdriver.hpp"
#include "support/gui/x11_windows.hpp"

#include <gtest/gtest.h>

namespace vorlith::testing {
namespace {

// Activates the program's menu items over D-Bus and its accelerators through X key presses, then
// checks which events reach the page. One session bus is started per test and handed to the
// program through its environment, so activations addressed to the application id below arrive at
// this instance. The fixture waits for the page and then installs the recorder, so an activation
// counts only after SetUp. Each test ends by comparing the whole recorded list, which checks order
// and absence as well as presence.
constexpr const char* app_id = "app.vorlith.morvex-ai";

// Menu events carry no data, so a recorded one compares equal only with a null payload.
json event(const char* name) {
    return {{"name", name}, {"payload", nullptr}};
}

class NativeMenu : public ::testing::Test {
protected:
    void SetUp() override {
        driver.wait_for_page("vorlith://localhost/index.html");
        // The recorder lives in the loaded page, so it has to come after the wait: a page that
        // loads later would start without it.
        record_page_events(driver);
    }

    // Declared before the driver, whose initializer reads the bus's environment entry. Members are
    // destroyed in reverse, so the bus also outlives the session that uses it.
    SessionBus bus;
    // Core X events, so that the key presses the test sends reach GTK as a keyboard's would.
    WebDriverSession driver{VORLITH_BINARY, {bus.environment_entry(), "GDK_CORE_DEVICE_EVENTS=1"}};
};

TEST_F(NativeMenu, EachItemSendsItsEvent) {
    // The pairs are written out because the event name does not always follow from the id:
    // "check_for_updates" sends "menu:check-updates", without the "for".
    const std::pair<const char*, const char*> items[] = {
        {"new_project", "menu:new-project"},
        {"open_project", "menu:open-project"},
        {"open_recent", "menu:open-recent"},
        {"save", "menu:save"},
        {"save_all", "menu:save-all"},
        {"close_file", "menu:close-file"},
        {"find", "menu:find"},
        {"find_replace", "menu:find-replace"},
        {"find_in_project", "menu:find-in-project"},
        {"check_manuscript", "menu:check-manuscript"},
        {"chapter_outline", "menu:chapter-outline"},
        {"split_chapter", "menu:split-chapter"},
        {"merge_next_chapter", "menu:merge-next-chapter"},
        {"toggle_comments", "menu:toggle-comments"},
        {"focus_mode", "menu:focus-mode"},
        {"zoom_in", "menu:zoom-in"},
        {"zoom_out", "menu:zoom-out"},
        {"reset_zoom", "menu:reset-zoom"},
        {"proofread_aloud", "menu:proofread-aloud"},
        {"story_bible", "menu:story-bible"},
        {"character_database", "menu:character-database"},
        {"timeline", "menu:timeline"},
        {"world_building", "menu:world-building"},
        {"query_hub", "menu:query-hub"},
        {"version_control", "menu:version-control"},
        {"save_snapshot", "menu:save-snapshot"},
        {"documentation", "menu:documentation"},
        {"check_for_updates", "menu:check-updates"},
    };
    json expected = json::array();
    for (const auto& [id, name] : items) {
        bus.activate_action(app_id, "menu", id);
        expected.push_back(event(name));
    }
    EXPECT_EQ(recorded_events(driver, expected.size()), expected);
}

TEST_F(NativeMenu, QuitAndCloseWindowAskTheInterfaceAndPlatformItemsSendNothing) {
    bus.activate_action(app_id, "menu", "quit");
    bus.activate_action(app_id, "menu", "close_window");
    for (const char* item : {"undo", "redo", "cut", "copy", "paste", "select-all"}) {
        bus.activate_action(app_id, "platform", item);
    }
    // These two act on the window or application and are expected to leave no event, like the
    // platform items above.
    bus.activate_action(app_id, "menu", "maximize");
    bus.activate_action(app_id, "menu", "bring_all_to_front");
    // An end marker: events are kept in order, so anything sent by the silent items would stand
    // before "menu:save" and break the comparison.
    bus.activate_action(app_id, "menu", "save");
    EXPECT_EQ(recorded_events(driver, 3),
              json::array({event("app:close-requested"), event("app:close-requested"), event("menu:save")}));
    // The single window is still open after both requests, so neither item closes it without the
    // page's answer.
    EXPECT_EQ(top_level_window_titles(), std::vector<std::string>{"Vorlith — Novel Writing Software"});
}

TEST_F(NativeMenu, ThePageSeesKeysBeforeTheAccelerators) {
    // The page keeps Control+F for itself; every other key is left to the window.
    driver.execute(R"js(
        window.__keys = [];
        window.addEventListener('keydown', (event) => {
          window.__keys.push(event.key.toLowerCase());
          if (event.ctrlKey && event.key.toLowerCase() === 'f') event.preventDefault();
        }, true);
    )js");
    const std::string title = "Vorlith — Novel Writing Software";
    using enum KeyModifier;
    ASSERT_EQ(press_key(title, "b", {Control, Shift}), 1);
    ASSERT_EQ(press_key(title, "f", {Control}), 1);
    ASSERT_EQ(press_key(title, "c", {Control}), 1);
    // The second Control+Shift+B closes the sequence: a menu event from Control+F or Control+C
    // would be recorded between the two "menu:story-bible" events.
    ASSERT_EQ(press_key(title, "b", {Control, Shift}), 1);
    EXPECT_EQ(recorded_events(driver, 2),
              json::array({event("menu:story-bible"), event("menu:story-bible")}));
    // Modifier presses are recorded too, under long names such as "control", so only one-character
    // keys are counted. At the deadline the script answers with what it has, and the comparison
    // fails instead of hanging.
    const json keys = driver.execute_async(R"js(
        const [limit, done] = arguments;
        const letters = () => window.__keys.filter((key) => key.length === 1);
        const deadline = Date.now() + limit;
        const check = () => letters().length >= 4 || Date.now() > deadline ? done(letters()) : setTimeout(check, 10);
        check();
    )js",
                                           json::array({std::chrono::milliseconds(wait_limit).count()}));
    EXPECT_EQ(keys, json::array({"b", "f", "c", "b"}));
}

} // namespace
} // namespace vorlith::testing
