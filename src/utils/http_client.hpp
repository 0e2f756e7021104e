// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sockaddr;

namespace vorlith {

/// One header line of a request or an answer.
struct HttpHeader {
    std::string name;
    std::string value;
};

struct HttpResponse;

/// One request: the address, the headers to add to libcurl's own, the body of a POST and the limit on the
/// exchange.
struct HttpRequest {
    std::string url;
    std::vector<HttpHeader> headers;
    std::string body;
    /// Limit on the whole exchange (connecting, sending, the answer with its body); none: no limit.
    std::optional<std::chrono::milliseconds> timeout;
    /// Limit on connecting alone (TCP and TLS); none: libcurl's own.
    std::optional<std::chrono::milliseconds> connect_timeout;
    /// Tests only: a PEM file of the certificates trusted in place of the system's store. Verification of
    /// the peer and its name stays on either way.
    std::optional<std::string> ca_file;
    /// Fixed addresses for names, as "host:port:address" (libcurl's resolve entries); tests reach a
    /// local fake under another name with them.
    std::vector<std::string> resolve;
    /// Most bytes of a body kept in the answer; a longer one ends the transfer with `body_error`. None: no
    /// cap.
    std::optional<std::size_t> max_body_bytes;
    /// Judges each address a connection would be opened to (after any resolve entry); a refused one is
    /// not connected to. None: every address.
    std::function<bool(const sockaddr& address)> allow_address;
    /// Called once the final answer's status line and headers have arrived, before its body. None: not
    /// called.
    std::function<void(const HttpResponse& answer)> on_headers;
};

/// An answer whose status line arrived.
struct HttpResponse {
    long status = 0;
    /// The headers of the final answer, in the order they arrived.
    std::vector<HttpHeader> headers;
    /// The body as received; for a streamed 2xx answer empty, the pieces went to the sink.
    std::string body;
    /// Why the body could not be read to its end (a time-out or a broken connection after the status
    /// line); none when it was.
    std::optional<std::string> body_error;

    /// The value of the first header named `name` (compared without case), or none.
    std::optional<std::string_view> header(std::string_view name) const;
    /// True for a status from 200 to 299.
    bool succeeded() const { return status >= 200 && status <= 299; }
};

/// Takes the pieces of a 2xx body as they arrive; returning false ends the transfer, which is no failure.
using ChunkSink = std::function<bool(std::string_view chunk)>;

/// One part of a mail message: its type, its bytes, libcurl's transfer encoding for them and, for an
/// attachment, the file name shown to the recipient.
struct MailPart {
    std::string type;
    std::string data;
    std::string encoder;
    std::optional<std::string> filename;
};

/// A multipart/mixed message built with libcurl's MIME API, ready to send.
class MailMessage {
public:
    using Handle = std::unique_ptr<void, void (*)(void*)>;
    explicit MailMessage(Handle mime) : m_mime(std::move(mime)) {}
    /// libcurl's MIME object.
    void* mime() const { return m_mime.get(); }

private:
    Handle m_mime;
};

/// One message over SMTP: the server's address with the greeting name as its path ("smtps://host:port/name"
/// or "smtp://..." upgraded by STARTTLS, which is then required), the login, the envelope and the headers.
struct MailRequest {
    std::string url;
    /// libcurl's login options, such as "AUTH=PLAIN;AUTH=LOGIN".
    std::string login_options;
    std::string username;
    std::string password;
    std::string sender;
    std::string recipient;
    /// Complete header lines ("Name: value") of the message.
    std::vector<std::string> headers;
    /// Limit on connecting, TLS, the greeting and the login.
    std::chrono::milliseconds connect_timeout{60000};
    /// The exchange fails when no byte moves for this long.
    std::chrono::seconds stall_timeout{60};
    /// Tests only, as for `HttpRequest`.
    std::optional<std::string> ca_file;
    std::vector<std::string> resolve;
};

/// The program's HTTP client over one libcurl handle. Plain http goes only to loopback hosts, header
/// values are checked before anything is sent, a redirect is answered and never followed, TCP keep-alive
/// is on and TLS uses the system's store.
/// One exchange at a time per client; each exchange blocks its caller, for minutes on some routes, so
/// callers run off the Runtime pools.
class HttpClient {
public:
    /// A client, or the reason libcurl could not make one.
    static Result<HttpClient> create();

    /// Posts and waits for the whole answer. The error is the transport failure's text, for a request
    /// that got no status line: a bad or refused address, a header value not allowed, the connection,
    /// TLS, the time-out. A failure after the status line is the answer's `body_error`.
    Result<HttpResponse> post(const HttpRequest& request);

    /// As `post`, handing the body of a 2xx answer to `sink` piece by piece; any other status keeps
    /// its body whole in the answer.
    Result<HttpResponse> post(const HttpRequest& request, const ChunkSink& sink);

    /// As the streamed `post`, for a GET of the address; the request's body is not sent.
    Result<HttpResponse> get(const HttpRequest& request, const ChunkSink& sink);

    /// One GET of `request.url` under the request's limits, address policy and headers; its body is not
    /// sent. Errors as for `post`.
    Result<HttpResponse> get(const HttpRequest& request);

    /// The address of an SMTP server: "smtps://" (TLS from the first byte) or, for `starttls`, "smtp://"
    /// with STARTTLS required; the greeting name is its path. The error is libcurl's verdict on the host.
    static Result<std::string> mail_url(std::string_view host, std::uint16_t port,
                                        std::string_view greeting_name, bool starttls);

    /// Builds a multipart/mixed message of `parts` in order; the error is libcurl's.
    Result<MailMessage> build_mail(const std::vector<MailPart>& parts);

    /// Sends `message` over SMTP with TLS, the peer's chain and name verified, after logging in with one
    /// of the mechanisms the login options allow; a server offering none of them is refused before the
    /// message goes. The error is libcurl's text with the server's last refusal, never the password.
    Result<void> send_mail(const MailRequest& request, const MailMessage& message);

private:
    using Handle = std::unique_ptr<void, void (*)(void*)>;
    explicit HttpClient(Handle handle) : m_handle(std::move(handle)) {}

    Handle m_handle;
};

/// True for an address that reaches this machine itself: IPv4 127.0.0.0/8 or 0.0.0.0, IPv6 ::1 or ::,
/// and the IPv4-mapped forms of those IPv4 addresses.
bool is_loopback_or_unspecified(const sockaddr& address);

/// True when the value can stand in an HTTP header: no control character but tab (CR, LF, NUL, DEL...).
bool is_valid_header_token(std::string_view value);

} // namespace vorlith
