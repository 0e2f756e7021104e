// SPDX-License-Identifier: MIT
#include "utils/http_client.hpp"

#include <curl/curl.h>
#include <fmt/format.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>

namespace vorlith {

namespace {

// A connection silent this long is probed, then probed again at this interval, so that a peer that
// vanished during a minutes-long answer is noticed.
constexpr long keep_alive_idle_seconds = 30;
constexpr long keep_alive_interval_seconds = 15;

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using TextList = std::unique_ptr<curl_slist, ListDeleter>;

/// A part of a parsed address, or empty when it has none.
std::string url_part(CURLU* url, CURLUPart part) {
    char* value = nullptr;
    if (curl_url_get(url, part, &value, 0) != CURLUE_OK || value == nullptr) {
        return {};
    }
    // libcurl allocated the text, so it is copied and then released with curl_free, not with
    // delete or free.
    std::string text(value);
    curl_free(value);
    return text;
}

/// "localhost", an IPv4 address in 127.0.0.0/8 or the IPv6 address ::1 (as libcurl writes the host).
bool is_loopback_host(std::string host) {
    if (strcasecmp(host.c_str(), "localhost") == 0) {
        return true;
    }
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    // inet_pton does not accept the brackets that surround an IPv6 host in an address, so "[::1]"
    // becomes "::1".
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    in6_addr v6{};
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

/// The parsed address. Only http and https are sent, and plain http only to this machine, so that a
/// token never crosses a network unencrypted.
Result<UrlHandle> checked_url(const std::string& address) {
    // The handle is freed on each early return below and passes to the caller on success.
    UrlHandle url(curl_url());
    if (!url) {
        return fail("cannot parse the address: out of memory");
    }
    const CURLUcode parsed = curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0);
    if (parsed != CURLUE_OK) {
        // The address is not repeated: it may hold credentials.
        return fail(fmt::format("invalid address: {}", curl_url_strerror(parsed)));
    }
    const std::string scheme = url_part(url.get(), CURLUPART_SCHEME);
    if (scheme == "https") {
        return url;
    }
    if (scheme != "http") {
        return fail(fmt::format("unsupported scheme \"{}\": only http and https are sent", scheme));
    }
    // Tests the host that libcurl parsed, not the raw text, so the decision is about the same host
    // the transfer will use.
    const std::string host = url_part(url.get(), CURLUPART_HOST);
    if (!is_loopback_host(host)) {
        return fail(fmt::format("refusing plain http to {}: only https leaves this computer", host));
    }
    return url;
}

/// The header lines of a request; the error names the first header whose value is not allowed.
Result<TextList> header_list(const std::vector<HttpHeader>& headers) {
    // An empty "Expect:" keeps libcurl from waiting for "100 Continue" before large bodies.
    TextList list(curl_slist_append(nullptr, "Expect:"));
    for (const HttpHeader& header : headers) {
        // A line break inside a value would end the header and start another one, so the value is
        // checked before the line is built. The error names the header but leaves out its value,
        // which may be confidential.
        if (!is_valid_header_token(header.value)) {
            return fail(fmt::format("the value of header {} is not a valid header value", header.name));
        }
        // curl_slist_append copies the text and returns the head of the list. Ownership is
        // released for the call and taken back from the result, so that reset does not free the
        // list that was just extended.
        list.reset(
            curl_slist_append(list.release(), fmt::format("{}: {}", header.name, header.value).c_str()));
    }
    return list;
}

enum class Method { Post, Get };

/// What the callbacks of one exchange fill in.
struct Exchange {
    // The raw pointers are borrowed: handle, request and sink must outlive the transfer, which
    // holds because the exchange is a local of perform.
    CURL* curl = nullptr;
    const HttpRequest* request = nullptr;
    // Null when the caller wants the body collected in the response.
    const ChunkSink* sink = nullptr;
    HttpResponse response;
    // These three flags record why a callback ended or refused something. libcurl reports only a
    // general error code, so perform reads them to tell a deliberate stop from a real failure.
    bool stopped_by_sink = false;
    bool body_too_large = false;
    bool address_refused = false;
};

// Gives 0 as long as no status line has arrived, which perform uses to tell "no answer" from "an
// answer that broke off".
long response_status(CURL* curl) {
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

// libcurl calls this once for each header line. Returning any number other than the bytes received
// would abort the transfer, so each path answers the full line size.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto& exchange = *static_cast<Exchange*>(user);
    // The data is not null-terminated, so its length has to come from the arguments.
    const std::string_view line(data, size * count);
    // Every status line (an interim "100 Continue" too) starts the header block of a new answer.
    if (line.starts_with("HTTP/")) {
        exchange.response.headers.clear();
        return line.size();
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
        // The blank line ends a header block; a final answer's (not "1xx") goes to the caller.
        const long status = response_status(exchange.curl);
        if (line.find_first_not_of("\r\n") == std::string_view::npos && status >= 200 &&
            exchange.request->on_headers) {
            // perform fills in the status only after the transfer, so it is set here for the
            // caller's function to see.
            exchange.response.status = status;
            exchange.request->on_headers(exchange.response);
        }
        return line.size();
    }
    constexpr std::string_view blanks = " \t\r\n";
    std::string_view value = line.substr(colon + 1);
    // A value of nothing but blanks gives npos, which min turns into the full size, leaving an
    // empty view. For the line "Retry-After: 5" the leading space goes here and the line ending in
    // the next step, leaving "5".
    value.remove_prefix(std::min(value.find_first_not_of(blanks), value.size()));
    value = value.substr(0, value.find_last_not_of(blanks) + 1);
    exchange.response.headers.push_back({std::string(line.substr(0, colon)), std::string(value)});
    return line.size();
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& exchange = *static_cast<Exchange*>(user);
    const std::string_view piece(data, size * count);
    const long status = response_status(exchange.curl);
    // The sink sees only the body of a 2xx answer. With a sink and a 404, the error page is
    // collected in the response instead, so the caller can read the explanation without mistaking
    // it for data.
    if (exchange.sink == nullptr || status < 200 || status > 299) {
        const std::optional<std::size_t> cap = exchange.request->max_body_bytes;
        // Checked before appending, so the collected body never exceeds the cap: with a cap of 100
        // and 90 bytes held, a piece of 11 is refused and a piece of 10 fits. Pieces handed to the
        // sink are not counted.
        if (cap && exchange.response.body.size() + piece.size() > *cap) {
            exchange.body_too_large = true;
            return CURL_WRITEFUNC_ERROR;
        }
        exchange.response.body.append(piece);
        return piece.size();
    }
    if (!(*exchange.sink)(piece)) {
        // Set before aborting, so that perform treats the stop as a normal end.
        exchange.stopped_by_sink = true;
        return CURL_WRITEFUNC_ERROR;
    }
    return piece.size();
}

// Runs before each connection is made, when the name has already been resolved. The filter
// therefore judges the actual numeric address, which a check of the host name could not do.
curl_socket_t on_open_socket(void* user, curlsocktype purpose, curl_sockaddr* address) {
    auto& exchange = *static_cast<Exchange*>(user);
    if (purpose == CURLSOCKTYPE_IPCXN && !exchange.request->allow_address(address->addr)) {
        // Refusing one address need not end the request, as libcurl may try another address of the
        // same host. The flag alone is therefore no proof of failure.
        exchange.address_refused = true;
        return CURL_SOCKET_BAD;
    }
    // This callback replaces libcurl's own socket creation, so it must make the socket itself.
    // SOCK_CLOEXEC keeps programs started meanwhile from inheriting it.
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

// No entries give a null list, which libcurl takes as nothing to override. The list is not copied
// by the handle, so callers keep it until the transfer is over.
TextList resolve_list(const std::vector<std::string>& entries) {
    TextList list;
    for (const std::string& entry : entries) {
        list.reset(curl_slist_append(list.release(), entry.c_str()));
    }
    return list;
}

// The handle keeps pointers to the parsed address, both lists, the request body and the exchange
// without copying them. All of them must stay alive and in place until curl_easy_perform returns.
void set_transfer_options(CURL* curl, CURLU* url, curl_slist* headers, curl_slist* resolve,
                          const HttpRequest& request, Method method, Exchange& exchange) {
    curl_easy_setopt(curl, CURLOPT_CURLU, url);
    curl_easy_setopt(curl, CURLOPT_RESOLVE, resolve);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // The answer to a redirect is the answer: following it would carry the headers to another address.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its timeouts, which would be unsound in a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPIDLE, keep_alive_idle_seconds);
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPINTVL, keep_alive_interval_seconds);
    if (url_part(url, CURLUPART_SCHEME) == "http") {
        // Plain http stays on this machine: no proxy from the environment may carry it elsewhere.
        curl_easy_setopt(curl, CURLOPT_PROXY, "");
    }
    // libcurl reads 0 as "no limit", so a limit is at least one millisecond.
    const long timeout_ms = request.timeout ? std::max<long>(1, request.timeout->count()) : 0;
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeout_ms);
    // When unset, libcurl's own default connection limit stays in force.
    if (request.connect_timeout) {
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                         std::max<long>(1, request.connect_timeout->count()));
    }
    if (request.ca_file) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, request.ca_file->c_str());
    }
    // Installed only when a filter exists, so on_open_socket can call it without testing for an
    // empty function.
    if (request.allow_address) {
        curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, on_open_socket);
        curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, &exchange);
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (method == Method::Get) {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // The body is sent from the request's own memory. Its size is given separately, because
        // otherwise libcurl would stop at the first zero byte.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &exchange);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &exchange);
}

// Address and headers are validated before the handle is touched, so a bad request fails without
// any network traffic. Afterwards the callbacks fill the exchange, and its flags together with the
// status decide between an answer, an answer with a body error, and a failure.
Result<HttpResponse> perform(CURL* curl, const HttpRequest& request, Method method, const ChunkSink* sink) {
    Result<UrlHandle> url = checked_url(request.url);
    if (!url) {
        return url.error();
    }
    Result<TextList> headers = header_list(request.headers);
    if (!headers) {
        return headers.error();
    }
    const TextList resolve = resolve_list(request.resolve);
    // Clears the options of the previous request, so none leak into this one, while open
    // connections stay available for reuse.
    curl_easy_reset(curl);
    Exchange exchange{.curl = curl, .request = &request, .sink = sink};
    set_transfer_options(curl, url->get(), headers->get(), resolve.get(), request, method, exchange);
    char error_text[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);
    const CURLcode code = curl_easy_perform(curl);
    // The handle outlives this exchange's address and buffer.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(curl, CURLOPT_CURLU, nullptr);
    exchange.response.status = response_status(curl);
    // A stop by the sink makes libcurl report a write error, yet the caller asked for it, so it
    // counts as success.
    if (code == CURLE_OK || exchange.stopped_by_sink) {
        return std::move(exchange.response);
    }
    std::string reason = error_text[0] != '\0' ? error_text : curl_easy_strerror(code);
    // Refusal is the reason only if no answer came at all. If one address was refused but another
    // one answered, a later failure keeps its own text.
    if (exchange.address_refused && exchange.response.status == 0) {
        reason = "refusing to connect to an address that is not allowed";
    } else if (exchange.body_too_large) {
        // The cap can be read without a test: the flag is set only when one exists.
        reason = fmt::format("the answer's body is larger than {} bytes", *request.max_body_bytes);
    }
    // Without a status there is nothing to return but the error. Once a status has arrived, the
    // caller still gets the headers and the part of the body received, with the reason in
    // body_error.
    if (exchange.response.status == 0) {
        return fail(std::move(reason));
    }
    exchange.response.body_error = std::move(reason);
    return std::move(exchange.response);
}

/// What one SMTP exchange notes of the dialogue: the server's last refusal and whether the message
/// would go without a login.
struct MailExchange {
    std::string last_refusal;
    bool logged_in = false;
    bool unauthenticated = false;
};

// Compares a prefix without regard to case and does not look for a word boundary; a caller that
// needs one includes the space, as in "AUTH ".
bool starts_with_word(std::string_view line, std::string_view word) {
    return line.size() >= word.size() && strncasecmp(line.data(), word.data(), word.size()) == 0;
}

/// Watches the commands and replies; the text of a command is never kept, as it may hold credentials.
int on_mail_dialogue(CURL*, curl_infotype type, char* data, std::size_t size, void* user) {
    auto& exchange = *static_cast<MailExchange*>(user);
    const std::string_view line(data, size);
    if (type == CURLINFO_HEADER_OUT) {
        if (starts_with_word(line, "AUTH ")) {
            // Records that a login was attempted, not that it succeeded; a rejected login shows up
            // as a refusal from the server.
            exchange.logged_in = true;
        } else if (starts_with_word(line, "MAIL FROM") && !exchange.logged_in) {
            // MAIL FROM opens the message, so reaching it without an earlier AUTH means the login
            // was skipped. The flag makes on_mail_progress abort.
            exchange.unauthenticated = true;
        }
    } else if (type == CURLINFO_HEADER_IN && !line.empty() && (line.front() == '4' || line.front() == '5')) {
        // SMTP replies starting with 4 or 5 are temporary or permanent refusals. A later one
        // replaces an earlier one, and the line ending is cut, so "550 No such user" can go into
        // an error message.
        exchange.last_refusal = std::string(line.substr(0, line.find_last_not_of("\r\n") + 1));
    }
    return 0;
}

/// Stops the exchange before the message goes when libcurl skipped the login.
int on_mail_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // Any nonzero result makes libcurl abort the transfer.
    return static_cast<MailExchange*>(user)->unauthenticated ? 1 : 0;
}

void set_mail_options(CURL* curl, const MailRequest& request, MailExchange& exchange) {
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Demands TLS for the whole exchange: if the server cannot upgrade the connection, libcurl
    // fails instead of sending the password in the clear.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::max<long>(1, request.connect_timeout.count()));
    // Together with the next option, this ends a transfer that stays below one byte a second for
    // the stall time. A large message that keeps moving is not cut off, and the minimum of 1
    // matters because 0 would switch the check off.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, std::max<long>(1, request.stall_timeout.count()));
    if (request.ca_file) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, request.ca_file->c_str());
    }
    curl_easy_setopt(curl, CURLOPT_USERNAME, request.username.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, request.password.c_str());
    curl_easy_setopt(curl, CURLOPT_LOGIN_OPTIONS, request.login_options.c_str());
    // libcurl calls the debug function only in verbose mode; with that function set, the dialogue
    // goes there instead of to standard error.
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, on_mail_dialogue);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &exchange);
    // The progress function is called only when this is switched off.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_mail_progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &exchange);
}

} // namespace

// Header names compare without regard to case, and the first match wins. The view points into this
// response, so it is valid only while the response and its headers stay unchanged.
std::optional<std::string_view> HttpResponse::header(std::string_view name) const {
    for (const HttpHeader& entry : headers) {
        if (entry.name.size() == name.size() &&
            strncasecmp(entry.name.data(), name.data(), name.size()) == 0) {
            return std::string_view(entry.value);
        }
    }
    return std::nullopt;
}

Result<HttpClient> HttpClient::create() {
    // The static runs the global setup once per process, even if several threads arrive together.
    // Its result is kept, so after a failure later calls report the same error.
    static const CURLcode global_init = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (global_init != CURLE_OK) {
        return fail(curl_easy_strerror(global_init));
    }
    Handle handle(curl_easy_init(), [](void* curl) { curl_easy_cleanup(curl); });
    if (!handle) {
        return fail("libcurl could not make a handle");
    }
    return HttpClient(std::move(handle));
}

// Without a sink the whole body is collected, up to the request's cap.
Result<HttpResponse> HttpClient::post(const HttpRequest& request) {
    return perform(m_handle.get(), request, Method::Post, nullptr);
}

Result<HttpResponse> HttpClient::post(const HttpRequest& request, const ChunkSink& sink) {
    return perform(m_handle.get(), request, Method::Post, &sink);
}

Result<HttpResponse> HttpClient::get(const HttpRequest& request, const ChunkSink& sink) {
    return perform(m_handle.get(), request, Method::Get, &sink);
}

Result<HttpResponse> HttpClient::get(const HttpRequest& request) {
    return perform(m_handle.get(), request, Method::Get, nullptr);
}

// Builds the address part by part, so libcurl checks each one and a strange host cannot alter the
// rest. Each step runs only if the previous ones succeeded, so the code at the end belongs to the
// first failure.
Result<std::string> HttpClient::mail_url(std::string_view host, std::uint16_t port,
                                         std::string_view greeting_name, bool starttls) {
    UrlHandle url(curl_url());
    if (!url) {
        return fail("out of memory");
    }
    const std::string host_text(host);
    const std::string port_text = std::to_string(port);
    // For SMTP, libcurl sends the path of the address as the name in its greeting to the server.
    const std::string path = "/" + std::string(greeting_name);
    // With smtp the connection starts in plain text and is upgraded, which set_mail_options makes
    // mandatory; with smtps it is encrypted from the first byte.
    CURLUcode code = curl_url_set(url.get(), CURLUPART_SCHEME, starttls ? "smtp" : "smtps", 0);
    if (code == CURLUE_OK) {
        code = host.empty() ? CURLUE_NO_HOST : curl_url_set(url.get(), CURLUPART_HOST, host_text.c_str(), 0);
    }
    if (code == CURLUE_OK) {
        code = curl_url_set(url.get(), CURLUPART_PORT, port_text.c_str(), 0);
    }
    if (code == CURLUE_OK) {
        // Encoding keeps characters that are special in an address from breaking it; a space
        // becomes %20.
        code = curl_url_set(url.get(), CURLUPART_PATH, path.c_str(), CURLU_URLENCODE);
    }
    if (code != CURLUE_OK) {
        return fail(curl_url_strerror(code));
    }
    return url_part(url.get(), CURLUPART_URL);
}

Result<MailMessage> HttpClient::build_mail(const std::vector<MailPart>& parts) {
    // The structure is created for this client's handle, the same one send_mail uses. Its deleter
    // frees the parts added so far on each early return.
    MailMessage::Handle mime(curl_mime_init(m_handle.get()),
                             [](void* handle) { curl_mime_free(static_cast<curl_mime*>(handle)); });
    if (!mime) {
        return fail("out of memory");
    }
    for (const MailPart& part : parts) {
        curl_mimepart* added = curl_mime_addpart(static_cast<curl_mime*>(mime.get()));
        if (added == nullptr) {
            return fail("out of memory");
        }
        // libcurl copies the data, so the parts need not outlive this call, and the explicit size
        // lets them hold zero bytes.
        CURLcode code = curl_mime_data(added, part.data.data(), part.data.size());
        if (code == CURLE_OK) {
            code = curl_mime_type(added, part.type.c_str());
        }
        if (code == CURLE_OK) {
            code = curl_mime_encoder(added, part.encoder.c_str());
        }
        if (code == CURLE_OK && part.filename) {
            code = curl_mime_filename(added, part.filename->c_str());
        }
        if (code != CURLE_OK) {
            return fail(curl_easy_strerror(code));
        }
    }
    return MailMessage(std::move(mime));
}

// The message is only borrowed and must live until this returns. The options hold pointers to the
// local lists and the exchange, which is why the handle is reset before they go out of scope.
Result<void> HttpClient::send_mail(const MailRequest& request, const MailMessage& message) {
    CURL* curl = m_handle.get();
    curl_easy_reset(curl);
    TextList headers;
    for (const std::string& line : request.headers) {
        headers.reset(curl_slist_append(headers.release(), line.c_str()));
    }
    const TextList recipients(curl_slist_append(nullptr, fmt::format("<{}>", request.recipient).c_str()));
    const TextList resolve = resolve_list(request.resolve);
    MailExchange exchange;
    set_mail_options(curl, request, exchange);
    const std::string sender = fmt::format("<{}>", request.sender);
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, sender.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(curl, CURLOPT_RESOLVE, resolve.get());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, static_cast<curl_mime*>(message.mime()));
    char error_text[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);
    const CURLcode code = curl_easy_perform(curl);
    // The handle outlives this exchange's lists, buffer and credentials.
    curl_easy_reset(curl);
    // Tested first, because the abort from on_mail_progress would otherwise appear as a vague
    // message about a callback.
    if (exchange.unauthenticated) {
        return fail("the server offers no PLAIN or LOGIN login, so the message was not sent");
    }
    if (code == CURLE_OK) {
        return {};
    }
    std::string reason = error_text[0] != '\0' ? error_text : curl_easy_strerror(code);
    if (!exchange.last_refusal.empty()) {
        // Adds the server's own words, for instance " (550 No such user)", which usually say more
        // than libcurl's text.
        reason += fmt::format(" ({})", exchange.last_refusal);
    }
    return fail(std::move(reason));
}

bool is_loopback_or_unspecified(const sockaddr& address) {
    if (address.sa_family == AF_INET) {
        const std::uint32_t v4 = ntohl(reinterpret_cast<const sockaddr_in&>(address).sin_addr.s_addr);
        return (v4 >> 24) == 127 || v4 == 0;
    }
    if (address.sa_family != AF_INET6) {
        // Other families, such as local sockets, carry no IP address to judge.
        return false;
    }
    const in6_addr& v6 = reinterpret_cast<const sockaddr_in6&>(address).sin6_addr;
    if (IN6_IS_ADDR_LOOPBACK(&v6) || IN6_IS_ADDR_UNSPECIFIED(&v6)) {
        return true;
    }
    // An IPv4-mapped address reaches the IPv4 address it carries.
    return IN6_IS_ADDR_V4MAPPED(&v6) && (v6.s6_addr[12] == 127 || (v6.s6_addr[12] | v6.s6_addr[13] |
                                                                   v6.s6_addr[14] | v6.s6_addr[15]) == 0);
}

bool is_valid_header_token(std::string_view value) {
    for (const char byte : value) {
        // Where char is signed, bytes from 0x80 up are negative and would count as control
        // characters. The conversion keeps them allowed, so UTF-8 text passes, as do a tab and an
        // empty value.
        const auto code = static_cast<unsigned char>(byte);
        if ((code < 0x20 && code != '\t') || code == 0x7f) {
            return false;
        }
    }
    return true;
}

} // namespace vorlith
