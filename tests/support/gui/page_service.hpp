// SPDX-License-Identifier: MIT
#pragma once

#include <httplib.h>

#include <string>

namespace vorlith::testing {

/// Lets pages of any origin read every answer of `server`: each answer allows any origin, and preflights
/// are answered for the headers and methods the interface sends.
void serve_any_origin(httplib::Server& server);

/// Answers the service's sign-in with `user` (the user record as JSON) and `token`.
void answer_sign_in(httplib::Server& server, const std::string& user, const std::string& token);

} // namespace vorlith::testing
