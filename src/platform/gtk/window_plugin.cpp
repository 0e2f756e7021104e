// SPDX-License-Identifier: MIT
#include "platform/gtk/window_plugin.hpp"

#include "platform/plugins/plugin_args.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace vorlith::platform {

namespace {

/// A window query: the GTK window in, its JSON answer out.
using WindowQuery = json (*)(GtkWindow* window);

// GTK measures in logical units, while the answers are in device pixels: 800 by 600 at scale 2
// becomes 1600 by 1200.
json size_json(int width, int height, int scale) {
    return {{"width", width * scale}, {"height", height * scale}};
}

// Scales like size_json. Coordinates may be negative, and the sign is kept: x = -100 at scale 2
// gives -200.
json position_json(int x, int y, int scale) {
    return {{"x", x * scale}, {"y", y * scale}};
}

int scale_of(GtkWindow* window) {
    return gtk_widget_get_scale_factor(GTK_WIDGET(window));
}

GdkWindowState state_of(GtkWindow* window) {
    // A window that is not yet realized has no GdkWindow. It then reports no state flags, so the
    // queries built on them answer false.
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
    return surface != nullptr ? gdk_window_get_state(surface) : GdkWindowState{};
}

GdkRectangle frame_of(GtkWindow* window) {
    // Starts as all zeros, which is the answer for a window that is not realized. Otherwise the
    // extents include the window manager's frame.
    GdkRectangle frame{};
    if (GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window))) {
        gdk_window_get_frame_extents(surface, &frame);
    }
    return frame;
}

json monitor_json(GdkMonitor* monitor) {
    // Lets callers pass on GDK's result unchecked: no monitor becomes JSON null.
    if (monitor == nullptr) {
        return nullptr;
    }
    // The monitor's own scale is used, not that of the window asking, since monitors may differ.
    const int scale = gdk_monitor_get_scale_factor(monitor);
    GdkRectangle area{};
    gdk_monitor_get_geometry(monitor, &area);
    GdkRectangle work{};
    // The work area is the part of the geometry left over by panels and docks, so it may start at
    // another position and be smaller.
    gdk_monitor_get_workarea(monitor, &work);
    // GDK may not know the model, and a null pointer must not reach the JSON string constructor.
    const char* model = gdk_monitor_get_model(monitor);
    return {{"name", model != nullptr ? json(model) : json(nullptr)},
            {"size", size_json(area.width, area.height, scale)},
            {"position", position_json(area.x, area.y, scale)},
            {"workArea",
             {{"position", position_json(work.x, work.y, scale)},
              {"size", size_json(work.width, work.height, scale)}}},
            {"scaleFactor", scale}};
}

GdkDisplay* display_of(GtkWindow* window) {
    return gtk_widget_get_display(GTK_WIDGET(window));
}

bool prefers_dark(GtkWindow* window) {
    GtkSettings* settings = gtk_widget_get_settings(GTK_WIDGET(window));
    gboolean dark = FALSE;
    g_str_ptr theme;
    // g_object_get writes a newly allocated string through a plain char pointer; theme takes it
    // over afterwards so that it is freed.
    char* theme_name = nullptr;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &dark, "gtk-theme-name", &theme_name,
                 nullptr);
    theme.reset(theme_name);
    std::string name = theme ? theme.get() : "";
    // Theme names vary in case, so "Adwaita-Dark" is compared as "adwaita-dark". The parameter is
    // an unsigned char because tolower is undefined for negative values.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    // Either sign is enough: the application's preference, or a theme that is dark by its name, as
    // in "Adwaita:dark".
    return dark != FALSE || name.ends_with("-dark") || name.ends_with(":dark");
}

// The table behind the simple queries: window_plugin turns each row into a command of that name.
// The lambdas must not capture anything, or they would not convert to the plain function pointer
// WindowQuery. A query may assume a non-null window, since target_window has checked it.
constexpr std::pair<const char*, WindowQuery> queries[] = {
    {"title",
     [](GtkWindow* w) {
         // A window without a title answers an empty string, not null.
         return json(gtk_window_get_title(w) != nullptr ? gtk_window_get_title(w) : "");
     }},
    {"inner_size",
     [](GtkWindow* w) {
         int width = 0;
         int height = 0;
         // This size leaves out the window manager's frame, which outer_size includes.
         gtk_window_get_size(w, &width, &height);
         return size_json(width, height, scale_of(w));
     }},
    {"outer_size",
     [](GtkWindow* w) {
         const GdkRectangle frame = frame_of(w);
         return size_json(frame.width, frame.height, scale_of(w));
     }},
    {"inner_position",
     [](GtkWindow* w) {
         int x = 0;
         int y = 0;
         // The origin is the top left of the content in root coordinates; without a GdkWindow the
         // answer stays 0, 0.
         if (GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(w))) {
             gdk_window_get_origin(surface, &x, &y);
         }
         return position_json(x, y, scale_of(w));
     }},
    {"outer_position",
     [](GtkWindow* w) {
         const GdkRectangle frame = frame_of(w);
         return position_json(frame.x, frame.y, scale_of(w));
     }},
    {"scale_factor",
     [](GtkWindow* w) {
         return json(scale_of(w));
     }},
    {"is_fullscreen",
     [](GtkWindow* w) {
         return json((state_of(w) & GDK_WINDOW_STATE_FULLSCREEN) != 0);
     }},
    {"is_maximized",
     [](GtkWindow* w) {
         return json(gtk_window_is_maximized(w) != FALSE);
     }},
    {"is_minimized",
     [](GtkWindow* w) {
         return json((state_of(w) & GDK_WINDOW_STATE_ICONIFIED) != 0);
     }},
    {"is_always_on_top",
     [](GtkWindow* w) {
         // Reads the state GDK last reported, not what was requested, so it may lag behind a
         // change just asked for.
         return json((state_of(w) & GDK_WINDOW_STATE_ABOVE) != 0);
     }},
    {"is_focused",
     [](GtkWindow* w) {
         return json(gtk_window_is_active(w) != FALSE);
     }},
    {"is_visible",
     [](GtkWindow* w) {
         return json(gtk_widget_is_visible(GTK_WIDGET(w)) != FALSE);
     }},
    {"is_enabled",
     [](GtkWindow* w) {
         return json(gtk_widget_is_sensitive(GTK_WIDGET(w)) != FALSE);
     }},
    {"is_decorated",
     [](GtkWindow* w) {
         return json(gtk_window_get_decorated(w) != FALSE);
     }},
    {"is_resizable",
     [](GtkWindow* w) {
         return json(gtk_window_get_resizable(w) != FALSE);
     }},
    {"is_closable",
     [](GtkWindow* w) {
         return json(gtk_window_get_deletable(w) != FALSE);
     }},
    // GTK 3 can maximise every resizable window and minimise every window.
    {"is_maximizable",
     [](GtkWindow* w) {
         return json(gtk_window_get_resizable(w) != FALSE);
     }},
    {"is_minimizable",
     [](GtkWindow*) {
         return json(true);
     }},
    {"theme",
     [](GtkWindow* w) {
         return json(prefers_dark(w) ? "dark" : "light");
     }},
    {"current_monitor",
     [](GtkWindow* w) {
         GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(w));
         // A window that is not realized is on no monitor yet, which is answered as null.
         return surface != nullptr ? monitor_json(gdk_display_get_monitor_at_window(display_of(w), surface))
                                   : json(nullptr);
     }},
    {"primary_monitor",
     [](GtkWindow* w) {
         // A display need not have a primary monitor; monitor_json turns that into null.
         return monitor_json(gdk_display_get_primary_monitor(display_of(w)));
     }},
    {"available_monitors",
     [](GtkWindow* w) {
         GdkDisplay* display = display_of(w);
         json monitors = json::array();
         for (int index = 0; index < gdk_display_get_n_monitors(display); ++index) {
             monitors.push_back(monitor_json(gdk_display_get_monitor(display, index)));
         }
         return monitors;
     }},
    {"cursor_position",
     [](GtkWindow* w) {
         int x = 0;
         int y = 0;
         GdkSeat* seat = gdk_display_get_default_seat(display_of(w));
         // Without a seat or a pointer the position stays 0, 0, so this query does not fail.
         if (GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr) {
             gdk_device_get_position(pointer, nullptr, &x, &y);
         }
         return position_json(x, y, scale_of(w));
     }},
    {"internal_toggle_maximize",
     [](GtkWindow* w) {
         // Undoing comes first, so a maximised window can be restored even if it is not resizable.
         // A window that is neither maximised nor resizable is left alone.
         if (gtk_window_is_maximized(w)) {
             gtk_window_unmaximize(w);
         } else if (gtk_window_get_resizable(w)) {
             gtk_window_maximize(w);
         }
         return json(nullptr);
     }},
};

/// The window a call names with `label`, else the calling window.
Result<AppWindow*> target_window(const WindowLookup& lookup, const PluginCall& call) {
    // The label is read by position, so it must be the first argument of every command that uses
    // this function.
    const std::optional<std::string> label = call.decoded.optional_text(0);
    const std::string_view wanted =
        label ? std::string_view(*label)
              : (call.window != nullptr ? call.window->label() : std::string_view());
    AppWindow* window = lookup(wanted);
    // An AppWindow whose GTK window is absent counts as not found, which spares the queries a null
    // check.
    if (window == nullptr || window->gtk_window() == nullptr) {
        return fail(fmt::format("window not found: \"{}\"", wanted));
    }
    return window;
}

} // namespace

Plugin window_plugin(WindowLookup lookup) {
    return {
        "window", [lookup = std::move(lookup)](PluginServices&) {
            // The one argument shared by all commands of the table; its position matches index 0
            // in target_window.
            const std::vector<ArgSpec> label = {{"label", ArgType::OptionalText}};
            std::vector<PluginCommand> commands;
            for (const auto& [name, query] : queries) {
                commands.push_back(
                    {.name = name,
                     .args = label,
                     .run = answer_now([lookup, query](const PluginCall& call) -> Result<json> {
                         // The window is looked up on each call, not when the command is made, so
                         // the answer follows windows that come and go.
                         Result<AppWindow*> window = target_window(lookup, call);
                         if (!window) {
                             return window.error();
                         }
                         return query((*window)->gtk_window());
                     })});
            }
            commands.push_back(
                {.name = "monitor_from_point",
                 .args = {{"label", ArgType::OptionalText}, {"x", ArgType::Number}, {"y", ArgType::Number}},
                 .run = answer_now([lookup](const PluginCall& call) -> Result<json> {
                     // The label stays at index 0 for target_window, which puts x at 1 and y at 2.
                     Result<AppWindow*> window = target_window(lookup, call);
                     if (!window) {
                         return window.error();
                     }
                     GtkWindow* gtk = (*window)->gtk_window();
                     const int scale = scale_of(gtk);
                     // Reverses the scaling of position_json, because GDK expects logical units.
                     // The number is cut to an integer before the division, which drops any
                     // remainder: 3001 at scale 2 becomes 1500.
                     const auto x = static_cast<int>(call.decoded.number(1)) / scale;
                     const auto y = static_cast<int>(call.decoded.number(2)) / scale;
                     // GDK picks the nearest monitor for a point that lies outside all of them.
                     return monitor_json(gdk_display_get_monitor_at_point(display_of(gtk), x, y));
                 })});
            commands.push_back(
                {.name = "get_all_windows", .run = answer_now([lookup](const PluginCall&) -> Result<json> {
                                                json labels = json::array();
                                                // The list holds "main" if the lookup finds it and
                                                // is empty otherwise; no label argument is taken.
                                                if (lookup("main") != nullptr) {
                                                    labels.push_back("main");
                                                }
                                                return labels;
                                            })});
            return commands;
        }};
}

} // namespace vorlith::platform
