// SPDX-License-Identifier: MIT
#include "platform/gtk/web_context.hpp"

#include "platform/navigation.hpp"

#include <libsoup/soup.h>
#include <malloc.h>

#include <string>

namespace vorlith::platform {

namespace {

constexpr guint http_ok = 200;
constexpr guint http_forbidden = 403;
constexpr guint http_not_found = 404;
constexpr guint http_server_error = 500;

// Damaged leaves the switch and shares the final return, which also gives the function a result
// for a value outside the enumeration. With no default label, compilers can warn when a new status
// is not handled here.
guint status_code(AssetStatus status) {
    switch (status) {
    case AssetStatus::Found:
        return http_ok;
    case AssetStatus::NotFound:
        return http_not_found;
    case AssetStatus::Damaged:
        break;
    }
    return http_server_error;
}

/// The URL path of a request to the host "localhost" of our schemes, percent-decoded; empty (which names no
/// file) for any other host or a path that does not decode.
std::string requested_path(WebKitURISchemeRequest* request) {
    GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_NONE, nullptr);
    if (uri == nullptr) {
        return {};
    }
    std::string path;
    const char* host = g_uri_get_host(uri);
    // GLib reports port -1 when the URL names none, so "localhost:80" is refused just like another
    // host. The path then stays empty.
    if (host != nullptr && std::string_view(host) == "localhost" && g_uri_get_port(uri) == -1) {
        g_str_ptr decoded(g_uri_unescape_string(g_uri_get_path(uri), nullptr));
        if (decoded) {
            path = decoded.get();
        }
    }
    // The host and path pointers belong to uri, so the result has to be copied into path before
    // this release.
    g_uri_unref(uri);
    return path;
}

/// Answers `request` with `status`, the stream and its headers.
void respond(WebKitURISchemeRequest* request, guint status, GInputStream* stream, gint64 size,
             const std::string& content_type, const std::string& policy) {
    // The size must match what the stream delivers; both callers that build a stream from text
    // measure that same text, and serve_asset passes the size from the file's info.
    auto response = adopt(webkit_uri_scheme_response_new(stream, size));
    webkit_uri_scheme_response_set_status(response.get(), status, nullptr);
    webkit_uri_scheme_response_set_content_type(response.get(), content_type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", content_type.c_str());
    // An empty policy means that no header is sent. serve_asset and finish_text rely on this, as
    // they have no policy to give.
    if (!policy.empty()) {
        soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
    }
    // The response takes over the headers here, so they are not freed in this function.
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

/// A stream over `text`, which it keeps.
g_object_ptr<GInputStream> memory_stream(std::string text) {
    // The text moves to the heap so that its address stays fixed while the engine reads it,
    // possibly after this function has returned. The string object itself is passed as the free
    // function's argument, because deleting it releases both the object and its characters.
    auto* body = new std::string(std::move(text));
    GBytes* bytes = g_bytes_new_with_free_func(
        body->data(), body->size(), [](gpointer owned) { delete static_cast<std::string*>(owned); }, body);
    auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes));
    // The stream holds its own reference to the bytes, so the text lives exactly as long as they
    // are in use.
    g_bytes_unref(bytes);
    return stream;
}

void finish(WebKitURISchemeRequest* request, AssetAnswer answer) {
    // Measured before the move on the next line, after which the body's size can no longer be
    // relied on.
    const auto size = static_cast<gint64>(answer.body.size());
    auto stream = memory_stream(std::move(answer.body));
    respond(request, status_code(answer.status), stream.get(), size, answer.content_type,
            answer.content_security_policy);
}

void finish_text(WebKitURISchemeRequest* request, guint status, std::string text) {
    // As in finish, the size has to be taken before the text is moved away.
    const auto size = static_cast<gint64>(text.size());
    auto stream = memory_stream(std::move(text));
    respond(request, status, stream.get(), size, "text/plain", "");
}

} // namespace

WebContext::WebContext(const AssetServer& assets, const PathScope& asset_scope,
                       const WebsiteDataFolders& folders, bool ephemeral, const AppDefinition& definition,
                       bool automation)
    : m_assets(assets), m_asset_scope(asset_scope), m_definition(definition), m_automation(automation) {
    // Named strings keep the characters alive while the property list below points at them.
    const std::string data = folders.data.string();
    const std::string cache = folders.cache.string();
    auto manager =
        ephemeral ? adopt(webkit_website_data_manager_new_ephemeral())
                  : adopt(webkit_website_data_manager_new("base-data-directory", data.c_str(),
                                                          "base-cache-directory", cache.c_str(), nullptr));
    m_context = adopt(webkit_web_context_new_with_website_data_manager(manager.get()));
    const std::string scheme(app_scheme);
    // The engine keeps a bare pointer to this object for its callbacks, which is why the object
    // must stay at one address; the class cannot be copied.
    webkit_web_context_register_uri_scheme(m_context.get(), scheme.c_str(), serve, this, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(m_context.get());
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
    webkit_web_context_register_uri_scheme(m_context.get(), definition.asset_scheme.c_str(), serve_asset,
                                           this, nullptr);
    // The asset scheme is marked secure too, but unlike the application's scheme it is not
    // registered as CORS-enabled here.
    webkit_security_manager_register_uri_scheme_as_secure(security, definition.asset_scheme.c_str());
    if (m_automation) {
        webkit_web_context_set_automation_allowed(m_context.get(), TRUE);
        m_connections.emplace_back(m_context.get(), "automation-started", G_CALLBACK(on_automation_started),
                                   this);
    }
}

WebContext::~WebContext() {
    // Removes the weak pointer. Otherwise GObject would write null into this object's freed memory
    // when the view is destroyed later.
    set_automation_view(nullptr);
}

void WebContext::set_automation_view(WebKitWebView* view) {
    // The old registration goes first, while the member still names the old view, because GObject
    // needs both the object and the address to find it. Setting the same view again is therefore
    // harmless: it is removed and added once.
    if (m_automation_view != nullptr) {
        g_object_remove_weak_pointer(G_OBJECT(m_automation_view),
                                     reinterpret_cast<gpointer*>(&m_automation_view));
    }
    m_automation_view = view;
    if (view != nullptr) {
        // GObject sets the member to null when the view is destroyed, so it never dangles.
        g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&m_automation_view));
    }
}

void WebContext::set_spell_checking(const std::optional<std::string>& dictionary) {
    // An empty list would load the default language's dictionary; a language without one drops them all.
    const gchar* const languages[] = {dictionary ? dictionary->c_str() : "und", nullptr};
    webkit_web_context_set_spell_checking_enabled(m_context.get(), dictionary ? TRUE : FALSE);
    webkit_web_context_set_spell_checking_languages(m_context.get(), languages);
    // The dropped dictionary's many small blocks go back to the system only when the heap is trimmed.
    malloc_trim(0);
}

void WebContext::serve(WebKitURISchemeRequest* request, gpointer self) {
    const auto* context = static_cast<WebContext*>(self);
    // A URL that requested_path refuses arrives as an empty path and is answered through the same
    // lookup as any other.
    finish(request, context->m_assets.serve(requested_path(request)));
}

void WebContext::serve_asset(WebKitURISchemeRequest* request, gpointer self) {
    const auto* context = static_cast<WebContext*>(self);
    const std::string path = requested_path(request);
    // The scope is asked before the file system is touched for the answer. What is opened below is
    // the path the check returned, not the one requested.
    Result<std::filesystem::path> allowed = context->m_asset_scope.check(path);
    if (!allowed) {
        finish_text(request, http_forbidden, allowed.error().message);
        return;
    }
    auto file = adopt(g_file_new_for_path(allowed->c_str()));
    GError* error = nullptr;
    auto info = adopt(g_file_query_info(
        file.get(), G_FILE_ATTRIBUTE_STANDARD_SIZE "," G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
        G_FILE_QUERY_INFO_NONE, nullptr, &error));
    // The file is opened only if the query succeeded, so error is set at most once; GLib does not
    // allow a set error to be overwritten.
    GFileInputStream* opened = info ? g_file_read(file.get(), nullptr, &error) : nullptr;
    if (opened == nullptr) {
        // A failed query and a failed open both end here, as 404 with GLib's text.
        finish_text(request, http_not_found, error != nullptr ? error->message : "cannot read the file");
        g_clear_error(&error);
        return;
    }
    // Adopted only after the null check; the response takes its own reference, so this one can end
    // with the function.
    auto stream = adopt(opened);
    // GIO's content type is turned into a MIME type; when it has none, the generic binary type is
    // sent.
    g_str_ptr type(g_content_type_get_mime_type(g_file_info_get_content_type(info.get())));
    respond(request, http_ok, G_INPUT_STREAM(stream.get()), g_file_info_get_size(info.get()),
            type ? type.get() : "application/octet-stream", "");
}

void WebContext::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
    auto* context = static_cast<WebContext*>(self);
    const SemanticVersion& version = context->m_definition.version;
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, context->m_definition.product_name.c_str());
    webkit_application_info_set_version(info, static_cast<guint64>(version.major),
                                        static_cast<guint64>(version.minor),
                                        static_cast<guint64>(version.patch));
    // The session keeps its own reference, so the one made above is released right after.
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    // The signal belongs to the session, which exists only from now on, so it cannot be connected
    // in the constructor. The connection is stored beside the context's own.
    context->m_connections.emplace_back(session, "create-web-view", G_CALLBACK(on_create_web_view), self);
}

WebKitWebView* WebContext::on_create_web_view(WebKitAutomationSession*, gpointer self) {
    // Hands the session the existing view instead of creating one. The result is null when no view
    // was set or when it has since been destroyed.
    return static_cast<WebContext*>(self)->m_automation_view;
}

} // namespace vorlith::platform
