// SPDX-License-Identifier: MIT
#pragma once

#include "core/app_handle.hpp"
#include "platform/gtk/glib_ptr.hpp"
#include "platform/plugins/plugin_host.hpp"

#include <webkit2/webkit2.h>

namespace vorlith {
class Dispatcher;
} // namespace vorlith

namespace vorlith::platform {

/// The page's `window.webkit.messageHandlers.vorlith`: each `postMessage({cmd, args})` becomes one
/// dispatcher call (or, for "plugin:" names, one plugin call) whose answer resolves or rejects the page's
/// promise exactly once. Only pages of our own origin are answered; any other page's call is rejected
/// before anything runs.
class ScriptBridge {
public:
    /// Answers the page of `view` through `dispatcher`, and "plugin:" calls through `plugins` (which may be
    /// null: they are then unknown commands); calls carry `app` and `window` as their context.
    ScriptBridge(WebKitWebView* view, Dispatcher& dispatcher, const PluginHost* plugins, AppHandle& app,
                 WindowHandle& window);
    ScriptBridge(const ScriptBridge&) = delete;
    ScriptBridge& operator=(const ScriptBridge&) = delete;
    ~ScriptBridge();

private:
    static gboolean on_message(WebKitUserContentManager* manager, JSCValue* message,
                               WebKitScriptMessageReply* reply, gpointer self);
    void handle(JSCValue* message, WebKitScriptMessageReply* reply);

    WebKitWebView* m_view;
    g_object_ptr<WebKitUserContentManager> m_manager;
    Dispatcher& m_dispatcher;
    const PluginHost* m_plugins;
    AppHandle& m_app;
    WindowHandle& m_window;
    SignalConnection m_connection;
    WebKitUserScript* m_script = nullptr;
};

} // namespace vorlith::platform
