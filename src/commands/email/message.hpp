// SPDX-License-Identifier: MIT
#pragma once

// Header texts of a query e-mail; shared by the units of the e-mail family, not part of its interface.

#include <chrono>
#include <string>
#include <string_view>

namespace vorlith {

/// RFC 2047 encoded words ("=?utf-8?b?...?=") of a UTF-8 text, folded onto continuation lines.
std::string encoded_words(std::string_view text);

/// An unstructured header value: ASCII as it is, other text as encoded words.
std::string header_text(std::string_view text);

/// "name <address>" with the name as an atom phrase, a quoted string or encoded words; the bare address
/// when the name is empty.
std::string mailbox(std::string_view name, std::string_view address);

/// The RFC 5322 date of an instant in UTC: "Wed, 16 Dec 2026 17:43:28 +0000".
std::string mail_date(std::chrono::system_clock::time_point instant);

} // namespace vorlith
