// SPDX-License-Identifier: MIT
#pragma once

#include "app_handle.hpp"
#include "platform/application.hpp"
#include "platform/definition.hpp"
#include "platform/gtk/glib_ptr.hpp"
#include "platform/gtk/script_bridge.hpp"
#include "platform/gtk/web_context.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

namespace vorlith::platform {

/// A window of the application: a GTK window holding the web view that shows the embedded interface. It
/// never shows an outside page: such navigations and new windows are refused, and addresses the opener
/// scope allows are handed to the system's opener instead.
class AppWindow final : public WindowHandle {
public:
    /// What a window needs from the application that creates it.
    struct Services {
        GtkApplication* application;
        WebContext& web_context;
        const AppDefinition& definition;
        Dispatcher* dispatcher;
        AppHandle& app;
        const UrlOpener& opener;
    };

    /// Creates the window `definition` describes and starts loading its page.
    AppWindow(const Services& services, const WindowDefinition& definition);
    AppWindow(const AppWindow&) = delete;
    AppWindow& operator=(const AppWindow&) = delete;
    ~AppWindow() override;

    std::string_view label() const override { return m_label; }
    /// Hands a close request to the window, as its close button does; an error once it is gone.
    Result<void> close() override;

    /// True until the GTK window has been destroyed.
    bool is_open() const { return m_window != nullptr; }

    /// Brings the window to the front.
    void present();

    /// Runs `script` in the page; its result is dropped. Main thread only.
    void evaluate(const std::string& script);

private:
    static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self);
    static void on_view_close(WebKitWebView* view, gpointer self);
    void apply_settings(const WindowDefinition& definition, const AppDefinition& app);

    std::string m_label;
    GtkWidget* m_window = nullptr;
    WebKitWebView* m_view = nullptr;
    const Scope& m_opener_scope;
    const UrlOpener& m_opener;
    std::unique_ptr<ScriptBridge> m_bridge;
    std::vector<SignalConnection> m_connections;
};

} // namespace vorlith::platform
