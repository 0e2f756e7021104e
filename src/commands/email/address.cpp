// SPDX-License-Identifier: MIT
#include "commands/email/email.hpp"

#include "commands/email/message.hpp"
#include "utils/ascii.hpp"
#include "utils/base64.hpp"
#include "utils/unicode.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <ctime>

namespace vorlith {

namespace {

/// A character of an atom: letters, digits and "!#$%&'*+-/=?^_`{|}~".
bool is_atext(char c) {
    return is_ascii_alphanumeric(c) ||
           std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) != std::string_view::npos;
}

/// Atoms joined by single dots.
bool is_dot_atom(std::string_view text) {
    // With misplaced dots ruled out here, the character test below can treat a dot like any other
    // character: "a.b" passes, while ".a", "a." and "a..b" fail.
    if (text.empty() || text.front() == '.' || text.back() == '.' ||
        text.find("..") != std::string_view::npos) {
        return false;
    }
    return std::all_of(text.begin(), text.end(), [](char c) { return c == '.' || is_atext(c); });
}

/// A quoted string of printable ASCII with backslash pairs.
bool is_quoted_user(std::string_view text) {
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') {
        return false;
    }
    // The loop covers what lies between the outer quotes, so it stops before the last character.
    for (std::size_t index = 1; index + 1 < text.size(); ++index) {
        const char c = text[index];
        if (c == '\\') {
            ++index;
            // The escaped character must not be the closing quote. In the four characters "a\" the
            // backslash is at index 2, the escaped quote at 3 is the last one, and the string is
            // refused as unclosed.
            if (index + 1 >= text.size()) {
                return false;
            }
        } else if (c == '"' || static_cast<unsigned char>(c) > 0x7e) {
            // An unescaped quote inside, or a byte above 0x7e, is refused. Control characters
            // below the space are not tested because check_email_address turns them away earlier.
            return false;
        }
    }
    return true;
}

/// An ASCII host name: labels of letters, digits and inner hyphens, 1 to 63 characters each.
bool is_host_name(std::string_view text) {
    if (text.empty() || text.size() > 253) {
        return false;
    }
    std::size_t start = 0;
    // The bound includes text.size() so that a trailing dot is noticed: for "a." the second round
    // starts at 2, finds an empty label and fails. For "a.b" the start ends at 4 and the loop
    // stops.
    while (start <= text.size()) {
        const std::size_t dot = std::min(text.find('.', start), text.size());
        const std::string_view label = text.substr(start, dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-' ||
            !std::all_of(label.begin(), label.end(),
                         [](char c) { return is_ascii_alphanumeric(c) || c == '-'; })) {
            return false;
        }
        start = dot + 1;
    }
    return true;
}

/// "[192.0.2.1]" or "[IPv6:2001:db8::1]".
bool is_address_literal(std::string_view text) {
    if (text.size() < 3 || text.front() != '[' || text.back() != ']') {
        return false;
    }
    // inet_pton needs a terminated string, which a view does not promise, hence the copy. The 16
    // bytes fit an IPv6 address, and the parsed result itself is not used.
    std::string inner(text.substr(1, text.size() - 2));
    unsigned char bytes[16];
    if (inner.starts_with("IPv6:")) {
        return inet_pton(AF_INET6, inner.c_str() + 5, bytes) == 1;
    }
    return inet_pton(AF_INET, inner.c_str(), bytes) == 1;
}

bool has_control_character(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, UTF-8 bytes would be negative and count as below 0x20 without this
        // cast.
        const auto code = static_cast<unsigned char>(c);
        return code < 0x20 || code == 0x7f;
    });
}

/// Words of atoms separated by single spaces, which a header may carry as they are.
bool is_plain_phrase(std::string_view text) {
    // A dot is no atom character, so "Dept. A" is not plain and mailbox puts it in quotes.
    return !text.starts_with(' ') && !text.ends_with(' ') && text.find("  ") == std::string_view::npos &&
           std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || is_atext(c); });
}

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // Both characters have a meaning inside quotes, so a"b becomes "a\"b".
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + '"';
}

} // namespace

Result<void> check_email_address(std::string_view address) {
    // Brackets are looked at first because they have their own error texts: "<a@b>" is "Invalid
    // input" and "<a@b" is "Unbalanced angle bracket".
    if (address.find_first_of("<>") != std::string_view::npos) {
        const auto opened = std::count(address.begin(), address.end(), '<');
        const auto closed = std::count(address.begin(), address.end(), '>');
        return fail(opened == closed ? "Invalid input" : "Unbalanced angle bracket");
    }
    // This also refuses a space inside a quoted user, and a CR or LF anywhere.
    if (has_control_character(address) || address.find(' ') != std::string_view::npos) {
        return fail("Invalid input");
    }
    // The last @ divides the address, since a quoted user may hold one itself, as in
    // "a@b"@example.org.
    const std::size_t at = address.rfind('@');
    if (at == std::string_view::npos || at == 0 || at + 1 == address.size()) {
        return fail("Missing domain or user");
    }
    const std::string_view user = address.substr(0, at);
    if (!is_dot_atom(user) && !is_quoted_user(user)) {
        return fail("Invalid email user");
    }
    const std::string_view domain = address.substr(at + 1);
    if (!is_host_name(domain) && !is_address_literal(domain)) {
        return fail("Invalid email domain");
    }
    return {};
}

std::string encoded_words(std::string_view text) {
    // 45 bytes make 60 Base64 characters, so each word stays within 75 characters.
    constexpr std::size_t chunk_bytes = 45;
    // A full word has 10 characters of prefix, 60 of Base64 and 2 of suffix, 72 together. A text
    // of 100 ASCII bytes becomes words of 45, 45 and 10 bytes, and an empty text gives an empty
    // result.
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = std::min(start + chunk_bytes, text.size());
        // A word ends on a character boundary, never inside a UTF-8 sequence.
        while (end < text.size() && end > start + 1 &&
               (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) {
            // If a two-byte character starts at offset 44, the end moves from 45 back to 44 and
            // the character opens the next word. The limit of start + 1 keeps at least one byte
            // per word, so malformed text cannot stall the loop.
            --end;
        }
        const std::string_view chunk = text.substr(start, end - start);
        const auto* data = reinterpret_cast<const std::uint8_t*>(chunk.data());
        // Words after the first begin on a folded line, a line break followed by a space.
        out += (out.empty() ? "" : "\r\n ") + ("=?utf-8?b?" + base64_encode({data, chunk.size()}) + "?=");
        start = end;
    }
    return out;
}

std::string header_text(std::string_view text) {
    return is_ascii(text) ? std::string(text) : encoded_words(text);
}

std::string mailbox(std::string_view name, std::string_view address) {
    if (name.empty()) {
        return std::string(address);
    }
    // The non-ASCII test comes first because quoting would leave such bytes raw in the header.
    // "Rights Desk" goes out as it is, and "Desk, Rights" is quoted for its comma.
    const std::string phrase = !is_ascii(name)         ? encoded_words(name)
                               : is_plain_phrase(name) ? std::string(name)
                                                       : quoted(name);
    return phrase + " <" + std::string(address) + ">";
}

std::string mail_date(std::chrono::system_clock::time_point instant) {
    // Fixed English names are used because the names strftime writes depend on the locale.
    static constexpr std::array<std::string_view, 7> days{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr std::array<std::string_view, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t seconds = std::chrono::system_clock::to_time_t(instant);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char clock[16];
    std::strftime(clock, sizeof clock, "%H:%M:%S", &utc);
    // The day has no leading zero: the epoch gives "Thu, 1 Jan 1970 00:00:00 +0000".
    return std::string(days.at(utc.tm_wday)) + ", " + std::to_string(utc.tm_mday) + " " +
           std::string(months.at(utc.tm_mon)) + " " + std::to_string(utc.tm_year + 1900) + " " + clock +
           " +0000";
}

} // namespace vorlith
