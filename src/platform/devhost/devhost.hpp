// SPDX-License-Identifier: MIT
#pragma once

#include "app_handle.hpp"
#include "platform/context.hpp"
#include "platform/state_registry.hpp"
#include "result.hpp"

#include <memory>
#include <string>

namespace vorlith {
class Dispatcher;
} // namespace vorlith

namespace vorlith::platform {

/// The test-only host of the interface: serves the embedded files and answers the bridge over HTTP on
/// 127.0.0.1 with the same dispatcher as the window. Every call must carry the token; requests that come
/// from a page of another origin are refused.
///
///   POST /ipc/{command}   Bearer token, body = argument object -> 200 value | 400 error string | 401
///   POST /emit/{event}    Bearer token, body = payload         -> 204, the event goes to every stream
///   GET  /events?token=T  Server-Sent Events: "event: NAME" + "data: PAYLOAD"
///   GET  /{path}          the embedded files ("/" is the start page)
class Devhost {
public:
    /// Serves `context`'s files and answers calls through `dispatcher`; `state` is what commands find
    /// through `AppHandle::state`, `token` the secret every call must carry.
    Devhost(const Context& context, Dispatcher& dispatcher, StateRegistry state, std::string token);
    Devhost(const Devhost&) = delete;
    Devhost& operator=(const Devhost&) = delete;
    ~Devhost();

    /// Binds 127.0.0.1:`port` (0: any free port) and returns the port; the error text when it cannot.
    Result<int> bind(int port);

    /// Answers requests on the calling thread until `stop`.
    void serve();

    /// Ends `serve` and every open event stream. Thread-safe.
    void stop();

    /// The handle commands reach the host through; `emit` feeds the event streams.
    AppHandle& handle();

    /// The secret every call carries ("Bearer" header, or `token` of the event stream).
    const std::string& token() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace vorlith::platform
