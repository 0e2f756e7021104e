// SPDX-License-Identifier: MIT
#include "platform/gtk/app_window.hpp"

#include "platform/navigation.hpp"

#include <fmt/format.h>

namespace vorlith::platform {

namespace {

void track(gpointer object, gpointer* slot) {
    g_object_add_weak_pointer(G_OBJECT(object), slot);
}

void untrack(gpointer object, gpointer* slot) {
    if (object != nullptr) {
        g_object_remove_weak_pointer(G_OBJECT(object), slot);
    }
}

void set_icon(GtkWindow* window, const AppDefinition& app) {
    if (app.icon_rgba.empty()) {
        return;
    }
    GBytes* bytes = g_bytes_new(app.icon_rgba.data(), app.icon_rgba.size());
    auto icon = adopt(gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, app.icon_width,
                                                app.icon_height, app.icon_width * 4));
    g_bytes_unref(bytes);
    gtk_window_set_icon(window, icon.get());
}

} // namespace

AppWindow::AppWindow(const Services& services, const WindowDefinition& definition)
    : m_label(definition.label), m_opener_scope(services.definition.opener_scope), m_opener(services.opener) {
    const bool automation = services.web_context.automation();
    // "is-controlled-by-automation" can only be given at construction.
    m_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", services.web_context.get(),
                                          "is-controlled-by-automation", automation, nullptr));
    m_window = gtk_application_window_new(services.application);
    track(m_window, reinterpret_cast<gpointer*>(&m_window));
    track(m_view, reinterpret_cast<gpointer*>(&m_view));
    gtk_container_add(GTK_CONTAINER(m_window), GTK_WIDGET(m_view));
    apply_settings(definition, services.definition);

    m_connections.emplace_back(m_view, "decide-policy", G_CALLBACK(on_decide_policy), this);
    if (automation) {
        // An automation session that ends closes its view; the window goes with it.
        m_connections.emplace_back(m_view, "close", G_CALLBACK(on_view_close), this);
        services.web_context.set_automation_view(m_view);
    }
    if (services.dispatcher != nullptr) {
        m_bridge = std::make_unique<ScriptBridge>(m_view, *services.dispatcher, services.app, *this);
    }
    const std::string start = fmt::format("{}/{}", app_origin, definition.url);
    webkit_web_view_load_uri(m_view, start.c_str());
    gtk_widget_show(GTK_WIDGET(m_view));
    if (definition.visible) {
        gtk_widget_show(m_window);
    }
}

AppWindow::~AppWindow() {
    m_connections.clear();
    m_bridge.reset();
    untrack(m_view, reinterpret_cast<gpointer*>(&m_view));
    untrack(m_window, reinterpret_cast<gpointer*>(&m_window));
    if (m_window != nullptr) {
        gtk_widget_destroy(m_window);
    }
}

void AppWindow::apply_settings(const WindowDefinition& definition, const AppDefinition& app) {
    GtkWindow* window = GTK_WINDOW(m_window);
    gtk_window_set_title(window, definition.title.c_str());
    gtk_window_set_default_size(window, definition.width, definition.height);
    GdkGeometry limits{};
    limits.min_width = definition.min_width;
    limits.min_height = definition.min_height;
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
    webkit_settings_set_enable_javascript(webkit_web_view_get_settings(m_view),
                                          definition.javascript_enabled);
}

Result<void> AppWindow::close() {
    if (m_window == nullptr) {
        return fail(fmt::format("the window {} is already closed", m_label));
    }
    gtk_window_close(GTK_WINDOW(m_window));
    return {};
}

void AppWindow::present() {
    if (m_window != nullptr) {
        gtk_window_present(GTK_WINDOW(m_window));
    }
}

void AppWindow::evaluate(const std::string& script) {
    if (m_view != nullptr) {
        webkit_web_view_evaluate_javascript(m_view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                            nullptr);
    }
}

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
        webkit_policy_decision_ignore(decision);
        window->m_opener(uri);
        break;
    case NavigationVerdict::Refuse:
        webkit_policy_decision_ignore(decision);
        break;
    }
    return TRUE;
}

void AppWindow::on_view_close(WebKitWebView*, gpointer self) {
    auto* window = static_cast<AppWindow*>(self);
    if (window->m_window != nullptr) {
        gtk_widget_destroy(window->m_window);
    }
}

} // namespace vorlith::platform
