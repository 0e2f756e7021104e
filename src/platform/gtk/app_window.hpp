// SPDX-License-Identifier: MIT
#pragma once

#include "core/app_handle.hpp"
#include "platform/definition.hpp"
#include "platform/gtk/application.hpp"
#include "platform/gtk/glib_ptr.hpp"
#include "platform/gtk/script_bridge.hpp"
#include "platform/gtk/web_context.hpp"
#include "platform/menu_model.hpp"
#include "platform/plugins/plugin_host.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorlith::platform {

/// A window of the application: a GTK window holding the web view that shows the embedded interface. It
/// never shows an outside page: such navigations and new windows are refused, and addresses the opener
/// scope allows are handed to the system's opener instead. Our own pages may read the clipboard and play
/// media without a gesture; every other permission is denied. Its close requests go to the window-event
/// handler, and key presses reach the page before the menu's accelerators.
class AppWindow final : public WindowHandle {
public:
    /// What a window needs from the application that creates it.
    struct Services {
        GtkApplication* application;
        WebContext& web_context;
        const AppDefinition& definition;
        Dispatcher* dispatcher;
        const PluginHost* plugins;
        AppHandle& app;
        const UrlOpener& opener;
        const WindowEventHandler& on_close;
        /// Handed to the page as the service's base URL when not empty.
        const std::string& service_base_url;
    };

    /// Creates the window `definition` describes and starts loading its page.
    AppWindow(const Services& services, const WindowDefinition& definition);
    AppWindow(const AppWindow&) = delete;
    AppWindow& operator=(const AppWindow&) = delete;
    ~AppWindow() override;

    std::string_view label() const override { return m_label; }
    AppHandle& app() override { return m_app; }
    /// Hands a close request to the window, as its close button does; an error once it is gone.
    Result<void> close() override;
    void maximize() override;
    void focus() override;

    /// True until the GTK window has been destroyed.
    bool is_open() const { return m_window != nullptr; }

    /// The GTK window, null once destroyed.
    GtkWindow* gtk_window() const { return m_window != nullptr ? GTK_WINDOW(m_window) : nullptr; }

    /// Runs `script` in the page; its result is dropped. Main thread only.
    void evaluate(const std::string& script);

    /// Runs `task` once the window's first page has finished loading (or failed to), at once if it has.
    void after_first_load(std::function<void()> task);

    /// Performs a platform item of the menu on this window.
    void perform(PlatformItem item);

private:
    static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self);
    static void on_view_close(WebKitWebView* view, gpointer self);
    static gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request,
                                          gpointer self);
    static gboolean on_delete(GtkWidget* widget, GdkEvent* event, gpointer self);
    static gboolean on_key_press(GtkWidget* widget, GdkEventKey* event, gpointer self);
    static void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                          gpointer self);
    static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
    static gboolean on_window_state(GtkWidget* widget, GdkEventWindowState* event, gpointer self);
    void apply_settings(const WindowDefinition& definition, const AppDefinition& app);
    void hand_over_service_url(const std::string& url);
    bool page_answering() const;

    std::string m_label;
    AppHandle& m_app;
    GtkWidget* m_window = nullptr;
    WebKitWebView* m_view = nullptr;
    const Scope& m_opener_scope;
    const UrlOpener& m_opener;
    const WindowEventHandler& m_on_close;
    bool m_page_gone = false;
    bool m_fullscreen = false;
    bool m_first_load_done = false;
    std::vector<std::function<void()>> m_after_first_load;
    std::unique_ptr<ScriptBridge> m_bridge;
    std::vector<SignalConnection> m_connections;
};

} // namespace vorlith::platform
