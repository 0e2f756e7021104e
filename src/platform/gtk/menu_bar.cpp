// SPDX-License-Identifier: MIT
#include "platform/gtk/menu_bar.hpp"

#include "platform/accelerator.hpp"
#include "platform/gtk/glib_ptr.hpp"

#include <fmt/format.h>

#include <array>
#include <string>
#include <vector>

namespace vorlith::platform {

namespace {

// Translates the menu model into GLib menus and installs them as the application's menu bar.
// `place` first turns the model into plain sections with GTK accelerators, and `install_menu_bar`
// has GTK parse each of those before it changes the application, so a bad accelerator leaves
// nothing installed. All entries share two actions and differ only in the string target they send;
// `on_item` and `on_platform` pass it on to the `MenuRouting`, which the actions hold by plain
// pointer and which must outlive them.
constexpr const char* item_action = "menu";
constexpr const char* platform_action = "platform";

// `name` is written into the menu as the action's target and looked up again in `on_platform`, so
// it must be unique in the table.
struct PlatformBinding {
    PlatformItem item;
    const char* name;
    const char* accelerator;
};

/// In the order of `PlatformItem`.
constexpr std::array<PlatformBinding, 8> platform_bindings = {{
    {PlatformItem::Undo, "undo", "<Primary>z"},
    {PlatformItem::Redo, "redo", "<Primary><Shift>z"},
    {PlatformItem::Cut, "cut", "<Primary>x"},
    {PlatformItem::Copy, "copy", "<Primary>c"},
    {PlatformItem::Paste, "paste", "<Primary>v"},
    {PlatformItem::SelectAll, "select-all", "<Primary>a"},
    {PlatformItem::ToggleFullScreen, "toggle-full-screen", "F11"},
    {PlatformItem::Minimize, "minimize", "<Primary>m"},
}};

// Uses the enum value as the index without a check: `Copy`, the fourth item, has value 3 and reads
// the fourth row. A new item needs its row at the matching position.
const PlatformBinding& binding_of(PlatformItem item) {
    // The table lists the items in the enum's order.
    return platform_bindings[static_cast<std::size_t>(item)];
}

/// An entry ready to be placed: its label, action, target and GTK accelerator (empty for none).
struct PlacedEntry {
    std::string label;
    // Not owned: points to one of the two action name constants, without the "app." prefix.
    const char* action;
    // The model's item id, or the binding's name for a platform item.
    std::string target;
    std::string accelerator;
};

/// A menu as sections of entries.
struct PlacedMenu {
    std::string label;
    std::vector<std::vector<PlacedEntry>> sections;
};

// Separators cut a menu into sections: the entries A, separator, B become [[A], [B]]. The first
// accelerator that cannot be translated ends the whole call with an error naming its item.
Result<std::vector<PlacedMenu>> place(const MenuBar& menu) {
    std::vector<PlacedMenu> placed;
    for (const Menu& source : menu) {
        // Starts with one empty section, so that `sections.back()` is valid even for the first
        // entry.
        PlacedMenu target{std::string(source.label), {{}}};
        for (const MenuEntry& entry : source.entries) {
            switch (entry.kind) {
            case MenuEntry::Kind::Separator:
                target.sections.emplace_back();
                break;
            case MenuEntry::Kind::Platform: {
                const PlatformBinding& binding = binding_of(entry.platform);
                target.sections.back().push_back(
                    {std::string(entry.label), platform_action, binding.name, binding.accelerator});
                break;
            }
            case MenuEntry::Kind::Item: {
                std::string accelerator;
                if (!entry.accelerator.empty()) {
                    Result<std::string> translated = gtk_accelerator(entry.accelerator);
                    if (!translated) {
                        return fail(
                            fmt::format("menu item \"{}\": {}", entry.label, translated.error().message));
                    }
                    accelerator = std::move(translated).value();
                }
                target.sections.back().push_back(
                    {std::string(entry.label), item_action, std::string(entry.id), std::move(accelerator)});
                break;
            }
            }
        }
        placed.push_back(std::move(target));
    }
    return placed;
}

// The action is declared with a string parameter, so `target` holds a string here.
void on_item(GSimpleAction*, GVariant* target, gpointer routing) {
    static_cast<MenuRouting*>(routing)->select(g_variant_get_string(target, nullptr));
}

// Maps the name back to its item; a name that is not in the table does nothing.
void on_platform(GSimpleAction*, GVariant* target, gpointer routing) {
    const std::string_view name = g_variant_get_string(target, nullptr);
    for (const PlatformBinding& binding : platform_bindings) {
        if (name == binding.name) {
            static_cast<MenuRouting*>(routing)->perform(binding.item);
            return;
        }
    }
}

void add_action(GtkApplication* application, const char* name, GCallback activate, MenuRouting& routing) {
    // The application takes its own reference to the action, so this one can be dropped on return.
    auto action = adopt(g_simple_action_new(name, G_VARIANT_TYPE_STRING));
    g_signal_connect(action.get(), "activate", activate, &routing);
    g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(action.get()));
}

} // namespace

Result<void> install_menu_bar(GtkApplication* application, const MenuBar& menu, MenuRouting& routing) {
    Result<std::vector<PlacedMenu>> placed = place(menu);
    if (!placed) {
        return placed.error();
    }
    for (const PlacedMenu& source : *placed) {
        for (const auto& section : source.sections) {
            for (const PlacedEntry& entry : section) {
                guint key = 0;
                GdkModifierType modifiers{};
                if (!entry.accelerator.empty()) {
                    gtk_accelerator_parse(entry.accelerator.c_str(), &key, &modifiers);
                    // GTK reports an accelerator it cannot parse by setting the key to 0.
                    if (key == 0) {
                        return fail(fmt::format("menu item \"{}\": GTK cannot read the accelerator \"{}\"",
                                                entry.label, entry.accelerator));
                    }
                }
            }
        }
    }

    add_action(application, item_action, G_CALLBACK(on_item), routing);
    add_action(application, platform_action, G_CALLBACK(on_platform), routing);
    auto bar = adopt(g_menu_new());
    for (const PlacedMenu& source : *placed) {
        auto submenu = adopt(g_menu_new());
        for (const auto& section : source.sections) {
            auto part = adopt(g_menu_new());
            for (const PlacedEntry& entry : section) {
                const std::string action = fmt::format("app.{}", entry.action);
                // Starts as a floating reference that the menu item takes over below, so `target`
                // stays valid while `item` lives and needs no release here.
                GVariant* target = g_variant_new_string(entry.target.c_str());
                auto item = adopt(g_menu_item_new(entry.label.c_str(), nullptr));
                g_menu_item_set_action_and_target_value(item.get(), action.c_str(), target);
                if (!entry.accelerator.empty()) {
                    // The attribute gives the menu the shortcut to display; the call on the
                    // application below makes the key work.
                    g_menu_item_set_attribute(item.get(), "accel", "s", entry.accelerator.c_str());
                    // The detailed name includes the target, as in "app.platform::copy", which
                    // ties the key to this one entry and not to the action all such entries share.
                    g_str_ptr detailed(g_action_print_detailed_name(action.c_str(), target));
                    const char* accelerators[] = {entry.accelerator.c_str(), nullptr};
                    gtk_application_set_accels_for_action(application, detailed.get(), accelerators);
                }
                g_menu_append_item(part.get(), item.get());
            }
            // GTK draws the separators between sections, so no separator item is added.
            g_menu_append_section(submenu.get(), nullptr, G_MENU_MODEL(part.get()));
        }
        g_menu_append_submenu(bar.get(), source.label.c_str(), G_MENU_MODEL(submenu.get()));
    }
    // GTK requires the application to be registered, and to be the primary instance, before its
    // menu bar is set.
    gtk_application_set_menubar(application, G_MENU_MODEL(bar.get()));
    return {};
}

} // namespace vorlith::platform
