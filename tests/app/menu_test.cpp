// SPDX-License-Identifier: MIT
#include "app/menu.hpp"

#include "support/fake_app.hpp"

#include <gtest/gtest.h>

#include <set>

namespace vorlith {
namespace {

using testing::FakeApp;

/// The items that act on the window natively instead of sending an event.
const std::set<std::string_view> native_items = {"quit", "close_window", "maximize", "bring_all_to_front"};

// Checks the menu bar, the mapping from item ids to event names and what a selection does to a
// fake app. An item either sends an event to the interface or acts on the main window, and the two
// groups must not overlap. Events follow from the ids, and quit and close_window act differently
// once the main window is gone.
TEST(Menu, EveryItemSendsItsOwnEventOrActsNatively) {
    const MenuBar bar = create_menu();
    std::vector<std::string_view> labels;
    std::set<std::string_view> ids;
    std::set<std::string_view> events;
    for (const Menu& menu : bar) {
        labels.push_back(menu.label);
        for (const MenuEntry& entry : menu.entries) {
            if (entry.kind != MenuEntry::Kind::Item) {
                continue;
            }
            SCOPED_TRACE(std::string(entry.id));
            EXPECT_TRUE(ids.insert(entry.id).second) << "ids are unique";
            const std::optional<std::string_view> event = menu_event_for(entry.id);
            // Comparing two booleans for inequality demands exactly one of them: an item with both
            // an event and a native action fails, and so does an item with neither.
            EXPECT_NE(event.has_value(), native_items.contains(entry.id));
            if (!event) {
                continue;
            }
            EXPECT_TRUE(events.insert(*event).second) << "events are unique";
            // The event is "menu:" plus the id with hyphens for underscores. By that rule
            // check_for_updates would give menu:check-for-updates, so it is the one exception
            // spelled out below.
            std::string derived = "menu:" + std::string(entry.id);
            std::replace(derived.begin(), derived.end(), '_', '-');
            EXPECT_EQ(*event, entry.id == "check_for_updates" ? "menu:check-updates" : derived);
        }
    }
    EXPECT_EQ(labels, (std::vector<std::string_view>{"File", "Edit", "View", "Tools", "Window", "Help"}));
    // The total catches an item dropped from a menu, which the loop cannot notice.
    EXPECT_EQ(events.size(), 28U);
    EXPECT_EQ(menu_event_for("Save"), std::nullopt) << "ids compare case-sensitively";
}

TEST(Menu, MenusHoldTheirEntriesInOrder) {
    std::vector<std::size_t> sizes;
    std::vector<std::string_view> platform_labels;
    for (const Menu& menu : create_menu()) {
        sizes.push_back(menu.entries.size());
        for (const MenuEntry& entry : menu.entries) {
            if (entry.kind == MenuEntry::Kind::Platform) {
                platform_labels.push_back(entry.label);
            }
        }
    }
    // One size per menu, in the order of the labels from File to Help, counting entries of every
    // kind. Adding an entry means raising its menu's number here.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{12, 17, 8, 9, 4, 3}));
    EXPECT_EQ(platform_labels,
              (std::vector<std::string_view>{"Undo", "Redo", "Cut", "Copy", "Paste", "Select All",
                                             "Toggle Full Screen", "Minimize"}));
}

TEST(Menu, SelectionsEmitOrActOnTheMainWindow) {
    FakeApp app;
    handle_menu_event(app, "save");
    handle_menu_event(app, "check_for_updates");
    handle_menu_event(app, "no_such_item");
    EXPECT_EQ(app.event_names(), (std::vector<std::string>{"menu:save", "menu:check-updates"}));
    EXPECT_EQ(app.events[0].second, nullptr);

    for (const char* id : {"quit", "close_window", "maximize", "maximize", "bring_all_to_front"}) {
        handle_menu_event(app, id);
    }
    // Both quit and close_window ask the window to close. While it is open, neither ends the
    // program directly, so the list of exits stays empty.
    EXPECT_EQ(app.window.closes, 2);
    EXPECT_EQ(app.window.maximizes, 2);
    EXPECT_EQ(app.window.focuses, 1);
    EXPECT_TRUE(app.exits.empty());

    app.window.close_error = "cannot close";
    handle_menu_event(app, "quit");
    EXPECT_TRUE(app.exits.empty()) << "a failed close hand-over is ignored";
}

TEST(Menu, QuitAndCloseWindowEndTheProgramOnceMainIsGone) {
    FakeApp app;
    app.main_open = false;
    for (const char* id : {"quit", "close_window", "maximize", "bring_all_to_front"}) {
        handle_menu_event(app, id);
    }
    // One exit with code 0 each for quit and close_window; the other two ids have no window to act
    // on and do nothing.
    EXPECT_EQ(app.exits, (std::vector<int>{0, 0}));
    EXPECT_EQ(app.window.maximizes + app.window.focuses + app.window.closes, 0);
    EXPECT_TRUE(app.events.empty());
}

} // namespace
} // namespace vorlith
