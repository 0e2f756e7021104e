// SPDX-License-Identifier: MIT
#pragma once

#include "platform/asset_server.hpp"
#include "platform/definition.hpp"
#include "platform/gtk/glib_ptr.hpp"
#include "platform/plugins/path_scope.hpp"

#include <webkit2/webkit2.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vorlith::platform {

/// Where the web engine keeps the interface's website data (local storage and the like).
struct WebsiteDataFolders {
    std::filesystem::path data;
    std::filesystem::path cache;
};

/// The web engine's context: our scheme served from the embedded table (secure, CORS-enabled), the asset
/// protocol serving local files inside its scope, website data kept in the application's folders, the
/// engine's own spell checking (off until asked for, with one dictionary), and automation sessions when they
/// are allowed.
class WebContext {
public:
    WebContext(const AssetServer& assets, const PathScope& asset_scope, const WebsiteDataFolders& folders,
               bool ephemeral, const AppDefinition& definition, bool automation);
    WebContext(const WebContext&) = delete;
    WebContext& operator=(const WebContext&) = delete;
    ~WebContext();

    /// The engine's context, for the views of the application's windows.
    WebKitWebContext* get() const { return m_context.get(); }

    /// True when automation sessions may drive the view.
    bool automation() const { return m_automation; }

    /// Turns the engine's spell checking on with `dictionary` alone ("en_GB") or, given nothing, off with no
    /// dictionary loaded.
    void set_spell_checking(const std::optional<std::string>& dictionary);

    /// The view an automation session drives when it asks for a browsing context (held weakly).
    void set_automation_view(WebKitWebView* view);

private:
    static void serve(WebKitURISchemeRequest* request, gpointer self);
    static void serve_asset(WebKitURISchemeRequest* request, gpointer self);
    static void on_automation_started(WebKitWebContext* context, WebKitAutomationSession* session,
                                      gpointer self);
    static WebKitWebView* on_create_web_view(WebKitAutomationSession* session, gpointer self);

    const AssetServer& m_assets;
    const PathScope& m_asset_scope;
    const AppDefinition& m_definition;
    g_object_ptr<WebKitWebContext> m_context;
    bool m_automation = false;
    WebKitWebView* m_automation_view = nullptr;
    std::vector<SignalConnection> m_connections;
};

} // namespace vorlith::platform
