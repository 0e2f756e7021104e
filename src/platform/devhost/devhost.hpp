// SPDX-License-Identifier: MIT
#pragma once

#include "core/app_handle.hpp"
#include "core/result.hpp"
#include "platform/context.hpp"
#include "platform/event_listeners.hpp"
#include "platform/plugins/plugin.hpp"
#include "platform/state_registry.hpp"

#include <memory>
#include <string>
#include <vector>

namespace vorlith {
class Dispatcher;
} // namespace vorlith

namespace vorlith::platform {

/// The test-only host of the interface: serves the embedded files and answers the bridge over HTTP on
/// 127.0.0.1 with the same dispatcher and the same plugin router as the window. Every call must carry the
/// token; requests that come from a page of another origin are refused. The host has no window: dialogs
/// answer from a queue the test fills, and URLs handed to the opener are recorded, not opened.
///
///   POST /ipc/{command}     Bearer token, body = argument object -> 200 value | 400 error string | 401
///   POST /emit/{event}      Bearer token, body = payload -> 204; the event reaches the native listeners and
///                           every stream
///   GET  /events?token=T    Server-Sent Events: "event: NAME" + "data: PAYLOAD"
///   POST /dialog-answers    Bearer token, body = the answer of the next dialog (a path, a list of paths or
///                           null for a picker; true or false for a message box) -> 204
///   GET  /opened            Bearer token -> 200, the URLs the opener was asked to open, in order
///   GET  /{path}            the embedded files ("/" is the start page)
class Devhost {
public:
    /// Serves `context`'s files and answers calls through `dispatcher` and the plugins (`plugins` after the
    /// core groups); `state` is what commands find through `AppHandle::state`, `token` the secret every call
    /// must carry.
    Devhost(const Context& context, Dispatcher& dispatcher, StateRegistry state, std::string token,
            const std::vector<Plugin>& plugins = {});
    Devhost(const Devhost&) = delete;
    Devhost& operator=(const Devhost&) = delete;
    ~Devhost();

    /// Binds 127.0.0.1:`port` (0: any free port) and returns the port; the error text when it cannot.
    Result<int> bind(int port);

    /// Answers requests on the calling thread until `stop`.
    void serve();

    /// Ends `serve` and every open event stream. Thread-safe.
    void stop();

    /// The handle commands reach the host through; `emit` feeds the native listeners and the streams.
    AppHandle& handle();

    /// Adds a native listener of `event`.
    void listen(std::string_view event, EventHandler handler);

    /// The secret every call carries ("Bearer" header, or `token` of the event stream).
    const std::string& token() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace vorlith::platform
