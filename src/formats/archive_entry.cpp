// SPDX-License-Identifier: MIT
#include "formats/archive_entry.hpp"

#include "manuscript_text/text_scan.hpp"
#include "utils/unicode.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cstdint>

namespace vorlith {

namespace {

/// Each byte as the character of the same number.
std::string latin1_to_utf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        append_code_point(text, static_cast<unsigned char>(byte));
    }
    return text;
}

/// The first name equal to `wanted`, else the first equal to it once both are lower-cased.
std::optional<std::string> matching_name(std::span<const std::string> names, std::string_view wanted) {
    for (const std::string& name : names) {
        if (name == wanted) {
            return name;
        }
    }
    const std::string lowered = to_lower_case(wanted);
    for (const std::string& name : names) {
        if (to_lower_case(name) == lowered) {
            return name;
        }
    }
    return std::nullopt;
}

/// Characters a percent escape takes after its "%".
constexpr std::size_t escape_length = 2;

/// The name with each "%" and the (up to) two characters after it replaced by the character they
/// number in hexadecimal ("+" in front allowed); escapes that do not read as a number stay.
std::string decode_percent_escapes(std::string_view name) {
    std::string decoded;
    std::size_t offset = 0;
    while (offset < name.size()) {
        const std::size_t start = offset;
        const char32_t c = text_scan::next_code_point(name, offset);
        if (c != U'%') {
            decoded.append(name.substr(start, offset - start));
            continue;
        }
        const std::size_t digits_start = offset;
        for (std::size_t taken = 0; taken < escape_length && offset < name.size(); ++taken) {
            text_scan::next_code_point(name, offset);
        }
        std::string_view digits = name.substr(digits_start, offset - digits_start);
        const std::string_view escape = name.substr(start, offset - start);
        if (digits.starts_with('+')) {
            digits.remove_prefix(1);
        }
        unsigned char value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
        if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size()) {
            decoded.append(escape);
        } else {
            append_code_point(decoded, value);
        }
    }
    return decoded;
}

} // namespace

Result<std::string> read_zip_entry_bytes(const ZipArchive& archive, std::string_view name) {
    Result<ZipEntry> entry = archive.open_entry(name);
    if (!entry) {
        return fail(fmt::format("Cannot open '{}': {}", name, entry.error().message));
    }
    Result<std::string> bytes = entry->read_all();
    if (!bytes) {
        return fail(fmt::format("Cannot read '{}': {}", name, bytes.error().message));
    }
    return bytes;
}

Result<std::string> read_zip_entry(const ZipArchive& archive, std::string_view name) {
    Result<std::string> bytes = read_zip_entry_bytes(archive, name);
    if (!bytes || is_valid_utf8(*bytes)) {
        return bytes;
    }
    return latin1_to_utf8(*bytes);
}

std::optional<std::string> find_entry_name(std::span<const std::string> names, std::string_view wanted) {
    if (auto found = matching_name(names, wanted)) {
        return found;
    }
    const std::string decoded = decode_percent_escapes(wanted);
    if (decoded == wanted) {
        return std::nullopt;
    }
    return matching_name(names, decoded);
}

} // namespace vorlith
