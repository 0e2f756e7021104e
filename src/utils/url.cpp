// SPDX-License-Identifier: MIT
#include "utils/url.hpp"

#include "utils/ascii.hpp"

#include <fmt/format.h>
#include <unicode/uidna.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

namespace vorlith {

namespace {

// Parses an absolute URL into the parts of a `Url` and writes such a value back as text.
// `parse_url` cleans the input and reads the scheme; outside the special schemes the remainder is
// kept unparsed as the path. For a special scheme it cuts off the authority, then the fragment,
// then the query, and normalises what is left as the path. `parse_authority` hands the host to
// `parse_host`, which recognises IPv6, IPv4 and domain names, and then the port to `parse_port`,
// which needs the scheme to be set already. The parsed parts are stored in serialised form, so
// `Url::href` just joins them.
constexpr std::string_view special_schemes[] = {"http", "https", "ws", "wss", "ftp"};

std::optional<std::uint16_t> default_port(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") {
        return 80;
    }
    if (scheme == "https" || scheme == "wss") {
        return 443;
    }
    if (scheme == "ftp") {
        return 21;
    }
    return std::nullopt;
}

bool is_ascii_alpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string ascii_lower(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](char c) { return ascii_lower(c); });
    return lowered;
}

// Gives -1 for a character that is not a hexadecimal digit, which callers also use as the digit
// test.
int hex_value(char c) {
    if (is_ascii_digit(c)) {
        return c - '0';
    }
    const char lower = ascii_lower(c);
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

/// The percent-encode sets of the Standard, each a superset of the C0 control set.
enum class EncodeSet { Fragment, SpecialQuery, Path, Userinfo };

/// The printable ASCII characters each set adds to the C0 control set.
std::string_view encode_set_extra(EncodeSet set) {
    switch (set) {
    case EncodeSet::Fragment:
        return " \"<>`";
    case EncodeSet::SpecialQuery:
        return " \"#<>'";
    case EncodeSet::Path:
        return " \"#<>?^`{}";
    case EncodeSet::Userinfo:
        return " \"#<>?^`{}/:;=@[\\]|";
    }
    return {};
}

// The upper bound takes in DEL and the bytes of non-ASCII UTF-8 characters, so "é" becomes
// "%C3%A9" in each set.
bool in_encode_set(unsigned char c, EncodeSet set) {
    return c < 0x20 || c > 0x7e || encode_set_extra(set).find(static_cast<char>(c)) != std::string_view::npos;
}

// "%" is in none of the sets, so escapes already present are not encoded twice: "a%20b c" becomes
// "a%20b%20c" for a path.
std::string percent_encode(std::string_view text, EncodeSet set) {
    std::string out;
    for (const char c : text) {
        if (in_encode_set(static_cast<unsigned char>(c), set)) {
            out += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        } else {
            out += c;
        }
    }
    return out;
}

std::string percent_decode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "%" without two hexadecimal digits after it stays as literal text, as in "%4" or
        // "%zz".
        if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
            hex_value(text[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, the letter "A"; the skip below then passes its two
            // digits.
            out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

/// The input without leading and trailing C0 controls and spaces, and without any tab or newline.
std::string cleaned_input(std::string_view input) {
    const auto is_c0_or_space = [](char c) {
        return static_cast<unsigned char>(c) <= 0x20;
    };
    while (!input.empty() && is_c0_or_space(input.front())) {
        input.remove_prefix(1);
    }
    while (!input.empty() && is_c0_or_space(input.back())) {
        input.remove_suffix(1);
    }
    std::string cleaned;
    // Tabs and line breaks go from the middle as well, so a scheme or host broken across lines is
    // joined again.
    std::copy_if(input.begin(), input.end(), std::back_inserter(cleaned),
                 [](char c) { return c != '\t' && c != '\n' && c != '\r'; });
    return cleaned;
}

/// An IPv4 part in decimal, octal ("0" prefix) or hexadecimal ("0x" prefix); none when it is not one.
/// Values past 2^32 are held at 2^32, which every caller refuses.
std::optional<std::uint64_t> ipv4_number(std::string_view part) {
    if (part.empty()) {
        return std::nullopt;
    }
    int radix = 10;
    // "0x" with nothing after it loses its prefix and reads as 0. A lone "0" is too short for
    // either prefix and stays decimal.
    if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
        radix = 16;
        part.remove_prefix(2);
    } else if (part.size() >= 2 && part[0] == '0') {
        radix = 8;
        part.remove_prefix(1);
    }
    constexpr std::uint64_t ceiling = std::uint64_t(1) << 32;
    std::uint64_t value = 0;
    for (const char c : part) {
        const int digit = hex_value(c);
        if (digit < 0 || digit >= radix) {
            return std::nullopt;
        }
        // Clamping at each digit keeps the value at most 2^32, so multiplying by 16 and adding 15
        // cannot overflow 64 bits however long the part is.
        value =
            std::min(ceiling, value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit));
    }
    return value;
}

std::vector<std::string_view> split_dots(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        // Without a further dot the length is far too large and `substr` cuts it at the end of the
        // text. Empty text thus gives one empty part, and callers can use `back()`.
        parts.push_back(text.substr(start, dot - start));
        if (dot == std::string_view::npos) {
            return parts;
        }
        start = dot + 1;
    }
}

/// True when the host's last label (one trailing dot aside) is a number, so the host is an IPv4 address.
bool ends_in_number(std::string_view host) {
    std::vector<std::string_view> parts = split_dots(host);
    if (parts.back().empty()) {
        if (parts.size() == 1) {
            return false;
        }
        parts.pop_back();
    }
    const std::string_view last = parts.back();
    if (!last.empty() && std::all_of(last.begin(), last.end(), is_ascii_digit)) {
        return true;
    }
    return ipv4_number(last).has_value();
}

// Accepts one to four parts, where the last one fills the bytes that the others leave. "127.1"
// gives 127 and 1, then 1 + (127 << 24), which is 127.0.0.1.
Result<std::uint32_t> parse_ipv4(std::string_view host) {
    std::vector<std::string_view> parts = split_dots(host);
    if (parts.back().empty() && parts.size() > 1) {
        parts.pop_back();
    }
    if (parts.size() > 4) {
        return fail("IPv4 address with more than four parts");
    }
    std::vector<std::uint64_t> numbers;
    for (const std::string_view part : parts) {
        const std::optional<std::uint64_t> number = ipv4_number(part);
        if (!number) {
            return fail(fmt::format("invalid IPv4 address part \"{}\"", part));
        }
        numbers.push_back(*number);
    }
    // Parts before the last hold one byte each. `numbers` has at least one entry here, because
    // splitting gives at least one part, so `end() - 1` is valid.
    if (std::any_of(numbers.begin(), numbers.end() - 1, [](std::uint64_t n) { return n > 255; })) {
        return fail("IPv4 address part out of range");
    }
    // With two numbers the last may use 8 * 3 = 24 bits, with four it may use 8. With one the
    // limit is 2^32, which also refuses a value clamped by `ipv4_number`.
    const std::uint64_t last_limit = std::uint64_t(1) << (8 * (5 - numbers.size()));
    if (numbers.back() >= last_limit) {
        return fail("IPv4 address out of range");
    }
    std::uint64_t address = numbers.back();
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
        address += numbers[i] << (8 * (3 - i));
    }
    return static_cast<std::uint32_t>(address);
}

std::string serialise_ipv4(std::uint32_t address) {
    return fmt::format("{}.{}.{}.{}", address >> 24, (address >> 16) & 0xff, (address >> 8) & 0xff,
                       address & 0xff);
}

/// Reads the dotted IPv4 tail of an IPv6 address into `pieces` from `index`; false when it is not one.
bool read_embedded_ipv4(std::string_view text, std::size_t& pointer, std::array<std::uint16_t, 8>& pieces,
                        std::size_t& index) {
    // The tail fills two of the eight pieces, so 6 is the last index where it can start.
    if (index > 6) {
        return false;
    }
    int numbers_seen = 0;
    while (pointer < text.size()) {
        if (numbers_seen > 0) {
            if (text[pointer] != '.' || numbers_seen >= 4) {
                return false;
            }
            ++pointer;
        }
        if (pointer >= text.size() || !is_ascii_digit(text[pointer])) {
            return false;
        }
        std::optional<int> part;
        while (pointer < text.size() && is_ascii_digit(text[pointer])) {
            const int digit = text[pointer] - '0';
            // A part that is already 0 may not take another digit: "0" is accepted and "01"
            // refused, unlike in `ipv4_number`.
            if (part == 0) {
                return false;
            }
            part = part.value_or(0) * 10 + digit;
            if (*part > 255) {
                return false;
            }
            ++pointer;
        }
        pieces[index] = static_cast<std::uint16_t>(pieces[index] * 0x100 + *part);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) {
            ++index;
        }
    }
    // The loop runs to the end of the text, so text after the four parts has already been refused.
    return numbers_seen == 4;
}

// Reads the address without its brackets. `compress` records the index after the "::", and the
// pieces read after it are moved to the end once the text is used up.
std::optional<std::array<std::uint16_t, 8>> read_ipv6(std::string_view text) {
    std::array<std::uint16_t, 8> pieces{};
    std::size_t index = 0;
    std::optional<std::size_t> compress;
    std::size_t pointer = 0;
    if (!text.empty() && text[0] == ':') {
        if (text.size() < 2 || text[1] != ':') {
            return std::nullopt;
        }
        pointer = 2;
        // Advancing the index leaves one zero piece behind, so "::" stands for at least one piece.
        compress = ++index;
    }
    while (pointer < text.size()) {
        if (index == 8) {
            return std::nullopt;
        }
        if (text[pointer] == ':') {
            // A second "::" would make the length of both gaps ambiguous.
            if (compress) {
                return std::nullopt;
            }
            ++pointer;
            compress = ++index;
            continue;
        }
        unsigned value = 0;
        std::size_t length = 0;
        // Stops after four digits; a fifth is then neither ":" nor "." and is refused below.
        while (length < 4 && pointer < text.size() && hex_value(text[pointer]) >= 0) {
            value = value * 16 + static_cast<unsigned>(hex_value(text[pointer]));
            ++pointer;
            ++length;
        }
        if (pointer < text.size() && text[pointer] == '.') {
            if (length == 0) {
                return std::nullopt;
            }
            // The digits before the dot were read as hexadecimal, so the position goes back to
            // read them again as decimal.
            pointer -= length;
            if (!read_embedded_ipv4(text, pointer, pieces, index)) {
                return std::nullopt;
            }
            break;
        }
        if (pointer < text.size() && text[pointer] == ':') {
            ++pointer;
            // A single ":" at the end lacks the piece it announces. In "1::" the second colon is
            // still to come, so that form passes.
            if (pointer == text.size()) {
                return std::nullopt;
            }
        } else if (pointer < text.size()) {
            return std::nullopt;
        }
        pieces[index++] = static_cast<std::uint16_t>(value);
    }
    if (compress) {
        // Moves the pieces after "::" to the end, last one first, in exchange for zeros. In "1::2"
        // the 2 is at index 2 and `compress` is 2, so one swap puts it at index 7.
        std::size_t swaps = index - *compress;
        for (std::size_t last = 7; last != 0 && swaps > 0; --last, --swaps) {
            std::swap(pieces[last], pieces[*compress + swaps - 1]);
        }
    } else if (index != 8) {
        return std::nullopt;
    }
    return pieces;
}

std::string serialise_ipv6(const std::array<std::uint16_t, 8>& pieces) {
    // The first longest run of two or more zero pieces is written as "::".
    std::optional<std::size_t> compress;
    // Starting at 1 leaves a single zero piece written as "0".
    std::size_t longest = 1;
    for (std::size_t start = 0; start < 8;) {
        std::size_t end = start;
        while (end < 8 && pieces[end] == 0) {
            ++end;
        }
        // The strict comparison keeps the first of two equally long runs. In 1:0:0:2:0:0:0:3 the
        // later run is longer, giving "[1:0:0:2::3]".
        if (end - start > longest) {
            longest = end - start;
            compress = start;
        }
        start = std::max(end, start + 1);
    }
    std::string out = "[";
    for (std::size_t i = 0; i < 8; ++i) {
        if (compress && i == *compress) {
            // After an earlier piece one ":" is already written, so one more completes the "::";
            // at the start both are needed.
            out += i == 0 ? "::" : ":";
            i += longest - 1;
            continue;
        }
        out += fmt::format("{:x}", pieces[i]);
        if (i != 7) {
            out += ':';
        }
    }
    return out + "]";
}

struct IdnaDeleter {
    void operator()(UIDNA* idna) const { uidna_close(idna); }
};

/// ICU's UTS #46 processing with the URL Standard's flags: CheckBidi and CheckJoiners on,
/// nontransitional, no STD3 rules; hyphen and DNS length errors are not faults.
const UIDNA* url_idna() {
    // Opened on the first call and shared from then on. If opening fails, the null pointer is kept
    // as well, and `domain_to_ascii` reports an error for each domain that needs IDNA.
    static const std::unique_ptr<UIDNA, IdnaDeleter> idna = [] {
        UErrorCode status = U_ZERO_ERROR;
        UIDNA* made = uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ |
                                          UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE,
                                      &status);
        return std::unique_ptr<UIDNA, IdnaDeleter>(U_SUCCESS(status) ? made : nullptr);
    }();
    return idna.get();
}

// ICU reports these as bits in `info.errors`, and `domain_to_ascii` masks them out before it
// judges the name.
constexpr std::uint32_t ignored_idna_errors = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                              UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                              UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

/// False when ASCII lower-casing alone gives the ASCII form: no code point beyond ASCII, no "xn--" label.
bool needs_idna(std::string_view domain) {
    if (std::any_of(domain.begin(), domain.end(),
                    [](char c) { return static_cast<unsigned char>(c) > 0x7f; })) {
        return true;
    }
    const std::vector<std::string_view> labels = split_dots(domain);
    // An "xn--" label is plain ASCII, but it goes through ICU so that its encoded content is
    // checked too.
    return std::any_of(labels.begin(), labels.end(),
                       [](std::string_view label) { return ascii_lower(label.substr(0, 4)) == "xn--"; });
}

Result<std::string> domain_to_ascii(std::string_view domain) {
    if (!needs_idna(domain)) {
        return ascii_lower(domain);
    }
    const UIDNA* idna = url_idna();
    if (idna == nullptr) {
        return fail("IDNA processing is not available");
    }
    std::string out(domain.size() * 4 + 64, '\0');
    // The second round is for a buffer that was too small: ICU then returns the length it needs.
    // Status and info are set up afresh each time, because an error left in the status would make
    // the call return at once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        UIDNAInfo info = UIDNA_INFO_INITIALIZER;
        const int32_t length =
            uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()), out.data(),
                                   static_cast<int32_t>(out.size()), &info, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(static_cast<std::size_t>(length));
            continue;
        }
        if (U_FAILURE(status)) {
            return fail(fmt::format("IDNA processing failed: {}", u_errorName(status)));
        }
        if ((info.errors & ~ignored_idna_errors) != 0) {
            return fail(fmt::format("the host \"{}\" is not a valid international domain name", domain));
        }
        out.resize(static_cast<std::size_t>(length));
        return out;
    }
    return fail("IDNA processing failed");
}

bool is_forbidden_domain_code_point(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // The host is percent-decoded by now, so "a%2Fb" is refused for its "/". A "%" still left, as
    // from "a%zz", is refused as well.
    return byte <= 0x20 || byte == 0x7f ||
           std::string_view("#%/:<>?@[\\]^|").find(c) != std::string_view::npos;
}

// Sets the host kind, the serialised host and, for an IP address, its numeric form. The caller
// passes a host that is not empty, but decoding and IDNA can still leave nothing, hence the later
// check for an empty result.
Result<void> parse_host(std::string_view input, Url& url) {
    if (input.starts_with('[')) {
        if (!input.ends_with(']')) {
            return fail("unclosed IPv6 address");
        }
        const std::optional<std::array<std::uint16_t, 8>> pieces =
            read_ipv6(input.substr(1, input.size() - 2));
        if (!pieces) {
            return fail(fmt::format("invalid IPv6 address {}", input));
        }
        url.host_kind = HostKind::Ipv6;
        url.ipv6 = *pieces;
        url.host = serialise_ipv6(*pieces);
        return {};
    }
    Result<std::string> ascii = domain_to_ascii(percent_decode(input));
    if (!ascii) {
        return ascii.error();
    }
    if (ascii->empty()) {
        return fail("empty host");
    }
    if (std::any_of(ascii->begin(), ascii->end(), is_forbidden_domain_code_point)) {
        return fail(fmt::format("forbidden code point in host \"{}\"", *ascii));
    }
    // Tested after decoding and IDNA mapping, so an address written with "%31" or with fullwidth
    // digits is also recognised as IPv4.
    if (ends_in_number(*ascii)) {
        Result<std::uint32_t> address = parse_ipv4(*ascii);
        if (!address) {
            return address.error();
        }
        url.host_kind = HostKind::Ipv4;
        url.ipv4 = *address;
        url.host = serialise_ipv4(*address);
        return {};
    }
    url.host_kind = HostKind::Domain;
    url.host = std::move(ascii).value();
    return {};
}

Result<void> parse_port(std::string_view text, Url& url) {
    if (text.empty()) {
        return {};
    }
    if (!std::all_of(text.begin(), text.end(), is_ascii_digit)) {
        return fail(fmt::format("invalid port \"{}\"", text));
    }
    std::uint32_t port = 0;
    for (const char c : text) {
        port = port * 10 + static_cast<std::uint32_t>(c - '0');
        // Checked after each digit, so the number stays small enough for 32 bits however many
        // digits follow. Leading zeros are accepted.
        if (port > 65535) {
            return fail(fmt::format("port {} out of range", text));
        }
    }
    if (default_port(url.scheme) != port) {
        url.port = static_cast<std::uint16_t>(port);
    }
    return {};
}

/// Splits the authority into credentials, host and port.
Result<void> parse_authority(std::string_view authority, Url& url) {
    // The last "@" ends the credentials. In "a@b@host" the user name is "a@b", stored as "a%40b".
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
        const std::string_view userinfo = authority.substr(0, at);
        // The first colon separates name and password, so later colons belong to the password.
        // Without one, `substr` takes the whole text as the name.
        const std::size_t colon = userinfo.find(':');
        url.username = percent_encode(userinfo.substr(0, colon), EncodeSet::Userinfo);
        if (colon != std::string_view::npos) {
            url.password = percent_encode(userinfo.substr(colon + 1), EncodeSet::Userinfo);
        }
        authority.remove_prefix(at + 1);
    }
    std::size_t port_colon = std::string_view::npos;
    bool in_brackets = false;
    // Colons inside brackets belong to an IPv6 address, so "[::1]:8080" is split at the colon
    // after the bracket.
    for (std::size_t i = 0; i < authority.size(); ++i) {
        if (authority[i] == '[') {
            in_brackets = true;
        } else if (authority[i] == ']') {
            in_brackets = false;
        } else if (authority[i] == ':' && !in_brackets) {
            port_colon = i;
            break;
        }
    }
    const std::string_view host = authority.substr(0, port_colon);
    if (host.empty()) {
        return fail("the address has no host");
    }
    if (Result<void> parsed = parse_host(host, url); !parsed) {
        return parsed;
    }
    return port_colon == std::string_view::npos ? Result<void>()
                                                : parse_port(authority.substr(port_colon + 1), url);
}

bool is_single_dot(std::string_view segment) {
    return segment == "." || ascii_lower(segment) == "%2e";
}

// Escaped dots count in either case, so "%2E%2e" climbs a folder just as ".." does.
bool is_double_dot(std::string_view segment) {
    const std::string lowered = ascii_lower(segment);
    return lowered == ".." || lowered == ".%2e" || lowered == "%2e." || lowered == "%2e%2e";
}

/// The serialised path of a special address: "\" read as "/", dot segments resolved, each segment
/// percent-encoded.
std::string parse_path(std::string_view text) {
    std::vector<std::string> segments;
    // `text` starts with a separator, or is empty.
    std::size_t start = text.empty() ? 0 : 1;
    while (true) {
        const std::size_t end = text.find_first_of("/\\", start);
        const std::string_view segment =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        const bool last = end == std::string_view::npos;
        if (is_double_dot(segment)) {
            // At the top there is nothing to remove, so "/../a" becomes "/a".
            if (!segments.empty()) {
                segments.pop_back();
            }
            // A final dot segment leaves an empty one, which keeps the trailing slash: "/a/b/.."
            // becomes "/a/", and "/a/." does too.
            if (last) {
                segments.emplace_back();
            }
        } else if (is_single_dot(segment)) {
            if (last) {
                segments.emplace_back();
            }
        } else {
            segments.push_back(percent_encode(segment, EncodeSet::Path));
        }
        if (last) {
            break;
        }
        start = end + 1;
    }
    std::string path;
    for (const std::string& segment : segments) {
        path += '/';
        path += segment;
    }
    return path.empty() ? "/" : path;
}

/// The scheme before the first ":", or none when the text does not start with one.
std::optional<std::string> read_scheme(std::string_view text) {
    if (text.empty() || !is_ascii_alpha(text[0])) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ':') {
            return ascii_lower(text.substr(0, i));
        }
        // The scheme ends at the first colon, so a "/", "?" or other foreign character before it
        // means that there is none. "localhost:80" therefore reads as scheme "localhost".
        if (!is_ascii_alpha(c) && !is_ascii_digit(c) && c != '+' && c != '-' && c != '.') {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace

// Escapes nothing itself and relies on the parts being encoded already. The "//" and the authority
// are written when the address has a host.
std::string Url::href() const {
    std::string out = scheme + ":";
    if (host_kind != HostKind::None) {
        out += "//";
        if (!username.empty() || !password.empty()) {
            out += username;
            // An empty password loses its colon, while a password without a name is still written,
            // as ":p@".
            if (!password.empty()) {
                out += ":" + password;
            }
            out += "@";
        }
        out += host;
        if (port) {
            out += fmt::format(":{}", *port);
        }
    }
    out += path;
    if (query) {
        out += "?" + *query;
    }
    if (fragment) {
        out += "#" + *fragment;
    }
    return out;
}

Result<Url> parse_url(std::string_view input) {
    const std::string text = cleaned_input(input);
    std::optional<std::string> scheme = read_scheme(text);
    if (!scheme) {
        return fail("relative URL without a base");
    }
    Url url;
    url.scheme = std::move(*scheme);
    // Lower-casing kept the length, so the scheme's size plus 1 is the offset just past the colon.
    // `rest` is a view into `text`, which must stay alive while it is used.
    std::string_view rest = std::string_view(text).substr(url.scheme.size() + 1);
    if (std::find(std::begin(special_schemes), std::end(special_schemes), url.scheme) ==
        std::end(special_schemes)) {
        // A query or fragment stays inside the path here: "mailto:a?b" has the path "a?b".
        url.path = std::string(rest);
        return url;
    }
    // Special addresses take any run of slashes (either way round) before the authority.
    rest.remove_prefix(std::min(rest.find_first_not_of("/\\"), rest.size()));
    // A backslash ends the authority like a slash does. `min` covers a text without a delimiter,
    // where the search gives `npos`.
    const std::size_t authority_end = std::min(rest.find_first_of("/\\?#"), rest.size());
    if (Result<void> parsed = parse_authority(rest.substr(0, authority_end), url); !parsed) {
        return parsed.error();
    }
    rest.remove_prefix(authority_end);
    // The fragment is cut off before the query, because a "?" after "#" belongs to the fragment.
    const std::size_t fragment_start = rest.find('#');
    if (fragment_start != std::string_view::npos) {
        url.fragment = percent_encode(rest.substr(fragment_start + 1), EncodeSet::Fragment);
        rest = rest.substr(0, fragment_start);
    }
    const std::size_t query_start = rest.find('?');
    if (query_start != std::string_view::npos) {
        // A bare "?" stores an empty query rather than none, so `href` writes the "?" back.
        url.query = percent_encode(rest.substr(query_start + 1), EncodeSet::SpecialQuery);
        rest = rest.substr(0, query_start);
    }
    url.path = parse_path(rest);
    return url;
}

} // namespace vorlith
