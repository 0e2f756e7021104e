// SPDX-License-Identifier: MIT
#include "app/menu.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace vorlith {

namespace {

/// Every item that only tells the interface what was chosen.
constexpr std::array<std::pair<std::string_view, std::string_view>, 28> item_events = {{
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
}};

// The id is what `handle_menu_event` later receives, so an item added to the menu needs either a
// row in `item_events` or a branch in that handler. Without one, choosing it does nothing. An
// omitted accelerator is an empty view.
MenuEntry item(std::string_view id, std::string_view label, std::string_view accelerator = {}) {
    return MenuEntry{.kind = MenuEntry::Kind::Item, .id = id, .label = label, .accelerator = accelerator};
}

// Fields not named in the initialiser keep their defaults, so a separator has no id to route.
MenuEntry separator() {
    return MenuEntry{.kind = MenuEntry::Kind::Separator};
}

// Carries a `PlatformItem` instead of an id, so these entries have no key for `menu_event_for` to
// look up.
MenuEntry platform(PlatformItem action, std::string_view label) {
    return MenuEntry{.kind = MenuEntry::Kind::Platform, .label = label, .platform = action};
}

/// Quit and Close Window: an ordinary close request of "main", or the end of the program without it.
void close_main_window(AppHandle& app) {
    // Looked up afresh on each call because the window may have closed since the menu was built.
    WindowHandle* window = app.get_window(main_window_label);
    if (window == nullptr) {
        // With "main" gone there is no page left to settle edits, and `handle_run_event` refuses
        // no exit in that state, so the program can end directly.
        app.exit(0);
        return;
    }
    // A close that cannot be handed to the event loop is ignored, as every menu failure is.
    (void)window->close();
}

} // namespace

// Of the 32 ids used here, 28 have a row in `item_events`; the other four, `quit`, `close_window`,
// `maximize` and `bring_all_to_front`, are handled by name in `handle_menu_event`. Ids must match
// those places exactly, since nothing checks the spelling at compile time.
MenuBar create_menu() {
    return {
        {"File",
         {item("new_project", "New Project...", "CmdOrCtrl+N"), separator(),
          item("open_project", "Open Project...", "CmdOrCtrl+O"), item("open_recent", "Open Recent"),
          separator(), item("save", "Save", "CmdOrCtrl+S"), item("save_all", "Save All", "CmdOrCtrl+Shift+S"),
          separator(), item("close_file", "Close File", "CmdOrCtrl+W"),
          item("close_window", "Close Window", "CmdOrCtrl+Shift+W"), separator(),
          item("quit", "Quit", "CmdOrCtrl+Q")}},
        {"Edit",
         {platform(PlatformItem::Undo, "Undo"), platform(PlatformItem::Redo, "Redo"), separator(),
          platform(PlatformItem::Cut, "Cut"), platform(PlatformItem::Copy, "Copy"),
          platform(PlatformItem::Paste, "Paste"), platform(PlatformItem::SelectAll, "Select All"),
          separator(), item("find", "Find...", "CmdOrCtrl+F"),
          item("find_replace", "Find and Replace...", "CmdOrCtrl+Alt+F"),
          item("find_in_project", "Find in Manuscript...", "CmdOrCtrl+Alt+Shift+F"), separator(),
          item("check_manuscript", "Check Manuscript..."), separator(),
          item("chapter_outline", "Go to Heading or Scene...", "CmdOrCtrl+Shift+O"),
          item("split_chapter", "Split Chapter at Cursor"),
          item("merge_next_chapter", "Merge with Next Chapter")}},
        {"View",
         {item("toggle_comments", "Toggle Comments", "CmdOrCtrl+/"),
          item("focus_mode", "Focus Mode", "CmdOrCtrl+Shift+F"), separator(),
          item("zoom_in", "Zoom In", "CmdOrCtrl+Plus"), item("zoom_out", "Zoom Out", "CmdOrCtrl+-"),
          item("reset_zoom", "Reset Zoom", "CmdOrCtrl+0"), separator(),
          platform(PlatformItem::ToggleFullScreen, "Toggle Full Screen")}},
        {"Tools",
         {item("proofread_aloud", "Proofread Aloud"), item("story_bible", "Story Bible", "CmdOrCtrl+Shift+B"),
          item("character_database", "Character Database"), item("timeline", "Timeline"),
          item("world_building", "World Building"), separator(), item("query_hub", "Query Hub"),
          item("version_control", "Version Control"),
          item("save_snapshot", "Save Snapshot...", "CmdOrCtrl+Alt+S")}},
        {"Window",
         {platform(PlatformItem::Minimize, "Minimize"), item("maximize", "Maximize"), separator(),
          item("bring_all_to_front", "Bring All to Front")}},
        {"Help",
         {item("documentation", "Documentation", "F1"), separator(),
          item("check_for_updates", "Check for Updates")}},
    };
}

// The result views a string literal in `item_events`, so it stays valid after the caller's `id` is
// gone.
std::optional<std::string_view> menu_event_for(std::string_view id) {
    // Events are looked up rather than derived from the id, because the two can differ:
    // `check_for_updates` sends `menu:check-updates`.
    const auto found = std::find_if(item_events.begin(), item_events.end(),
                                    [id](const auto& entry) { return entry.first == id; });
    if (found == item_events.end()) {
        return std::nullopt;
    }
    return found->second;
}

// Tries the table first, then the closing ids, then the ids that act on the window. An id given a
// row in `item_events` therefore never reaches the native branches below.
void handle_menu_event(AppHandle& app, std::string_view id) {
    if (const std::optional<std::string_view> event = menu_event_for(id)) {
        // The event name alone says what was chosen, so no data goes with it.
        app.emit(*event, nullptr);
        return;
    }
    // Must come before the window check below: with "main" gone, these two ids still have to end
    // the program, whereas that check would return without doing anything.
    if (id == "quit" || id == "close_window") {
        close_main_window(app);
        return;
    }
    // Only `maximize`, `bring_all_to_front` and unknown ids get this far, and none of them has any
    // effect without "main".
    WindowHandle* window = app.get_window(main_window_label);
    if (window == nullptr) {
        return;
    }
    // There is no final `else`: an unknown id falls through both tests and leaves the window as it
    // was.
    if (id == "maximize") {
        window->maximize();
    } else if (id == "bring_all_to_front") {
        window->focus();
    }
}

} // namespace vorlith
