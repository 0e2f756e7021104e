// SPDX-License-Identifier: MIT
#include "platform/gtk/app_window.hpp"

#include "platform/navigation.hpp"

#include <fmt/format.h>

#include <iostream>
#include <utility>

namespace vorlith::platform {

namespace {

// Builds a GTK window around a web view and turns the signals of both into decisions: where a page
// may go, what it may use, who gets a key and whether a close goes ahead. The constructor sets
// everything up before it starts the load, and the destructor takes it apart in a fixed order. GTK
// can destroy the widgets while the object lives on, so both pointers are registered as weak
// pointers that GObject sets to null, and the public methods test them before use. Load signals
// keep the flags that tell whether the page can answer and whether queued tasks may run.
void track(gpointer object, gpointer* slot) {
    g_object_add_weak_pointer(G_OBJECT(object), slot);
}

// Withdraws a weak pointer before the memory of its slot goes away; otherwise GObject could later
// write null into a freed AppWindow. A null object needs nothing, because clearing the slot
// already ended its registration.
void untrack(gpointer object, gpointer* slot) {
    if (object != nullptr) {
        g_object_remove_weak_pointer(G_OBJECT(object), slot);
    }
}

// Sets the icon from RGBA pixels of 8 bits a channel, in rows without padding. The row stride is
// the width times 4, so an icon of 32 by 32 has 128 bytes a row and needs 4096 in all. Without
// pixels the window keeps its default icon.
void set_icon(GtkWindow* window, const AppDefinition& app) {
    if (app.icon_rgba.empty()) {
        return;
    }
    GBytes* bytes = g_bytes_new(app.icon_rgba.data(), app.icon_rgba.size());
    auto icon = adopt(gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, app.icon_width,
                                                app.icon_height, app.icon_width * 4));
    // The pixbuf holds its own reference to the bytes, so ours can go at once.
    g_bytes_unref(bytes);
    gtk_window_set_icon(window, icon.get());
}

} // namespace

// The load comes last, after the policy handlers, the service URL script and the bridge, so the
// first page already meets all of them. The opener scope, the opener, the close handler and the
// application are kept by reference and must outlive the window.
AppWindow::AppWindow(const Services& services, const WindowDefinition& definition)
    : m_label(definition.label), m_app(services.app), m_opener_scope(services.definition.opener_scope),
      m_opener(services.opener), m_on_close(services.on_close) {
    const bool automation = services.web_context.automation();
    // Only our own pages ever load in the view, so their media may start without a gesture.
    auto policies =
        adopt(webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr));
    // "is-controlled-by-automation" and "website-policies" can only be given at construction.
    m_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", services.web_context.get(),
                                          "is-controlled-by-automation", automation, "website-policies",
                                          policies.get(), nullptr));
    m_window = gtk_application_window_new(services.application);
    track(m_window, reinterpret_cast<gpointer*>(&m_window));
    track(m_view, reinterpret_cast<gpointer*>(&m_view));
    gtk_container_add(GTK_CONTAINER(m_window), GTK_WIDGET(m_view));
    apply_settings(definition, services.definition);

    m_connections.emplace_back(m_view, "decide-policy", G_CALLBACK(on_decide_policy), this);
    m_connections.emplace_back(m_view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
    m_connections.emplace_back(m_view, "load-changed", G_CALLBACK(on_load_changed), this);
    m_connections.emplace_back(m_view, "permission-request", G_CALLBACK(on_permission_request), this);
    m_connections.emplace_back(m_window, "delete-event", G_CALLBACK(on_delete), this);
    m_connections.emplace_back(m_window, "key-press-event", G_CALLBACK(on_key_press), this);
    m_connections.emplace_back(m_window, "window-state-event", G_CALLBACK(on_window_state), this);
    if (automation) {
        // An automation session that ends closes its view; the window goes with it.
        m_connections.emplace_back(m_view, "close", G_CALLBACK(on_view_close), this);
        services.web_context.set_automation_view(m_view);
    }
    // The script is injected at document start, so it has to be registered before the load begins.
    if (!services.service_base_url.empty()) {
        hand_over_service_url(services.service_base_url);
    }
    if (services.dispatcher != nullptr) {
        m_bridge = std::make_unique<ScriptBridge>(m_view, *services.dispatcher, services.plugins,
                                                  services.app, *this);
    }
    // The definition's URL is relative and takes no leading slash: "index.html" becomes the origin
    // followed by "/index.html".
    const std::string start = fmt::format("{}/{}", app_origin, definition.url);
    webkit_web_view_load_uri(m_view, start.c_str());
    // The view is shown even inside a hidden window, so showing the window itself is enough later.
    gtk_widget_show(GTK_WIDGET(m_view));
    if (definition.visible) {
        gtk_widget_show(m_window);
    }
}

// Signal handlers go first, since each carries `this`, and the bridge goes while the view may
// still exist. The weak pointers are withdrawn before the window is destroyed, so nothing writes
// to the members afterwards; `m_window` is still set here only if GTK has not destroyed the window
// already.
AppWindow::~AppWindow() {
    m_connections.clear();
    m_bridge.reset();
    untrack(m_view, reinterpret_cast<gpointer*>(&m_view));
    untrack(m_window, reinterpret_cast<gpointer*>(&m_window));
    if (m_window != nullptr) {
        gtk_widget_destroy(m_window);
    }
}

// Runs before the window is shown. GTK remembers a fullscreen or maximize request made on an
// unmapped window and applies it when the window appears.
void AppWindow::apply_settings(const WindowDefinition& definition, const AppDefinition& app) {
    GtkWindow* window = GTK_WINDOW(m_window);
    gtk_window_set_title(window, definition.title.c_str());
    gtk_window_set_default_size(window, definition.width, definition.height);
    GdkGeometry limits{};
    limits.min_width = definition.min_width;
    limits.min_height = definition.min_height;
    // GDK_HINT_MIN_SIZE makes GTK read the two minimum fields only, so the zeroed maximum fields
    // set no limit.
    gtk_window_set_geometry_hints(window, nullptr, &limits, GDK_HINT_MIN_SIZE);
    gtk_window_set_resizable(window, definition.resizable);
    gtk_window_set_deletable(window, definition.closable);
    gtk_window_set_decorated(window, definition.decorations);
    gtk_window_set_focus_on_map(window, definition.focus);
    gtk_window_set_keep_above(window, definition.always_on_top);
    gtk_window_set_keep_below(window, definition.always_on_bottom);
    gtk_window_set_skip_taskbar_hint(window, definition.skip_taskbar);
    if (definition.fullscreen) {
        gtk_window_fullscreen(window);
    }
    if (definition.maximized) {
        gtk_window_maximize(window);
    }
    set_icon(window, app);
    WebKitSettings* settings = webkit_web_view_get_settings(m_view);
    webkit_settings_set_enable_javascript(settings, definition.javascript_enabled);
    // The web process paints the page in software instead of compositing GL layers: the interface needs no
    // layers, and where GL itself runs in software (Mesa's llvmpipe) their buffers nearly doubled the web
    // process's memory with a book open.
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

// Defines the URL as a global of the top frame, ahead of the page's own scripts.
// `json(url).dump()` writes it as a quoted and escaped string literal, so quotes or backslashes in
// it cannot end the literal early. Doubled braces are fmt's escape for single ones, and a property
// defined with just a value is read-only to the page.
void AppWindow::hand_over_service_url(const std::string& url) {
    const std::string script = fmt::format(
        "Object.defineProperty(window, '__VORLITH_SERVICE_URL__', {{value: {}}});", json(url).dump());
    WebKitUserScript* user_script =
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(m_view), user_script);
    // The content manager keeps its own reference to the script.
    webkit_user_script_unref(user_script);
}

// Success means only that the request is queued. The window goes later, from the main loop, and
// only if `on_delete` lets it.
Result<void> AppWindow::close() {
    if (m_window == nullptr) {
        return fail(fmt::format("the window {} is already closed", m_label));
    }
    // GTK silently ignores gtk_window_close on an unrealized window, so that case becomes an error
    // here instead of a false success.
    if (!gtk_widget_get_realized(m_window)) {
        return fail(fmt::format("the window {} is not shown, so it cannot be asked to close", m_label));
    }
    // Queues the same delete event the window manager's close button sends.
    gtk_window_close(GTK_WINDOW(m_window));
    return {};
}

void AppWindow::maximize() {
    if (m_window != nullptr) {
        gtk_window_maximize(GTK_WINDOW(m_window));
    }
}

// Presenting also shows a window that was created hidden and restores a minimized one, so this
// does more than move the focus.
void AppWindow::focus() {
    if (m_window != nullptr) {
        gtk_window_present(GTK_WINDOW(m_window));
    }
}

// Until the first load finishes, tasks queue up and `on_load_changed` runs them in the order they
// came. Later ones run here, before the call returns. If the load never finishes, the queued tasks
// are dropped with the window object.
void AppWindow::after_first_load(std::function<void()> task) {
    if (m_first_load_done) {
        task();
        return;
    }
    m_after_first_load.push_back(std::move(task));
}

// Editing items become commands to the page, which applies them to its own focus and selection;
// the others act on the GTK window. Once either widget is gone the item is ignored.
void AppWindow::perform(PlatformItem item) {
    if (m_window == nullptr || m_view == nullptr) {
        return;
    }
    const auto edit = [this](const char* command) {
        webkit_web_view_execute_editing_command(m_view, command);
    };
    switch (item) {
    case PlatformItem::Undo:
        edit(WEBKIT_EDITING_COMMAND_UNDO);
        break;
    case PlatformItem::Redo:
        edit(WEBKIT_EDITING_COMMAND_REDO);
        break;
    case PlatformItem::Cut:
        edit(WEBKIT_EDITING_COMMAND_CUT);
        break;
    case PlatformItem::Copy:
        edit(WEBKIT_EDITING_COMMAND_COPY);
        break;
    case PlatformItem::Paste:
        edit(WEBKIT_EDITING_COMMAND_PASTE);
        break;
    case PlatformItem::SelectAll:
        edit(WEBKIT_EDITING_COMMAND_SELECT_ALL);
        break;
    case PlatformItem::ToggleFullScreen:
        // The flag follows the state reported to `on_window_state`, not our own requests, so the
        // toggle stays right when the window manager changes the mode.
        if (m_fullscreen) {
            gtk_window_unfullscreen(GTK_WINDOW(m_window));
        } else {
            gtk_window_fullscreen(GTK_WINDOW(m_window));
        }
        break;
    case PlatformItem::Minimize:
        gtk_window_iconify(GTK_WINDOW(m_window));
        break;
    }
}

// Two kinds of silence count: `m_page_gone` covers a web process that ended, the responsiveness
// query one that still runs but hangs.
bool AppWindow::page_answering() const {
    return !m_page_gone && m_view != nullptr && webkit_web_view_get_is_web_process_responsive(m_view);
}

void AppWindow::evaluate(const std::string& script) {
    if (m_view != nullptr) {
        // A length of -1 marks the script as null-terminated. The null world name runs it among
        // the page's own globals, and without a callback a script error goes unnoticed here.
        webkit_web_view_evaluate_javascript(m_view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                            nullptr);
    }
}

// Judges navigations and new windows; other decisions, such as those on responses, return FALSE
// and fall to WebKit's default. TRUE tells WebKit that the decision has been made here.
gboolean AppWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self) {
    const bool new_window = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && !new_window) {
        return FALSE;
    }
    auto* window = static_cast<AppWindow*>(self);
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    switch (judge_navigation(uri, new_window, window->m_opener_scope)) {
    case NavigationVerdict::Allow:
        webkit_policy_decision_use(decision);
        break;
    case NavigationVerdict::HandToOpener:
        // The navigation is dropped before the opener is tried, so the view stays on its page even
        // when the opener fails; that failure is only printed.
        webkit_policy_decision_ignore(decision);
        if (Result<void> opened = window->m_opener(uri); !opened) {
            std::cerr << opened.error().message << "\n";
        }
        break;
    case NavigationVerdict::Refuse:
        webkit_policy_decision_ignore(decision);
        break;
    }
    return TRUE;
}

// Clipboard requests are told apart by their type, and all others count as `Other`. A view that
// has no address yet is denied, because there is no page to judge. TRUE keeps WebKit's default
// handler from answering as well.
gboolean AppWindow::on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer) {
    const char* page = webkit_web_view_get_uri(view);
    const PermissionKind kind = WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)
                                    ? PermissionKind::ClipboardRead
                                    : PermissionKind::Other;
    if (page != nullptr && grants_permission(kind, page)) {
        webkit_permission_request_allow(request);
    } else {
        webkit_permission_request_deny(request);
    }
    return TRUE;
}

// TRUE keeps the window open and FALSE lets GTK destroy it, which also happens when there is no
// close handler. The refusal is read as soon as the handler returns, so a handler that needs the
// page's answer first must refuse now and close later.
gboolean AppWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
    auto* window = static_cast<AppWindow*>(self);
    if (!window->m_on_close) {
        return FALSE;
    }
    CloseRequest request(window->page_answering());
    window->m_on_close(*window, request);
    return request.refused() ? TRUE : FALSE;
}

gboolean AppWindow::on_key_press(GtkWidget* widget, GdkEventKey* event, gpointer self) {
    auto* window = static_cast<AppWindow*>(self);
    GtkWindow* gtk = GTK_WINDOW(widget);
    // With the focus outside the page, GTK's usual key handling stays in charge.
    if (window->m_view == nullptr || gtk_window_get_focus(gtk) != GTK_WIDGET(window->m_view)) {
        return FALSE;
    }
    // The page sees every key first (copy, paste, undo and its own shortcuts). WebKit hands a key the page
    // left alone back to this window, and only then may a menu accelerator take it.
    if (gtk_window_propagate_key_event(gtk, event)) {
        return TRUE;
    }
    gtk_window_activate_key(gtk, event);
    // The window's own handler would offer the key to the page a second time.
    return TRUE;
}

// Whatever the reason, the page counts as gone until `on_load_changed` sees a new one committed.
void AppWindow::on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
    static_cast<AppWindow*>(self)->m_page_gone = true;
}

void AppWindow::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    auto* window = static_cast<AppWindow*>(self);
    // A page committed after a crash runs in a new web process, which can answer again.
    if (event == WEBKIT_LOAD_COMMITTED) {
        window->m_page_gone = false;
    }
    if (event == WEBKIT_LOAD_FINISHED && !window->m_first_load_done) {
        // The flag is set and the list taken out before any task runs. A task that calls
        // `after_first_load` therefore runs its own task at once instead of growing the list being
        // walked.
        window->m_first_load_done = true;
        for (const std::function<void()>& task : std::exchange(window->m_after_first_load, {})) {
            task();
        }
    }
}

gboolean AppWindow::on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self) {
    // The state is a set of bits, so testing the one bit also finds fullscreen on a window that is
    // maximized too.
    static_cast<AppWindow*>(self)->m_fullscreen =
        (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    return FALSE;
}

// Destroying the window sends no delete event, so the close handler is not asked and cannot
// refuse.
void AppWindow::on_view_close(WebKitWebView*, gpointer self) {
    auto* window = static_cast<AppWindow*>(self);
    if (window->m_window != nullptr) {
        gtk_widget_destroy(window->m_window);
    }
}

} // namespace vorlith::platform
