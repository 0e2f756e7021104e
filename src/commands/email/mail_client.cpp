// SPDX-License-Identifier: MIT
#include "commands/email/email.hpp"

#include "utils/process.hpp"

#include <fmt/format.h>

namespace vorlith {

namespace {

/// The RFC 3986 unreserved characters, which stay as they are.
bool is_unreserved(unsigned char byte) {
    // The ranges are spelled out, so the answer does not depend on the locale, and bytes from 0x80
    // up are refused.
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

/// Every other byte as "%" and two upper-case hexadecimal digits.
std::string percent_encoded(std::string_view text) {
    std::string encoded;
    encoded.reserve(text.size());
    for (const char character : text) {
        // A plain char may be signed. Without the cast a byte of a UTF-8 sequence could reach the
        // formatter as a negative number; with it, "é" gives "%C3%A9".
        const auto byte = static_cast<unsigned char>(character);
        if (is_unreserved(byte)) {
            encoded += character;
        } else {
            fmt::format_to(std::back_inserter(encoded), "%{:02X}", byte);
        }
    }
    return encoded;
}

} // namespace

std::string mailto_link(std::string_view to_email, std::string_view subject, std::string_view body) {
    // Each argument is encoded on its own, before the separators are put in. A "&" in the subject
    // becomes "%26" and cannot begin another field, and a line feed in the body becomes "%0A".
    return fmt::format("mailto:{}?subject={}&body={}", percent_encoded(to_email), percent_encoded(subject),
                       percent_encoded(body));
}

Result<void> open_email_client(std::string_view to_email, std::string_view subject, std::string_view body) {
    Result<void> started = spawn_detached({"xdg-open", mailto_link(to_email, subject, body)});
    return started ? started : Result<void>(fail("Failed to open email client: " + started.error().message));
}

} // namespace vorlith
