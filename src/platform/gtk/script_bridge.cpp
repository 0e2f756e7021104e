// SPDX-License-Identifier: MIT
#include "platform/gtk/script_bridge.hpp"

#include "core/dispatch.hpp"
#include "platform/bridge_message.hpp"
#include "platform/gtk/main_thread.hpp"
#include "platform/navigation.hpp"

#include <memory>
#include <string>

namespace vorlith::platform {

namespace {

constexpr std::string_view foreign_page_message = "this page may not call the application";

// WebKit carries script values between its processes without the order of object keys, and records keep
// their keys in declaration order. So the page's postMessage sends JSON text and receives JSON text; this
// wrapper, injected before any page script, keeps the page-side call as the bridge defines it: a promise of
// the JSON value, rejected with an Error carrying the error text. The handler object is held from `window`:
// otherwise the garbage collector may drop it, and WebKit would hand out a fresh one without the wrapper.
constexpr const char* order_preserving_post = R"js((() => {
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.vorlith;
  if (!handler) { return; }
  Object.defineProperty(window, Symbol.for('vorlith.bridge-handler'), { value: handler });
  const post = handler.postMessage.bind(handler);
  Object.defineProperty(handler, 'postMessage', {
    value(message) {
      let text;
      try { text = JSON.stringify(message); } catch (error) { return Promise.reject(error); }
      return post(text === undefined ? 'null' : text).then((answer) => JSON.parse(answer));
    },
  });
})();)js";

/// One page call waiting for its answer: keeps the reply and the page's script context alive until then.
class PendingReply {
public:
    PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
        : m_reply(webkit_script_message_reply_ref(reply)), m_context(retain(context)) {}
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;
    ~PendingReply() { webkit_script_message_reply_unref(m_reply); }

    /// Resolves the page's promise with the reply's JSON text, as it is, or rejects it with the reply's error
    /// text. Main thread only.
    void answer(const Reply& reply) {
        if (!reply.ok) {
            reject(reply.error_message());
            return;
        }
        auto value = adopt(jsc_value_new_string(m_context.get(), reply.text.c_str()));
        webkit_script_message_reply_return_value(m_reply, value.get());
    }

    void reject(const std::string& message) {
        webkit_script_message_reply_return_error_message(m_reply, message.c_str());
    }

private:
    WebKitScriptMessageReply* m_reply;
    g_object_ptr<JSCContext> m_context;
};

} // namespace

ScriptBridge::ScriptBridge(WebKitWebView* view, Dispatcher& dispatcher, const PluginHost* plugins,
                           AppHandle& app, WindowHandle& window)
    : m_view(view), m_manager(retain(webkit_web_view_get_user_content_manager(view))),
      m_dispatcher(dispatcher), m_plugins(plugins), m_app(app), m_window(window) {
    const std::string name(bridge_handler_name);
    webkit_user_content_manager_register_script_message_handler_with_reply(m_manager.get(), name.c_str(),
                                                                           nullptr);
    const std::string signal = "script-message-with-reply-received::" + name;
    m_connection = SignalConnection(m_manager.get(), signal.c_str(), G_CALLBACK(on_message), this);
    m_script = webkit_user_script_new(order_preserving_post, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(m_manager.get(), m_script);
}

ScriptBridge::~ScriptBridge() {
    webkit_user_content_manager_remove_script(m_manager.get(), m_script);
    webkit_user_script_unref(m_script);
    m_connection.disconnect();
    const std::string name(bridge_handler_name);
    webkit_user_content_manager_unregister_script_message_handler(m_manager.get(), name.c_str());
}

gboolean ScriptBridge::on_message(WebKitUserContentManager*, JSCValue* message,
                                  WebKitScriptMessageReply* reply, gpointer self) {
    static_cast<ScriptBridge*>(self)->handle(message, reply);
    // The reply is always kept (and answered), possibly later from the main loop.
    return TRUE;
}

void ScriptBridge::handle(JSCValue* message, WebKitScriptMessageReply* reply) {
    auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(message));
    const char* page = webkit_web_view_get_uri(m_view);
    if (page == nullptr || !is_own_page(page)) {
        pending->reject(std::string(foreign_page_message));
        return;
    }
    g_str_ptr text(jsc_value_is_string(message) ? jsc_value_to_string(message)
                                                : jsc_value_to_json(message, 0));
    Result<BridgeCall> call = parse_bridge_message(text ? text.get() : "");
    if (!call) {
        pending->reject(call.error().message);
        return;
    }
    const std::string name = call->cmd;
    Invocation invocation{name, std::move(call->args),
                          [pending](Reply answer) {
                              run_on_main([pending, answer = std::move(answer)] { pending->answer(answer); });
                          },
                          &m_app, &m_window};
    if (is_plugin_command(name) && m_plugins != nullptr) {
        // Only pages of our own origin got this far.
        m_plugins->route(std::move(invocation), true);
        return;
    }
    if (!m_dispatcher.dispatch_command(std::move(invocation))) {
        pending->reject(command_not_found_message(name));
    }
}

} // namespace vorlith::platform
