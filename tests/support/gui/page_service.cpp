// SPDX-License-Identifier: MIT
#include "support/gui/page_service.hpp"

#include <fmt/format.h>

namespace vorlith::testing {

// Prepares a test server for a page loaded from another origin. Both functions only register
// handlers, which then run for each matching request.
void serve_any_origin(httplib::Server& server) {
    server.set_post_routing_handler([](const httplib::Request&, httplib::Response& response) {
        response.set_header("Access-Control-Allow-Origin", "*");
    });
    // The preflight's answer gets its allowed origin from the post-routing handler above.
    server.Options(".*", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type");
        response.set_header("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
        response.status = 204;
    });
}

void answer_sign_in(httplib::Server& server, const std::string& user, const std::string& token) {
    // `user` goes in as raw JSON and `token` between quotes: {"id":1} and abc give
    // {"user":{"id":1},"token":"abc"}. The text is built once, so each sign-in gets it whatever
    // credentials it sends.
    server.Post("/api/auth/login", [answer = fmt::format(R"({{"user":{},"token":"{}"}})", user, token)](
                                       const httplib::Request&, httplib::Response& response) {
        response.set_content(answer, "application/json");
    });
}

} // namespace vorlith::testing
