// SPDX-License-Identifier: MIT
#include "commands/ai/backend_error.hpp"

#include "core/json.hpp"

#include <fmt/format.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <strings.h>
#include <utility>

namespace vorlith::ai {

namespace {

// The status codes of the HTTP standard with their reason phrases, by code.
constexpr std::pair<long, std::string_view> reason_phrases[] = {
    {100, "Continue"},
    {101, "Switching Protocols"},
    {102, "Processing"},
    {103, "Early Hints"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Non-Authoritative Information"},
    {204, "No Content"},
    {205, "Reset Content"},
    {206, "Partial Content"},
    {207, "Multi-Status"},
    {208, "Already Reported"},
    {226, "IM Used"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {307, "Temporary Redirect"},
    {308, "Permanent Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Content Too Large"},
    {414, "URI Too Long"},
    {415, "Unsupported Media Type"},
    {416, "Range Not Satisfiable"},
    {417, "Expectation Failed"},
    {421, "Misdirected Request"},
    {422, "Unprocessable Content"},
    {423, "Locked"},
    {424, "Failed Dependency"},
    {425, "Too Early"},
    {426, "Upgrade Required"},
    {428, "Precondition Required"},
    {429, "Too Many Requests"},
    {431, "Request Header Fields Too Large"},
    {451, "Unavailable For Legal Reasons"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
    {505, "HTTP Version Not Supported"},
    {506, "Variant Also Negotiates"},
    {507, "Insufficient Storage"},
    {508, "Loop Detected"},
    {510, "Not Extended"},
    {511, "Network Authentication Required"},
};
// Pairs compare by code first, so a new status has to be inserted at its numeric place; otherwise
// the build stops here instead of the search missing entries at run time.
static_assert(std::is_sorted(std::begin(reason_phrases), std::end(reason_phrases)),
              "looked up by binary search");

// Serves both when no charset is named and when ICU does not know the one that is.
constexpr std::string_view utf8_charset = "UTF-8";

// Strips spaces and tabs only. The result is a view into the argument, so it must not outlive that
// text; blank or empty input gives an empty view.
std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

/// The `charset` parameter of a Content-Type value, without quotes, or none.
std::optional<std::string> charset_of(std::string_view content_type) {
    // Starting at the first ';' skips the media type itself. For `text/html; Charset="ISO-8859-1"`
    // the first parameter is ` Charset="ISO-8859-1"`, its trimmed name matches without regard to
    // case, and ISO-8859-1 is returned without the quotes.
    std::size_t start = content_type.find(';');
    while (start != std::string_view::npos) {
        const std::size_t end = content_type.find(';', start + 1);
        // For the last parameter `end` is npos; the count is then far larger than what remains,
        // and substr cuts it to the end of the text.
        const std::string_view parameter = content_type.substr(start + 1, end - start - 1);
        // Advanced before the checks, so that the `continue` below moves on to the next parameter;
        // npos ends the loop.
        start = end;
        const std::size_t equals = parameter.find('=');
        const std::string_view name = trimmed(parameter.substr(0, equals));
        // A parameter without '=' is skipped even if it reads "charset". The length is tested
        // first because strncasecmp reads seven bytes and the view has no terminating null; it
        // also rules out longer names such as "charsets".
        if (equals == std::string_view::npos || name.size() != 7 ||
            strncasecmp(name.data(), "charset", 7) != 0) {
            continue;
        }
        std::string_view value = trimmed(parameter.substr(equals + 1));
        // The size test keeps a lone quote from counting as both the opening and the closing one,
        // which would make the length below wrap around.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        return std::string(value);
    }
    return std::nullopt;
}

// Lets unique_ptr close the ICU converter on every path out of its owner's scope.
struct ConverterDeleter {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};

/// ICU's converter for a charset name, or none when ICU does not know it.
std::unique_ptr<UConverter, ConverterDeleter> converter_for(const std::string& charset) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterDeleter> converter(ucnv_open(charset.c_str(), &status));
    // ICU warnings do not count as failures, so a converter opened with a warning is still used.
    if (U_FAILURE(status)) {
        return nullptr;
    }
    return converter;
}

/// Decodes with ICU's default substitution: each undecodable sequence becomes U+FFFD.
std::string decoded(std::string_view bytes, UConverter* converter) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text(bytes.data(), static_cast<int32_t>(bytes.size()), converter, status);
    std::string utf8;
    // If the conversion itself fails, the result stays empty; single undecodable sequences do not
    // lead here, as they are substituted.
    if (U_SUCCESS(status)) {
        text.toUTF8String(utf8);
    }
    return utf8;
}

// A string `code` in the answer wins over the status: {"code":"QUOTA"} with 429 gives QUOTA, while
// {"code":7} with 429 gives RATE_LIMITED. A body that was not JSON arrives as null and is judged
// by status alone.
std::string error_code(const sorted_json& value, long status) {
    if (value.is_object()) {
        const auto code = value.find("code");
        if (code != value.end() && code->is_string()) {
            return code->get<std::string>();
        }
    }
    switch (status) {
    case 401:
        return "AUTH_EXPIRED";
    case 403:
        return "FORBIDDEN";
    case 429:
        return "RATE_LIMITED";
    default:
        return "BACKEND_ERROR";
    }
}

/// The answer's `error` string, else its `message` string when it has no `error`; none otherwise.
std::optional<std::string> stated_message(const sorted_json& value) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    const auto error = value.find("error");
    // An `error` member of another type ends the search, even beside a usable `message`;
    // error_message then falls back to the whole body.
    if (error != value.end()) {
        return error->is_string() ? std::optional(error->get<std::string>()) : std::nullopt;
    }
    const auto message = value.find("message");
    return message != value.end() && message->is_string() ? std::optional(message->get<std::string>())
                                                          : std::nullopt;
}

// Takes the first that applies: the stated message, even an empty one, then the decoded body, then
// the standard phrase, then a fixed text. With an empty body, 404 gives "Not Found" and 599 gives
// "Request failed".
std::string error_message(const sorted_json& value, const std::string& body, long status) {
    if (std::optional<std::string> stated = stated_message(value)) {
        return *std::move(stated);
    }
    if (!body.empty()) {
        return body;
    }
    const std::string_view phrase = reason_phrase(status);
    return phrase.empty() ? "Request failed" : std::string(phrase);
}

/// Every "::", from the left and without overlap, as a colon, U+200B and a colon.
std::string escape_field_separators(std::string_view text) {
    constexpr std::string_view separator = "::";
    std::string escaped;
    escaped.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t found = text.find(separator); found != std::string_view::npos;
         found = text.find(separator, start)) {
        escaped.append(text.substr(start, found - start)).append(":\u200B:");
        // Continues behind both colons of the match, so "a::b" adds "a" and the replacement here,
        // and the final append adds "b".
        start = found + separator.size();
    }
    return escaped.append(text.substr(start));
}

} // namespace

std::string answer_text(const HttpResponse& answer) {
    // A body that broke off is dropped whole, so a partial text never reaches the JSON parser or
    // the message.
    if (answer.body_error) {
        return {};
    }
    const std::optional<std::string_view> content_type = answer.header("Content-Type");
    const std::optional<std::string> charset = content_type ? charset_of(*content_type) : std::nullopt;
    auto converter = converter_for(charset.value_or(std::string(utf8_charset)));
    // An unknown charset name gets a second try as UTF-8; only if that fails too is the text
    // empty.
    if (!converter) {
        converter = converter_for(std::string(utf8_charset));
    }
    return converter ? decoded(answer.body, converter.get()) : std::string();
}

std::string_view reason_phrase(long status) {
    // The search finds the first code not below `status`, so equality must still be checked: 418
    // lands on 421 and gives an empty phrase, and a code above 511 lands on the end, which must
    // not be read.
    const auto found = std::lower_bound(std::begin(reason_phrases), std::end(reason_phrases), status,
                                        [](const auto& entry, long code) { return entry.first < code; });
    return found != std::end(reason_phrases) && found->first == status ? found->second : std::string_view();
}

std::string format_backend_error(const HttpResponse& answer) {
    const std::string body = answer_text(answer);
    // Parsing without exceptions marks bad input as discarded. Turning that into null treats plain
    // text, an empty body and a JSON null alike: the code comes from the status and no JSON is
    // appended.
    sorted_json value = sorted_json::parse(body, nullptr, false);
    if (value.is_discarded()) {
        value = nullptr;
    }
    const std::string message = escape_field_separators(error_message(value, body, answer.status));
    // The suffix brings its own leading "::", so without JSON the string ends at the message. The
    // replace handler keeps dump from throwing on invalid UTF-8.
    const std::string suffix =
        value.is_null()
            ? std::string()
            : "::" +
                  escape_field_separators(value.dump(-1, ' ', false, sorted_json::error_handler_t::replace));
    // A 404 with {"error":"No book"} gives VORLITH_ERR::404::BACKEND_ERROR::No book::{"error":"No
    // book"}; a 401 with an empty body gives VORLITH_ERR::401::AUTH_EXPIRED::Unauthorized.
    return fmt::format("VORLITH_ERR::{}::{}::{}{}", answer.status, error_code(value, answer.status), message,
                       suffix);
}

} // namespace vorlith::ai
