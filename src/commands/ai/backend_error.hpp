// SPDX-License-Identifier: MIT
#pragma once

#include "utils/http_client.hpp"

#include <string>
#include <string_view>

namespace vorlith::ai {

/// The text of an answer's body, decoded by the charset its Content-Type names (UTF-8 when it names
/// none or one unknown here), bytes that cannot be decoded replaced by U+FFFD; empty when the body could
/// not be read to its end.
std::string answer_text(const HttpResponse& answer);

/// The standard reason phrase of a status ("Not Found" for 404), or empty when it has none.
std::string_view reason_phrase(long status);

/// The structured error string of a failed answer, "VORLITH_ERR::{status}::{code}::{message}" and, when
/// the body is JSON other than null, "::" and that JSON written compactly with sorted keys. Every "::"
/// inside the message and the JSON becomes ":\u200B:", so the interface can split on "::". Never fails.
std::string format_backend_error(const HttpResponse& answer);

} // namespace vorlith::ai
